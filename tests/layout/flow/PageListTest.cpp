/*
 * Checks how a list of known pages links, finds and gives up its records. Each test marks the home
 * page as found, stores records that name a reference page and a step count, and then asks for
 * pages by steps, by start or by position. Results depend on the order of calls, since both
 * storing and finding decide which record a full list gives up.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "layout/flow/PageList.h"

namespace nubrio::test {
namespace {

// A list whose home page starts at 0.
void FoundHome(PageList& list) {
  list.Home().start = 0;
  list.Home().reference = 0;
  list.SetHomeFound();
}

PageRecord* Store(PageList& list, std::uint32_t start, std::uint32_t reference, std::int32_t steps,
                  std::uint32_t current = kNoPage) {
  PageRecord record;
  record.start = start;
  record.reference = reference;
  record.steps = steps;
  std::uint32_t displaced = 0;
  return list.Store(record, current, displaced);
}

// Turns a null result into kNoPage, so a case table can expect "nothing found" like any other
// start.
std::uint32_t StartFound(PageList& list, std::uint32_t position, std::int32_t steps) {
  const PageRecord* record = list.Find(position, steps);
  return record != nullptr ? record->start : kNoPage;
}

TEST(PageList, LinksLeadBothWays) {
  PageList list;
  FoundHome(list);
  ASSERT_NE(Store(list, 100, 0, 2), nullptr);
  ASSERT_NE(Store(list, 200, 100, 1), nullptr);
  ASSERT_NE(Store(list, 300, 200, 1), nullptr);
  // From 0, both 1 and 2 steps lead to 100, whose link was stored with 2; 3 steps lead to 300,
  // three links along.
  struct Case {
    std::uint32_t position;
    std::int32_t steps;
    std::uint32_t start;
  };
  const Case cases[] = {
      {0, 1, 100},        {0, 2, 100},  {100, -1, 0},      {100, -2, 0}, {200, 1, 300}, {300, -1, 200},
      {0, 3, 300},        {300, -3, 0}, {300, 1, kNoPage}, {0, -1, 0},  // back from the home page: the home
                                                                        // page
      {250, 1, kNoPage},                                                // no page starts there
      {150, -1, kNoPage},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartFound(list, c.position, c.steps), c.start) << c.position << " " << c.steps;
  }
}

TEST(PageList, ANewLinkDropsTheOlderOneOfThatPage) {
  PageList list;
  FoundHome(list);
  ASSERT_NE(Store(list, 100, 0, 1), nullptr);
  ASSERT_NE(Store(list, 120, 0, 1), nullptr);
  EXPECT_EQ(StartFound(list, 0, 1), 120u);
  EXPECT_EQ(StartFound(list, 120, -1), 0u);
  // Only the link goes: the record of 100 is still found by its start, with its steps set to 0.
  EXPECT_EQ(list.FindByStart(100)->steps, 0) << "the page after the home page is 120 now";
}

TEST(PageList, AFullListGivesUpTheLeastRecentlyFoundButNeverTheCurrentPage) {
  PageList list;
  FoundHome(list);
  for (std::uint32_t i = 1; i <= PageList::kCapacity; ++i) {
    ASSERT_NE(Store(list, i * 100, 0, 0), nullptr);
  }
  // 100 is the oldest but shown; 200 is the oldest other, unless found again.
  (void)list.Find(200, 0);
  PageRecord record;
  // 900 must be a start the loop has not stored, which holds while kCapacity is at most 8.
  record.start = 900;
  record.reference = 900;
  std::uint32_t displaced = 0;
  ASSERT_NE(list.Store(record, 100, displaced), nullptr);
  EXPECT_EQ(displaced, 300u);
  EXPECT_NE(list.FindByStart(100), nullptr);
  EXPECT_NE(list.FindByStart(200), nullptr);
  EXPECT_EQ(list.FindByStart(300), nullptr);
  // Storing a page it knows displaces none.
  record.start = 900;
  record.reference = 900;
  ASSERT_NE(list.Store(record, 100, displaced), nullptr);
  // The variable still held 300 from the call before, so kNoPage proves that Store writes it even
  // when nothing is displaced.
  EXPECT_EQ(displaced, kNoPage);
}

TEST(PageList, ThePageOfAPositionAndTheNearestStartBefore) {
  PageList list;
  FoundHome(list);
  PageRecord* a = Store(list, 100, 0, 0);
  ASSERT_NE(a, nullptr);
  a->end = 200;
  a->number = kNoPage;
  PageRecord* b = Store(list, 150, 0, 0);
  ASSERT_NE(b, nullptr);
  b->end = 250;
  b->number = 3;
  EXPECT_EQ(list.NearestStartBefore(99)->start, 0u);
  EXPECT_EQ(list.NearestStartBefore(149)->start, 100u);
  EXPECT_EQ(list.NearestStartBefore(400)->start, 150u);
  EXPECT_EQ(list.LastListedHolding(120, false)->start, 100u);
  EXPECT_EQ(list.LastListedHolding(160, false)->start, 150u);
  // A page's end is exclusive: b covers 150 to 249, so 250 belongs to no page.
  EXPECT_EQ(list.LastListedHolding(250, false), nullptr);
  b->number = kNoPage;
  EXPECT_EQ(list.LastListedHolding(160, true), nullptr) << "neither knows its number";
}

}  // namespace
}  // namespace nubrio::test
