// The inflected forms a record set's "Infl" gives: the form of that name
// in each inflection group of the entry, from the dictionary's inflection
// table.
#include <gtest/gtest.h>

#include <string>

#include "database/query/QueryResult.h"
#include "tests/book/document/FixtureBookDocument.h"
#include "tests/fixtures/gen/DictionaryFixture.h"
#include "tests/fixtures/gen/LexiconFixture.h"

namespace nubrio {
namespace {

// Puts a cursor on the entry of key and asks for the forms there. A missing key fails the test but
// does not stop it, so the caller still compares the text.
std::u16string Inflections(QueryResult& result, std::u16string_view key, std::u16string_view form) {
  QueryCursor cursor;
  EXPECT_TRUE(result.FindKey(key, true, cursor)) << std::string(key.begin(), key.end());
  // The output starts with a text of its own, so an expected empty result passes only when
  // GetInflections really clears what was there.
  StringSlice text(u"stale");
  result.GetInflections(StringSlice(form), cursor, text);
  return std::u16string(text.View());
}

TEST(QueryInflections, FormsOfEachInflectionGroup) {
  test::FixtureBookDocument lex1(test::BuildLexiconBook(test::LexiconVariant::kBaseForms));
  RefPtr<QueryResult> result;
  result.Adopt(new QueryResult(lex1.Table(u"special_table=default")));
  struct Case {
    const char16_t* key;
    const char16_t* form;
    const char16_t* forms;
  };
  // The empty cases differ in cause: walk has groups but none with a plural, apple has no groups,
  // and the last one asks for a form with an empty name.
  const Case cases[] = {
      {u"city", u"plural", u"ies"}, {u"walk", u"past", u"ed"},     {u"walk", u"participle", u"ing"},
      {u"walk", u"plural", u""},    {u"bank", u"plural", u"sies"},  // two groups, one after the other
      {u"apple", u"plural", u""},                                   // no groups
      {u"city", u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Inflections(*result, c.key, c.form), c.forms) << std::u16string(c.key).size();
  }
  QueryCursor unstarted;
  StringSlice text;
  result->GetInflections(StringSlice(u"plural"), unstarted, text);
  EXPECT_EQ(text.Length(), 0u) << "a cursor that never stood anywhere";
}

TEST(QueryInflections, NothingWithoutAnInflectionTable) {
  test::FixtureBookDocument dict(test::BuildDictionaryBook());
  RefPtr<QueryResult> result;
  result.Adopt(new QueryResult(dict.Table(u"special_table=default")));
  // The helper also requires bank to be found, so the empty text comes from the entry's lack of
  // forms and not from a failed lookup.
  EXPECT_EQ(Inflections(*result, u"bank", u"plural"), u"");
}

}  // namespace
}  // namespace nubrio
