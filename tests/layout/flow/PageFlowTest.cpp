/*
 * Exercises the container that keeps a page's items in order while storing the records of each
 * kind separately. A filler builds flows with a predictable mix of kinds, and a describer walks
 * them with a cursor and prints each item with its record's value, so a record that slips out of
 * step with its item changes the string. The tests edit, split, copy and move such flows and
 * compare those strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "layout/flow/PageFlow.h"

namespace nubrio::test {
namespace {

// A flow of text runs, breaks and style changes at positions 10, 20, ...
void Fill(PageFlow& flow, std::uint32_t items) {
  // Kinds repeat in threes and each record carries its index: item 3 is the text "d" at position
  // 40, item 4 a break with value 4 at 50. The end position is one step past the last item.
  for (std::uint32_t i = 0; i < items; ++i) {
    const std::uint32_t position = 10 * (i + 1);
    bool added = false;
    switch (i % 3) {
      case 0: {
        TextRunRecord run;
        run.text = StringSlice(std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
        added = flow.AddTextRun(run, position, false);
        break;
      }
      case 1: {
        const BreakRecord record{BreakSubtype::kSpace, static_cast<std::uint8_t>(i), 0};
        added = flow.AddItem(FlowKind::kBreak, &record, position, false);
        break;
      }
      default: {
        TextStyle style;
        style.sizeStep = static_cast<std::int8_t>(i);
        added = flow.AddStyleChange(style, position, false);
        break;
      }
    }
    // A fatal failure leaves only this helper; the calling test goes on.
    ASSERT_TRUE(added);
  }
  flow.SetEndPosition(10 * (items + 1));
}

// The items as "position:kind" with the record's distinguishing value.
std::string Describe(const PageFlow& flow) {
  // The cursor counts, for each kind, the records it has passed, and that count is the index of
  // the current record: slot 7 for text runs, 2 for breaks, 8 for style changes. Any other kind
  // would be read as a style change, so this suits only flows made of these three.
  std::string out;
  FlowCursor cursor;
  cursor.Init(flow, true);
  for (; !cursor.AtEnd(); cursor.Advance()) {
    out += std::to_string(cursor.Position()) + ":";
    switch (cursor.Kind()) {
      case FlowKind::kTextRun:
        out.append("t").push_back(static_cast<char>(flow.GetTextRun(cursor.records[7]).text[0]));
        break;
      case FlowKind::kBreak:
        out.append("b").append(
            std::to_string(static_cast<const BreakRecord*>(flow.RecordAt(FlowKind::kBreak, cursor.records[2]))->value));
        break;
      default:
        out.append("s").append(std::to_string(flow.GetStyleChange(cursor.records[8]).sizeStep));
        break;
    }
    out += " ";
  }
  return out + "end " + std::to_string(flow.EndPosition());
}

// Walks from the start because the record counts must match the item number; setting the number
// alone would leave them at zero. An item equal to the item count gives the end cursor, and a
// larger one is not allowed, as the loop does not test for the end.
FlowCursor CursorAt(const PageFlow& flow, std::uint32_t item) {
  FlowCursor cursor;
  cursor.Init(flow, true);
  while (cursor.item < item) {
    cursor.Advance();
  }
  return cursor;
}

TEST(PageFlow, CursorsWalkEveryKindInOrder) {
  PageFlow flow;
  Fill(flow, 5);
  EXPECT_EQ(Describe(flow), "10:ta 20:b1 30:s2 40:td 50:b4 end 60");
  FlowCursor start = CursorAt(flow, 0);
  FlowCursor end;
  end.Init(flow, false);
  // Only the two text runs count as content here, not the space breaks or the style change.
  EXPECT_EQ(FlowCursor::CountContentItems(start, end), 2u);
  EXPECT_EQ(end.Position(), 60u);
  EXPECT_EQ(end.records[7], 2u);
}

TEST(PageFlow, InsertsAndRemovesKeepEveryKindInStep) {
  PageFlow flow;
  Fill(flow, 5);
  TextRunRecord run;
  run.text = StringSlice(u"z");
  // The new item goes in front of the cursor's item. Cursors are made afresh for each edit, since
  // an earlier edit changes the counts they hold.
  ASSERT_TRUE(flow.InsertTextRun(CursorAt(flow, 2), run, 25, false));
  const BreakRecord record{BreakSubtype::kLine, 9, 0};
  ASSERT_TRUE(flow.InsertItem(FlowKind::kBreak, CursorAt(flow, 0), &record, 5, false));
  EXPECT_EQ(Describe(flow), "5:b9 10:ta 20:b1 25:tz 30:s2 40:td 50:b4 end 60");
  flow.RemoveItem(CursorAt(flow, 3));
  EXPECT_EQ(Describe(flow), "5:b9 10:ta 20:b1 30:s2 40:td 50:b4 end 60");
  flow.RemoveRange(CursorAt(flow, 2), CursorAt(flow, 2));
  EXPECT_EQ(flow.ItemCount(), 6u) << "equal cursors remove nothing";
  // The range is half open: items 1, 2 and 3 go, and item 4 at position 40 stays.
  flow.RemoveRange(CursorAt(flow, 1), CursorAt(flow, 4));
  EXPECT_EQ(Describe(flow), "5:b9 40:td 50:b4 end 60");
}

TEST(PageFlow, SplitsAtAnyItem) {
  // Splitting at 0 or 7 leaves one side empty. With nothing after it, the first part ends at the
  // flow's own end, 80.
  for (std::uint32_t at = 0; at <= 7; ++at) {
    PageFlow flow;
    Fill(flow, 7);
    PageFlow before;
    PageFlow after;
    ASSERT_TRUE(flow.Split(before, after, CursorAt(flow, at)));
    PageFlow whole;
    Fill(whole, 7);
    const std::string all = Describe(whole);
    const std::string first = Describe(before);
    const std::string second = Describe(after);
    EXPECT_EQ(before.ItemCount(), at);
    EXPECT_EQ(after.ItemCount(), 7 - at);
    EXPECT_EQ(before.EndPosition(), 10 * (at + 1)) << "the first position of what follows";
    // Each description is cut before its "end", so the two halves joined must equal the items of
    // the unsplit flow.
    EXPECT_EQ(first.substr(0, first.rfind("end")) + second.substr(0, second.rfind("end")),
              all.substr(0, all.rfind("end")));
  }
}

TEST(PageFlow, SplitsIntoItself) {
  PageFlow flow;
  Fill(flow, 6);
  PageFlow after;
  // The source may also be the first part, and below the second part, so the split must not
  // overwrite items it still has to hand out.
  ASSERT_TRUE(flow.Split(flow, after, CursorAt(flow, 2)));
  EXPECT_EQ(Describe(flow), "10:ta 20:b1 end 30");
  EXPECT_EQ(Describe(after), "30:s2 40:td 50:b4 60:s5 end 70");
  PageFlow before;
  ASSERT_TRUE(after.Split(before, after, CursorAt(after, 1)));
  EXPECT_EQ(Describe(before), "30:s2 end 40");
  EXPECT_EQ(Describe(after), "40:td 50:b4 60:s5 end 70");
}

// The last argument of AddItem marks an item that may not start a page. With only such items the
// end position serves instead, unless it is 0, which counts as no position.
TEST(PageFlow, FirstPositionSkipsItemsThatMayNotStartAPage) {
  PageFlow flow;
  std::uint32_t first = 1;
  EXPECT_FALSE(flow.FirstPosition(first)) << "empty, end position 0";
  const BreakRecord record{BreakSubtype::kSpace, 0, 0};
  ASSERT_TRUE(flow.AddItem(FlowKind::kBreak, &record, 7, true));
  EXPECT_FALSE(flow.FirstPosition(first));
  flow.SetEndPosition(12);
  EXPECT_TRUE(flow.FirstPosition(first));
  EXPECT_EQ(first, 12u);
  ASSERT_TRUE(flow.AddItem(FlowKind::kBreak, &record, 9, false));
  EXPECT_TRUE(flow.FirstPosition(first));
  EXPECT_EQ(first, 9u);
  FlowCursor end;
  PageFlow empty;
  end.Init(empty, false);
  EXPECT_TRUE(end.AtEnd());
  EXPECT_EQ(end.Position(), 0u);
}

TEST(PageFlow, CopiesShareTextAndTakingEmptiesTheSource) {
  PageFlow flow;
  Fill(flow, 4);
  PageFlow copy;
  ASSERT_TRUE(copy.CopyFrom(flow));
  EXPECT_EQ(Describe(copy), Describe(flow));
  // The same buffer, not merely equal text: copying a flow does not duplicate its characters.
  EXPECT_EQ(copy.GetTextRun(0).text.Buffer(), flow.GetTextRun(0).text.Buffer());
  PageFlow taken;
  taken.TakeFrom(flow);
  EXPECT_EQ(flow.ItemCount(), 0u);
  EXPECT_EQ(Describe(taken), Describe(copy));
  taken.Clear();
  EXPECT_EQ(taken.ItemCount(), 0u);
  EXPECT_EQ(taken.EndPosition(), 0u);
}

}  // namespace
}  // namespace nubrio::test
