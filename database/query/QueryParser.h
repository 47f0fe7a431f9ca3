#pragma once

// The query language: "select * from TABLE[, TABLE...] [where CONDITION]".
// The parser builds no syntax tree of its own: it rewrites the condition
// into a script expression in which each word of the language has become a
// script operator ("like" ">>>", "and" "&&", ...), compiles it with the
// script compiler and walks the compiled code words to append the nodes
// of a QueryResult over the first table.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book/document/BookIndexTable.h"
#include "database/query/QueryResult.h"
#include "script/values/ScriptErrorCode.h"

namespace nubrio {

class Document;
class ScriptProgram;

// Runs the query against the document's tables: 0 and the result, else
// 1 (no memory), 19 (a syntax error) or 20 (an unknown table or column),
// with result empty.
[[nodiscard]] ScriptErrorCode RunQuery(std::u16string_view text, Document* source, RefPtr<QueryResult>& result);

class QueryParser {
 public:
  // Tables longer than this, or texts with more tokens, are refused.
  static constexpr std::size_t kMaxTokens = 4096;

  explicit QueryParser(Document* source) : m_source(source) {}

  [[nodiscard]] ScriptErrorCode Run(std::u16string_view text, RefPtr<QueryResult>& result);

  // SQL strings into script strings: a backslash in a string is doubled and
  // two apostrophes in a row become an escaped apostrophe.
  [[nodiscard]] static std::u16string FixQuotes(std::u16string_view text);

  struct Token {
    std::int32_t code = 0;
    std::u16string text;
  };
  // The tokens of the text without white space; false when a character
  // begins no token.
  [[nodiscard]] static bool Tokenize(std::u16string_view text, std::vector<Token>& tokens);

  struct TablePair {
    std::u16string spec;  // "$table=NAME", or a URL
    std::u16string name;
  };
  // The statement: its tables and the condition as a script expression.
  [[nodiscard]] static ScriptErrorCode ReadStatement(const std::vector<Token>& tokens, std::vector<TablePair>& tables,
                                                     std::u16string& expression);

 private:
  [[nodiscard]] RefPtr<BookIndexTable> OpenSpec(std::u16string_view spec);
  [[nodiscard]] RefPtr<BookIndexTable> ResolveColumn(std::u16string_view column);
  [[nodiscard]] ScriptErrorCode BuildNodes(ScriptProgram& program, QueryResult& result);
  struct Operand {
    bool isString = false;
    std::u16string text;
  };
  [[nodiscard]] ScriptErrorCode AddComparison(const Operand& left, const Operand& right, std::uint32_t op,
                                              QueryResult& result);
  [[nodiscard]] ScriptErrorCode AddLinkedText(BookIndexTable& column, std::u16string_view text, bool negated,
                                              QueryResult& result);

  Document* m_source;
  std::vector<TablePair> m_tables;
  RefPtr<BookIndexTable> m_main;
  // The main table's index, kept from the first comparison on.
  RefPtr<BookIndexTable> m_held;
};

}  // namespace nubrio
