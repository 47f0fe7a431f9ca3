#pragma once

// QueryResult: the answer to a query over one index of a book. Its rows are
// the index's entries, named by their ordinal; the condition is a list of
// nodes in postfix order that is evaluated lazily: every step (first, next,
// previous, random, by key) walks the node tree from a place and returns
// the next matching entry, jumping by binary search where a test allows.
// All state of a walk lives in its QueryCursor, so record sets and pages
// can share one result. The result is also a row source for lists.

#include <cstdint>
#include <string_view>
#include <vector>

#include "book/document/BookIndexTable.h"
#include "core/containers/RefCounted.h"
#include "core/text/StringSlice.h"
#include "database/query/QueryCursor.h"
#include "database/query/QueryNode.h"
#include "database/rows/TableSource.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

class Document;
class ScriptHeap;

class QueryResult final : public TableSource {
 public:
  // More nodes than this make a condition the result refuses: every step
  // walks the tree recursively.
  static constexpr std::uint32_t kMaxNodes = 1024;
  // Modes of AddPattern.
  static constexpr std::uint32_t kModeLike = 9;
  static constexpr std::uint32_t kModeNotLike = 10;
  static constexpr std::uint32_t kModeAnagram = 11;
  static constexpr std::uint32_t kModeNotAnagram = 12;
  static constexpr std::uint32_t kModeEqual = 15;
  static constexpr std::uint32_t kModeNotEqual = 16;

  // A result over the table (none: every operation answers nothing).
  explicit QueryResult(RefPtr<BookIndexTable> table);

  // Building. Each appends at the end and answers true; false leaves the
  // list as it was.
  // Codes 0 to 3 append an operator over the operands that end the list;
  // 4 negates the operand that ends it.
  [[nodiscard]] bool AddOperator(std::uint32_t code);
  [[nodiscard]] bool AddNullTest(std::uint32_t tag, bool negated);
  [[nodiscard]] bool AddParameter(RefPtr<BookIndexTable> table, bool negated);
  // The entry ordinals listed in the tag of the table's entry at the
  // position (a tag of one value per item); false when there is none.
  [[nodiscard]] bool AddLinkedEntry(RefPtr<BookIndexTable> table, const IndexPosition& position, std::uint32_t tag,
                                    bool negated);
  [[nodiscard]] bool AddKeyInTable(RefPtr<BookIndexTable> table, bool negated);
  [[nodiscard]] bool AddConstant(bool negated);
  // Modes 9 to 12, 15 and 16 (like, anagram_of, equality and their
  // negations). A like over an index with a companion n-gram index is
  // narrowed by it; with strict set the like must then be selective.
  [[nodiscard]] bool AddPattern(std::u16string_view text, std::uint32_t mode, bool strict);

  [[nodiscard]] std::uint32_t NodeCount() const { return static_cast<std::uint32_t>(m_nodes.size()); }
  [[nodiscard]] QueryNodeKind NodeKind(std::uint32_t node) const { return m_nodes[node].kind; }
  // The list forms one tree (or is empty).
  [[nodiscard]] bool IsComplete() const { return m_openTrees <= 1 && (m_openTrees == 1 || m_nodes.empty()); }

  // While set (as it is at first) the part after "__vrp_bwhere" is ignored.
  void SetScope(bool scope) { m_scope = scope; }
  [[nodiscard]] bool GetScope() const { return m_scope; }
  [[nodiscard]] bool HasScopeNodes() const { return m_hasScopeNodes; }

  // Stepping. Positions past the end are {-1, -2}, before the start {-1, -1}.
  IndexPosition First(QueryCursor& cursor);
  IndexPosition FindFrom(const IndexPosition& start, QueryCursor& cursor);
  IndexPosition Next(QueryCursor& cursor);
  IndexPosition Previous(QueryCursor& cursor);
  IndexPosition Random(QueryCursor& cursor);
  // The next match whose key equals the text (afresh with restart).
  [[nodiscard]] bool FindKey(std::u16string_view key, bool restart, QueryCursor& cursor);

  [[nodiscard]] BookIndexTable* GetTable() const { return m_table.Get(); }
  [[nodiscard]] std::uint32_t EntryCount() const { return m_entryCount; }
  [[nodiscard]] bool GetKeyText(const QueryCursor& cursor, StringSlice& text);
  // The number of values of the tag at the position (after its links).
  [[nodiscard]] std::uint32_t GetTagNumber(std::uint32_t tag, const IndexPosition& position);
  // The form the argument names (e.g. a plural) of the entry at the
  // cursor, in each inflection group its tag 42 lists, from the
  // dictionary's inflection table: their texts one after another, empty
  // when there is none.
  void GetInflections(const StringSlice& argument, const QueryCursor& cursor, StringSlice& text);
  [[nodiscard]] bool GetSourceUrl(StringSlice& text);
  [[nodiscard]] RefPtr<Document> GetDocument();
  [[nodiscard]] std::uint32_t GetSourceFlags();

  // Parameters ("?"), in the order they were added.
  [[nodiscard]] std::uint32_t CountActiveTables() const;
  [[nodiscard]] RefPtr<BookIndexTable> GetActiveTable(std::uint32_t n) const;
  // Binds parameter n to the list of its table's entry at the position;
  // false on an invalid cursor or when the entry lists nothing.
  [[nodiscard]] bool ReadActiveTableEntry(std::uint32_t n, const IndexPosition& position, QueryCursor& cursor);
  [[nodiscard]] bool ClearActiveTableEntry(std::uint32_t n, QueryCursor& cursor);

  // TableSource: rows are entry ordinals.
  [[nodiscard]] RowPosition Previous(const RowPosition& position) override;
  [[nodiscard]] RowPosition Next(const RowPosition& position) override;
  void GetText(const RowPosition& position, StringSlice& text) override;
  void GetFormatted(const RowPosition& position, StringSlice& text) override;
  [[nodiscard]] std::uint32_t GetIcon(const RowPosition& position) override;
  void GetShortId(const RowPosition& position, StringSlice& text) override;
  [[nodiscard]] std::uint32_t Ordinal(const RowPosition& position) override;
  [[nodiscard]] RowPosition FromOrdinal(std::uint32_t ordinal) override;
  ScriptErrorCode CreateRecordSet(ScriptObject*& recordSet) override;
  // A record set script object standing at the row, as a value of the heap.
  ScriptErrorCode CreateRecordSet(const RowPosition& position, ScriptHeap& heap, ScriptValue& value);

 private:
  friend class QueryEvaluator;

  ~QueryResult() override;

  [[nodiscard]] bool Append(QueryNode&& node, std::int32_t treesUsed);
  void RemoveLast();
  void Negate(std::uint32_t node);
  [[nodiscard]] bool PatternChars(std::u16string_view text, std::vector<PatternChar>& chars, bool& unmappable);
  [[nodiscard]] bool AddLike(std::vector<PatternChar>& chars, bool negated, bool strict);
  [[nodiscard]] bool AddAnagram(std::u16string_view text, bool negated);
  [[nodiscard]] bool AddKeyPattern(std::u16string_view text, bool negated);
  [[nodiscard]] bool Accelerate(const LikePattern& like, bool strict);
  [[nodiscard]] bool EveryEntryMatches() const;
  IndexPosition Evaluated(std::uint32_t ordinal) const;
  IndexPosition StepRoot(QueryCursor& cursor, std::uint32_t direction);

  RefPtr<BookIndexTable> m_table;
  RefPtr<BookIndexTable> m_companion;
  bool m_companionTried = false;
  std::vector<QueryNode> m_nodes;
  std::int32_t m_openTrees = 0;
  std::uint32_t m_entryCount = 0;
  std::uint32_t m_random = 0;
  bool m_scope = true;
  bool m_hasScopeNodes = false;
};

}  // namespace nubrio
