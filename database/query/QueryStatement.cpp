// The text of a query: its quotes fixed for the script scanner, its tokens,
// the table list and the condition rewritten as a script expression.
#include "core/keywords/TableLexer.h"
#include "database/query/QueryParser.h"
#include "script/names/ScriptStringLiteral.h"
#include "script/program/ScriptOperator.h"
#include "script/source/ScriptScanner.h"

namespace nubrio {

namespace {

// Both kinds are compared after the mode bit is masked off; a row of either kind moves the scan on
// but yields no token.
constexpr std::int32_t kSkippedKind = 6;
constexpr std::int32_t kLineBreakKind = 7;

constexpr std::int32_t T(ScriptToken token) { return static_cast<std::int32_t>(token); }

// Folds A to Z only, so keywords match in either case while other letters stay as they are.
std::u16string Lower(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return lower;
}

// The word must be passed in lower case, since only the token is folded. A quoted string with the
// same letters is no match, because its code differs.
bool IsWord(const QueryParser::Token& token, std::u16string_view word) {
  return token.code == T(ScriptToken::kIdentifier) && Lower(token.text) == word;
}

// The value of a string token (between its quotes, escapes undone).
bool StringValue(const std::u16string& token, std::u16string& value) {
  // Anything shorter cannot hold both quotes, and the size minus 2 below would wrap around.
  if (token.size() < 2) return false;
  StringSlice out;
  if (!ScriptUnescapeStringLiteral(StringSlice(std::u16string_view(token).substr(1, token.size() - 2)), out)) {
    return false;
  }
  value.assign(out.View());
  return true;
}

// One word of the condition as script text; the word after it is looked
// at for "not like", "not anagram_of", "not null" and "< >".
bool TranslateToken(const std::vector<QueryParser::Token>& tokens, std::size_t& i, std::u16string& out) {
  const QueryParser::Token& token = tokens[i];
  const QueryParser::Token* next = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
  // A "<" passes only as the first half of "< >": a <> b becomes a != b, and a lone "<" fails the
  // statement. The index is left on the ">", which the caller's loop then steps over.
  if (token.code == T(ScriptToken::kLess)) {
    if (next == nullptr || next->code != T(ScriptToken::kGreater)) return false;
    ++i;
    out += u"!=";
    return true;
  }
  // A query compares with a single "=", which in a script would assign.
  if (token.code == T(ScriptToken::kAssign)) {
    out += u"==";
    return true;
  }
  if (token.code == T(ScriptToken::kQuestion)) {
    out += u"__vrp_question";
    return true;
  }
  // Strings, numbers and other signs are copied as written, quotes included.
  if (token.code != T(ScriptToken::kIdentifier)) {
    out += token.text;
    return true;
  }
  const std::u16string word = Lower(token.text);
  // Two words become one operator here, so name not like 'a' gives name >> 'a'. A "not" before any
  // other word falls through to the table below and becomes the prefix 1^.
  if (word == u"not" && next != nullptr) {
    if (IsWord(*next, u"like") || IsWord(*next, u"anagram_of") || IsWord(*next, u"null")) {
      ++i;
      const std::u16string after = Lower(next->text);
      out += after == u"like" ? u">>" : after == u"anagram_of" ? u"!==" : u"__vrp_notnull";
      return true;
    }
  }
  struct Word {
    std::u16string_view query;
    std::u16string_view script;
  };
  static constexpr Word kWords[] = {
      {u"and", u"&&"},  {u"or", u"||"},          {u"is", u"=="},   {u"null", u"__vrp_null"},
      {u"like", u">>>"}, {u"anagram_of", u"==="}, {u"__vrp_bwhere", u"+="}, {u"not", u"1^"},
  };
  for (const Word& entry : kWords) {
    if (word == entry.query) {
      out += entry.script;
      return true;
    }
  }
  // The original spelling is copied, not the folded one, so names keep their case.
  out += token.text;
  return true;
}

}  // namespace

// Rewrites doubled quotes as backslash escapes: 'it''s' becomes 'it\'s'. The first quote of an
// empty '' is met outside a literal, so it opens one and the second closes it.
std::u16string QueryParser::FixQuotes(std::u16string_view text) {
  std::u16string fixed;
  bool inside = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\'') {
      if (inside && i + 1 < text.size() && text[i + 1] == u'\'') {
        fixed += u"\\'";
        ++i;
        continue;
      }
      inside = !inside;
    } else if (c == u'\\' && inside) {
      // A backslash in a literal is an ordinary character of the query, so it is doubled to
      // survive the unescaping in StringValue.
      fixed += u'\\';
    }
    fixed += c;
  }
  return fixed;
}

bool QueryParser::Tokenize(std::u16string_view text, std::vector<Token>& tokens) {
  const TableLexerDescriptor& descriptor = GetScriptScannerDescriptor();
  TableLexer lexer;
  lexer.Init(descriptor);
  std::size_t at = 0;
  while (at < text.size()) {
    // Tested before each scan, so once the limit is reached any text left over, even blanks, fails
    // the call.
    if (tokens.size() >= kMaxTokens) return false;
    const std::size_t start = at;
    std::size_t budget = text.size() - at;
    std::int32_t row = -1;
    (void)lexer.Scan(text, at, budget, row);
    lexer.Reset();
    // A scan that consumed nothing would repeat forever, and the row must lie inside the
    // descriptor's table before it is used as an index.
    if (row < 0 || at == start || static_cast<std::size_t>(row) >= descriptor.tokens.size()) return false;
    const LexerTokenRow& token = descriptor.tokens[static_cast<std::size_t>(row)];
    const std::int32_t kind = token.kind & ~kLexerTokenSwitchesMode;
    if (kind == kSkippedKind || kind == kLineBreakKind) continue;
    tokens.push_back({static_cast<std::int32_t>(token.code), std::u16string(text.substr(start, at - start))});
  }
  return true;
}

// Accepts select * from, a table list and an optional condition. Results are appended as they are
// read, so after an error the tables may already hold some pairs.
ScriptErrorCode QueryParser::ReadStatement(const std::vector<Token>& tokens, std::vector<TablePair>& tables,
                                           std::u16string& expression) {
  constexpr ScriptErrorCode kSyntax = ScriptErrorCode::kSqlSyntax;
  std::size_t i = 0;
  auto word = [&](std::u16string_view w) { return i < tokens.size() && IsWord(tokens[i], w); };
  if (!word(u"select")) return kSyntax;
  ++i;
  if (i >= tokens.size() || tokens[i].code != T(ScriptToken::kTimes)) return kSyntax;
  ++i;
  if (!word(u"from")) return kSyntax;
  ++i;
  for (;;) {
    // A table: a quoted URL that "as" must name, or a name of the book.
    while (i < tokens.size() && tokens[i].code == T(ScriptToken::kString) && tokens[i].text.size() <= 2) ++i;
    // Strings with nothing between their quotes have been passed over by now; a table must still
    // follow, so a list ending in a comma fails here.
    if (i >= tokens.size()) return kSyntax;
    if (tokens[i].code == T(ScriptToken::kString)) {
      TablePair pair;
      if (!StringValue(tokens[i].text, pair.spec)) return kSyntax;
      ++i;
      if (!word(u"as")) return kSyntax;
      ++i;
      if (i >= tokens.size() || tokens[i].code != T(ScriptToken::kIdentifier)) return kSyntax;
      pair.name = tokens[i++].text;
      tables.push_back(std::move(pair));
    } else if (tokens[i].code == T(ScriptToken::kIdentifier)) {
      // The name serves as its own alias until an "as" replaces it: words as W gives the spec
      // $table=words and the name W.
      tables.push_back({u"$table=" + tokens[i].text, tokens[i].text});
      ++i;
    } else {
      return kSyntax;
    }
    if (word(u"as")) {
      ++i;
      if (i >= tokens.size() || tokens[i].code != T(ScriptToken::kIdentifier)) return kSyntax;
      tables.back().name = tokens[i++].text;
    }
    // Without a condition the expression is left untouched.
    if (i >= tokens.size()) return ScriptErrorCode::kNone;
    if (tokens[i].code == T(ScriptToken::kComma)) {
      ++i;
      continue;
    }
    break;
  }
  const bool required = word(u"where");
  const bool scoped = word(u"__vrp_bwhere");
  if (!required && !scoped) return kSyntax;
  ++i;
  // The scoped form is wrapped whole, so __vrp_bwhere a = 1 yields -(a == 1 ).
  if (scoped) expression += u"-(";
  const std::size_t conditionStart = expression.size();
  for (; i < tokens.size(); ++i) {
    if (!TranslateToken(tokens, i, expression)) return kSyntax;
    // The space keeps neighbouring pieces from running together into another operator.
    expression += u' ';
  }
  if (required) {
    const std::u16string_view condition = std::u16string_view(expression).substr(conditionStart);
    // A "where" needs a condition, and one that begins with __vrp_bwhere would give += no left
    // operand.
    if (condition.empty() || condition.starts_with(u"+=") || condition.starts_with(u"-(")) return kSyntax;
  }
  if (scoped) expression += u")";
  return ScriptErrorCode::kNone;
}

}  // namespace nubrio
