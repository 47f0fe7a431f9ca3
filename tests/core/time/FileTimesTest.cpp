/*
 * Checks the conversions between FILETIME values, which count 100 ns ticks from 1601, and seconds,
 * day and millisecond pairs, calendar fields, TimeValue, bytes and text. Inputs are mostly built
 * from tick counts through TicksToFileTime, and results that are FILETIMEs are read back through
 * FileTimeToTicks, so a failure shows a plain number. Cases sit at the edges: before 1970, before
 * 1601, past 32 bits of seconds and at the largest signed tick count. The tests share constants
 * but no state.
 */
#include <gtest/gtest.h>

#include "core/text/TextString.h"
#include "core/time/FileTimes.h"
#include "core/time/TimeValue.h"
#include "platform/time/FileTime.h"

namespace nubrio {
namespace {

using platform::FileTimeToTicks;
using platform::TicksToFileTime;

// 1970-01-01 in ticks since 1601: 11,644,473,600 seconds of 10,000,000 ticks each.
constexpr std::uint64_t kEpoch = 116444736000000000u;
// The largest tick count with the top bit clear, where sums that run past the range stop.
constexpr std::uint64_t kMaxTicks = 0x7FFFFFFFFFFFFFFFu;

TEST(FileTimes, SecondsInBothEpochs) {
  bool fits = false;
  // 1.5 s past 1970 gives 1, as the part of a second is dropped.
  EXPECT_EQ(FileTimeToUnixSeconds(TicksToFileTime(kEpoch + 15'000'000), fits), 1);
  EXPECT_TRUE(fits);
  EXPECT_EQ(FileTimeToUnixSeconds(TicksToFileTime(0), fits), -11644473600);
  EXPECT_FALSE(fits);
  // 2^32 needs 33 bits, so fits turns false, yet the result still carries the whole 64-bit value.
  EXPECT_EQ(FileTimeToUnixSeconds(TicksToFileTime(kEpoch + (std::uint64_t{1} << 32) * 10'000'000), fits),
            std::int64_t{1} << 32);
  EXPECT_FALSE(fits);
  // Palm seconds count from 1904, which puts 1970 at 2,082,844,800.
  EXPECT_EQ(FileTimeToPalmSeconds(TicksToFileTime(kEpoch), fits), 2082844800);
  EXPECT_TRUE(fits);

  EXPECT_EQ(FileTimeToTicks(UnixSecondsToFileTime(1, 500)), kEpoch + 15'000'000);
  EXPECT_EQ(FileTimeToTicks(PalmSecondsToFileTime(2082844800, 0)), kEpoch);
  // Out of range both ways: clamped, never wrapped.
  EXPECT_EQ(FileTimeToTicks(UnixSecondsToFileTime(-20'000'000'000, 0)), 0u);
  // About 4.6e18 seconds times 10,000,000 would overflow 64 bits, so the limit cannot be found by
  // multiplying first.
  EXPECT_EQ(FileTimeToTicks(UnixSecondsToFileTime(INT64_MAX / 2, 0)), kMaxTicks);
  EXPECT_EQ(FileTimeToTicks(AddSecondsToFileTime(TicksToFileTime(kMaxTicks - 5), 1)), kMaxTicks);
  EXPECT_EQ(FileTimeToTicks(AddSecondsToFileTime(TicksToFileTime(kEpoch), -1)), kEpoch - 10'000'000);
}

// FILETIMEs read from saved records may carry any 64 bits; those with the
// top bit set lie before 1601 and convert without overflowing.
TEST(FileTimes, ValuesWithTheTopBitSet) {
  for (const std::uint64_t ticks : {0x8000000000000000u, 0xFFFFFFFFFFFFFFFFu}) {
    const FILETIME value = TicksToFileTime(ticks);
    // Read as signed, the two values are INT64_MIN and -1. Since -1 / 10,000,000 is 0, the
    // expected seconds are cut toward zero.
    const auto signedTicks = static_cast<std::int64_t>(ticks);
    bool fits = true;
    EXPECT_EQ(FileTimeToUnixSeconds(value, fits), signedTicks / 10'000'000 - 11'644'473'600);
    EXPECT_FALSE(fits);
    EXPECT_EQ(FileTimeToPalmSeconds(value, fits), signedTicks / 10'000'000 - 9'561'628'800);
    EXPECT_FALSE(fits);
    std::int64_t days = 0;
    std::int64_t ms = 0;
    FileTimeToDaysAndMs(value, days, ms);
    EXPECT_TRUE(ms >= 0 && ms < 86'400'000);
    // Compared as unsigned numbers, both values would sort after 0; the order is the signed one.
    EXPECT_EQ(CompareFileTimes(value, TicksToFileTime(0)), -1);
  }
}

TEST(FileTimes, ComparisonsFieldsAndTimeValues) {
  const FILETIME early = TicksToFileTime(kEpoch);
  const FILETIME late = TicksToFileTime(kEpoch + 25'000'000);
  EXPECT_EQ(CompareFileTimes(early, late), -1);
  EXPECT_EQ(CompareFileTimes(late, early), 1);
  EXPECT_EQ(CompareFileTimes(late, late), 0);
  EXPECT_EQ(FileTimeSecondsBetween(late, early), 2);
  // -2.5 s gives -2.0: the double form counts whole seconds too, cut toward zero.
  EXPECT_EQ(FileTimeSecondsBetweenAsDouble(early, late), -2.0);

  std::int64_t days = 0;
  std::int64_t ms = 0;
  // 1 ms before 1970: days round down to -1, so that ms stays between 0 and 86,399,999.
  FileTimeToDaysAndMs(TicksToFileTime(kEpoch - 10'000), days, ms);
  EXPECT_EQ(days, -1);
  EXPECT_EQ(ms, 86'399'999);

  FileTimeFields fields;
  ASSERT_TRUE(FileTimeToFields(late, fields));
  EXPECT_EQ(fields.year, 1970);
  EXPECT_EQ(fields.seconds, 2);
  EXPECT_EQ(fields.milliseconds, 500);
  FILETIME back;
  ASSERT_TRUE(FieldsToFileTime(fields, back));
  EXPECT_EQ(FileTimeToTicks(back), FileTimeToTicks(late));
  fields.month = 65537;  // must not wrap to January
  EXPECT_FALSE(FieldsToFileTime(fields, back));
  ASSERT_TRUE(FieldsToFileTime(FileTimeFields{}, back));
  EXPECT_EQ(FileTimeToTicks(back), kEpoch);

  EXPECT_EQ(FileTimeToTimeValue(late).Value(), 2500);
  EXPECT_EQ(FileTimeToTimeValue(TicksToFileTime(0)).Value(), -11644473600000.0);
  EXPECT_FALSE(FileTimeToTimeValue(TicksToFileTime(0x8000000000000000u)).IsValid());
}

TEST(FileTimes, SerialisedAndTextForms) {
  const FILETIME value = TicksToFileTime(0x0102030405060708u);
  std::size_t offset = 4;
  // Without a buffer only the offset moves, by the 8 bytes a FILETIME takes, so the same call can
  // measure a record.
  SerializeFileTime(value, nullptr, offset);
  EXPECT_EQ(offset, 12u);
  std::uint8_t bytes[12] = {};
  offset = 2;
  SerializeFileTime(value, bytes, offset);
  // The low byte comes first, so 0x08 lands at the starting offset 2 and 0x01 at offset 9.
  EXPECT_EQ(bytes[2], 0x08);
  EXPECT_EQ(bytes[9], 0x01);
  const std::uint8_t* cursor = bytes + 2;
  std::size_t remaining = 8;
  FILETIME read;
  ASSERT_TRUE(DeserializeFileTime(read, cursor, remaining));
  EXPECT_EQ(FileTimeToTicks(read), 0x0102030405060708u);
  EXPECT_EQ(remaining, 0u);
  EXPECT_FALSE(DeserializeFileTime(read, cursor, remaining));

  FILETIME when;
  ASSERT_TRUE(FieldsToFileTime(FileTimeFields{1994, 11, 6, 8, 49, 37, 5}, when));
  EXPECT_TRUE(FormatHttpDate(when).EqualsWide(u"Sun, 06 Nov 1994 08:49:37 GMT"));
  TextString shortForm = FormatFileTimeShort(when, true);
  EXPECT_TRUE(shortForm.EqualsWide(u"1994/11/6 8:49:37:5"));
  EXPECT_TRUE(FormatFileTimeShort(when, false).EqualsWide(u"1994/11/6"));

  const std::optional<FILETIME> parsed = ParseFileTimeText(u"1994/11/6 8:49:37:5");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(FileTimeToTicks(*parsed), FileTimeToTicks(when));
  // Missing milliseconds, month 13, a trailing letter and a year too large for 32 bits must each
  // make the parse fail.
  EXPECT_FALSE(ParseFileTimeText(u"1994/11/6 8:49:37").has_value());
  EXPECT_FALSE(ParseFileTimeText(u"1994/13/6 8:49:37:5").has_value());
  EXPECT_FALSE(ParseFileTimeText(u"1994/11/6 8:49:37:5x").has_value());
  EXPECT_FALSE(ParseFileTimeText(u"19940000000000/1/1 0:0:0:0").has_value());

  std::uint8_t table[256];
  for (int i = 0; i < 256; ++i) {
    table[i] = static_cast<std::uint8_t>(255 - i);
  }
  const std::uint8_t source[3] = {0, 1, 255};
  std::uint8_t out[3];
  // Each byte is replaced by the table entry it indexes: 0 becomes 255 and 255 becomes 0.
  TranslateBytes(source, out, 3, table);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[2], 0);
}

}  // namespace
}  // namespace nubrio
