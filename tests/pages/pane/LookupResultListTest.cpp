// The look-up result list: stepping over its rows, their flags and their
// order by weight.
#include "pages/pane/LookupResultList.h"

#include <gtest/gtest.h>

#include <vector>

namespace nubrio {
namespace {

// Adds one row for each weight, in the order given. The rows share the same text, so a sorted
// order can come only from the weights.
RefPtr<LookupResultList> MakeList(const std::vector<std::uint32_t>& weights) {
  RefPtr<LookupResultList> list;
  list.Adopt(new LookupResultList());
  for (std::uint32_t weight : weights) {
    LookupResult item;
    item.firstText = StringSlice(std::u16string_view(u"w"));
    item.weight = weight;
    EXPECT_GE(list->AddItem(item), 0);
  }
  return list;
}

TEST(LookupResultList, StepsOverItsRowsAndMarks) {
  RefPtr<LookupResultList> empty = MakeList({});
  // With no rows, a step from either end goes straight to the other.
  EXPECT_EQ(empty->Next(RowPosition::BeforeStart()).Get(), RowPosition::kAtEnd);
  EXPECT_EQ(empty->Previous(RowPosition::AtEnd()).Get(), RowPosition::kBeforeStart);

  RefPtr<LookupResultList> list = MakeList({1, 2});
  struct Step {
    std::uint32_t from;
    std::uint32_t next;
    std::uint32_t previous;
  };
  // The ends hold: a step back from before the start, or on from the end, stays there. From the
  // end, a step back reaches the last row, 1.
  const Step kSteps[] = {
      {RowPosition::kBeforeStart, 0, RowPosition::kBeforeStart},
      {0, 1, RowPosition::kBeforeStart},
      {1, RowPosition::kAtEnd, 0},
      {RowPosition::kAtEnd, RowPosition::kAtEnd, 1},
  };
  for (const Step& step : kSteps) {
    EXPECT_EQ(list->Next(RowPosition::At(step.from)).Get(), step.next) << step.from;
    EXPECT_EQ(list->Previous(RowPosition::At(step.from)).Get(), step.previous) << step.from;
  }
  // Two rows have the positions 0 and 1, so 2 is the first one outside and maps to the end.
  EXPECT_EQ(list->MapPosition(RowPosition::At(2)), RowPosition::kAtEnd);
}

TEST(LookupResultList, SortsByWeightKeepingEqualWeightsInOrder) {
  RefPtr<LookupResultList> list = MakeList({5, 7, 5, 7});
  list->Sort();
  std::vector<std::uint32_t> order;
  for (std::uint32_t i = 0; i < 4; ++i) {
    // After sorting, MapPosition turns a shown position into the index the row was added with.
    order.push_back(list->MapPosition(RowPosition::At(i)));
  }
  // The heavier rows come first: the 7s, added as 1 and 3, then the 5s, added as 0 and 2. Within a
  // weight the order of adding is kept.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 3, 0, 2}));
}

TEST(LookupResultList, FlagsMarkLinkedAlphabeticRowsAndUnlinkedOnes) {
  struct Case {
    bool link;
    std::uint16_t language;
    std::uint8_t first;
    std::uint8_t last;
  };
  // Byte 0 is set only for a linked row whose language is none of the three East Asian ones here;
  // byte 3 is set when the row has no link.
  const Case kCases[] = {
      {true, 0x0409, 1, 0},   // English: marked
      {true, 0x0411, 0, 0},   // Japanese: not marked
      {true, 0x0804, 0, 0},   // Chinese
      {true, 0x0412, 0, 0},   // Korean
      {false, 0x0409, 0, 1},  // no link: cannot be selected
  };
  for (const Case& c : kCases) {
    RefPtr<LookupResultList> list;
    list.Adopt(new LookupResultList());
    LookupResult item;
    item.firstLanguage = c.language;
    if (c.link) {
      // Only the presence of a link matters to the flags, so its text is left empty.
      item.link.Adopt(new LinkTarget(static_cast<LinkKind>(8), StringSlice(), 3));
    }
    ASSERT_EQ(list->AddItem(item), 0);
    const TableItemRecord flags = list->GetFlags(RowPosition::At(0));
    EXPECT_EQ(flags.bytes[0], c.first) << c.language;
    EXPECT_EQ(flags.bytes[3], c.last) << c.language;
    EXPECT_EQ(flags.bytes[1] | flags.bytes[2], 0);
    EXPECT_EQ(list->GetLanguagePair(RowPosition::At(0)), 0u);
    EXPECT_EQ(list->GetLink(RowPosition::At(0)).Get() != nullptr, c.link);
  }
}

}  // namespace
}  // namespace nubrio
