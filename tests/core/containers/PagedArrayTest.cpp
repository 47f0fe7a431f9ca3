/*
 * Tests the paged array of fixed-size items: how its pages and page table grow, how ranges behave
 * across page borders, and how contents move between arrays of different page sizes. The central
 * test applies the same random operations to the array and to a std::vector and compares the two
 * after each step. The second constructor argument is a power of two for the page size, so 2 gives
 * 4 items a page and 3 gives 8. Count is the number of items in use and Allocated the room in the
 * pages, which may be larger.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/containers/PagedArray.h"
#include "core/containers/TypedPagedArray.h"

namespace nubrio {
namespace {

// An empty array asks for 0 items from index 0, with a data pointer that may be null, and that
// read has to succeed as well.
std::vector<std::uint32_t> Contents(const PagedArray& array) {
  std::vector<std::uint32_t> out(array.Count());
  EXPECT_TRUE(array.ReadRange(0, out.data(), array.Count()));
  return out;
}

TEST(PagedArray, GrowthAllocatesWholePagesAndATableWithSpareSlots) {
  WordArray array;
  EXPECT_TRUE(array.Reserve(0));
  EXPECT_EQ(array.PageTableSize(), 0u);
  EXPECT_EQ(array.Allocated(), 0u);

  // The first item brings a whole page of 16 items and a table of 8 page slots; the 17th item, at
  // index 16, brings the second page.
  EXPECT_NE(array.Append(7), PagedArray::kNoIndex);
  EXPECT_EQ(array.PageTableSize(), 8u);
  EXPECT_EQ(array.Allocated(), 16u);
  for (std::uint32_t i = 1; i < 16; ++i) {
    ASSERT_EQ(array.Append(i), i);
  }
  EXPECT_EQ(array.Allocated(), 16u);
  EXPECT_EQ(array.Append(16), 16u);
  EXPECT_EQ(array.Allocated(), 32u);
  // Reserve takes a total, not an addition: 20 items fit in the 32 already allocated, although 17
  // are in use.
  EXPECT_TRUE(array.Reserve(20));
  EXPECT_EQ(array.Allocated(), 32u);

  WordArray fresh;
  ASSERT_TRUE(fresh.Reserve(160));
  // 160 items fill 10 pages of 16, and the table gets 4 slots more than that. Reserving leaves
  // Count at 0.
  EXPECT_EQ(fresh.PageTableSize(), 14u);
  EXPECT_EQ(fresh.Allocated(), 160u);
  EXPECT_EQ(fresh.Count(), 0u);
}

// Random inserts, removals, writes and copies across page boundaries agree
// with a std::vector doing the same.
TEST(PagedArray, AgreesWithAVectorModel) {
  // The fixed seed makes a failing step come back on the next run. Taking remainders of the raw
  // numbers keeps the sequence the same across standard libraries, which their distributions would
  // not promise.
  std::mt19937 random(12345);
  PagedArray array(4, 2);  // 4 items per page, so runs cross pages often
  std::vector<std::uint32_t> model;
  // New values are numbered on without repeats, so an item that lands in the wrong place cannot
  // pass for the right one.
  std::uint32_t next = 1;
  auto fresh = [&](std::uint32_t n) {
    std::vector<std::uint32_t> items(n);
    for (std::uint32_t& item : items) {
      item = next++;
    }
    return items;
  };
  for (int step = 0; step < 3000; ++step) {
    const std::uint32_t count = static_cast<std::uint32_t>(model.size());
    // The position may equal count, so inserting and writing right at the end are covered too.
    const std::uint32_t at = count == 0 ? 0 : random() % (count + 1);
    // Lengths run from 0 to 10: empty operations occur, and a run of 10 starting on the last item
    // of a page touches four pages.
    const std::uint32_t n = random() % 11;
    switch (random() % 6) {
      case 0: {
        std::vector<std::uint32_t> items = fresh(n);
        ASSERT_TRUE(array.InsertRange(at, items.data(), n));
        model.insert(model.begin() + at, items.begin(), items.end());
        break;
      }
      case 1: {
        const std::uint32_t removed = std::min(n, count - at);
        array.RemoveRange(at, removed);
        model.erase(model.begin() + at, model.begin() + at + removed);
        break;
      }
      case 2: {
        std::vector<std::uint32_t> items = fresh(n);
        ASSERT_TRUE(array.WriteRange(at, items.data(), n));
        // A write may run past the end and lengthen the array, while one that stays inside must
        // not shorten it; hence the maximum.
        model.resize(std::max<std::size_t>(model.size(), at + n));
        std::copy(items.begin(), items.end(), model.begin() + at);
        break;
      }
      case 3: {
        // A copy inside the array, overlapping in either direction.
        const std::uint32_t from = count == 0 ? 0 : random() % count;
        const std::uint32_t length = std::min(n, count - from);
        ASSERT_EQ(array.CopyRangeFrom(at, length, array, from), at + length);
        // The model saves the source before writing, so the array must act as if it had read the
        // whole run first. Copying 5 items of a b c d e from 0 to 2 has to give a b a b c d e, not
        // a repeated a b.
        std::vector<std::uint32_t> moved(model.begin() + from, model.begin() + from + length);
        model.resize(std::max<std::size_t>(model.size(), at + length));
        std::copy(moved.begin(), moved.end(), model.begin() + at);
        break;
      }
      case 4: {
        const std::uint32_t value = next++;
        ASSERT_EQ(array.Append(&value), count);
        model.push_back(value);
        break;
      }
      default:
        // The model is left alone here, since trimming may give back room but must not change an
        // item or the count.
        array.TrimPages();
        break;
    }
    ASSERT_EQ(Contents(array), model) << "step " << step;
    ASSERT_LE(array.Count(), array.Allocated());
  }
}

TEST(PagedArray, TakeFromKeepsIndexesAcrossPageSizes) {
  PagedArray source(4, 3);
  PagedArray target(4, 5);
  std::vector<std::uint32_t> items(100);
  for (std::uint32_t i = 0; i < 100; ++i) {
    items[i] = i * 3;
  }
  ASSERT_TRUE(source.WriteRange(0, items.data(), 100));
  std::uint32_t other = 1;
  ASSERT_NE(target.Append(&other), PagedArray::kNoIndex);
  // The target loses its own item and takes over the source's page size: 8 items a page instead of
  // its former 32. The source ends without items, pages or table.
  target.TakeFrom(source);
  EXPECT_EQ(target.ItemsPerPage(), 8u);
  EXPECT_EQ(Contents(target), items);
  EXPECT_EQ(source.Count(), 0u);
  EXPECT_EQ(source.Allocated(), 0u);
  EXPECT_EQ(source.PageTableSize(), 0u);
  // Taking from itself must change nothing; emptying the source after the move would lose the
  // items.
  target.TakeFrom(target);
  EXPECT_EQ(Contents(target), items);

  PagedArray copy(4, 4);
  ASSERT_TRUE(copy.CopyFrom(target));
  EXPECT_EQ(Contents(copy), items);
  PagedArray empty(4);
  ASSERT_TRUE(copy.CopyFrom(empty));
  EXPECT_EQ(copy.Count(), 0u);
}

TEST(PagedArray, RunsAndLastItems) {
  WordArray array(2);
  for (std::uint32_t i = 0; i < 10; ++i) {
    ASSERT_EQ(array.Append(i), i);
  }
  std::uint32_t run = 0;
  // Pages hold 4 items here, so index 5 is the second in its page and 5, 6 and 7 follow in one
  // run. At index 9 the run ends with the last item in use, not with the page, and index 10 gives
  // null and a length of 0.
  EXPECT_EQ(*static_cast<std::uint32_t*>(array.GetRun(5, run)), 5u);
  EXPECT_EQ(run, 3u);
  EXPECT_NE(array.GetRun(9, run), nullptr);
  EXPECT_EQ(run, 1u);
  EXPECT_EQ(array.GetRun(10, run), nullptr);
  EXPECT_EQ(run, 0u);

  const std::uint32_t allocated = array.Allocated();
  array.RemoveRange(7, 3);
  EXPECT_EQ(array.Count(), 7u);
  EXPECT_EQ(array.Allocated(), allocated);
  EXPECT_EQ(array.Get(6), 6u);
  // At may reach past the end and then raises Count to take in the index, here from 7 to 9. The
  // old value is found because the removal kept the pages and did not wipe the items.
  EXPECT_EQ(array.At(8), 8u);  // still in its page
  EXPECT_EQ(array.Count(), 9u);
}

}  // namespace
}  // namespace nubrio
