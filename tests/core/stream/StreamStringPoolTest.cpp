/*
 * Tests a pool that writes a string to a stream in full the first time and as an index after that,
 * and then the slice array, the zero-based list with one-based slot numbers, the random generator
 * and the counted pointer. The pool's writer and reader each number the strings as they meet them,
 * so a reader must make the same calls in the same order as the writer did. The array and pointer
 * tests follow ownership through reference counts and a count of destroyed objects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/containers/OneBasedArray.h"
#include "core/containers/RefCounted.h"
#include "core/stream/StreamStringPool.h"
#include "core/system/RandomGenerator.h"
#include "core/text/StringSliceArray.h"
#include "tests/core/stream/StreamBytes.h"

namespace nubrio {
namespace {

TEST(StreamStringPool, WritesEachStringOnce) {
  ByteStream stream;
  StreamStringPool writer;
  writer.Reset(&stream);
  writer.WriteString(StringSlice(u"x"));
  writer.WriteString(StringSlice(u"x"));
  writer.WriteString(StringSlice());
  // The integer before a string is twice its length, or twice a pool index plus one. 0x82 is 2, a
  // length of 1, and 'x' follows; 0x81 is 1, index 0; 0x80 is 0, the empty string.
  EXPECT_EQ(test::StreamBytes(stream), (std::vector<std::uint8_t>{0x82, 0x78, 0x81, 0x80}));

  // Lone surrogates, which scripts may hold, come back unit for unit.
  const std::u16string_view texts[] = {u"caf\u00E9",
                                       u"\u4E2D\u6587",
                                       u"\U0001F600 smile",
                                       u"x",
                                       u"caf\u00E9",
                                       u"a\xD800"
                                       u"b",
                                       u"z\xDBFF"};
  // The same pool goes on, so the "x" among the texts is already known and becomes a reference, as
  // does the second "café".
  writer.WriteTag(2);
  for (std::u16string_view text : texts) {
    writer.WriteString(StringSlice(text));
  }
  writer.WriteEnd();
  ASSERT_TRUE(stream.IsOk());

  StreamStringPool reader;
  reader.Reset(&stream);
  stream.SetPosition(0);
  StringSlice slice;
  ASSERT_TRUE(reader.ReadString(slice));
  EXPECT_EQ(slice.View(), u"x");
  ASSERT_TRUE(reader.ReadString(slice));
  EXPECT_EQ(slice.View(), u"x");
  ASSERT_TRUE(reader.ReadString(slice));
  EXPECT_TRUE(slice.IsEmpty());
  std::uint8_t tag = 0;
  ASSERT_TRUE(reader.ReadTag(tag));
  EXPECT_EQ(tag, 2);
  for (std::u16string_view text : texts) {
    ASSERT_TRUE(reader.ReadString(slice));
    EXPECT_EQ(slice.View(), text);
  }
  EXPECT_TRUE(reader.ReadEnd());
  // The reader must have pooled just as many strings as the writer, or later indexes would name
  // the wrong ones.
  EXPECT_EQ(reader.PoolSize(), writer.PoolSize());
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(StreamStringPool, RefusesBadReferencesAndLengths) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // In the first case 3 means index 1 while the pool is empty. 0x8A is 10, a length of 5 with two
  // bytes there. The huge length is 0xFFFFFFFE, that is 0x7FFFFFFF after halving. The last integer
  // has no byte with bit 7.
  const Case cases[] = {
      {"index not pooled yet", {0x83}},
      {"length past the end", {0x8A, 'a', 'b'}},
      {"huge length", {0x7E, 0x7F, 0x7F, 0x7F, 0x8F}},
      {"cut-off integer", {0x02}},
  };
  for (const Case& c : cases) {
    ByteStream stream;
    stream.WriteBytes(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
    stream.SetPosition(0);
    StreamStringPool reader;
    reader.Reset(&stream);
    // Not empty, to show that a refused read leaves the caller's slice as it was.
    StringSlice slice(u"before");
    EXPECT_FALSE(reader.ReadString(slice)) << c.what;
    EXPECT_FALSE(stream.IsOk()) << c.what;
    EXPECT_EQ(slice.View(), u"before") << c.what;
  }
  ByteStream stream;
  const std::uint8_t tags[] = {3, 1};
  stream.WriteBytes(tags, 2);
  stream.SetPosition(0);
  StreamStringPool reader;
  reader.Reset(&stream);
  std::uint8_t tag = 0;
  EXPECT_FALSE(reader.ReadTag(tag));
  EXPECT_FALSE(reader.ReadEnd());
}

TEST(StreamStringPool, KeepsItsOwnCopyOfCallerUnits) {
  char16_t units[] = u"abc";
  StringSlice borrowed;
  ASSERT_TRUE(borrowed.AttachChars(units, 3));
  ByteStream stream;
  StreamStringPool writer;
  writer.Reset(&stream);
  writer.WriteString(borrowed);
  // Changes the units the first string was borrowed from. A pool that kept only the borrowed view
  // would now hold "zbc" and write "abc" in full, ending in 'c' instead of the reference 0x81.
  units[0] = u'z';
  writer.WriteString(StringSlice(u"abc"));
  EXPECT_EQ(stream.ByteAt(stream.Size() - 1), 0x81);
}

TEST(StringSliceArray, SlotsHoldSharedSlices) {
  StringSliceArray array;
  const StringSlice text(u"shared");
  for (std::uint32_t i = 0; i < 40; ++i) {
    ASSERT_EQ(array.AppendCopy(text), i);
  }
  // One reference for each of the 40 slots and one for text itself.
  EXPECT_EQ(text.Buffer()->refCount, 41u);
  ASSERT_TRUE(array.Reserve(60));
  // Asking for slot 55 extends the array up to it, so the count becomes 56 and the next appended
  // slot has index 56.
  EXPECT_TRUE(array.At(55).IsEmpty());
  EXPECT_EQ(array.Count(), 56u);
  StringSlice* slot = array.AppendSlot();
  ASSERT_NE(slot, nullptr);
  *slot = StringSlice(u"last");
  StringSliceArray moved;
  moved.MoveFrom(array);
  EXPECT_EQ(moved.Get(56).View(), u"last");
  EXPECT_EQ(array.Count(), 0u);
  moved.Clear();
  // The move handed over the 40 references without adding to them, and Clear gave them all back.
  EXPECT_EQ(text.Buffer()->refCount, 1u);
}

TEST(OneBasedArray, GrowsAndShiftsBySlot) {
  WordList list;
  EXPECT_EQ(list.Capacity(), 6u);
  list.At(5) = 55;
  EXPECT_EQ(list.Capacity(), 9u);
  // Indexes start at 0, but the end slot is the count plus one: reaching index 5 makes six
  // elements, so the end is 7.
  EXPECT_EQ(list.EndSlot(), 7u);
  list.Reset(5);
  EXPECT_EQ(list.Capacity(), 6u);
  for (std::uint32_t value : {10u, 20u, 30u}) {
    list.Append(value);
  }
  // The list is now 10, 15, 20, 30. Removing index 3 drops the 30 and removing index 0 the 10,
  // which leaves 15, 20.
  list.InsertAt(1, 15);
  EXPECT_EQ(list.Count(), 4u);
  EXPECT_EQ(list.Get(1), 15u);
  EXPECT_EQ(list.Get(3), 30u);
  EXPECT_EQ(list.NextSlot(), 5u);
  list.RemoveAt(3);
  EXPECT_EQ(list.EndSlot(), 4u);
  list.RemoveAt(0);
  EXPECT_EQ(list.Get(0), 15u);
  EXPECT_EQ(list.Get(1), 20u);
  EXPECT_EQ(list.NextSlot(), 3u);
  EXPECT_TRUE(list.IsOk());

  // A block that cannot be had: error 14, the old block kept and emptied,
  // and writes past it land in slot 0.
  list.Reset(0x40000000);
  EXPECT_EQ(list.GetError(), TextError::kArrayAllocation);
  EXPECT_EQ(list.Capacity(), 6u);
  EXPECT_EQ(list.Count(), 0u);
  // Far past the capacity: the write goes to slot 0 and the count stays 0, so the Append that
  // follows uses index 0 and overwrites the 7.
  list.At(0x40000000) = 7;
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.Append(1), 0u);
  EXPECT_EQ(list.Get(0), 1u);
}

TEST(RandomGenerator, MixesItsState) {
  RandomGenerator random;
  random.SetSeed(0);
  EXPECT_EQ(random.Next(), 38313u);
  random.SetSeed(1);
  EXPECT_EQ(random.Next(), 0u);
  // After its first number, seed 1 goes on as seed 0 begins: each number depends on the state the
  // call before left.
  EXPECT_EQ(random.Next(), 38313u);
}

// Counts destructions in an int of the test, which must outlive the object. The protected
// destructor keeps the test from deleting the object directly, so it dies through its last
// release.
class Counted : public RefCounted {
 public:
  explicit Counted(int& deaths) : m_deaths(deaths) {}

 protected:
  ~Counted() override { ++m_deaths; }

 private:
  int& m_deaths;
};

TEST(RefPtr, SharesAndReleases) {
  int deaths = 0;
  auto* object = new Counted(deaths);
  {
    RefPtr<Counted> first;
    // Adopt takes over the reference the object was created with; the constructor of second adds
    // one, which makes 2.
    first.Adopt(object);
    RefPtr<Counted> second(object);
    EXPECT_EQ(object->ReferenceCount(), 2u);
    // Assigning the pointer already held must leave the count as it is.
    second.Assign(object);
    EXPECT_EQ(object->ReferenceCount(), 2u);
    // A move hands the reference on, so the count stays at 2 until moved gives it up; first then
    // still keeps the object alive until the block ends.
    RefPtr<Counted> moved(std::move(second));
    EXPECT_EQ(object->ReferenceCount(), 2u);
    moved.Reset();
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace nubrio
