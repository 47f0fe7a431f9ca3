// Any text as the anchor of a query page, an index page and a word list, and as a
// word typed into the word-search view. Anchors the pages write read back
// to what was written; the wildcard query of any typed text tokenizes and
// reads as a statement, and its like literal is the typed text with quotes
// doubled, wildcards mapped and control characters taken as one character.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "database/query/QueryParser.h"
#include "fuzz/FuzzCheck.h"
#include "pages/list/ListPageAnchors.h"
#include "pages/wordsearch/SpecialPageNames.h"
#include "pages/wordsearch/WildcardQuery.h"

namespace {

using nubrio::fuzz::Check;
using nubrio::StringSlice;

constexpr std::size_t kMaxUnits = 2048;

std::u16string ModelLiteral(std::u16string_view typed) {
  std::u16string literal;
  for (char16_t unit : typed) {
    if (unit == u'?' || unit == u'\uFF1F' || unit < u' ') {
      literal += u'_';
    } else if (unit == u'*' || unit == u'\uFF0A') {
      literal += u'%';
    } else {
      literal += unit;
      if (unit == u'\'') {
        literal += unit;
      }
    }
  }
  return literal;
}

bool IsDecimal(std::u16string_view text) {
  if (text.empty()) {
    return false;
  }
  for (char16_t unit : text) {
    if (unit < u'0' || unit > u'9') {
      return false;
    }
  }
  return true;
}

void CheckWordList(const StringSlice& anchor);

void CheckAnchor(const StringSlice& anchor) {
  nubrio::SqlPageName sql;
  if (nubrio::ParseSqlPageName(anchor, sql)) {
    StringSlice written;
    Check(nubrio::WriteSqlPageName(sql, written));
    nubrio::SqlPageName again;
    Check(nubrio::ParseSqlPageName(written, again));
    Check(again.iconNumber == sql.iconNumber && again.iconFlag == sql.iconFlag);
    Check(again.query.View() == sql.query.View());
    Check(again.recordSetName.View() == sql.recordSetName.View());
  }
  nubrio::IndexPageName index;
  if (nubrio::ParseIndexPageName(anchor, index)) {
    const std::u16string_view name = index.recordSetName.View();
    // The index page writes the ordinals only after a second table; a name
    // that reads as a number, or whose '&' would split it before the last
    // field, is none it can write.
    const bool none = nubrio::kNoPageNumber == index.secondTableId;
    const bool writable = !none || (index.secondOrdinal == nubrio::kNoPageNumber &&
                                    index.entryOrdinal == nubrio::kNoPageNumber);
    const bool lastField = index.entryOrdinal != nubrio::kNoPageNumber;
    if (writable && !IsDecimal(name) && (lastField || name.find(u'&') == std::u16string_view::npos)) {
      StringSlice written;
      Check(nubrio::WriteIndexPageName(index, written));
      nubrio::IndexPageName again;
      Check(nubrio::ParseIndexPageName(written, again));
      Check(again.tableId == index.tableId && again.secondTableId == index.secondTableId);
      Check(again.secondOrdinal == index.secondOrdinal && again.entryOrdinal == index.entryOrdinal);
      Check(again.ideographic == index.ideographic && again.recordSetName.View() == name);
    }
  }
  CheckWordList(anchor);
}

// A word list's language reads back from the anchor the page writes.
void CheckWordList(const StringSlice& anchor) {
  const std::int64_t language = nubrio::ParseWordListLanguage(anchor);
  Check(language >= -1 && language <= 0xFFFFFFFF);
  if (language >= 0) {
    StringSlice written;
    Check(nubrio::WriteWordListAnchorName(static_cast<std::uint32_t>(language), written));
    Check(nubrio::ParseWordListLanguage(written) == language);
  }
}

void CheckTyped(const StringSlice& typed, std::uint32_t tableId) {
  StringSlice literal;
  Check(nubrio::BuildLikeLiteral(typed, literal));
  Check(literal.View() == ModelLiteral(typed.View()));
  StringSlice query;
  Check(nubrio::BuildWildcardQuery(typed, StringSlice(), tableId, query));
  std::vector<nubrio::QueryParser::Token> tokens;
  Check(nubrio::QueryParser::Tokenize(nubrio::QueryParser::FixQuotes(query.View()), tokens));
  std::vector<nubrio::QueryParser::TablePair> tables;
  std::u16string expression;
  Check(nubrio::QueryParser::ReadStatement(tokens, tables, expression) == nubrio::ScriptErrorCode::kNone);
  Check(tables.size() == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) {
    return 0;
  }
  std::vector<char16_t> units(std::min((size - 1) / 2, kMaxUnits));
  if (!units.empty()) {
    std::memcpy(units.data(), data + 1, units.size() * 2);
  }
  const StringSlice text(std::u16string_view(units.data(), units.size()));
  // The anchor forms are tried whatever the text begins with.
  static constexpr std::u16string_view kPrefixes[] = {u"", u"vrpsql&", u"vrpindex&", u"vrpideo&"};
  StringSlice anchor(kPrefixes[data[0] & 3]);
  Check(anchor.Append(text));
  CheckAnchor(anchor);
  StringSlice wordList(nubrio::kWordListAnchorName);
  Check(wordList.AppendChars(u"&") && wordList.Append(text));
  CheckWordList(wordList);
  CheckTyped(text, data[0]);
  return 0;
}
