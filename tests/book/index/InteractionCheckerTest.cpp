/*
 * Runs the interaction checker over databases in memory and compares each answer as one line of
 * text. Check hands over a list of names, runs the search and turns the positions in each record
 * back into key text through the checker's own indexes. One string therefore pins down the
 * records, their order and the error flag. The checker has to be opened before names are set, and
 * it reads from a database that each test keeps alive longer than the checker.
 */
#include <gtest/gtest.h>

#include <string>

#include "book/index/InteractionChecker.h"
#include "tests/book/index/IndexTestDatabase.h"
#include "tests/fixtures/gen/IndexFixture.h"
#include "tests/fixtures/gen/LexiconFixture.h"

namespace nubrio {
namespace {

using Records = std::vector<std::vector<uint8_t>>;

std::string Key(IndexReader& index, const IndexPosition& position) {
  StringSlice key;
  // An unreadable key shows up as "?" in the compared text instead of ending the test.
  if (!index.GetKeyText(position, key, false)) return "?";
  return std::string(key.View().begin(), key.View().end());
}

// "A x B: P / Q: DESCRIPTION" per record, '|' between them, then
// " error" when the flag was set.
std::string Check(InteractionChecker& checker, std::vector<std::u16string> items) {
  checker.SetItems(std::move(items));
  bool error = false;
  const bool found = checker.FindInteractions(error);
  std::string out;
  for (const InteractionRecord& r : checker.GetRecords()) {
    if (!out.empty()) out += '|';
    out += Key(checker.GetItems(), r.first) + " x " + Key(checker.GetItems(), r.second) + ": " +
           Key(checker.GetClasses(), r.firstClass) + " / " + Key(checker.GetClasses(), r.secondClass) + ": " +
           Key(checker.GetDescriptions(), r.description);
  }
  // Checked on each call: the return value says whether there are records, independent of the
  // error flag.
  EXPECT_EQ(found, !checker.GetRecords().empty());
  return out + (error ? " error" : "");
}

TEST(InteractionChecker, PairsOfListedItemsWhoseClassesInteract) {
  Records records;
  for (const test::FixtureRecord& record : test::BuildLexiconBook().records) records.push_back(record.data);
  auto database = test::DatabaseOfRecords(records);
  InteractionChecker checker;
  ASSERT_TRUE(checker.Open(*database, 6, 8, 10));
  struct Case {
    std::vector<std::u16string> items;
    const char* records;
  };
  // Names of the same class give no pair, and a repeated name adds no second record. The last case
  // yields only the error, although its first and third names form a pair in the second case.
  const Case cases[] = {
      {{u"aspirin", u"warfarin", u"ibuprofen"},
       "aspirin x warfarin: nsaid / anticoagulant: bleeding risk|"
       "warfarin x ibuprofen: anticoagulant / nsaid: bleeding risk"},
      {{u"aspirin", u"warfarin", u"aspirin"}, "aspirin x warfarin: nsaid / anticoagulant: bleeding risk"},
      {{u"aspirin", u"ibuprofen"}, ""},
      {{u"aspirin"}, ""},
      {{}, ""},
      {{u"aspirin", u"tylenol", u"warfarin"}, " error"},
  };
  // One checker serves all the cases, so each new list must replace the names and records of the
  // one before.
  for (const Case& c : cases) EXPECT_EQ(Check(checker, c.items), c.records);
  EXPECT_FALSE(checker.Open(*database, 6, 8, 1)) << "record 1 is text";
  // The failed Open also drops the indexes opened earlier: a pair that gave a record above now
  // gives only the error.
  EXPECT_EQ(Check(checker, {u"aspirin", u"warfarin"}), " error") << "closed";
}

// Ordinals of classes and descriptions past their indexes name nothing:
// they are skipped and reported.
TEST(InteractionChecker, OrdinalsPastTheirIndexesAreSkipped) {
  test::IndexFixtureOptions items;
  items.tagx = {{40, 1, 0x03, 0}, {0, 0, 0, 1}};
  test::IndexFixtureOptions classes;
  classes.tagx = {{23, 1, 0x03, 0}, {37, 1, 0x0C, 0}, {0, 0, 0, 1}};
  // Only classes 0 (x) and 1 (y) exist, so 5 and 9 point past the index. In the class entries, the
  // values of tags 23 and 37 pair up by place: x meets class 1 with description 0, y meets class 0
  // with description 4, and there is just one description.
  const std::vector<test::IndexEntryFixture> itemEntries = {{{'a'}, {{40, {0, 5}}}}, {{'b'}, {{40, {1, 9}}}}};
  const std::vector<test::IndexEntryFixture> classEntries = {{{'x'}, {{23, {1, 9}}, {37, {0, 0}}}},
                                                             {{'y'}, {{23, {0}}, {37, {4}}}}};
  const std::vector<test::IndexEntryFixture> descriptionEntries = {{{'d'}, {}}};
  Records records = test::BuildIndex(itemEntries, items);
  for (const Records& more :
       {test::BuildIndex(classEntries, classes), test::BuildIndex(descriptionEntries, {})}) {
    records.insert(records.end(), more.begin(), more.end());
  }
  auto database = test::DatabaseOfRecords(records);
  InteractionChecker checker;
  ASSERT_TRUE(checker.Open(*database, 0, 2, 4));
  EXPECT_EQ(Check(checker, {u"a", u"b"}), "a x b: x / y: d error");
  // The order of the names picks the class entry that is read: here it is y's, whose description 4
  // does not exist, so no record is left.
  EXPECT_EQ(Check(checker, {u"b", u"a"}), " error");
}

}  // namespace
}  // namespace nubrio
