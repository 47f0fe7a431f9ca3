/*
 * Turns typed text with wildcards into a host command that runs an SQL LIKE search.
 * BuildWildcardCommand checks for a table and a wildcard, has the query built around the converted
 * text, and appends five arguments in a fixed order: query, title, start position, record-set name
 * and options.
 */
#include "pages/wordsearch/WildcardQuery.h"

#include <string_view>

#include "library/AppStrings.h"
#include "library/host/HostCommand.h"
#include "script/names/ScriptNameCode.h"

namespace nubrio {

namespace {

// The result page's title, "Findara list:".
constexpr std::uint32_t kFindaraListTitle = 5115;
constexpr char16_t kFullWidthQuestion = u'\uFF1F';
constexpr char16_t kFullWidthStar = u'\uFF0A';

bool IsWildcard(char16_t unit) {
  return unit == u'?' || unit == u'*' || unit == kFullWidthQuestion || unit == kFullWidthStar;
}

// A control character cannot stand in a query's string literal; it stands
// for one character of the key instead, as '?' does.
char16_t LikeCharacter(char16_t unit) {
  if (unit == u'?' || unit == kFullWidthQuestion || unit < u' ') {
    return u'_';
  }
  if (unit == u'*' || unit == kFullWidthStar) {
    return u'%';
  }
  return unit;
}

bool AppendDecimal(StringSlice& text, std::uint32_t value) {
  return text.AppendUnsigned(value, 10);
}

}  // namespace

bool FindWildcard(const StringSlice& text, std::uint32_t& count) {
  const std::u16string_view units = text.View();
  for (std::uint32_t i = 0; i < units.size(); ++i) {
    if (IsWildcard(units[i])) {
      // The index of the first wildcard is also the number of characters before it: "ab*c" gives
      // 2. Without a wildcard, count is left untouched.
      count = i;
      return true;
    }
  }
  return false;
}

bool BuildLikeLiteral(const StringSlice& typed, StringSlice& literal) {
  literal = StringSlice();
  if (!literal.Reserve(typed.Length() + 8)) {
    return false;
  }
  for (char16_t unit : typed.View()) {
    const char16_t mapped = LikeCharacter(unit);
    // A quote is doubled, as SQL requires inside a literal, so it does not end the literal early:
    // "d'a*" becomes "d''a%".
    if (!literal.AppendChars(&mapped, 1) || (unit == u'\'' && !literal.AppendChars(&mapped, 1))) {
      return false;
    }
  }
  return true;
}

bool BuildWildcardQuery(const StringSlice& typed, const StringSlice& storedQuery, std::uint32_t tableId,
                        StringSlice& query) {
  StringSlice literal;
  if (!BuildLikeLiteral(typed, literal)) {
    return false;
  }
  query = StringSlice();
  bool ok = true;
  // A stored query is extended with AND, so it must already end in a WHERE condition. Without one,
  // table 12 and "ca*" give SELECT * FROM '$tableid=12' AS tab WHERE tab LIKE 'ca%'.
  if (!storedQuery.IsEmpty()) {
    ok = query.Append(storedQuery) && query.AppendChars(u" AND orth LIKE '");
  } else {
    ok = query.AppendChars(u"SELECT * FROM '$tableid=") && AppendDecimal(query, tableId) &&
         query.AppendChars(u"' AS tab WHERE tab LIKE '");
  }
  return ok && query.Append(literal) && query.AppendChars(u"'");
}

WildcardOutcome BuildWildcardCommand(const WildcardSearch& search, HostCommand& command) {
  if (!search.hasTable) {
    return WildcardOutcome::kNoTable;
  }
  std::uint32_t count = 0;
  if (!FindWildcard(search.typed, count)) {
    return WildcardOutcome::kNoWildcard;
  }
  // Replaced only after both checks, so the caller's command is unchanged when there is no table
  // or no wildcard. From here on the outcome is kCommand even when a step fails; the arguments
  // after that step are then not appended.
  command = HostCommand(static_cast<std::uint32_t>(ScriptNameCode::sql_search), WildcardSearch::kCommandObject);
  StringSlice query;
  StringSlice title;
  if (!BuildWildcardQuery(search.typed, search.storedQuery, search.tableId, query)) {
    return WildcardOutcome::kCommand;
  }
  (void)AppStrings::LoadSlice(kFindaraListTitle, title);
  if (!command.Append(query, false)) {
    return WildcardOutcome::kCommand;
  }
  if (!command.Append(title, false)) {
    return WildcardOutcome::kCommand;
  }
  // The start position goes as an unsigned number: -1 is 4294967295.
  StringSlice start;
  if (!AppendDecimal(start, static_cast<std::uint32_t>(search.referencePosition))) {
    return WildcardOutcome::kCommand;
  }
  if (!command.Append(start, true)) {
    return WildcardOutcome::kCommand;
  }
  if (!command.Append(search.recordSetName, false)) {
    return WildcardOutcome::kCommand;
  }
  StringSlice options;
  // The fixed result options are set in every command; of the view's own options only those inside
  // kKeptOptions are carried over.
  if (!AppendDecimal(options, WildcardSearch::kResultOptions | (search.viewOptions & WildcardSearch::kKeptOptions))) {
    return WildcardOutcome::kCommand;
  }
  (void)command.Append(options, true);
  return WildcardOutcome::kCommand;
}

}  // namespace nubrio
