/*
 * Checks that an array of counted pointers takes and drops references correctly while its records
 * are inserted, removed, copied, moved and cleared. The test objects raise a counter when built
 * and lower it when destroyed, so the counter shows at once a reference kept too long or dropped
 * too soon. The arrays live in an inner block, and the counter must be back at 0 once that block
 * has destroyed them.
 */
#include <gtest/gtest.h>

#include "core/containers/ObjectPagedArray.h"
#include "core/containers/RefCounted.h"

namespace nubrio::test {
namespace {

// Counts the objects alive, so that every copy, move and drop shows.
class Counted : public RefCounted {
 public:
  explicit Counted(int& alive) : m_alive(alive) { ++m_alive; }
  ~Counted() override { --m_alive; }

 private:
  // Refers to the test's own counter, which therefore has to outlive the objects: the tests
  // declare it before the block that holds the arrays.
  int& m_alive;
};

TEST(ObjectPagedArray, RecordsHoldTheirReferencesThroughEveryChange) {
  int alive = 0;
  {
    ObjectPagedArray<RefPtr<Counted>> array(2);
    for (int i = 0; i < 9; ++i) {
      RefPtr<Counted> item;
      item.Adopt(new Counted(alive));
      ASSERT_EQ(array.Append(item), static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(alive, 9);
    RefPtr<Counted> inserted;
    inserted.Adopt(new Counted(alive));
    ASSERT_TRUE(array.InsertAt(3, inserted));
    EXPECT_EQ(array.Get(3).Get(), inserted.Get());
    EXPECT_EQ(array.Count(), 10u);
    // Leaves the array as sole owner of the record at index 3, so the removal of indexes 2 to 5
    // below destroys it too: 10 - 4 = 6 alive.
    inserted.Reset();
    array.RemoveRange(2, 4);
    EXPECT_EQ(array.Count(), 6u);
    EXPECT_EQ(alive, 6) << "removed records let go of theirs";
    ObjectPagedArray<RefPtr<Counted>> copy(3);
    ASSERT_TRUE(copy.CopyFrom(array));
    EXPECT_EQ(alive, 6) << "copies share";
    EXPECT_EQ(copy.Get(5).Get(), array.Get(5).Get());
    // Drops five of the array's six references, yet nothing dies, because copy still holds all
    // six. After copy is cleared, the one record moved to taken is what remains.
    array.SetCount(1);
    copy.FreeUnusedPages();
    ObjectPagedArray<RefPtr<Counted>> taken(2);
    taken.TakeFrom(array);
    EXPECT_EQ(array.Count(), 0u);
    EXPECT_EQ(taken.Count(), 1u);
    copy.Clear();
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

// A copy is taken again and again into the same array (the states kept
// after each tag a page reads): the objects it held are assigned over or
// let go, never left behind.
TEST(ObjectPagedArray, CopyIntoAHeldArrayLetsGoOfWhatItHeld) {
  int alive = 0;
  const auto fill = [&alive](ObjectPagedArray<RefPtr<Counted>>& array, int count) {
    for (int i = 0; i < count; ++i) {
      RefPtr<Counted> item;
      item.Adopt(new Counted(alive));
      // A failed ASSERT inside the lambda leaves the lambda and not the test; the check for 15
      // objects after the fills is what stops the test then.
      ASSERT_NE(array.Append(item), PagedArray::kNoIndex);
    }
  };
  {
    ObjectPagedArray<RefPtr<Counted>> shorter(2);
    ObjectPagedArray<RefPtr<Counted>> longer(2);
    ObjectPagedArray<RefPtr<Counted>> copy(2);
    fill(shorter, 3);
    fill(longer, 7);
    fill(copy, 5);
    ASSERT_EQ(alive, 15);
    ASSERT_TRUE(copy.CopyFrom(shorter));
    EXPECT_EQ(copy.Count(), 3u);
    EXPECT_EQ(alive, 10) << "the five held before are let go";
    EXPECT_EQ(copy.Get(2).Get(), shorter.Get(2).Get());
    ASSERT_TRUE(copy.CopyFrom(longer));
    EXPECT_EQ(copy.Count(), 7u);
    EXPECT_EQ(alive, 10) << "copies share";
    EXPECT_EQ(copy.Get(0).Get(), longer.Get(0).Get());
    EXPECT_EQ(copy.Get(6).Get(), longer.Get(6).Get());
    longer.Clear();
    EXPECT_EQ(alive, 10) << "the copy holds its own references";
    // The seven objects from longer are held by copy alone since longer was cleared, so assigning
    // over them destroys them and leaves the three of shorter.
    ASSERT_TRUE(copy.CopyFrom(shorter));
    EXPECT_EQ(alive, 3);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace nubrio::test
