/*
 * Builds small indexes in memory, opens them with IndexReader and walks their entries with
 * IndexEntryReader, checking tags, values, links and strings. An entry reader is bound to an open
 * index and placed on an entry with Seek before tags are read. The later tests damage the records
 * and state what still opens and how much of it can be read.
 */
#include "book/index/IndexEntryReader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "book/index/IndexReader.h"
#include "tests/book/index/IndexTestDatabase.h"
#include "tests/fixtures/gen/DictionaryFixture.h"
#include "tests/fixtures/gen/IndexFixture.h"

namespace nubrio {
namespace {

using TagValues = std::map<uint32_t, std::vector<uint32_t>>;

// Every present tag of the entry with all its values.
TagValues ReadTags(IndexEntryReader& entry) {
  // Needs a successful Seek first; StartEntry then goes back to the entry's first tag. NextTag
  // also reports tags that the entry lacks, with length 0, and the check of the length keeps these
  // out of the map.
  TagValues tags;
  entry.StartEntry();
  uint32_t length = 0;
  uint32_t perEntry = 0;
  for (uint32_t tag = entry.NextTag(length, perEntry); tag != IndexEntryReader::kNoTag;
       tag = entry.NextTag(length, perEntry)) {
    uint32_t value = 0;
    while (length > 0 && entry.ReadValue(value)) tags[tag].push_back(value);
  }
  return tags;
}

// The index header becomes record 0 of the database, which is why the tests that use this open the
// index at 0.
std::unique_ptr<PalmDatabase> IndexDatabase(const std::vector<test::IndexEntryFixture>& entries,
                                            const test::IndexFixtureOptions& options) {
  return test::DatabaseOfRecords(test::BuildIndex(entries, options));
}

TEST(IndexEntryReader, ReadsTagsByCountAndByLength) {
  std::vector<std::vector<uint8_t>> records;
  for (const test::FixtureRecord& record : test::BuildDictionaryBook().records) records.push_back(record.data);
  auto database = test::DatabaseOfRecords(records);
  IndexReader words;
  // This index sits inside a whole book, where its header is record 2. The records in the
  // positions below count from that header, so its first data record is 1.
  ASSERT_TRUE(words.Open(*database, 2));
  IndexEntryReader entry(words);
  ASSERT_TRUE(entry.IsValid());
  struct Case {
    IndexPosition position;
    TagValues tags;
  };
  // Values are stored seven bits to a byte, so 300 takes two bytes and 100000 three, while 0 and
  // 12 take one.
  const Case cases[] = {
      {{1, 0}, {{1, {0}}, {6, {0, 5}}}},
      {{1, 1}, {{1, {300}}}},
      {{2, 1}, {{1, {12}}, {6, {7, 8, 7, 9}}}},
      {{3, 1}, {{1, {12}}, {6, {7, 8, 7, 9}}}},
      {{3, 3}, {{1, {100000}}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(entry.Seek(c.position));
    EXPECT_EQ(ReadTags(entry), c.tags) << c.position.record << ":" << c.position.entry;
  }
  uint32_t length = 0;
  uint32_t perEntry = 0;
  ASSERT_TRUE(entry.Seek({2, 1}));
  ASSERT_TRUE(entry.FindTag(6, length, perEntry));
  EXPECT_EQ(perEntry, 2u);
  // Tag 6 holds 7, 8, 7, 9 here, two values to a group, hence two groups.
  EXPECT_EQ(entry.CountTagValueGroups(perEntry), 2u);
  uint32_t pair[2] = {};
  EXPECT_TRUE(entry.ReadValues(pair, false));
  EXPECT_TRUE(entry.ReadValues(pair, true));
  EXPECT_EQ(pair[1], 8u) << "reading without consuming stays at the start";
  // After the pair 7, 8 was consumed, 7 and 9 are left for three places: the third is filled with
  // 0 and the call still succeeds. The next call finds no value at all and fails.
  uint32_t rest[3] = {};
  EXPECT_TRUE(entry.ReadValues(rest, true));
  EXPECT_EQ(rest[2], 0u) << "values past the tag read as 0";
  EXPECT_FALSE(entry.ReadValues(rest, true));
  // Entry {1, 1} holds tag 1 alone, so the last search for tag 6 fails there.
  EXPECT_FALSE(entry.FindTag(6, length, perEntry) && entry.Seek({1, 1}) && entry.FindTag(6, length, perEntry));
  EXPECT_FALSE(entry.Seek({4, 0}));
  // The entry reader relies on the index reader it was made from, so closing that one makes it
  // invalid too.
  words.Close();
  EXPECT_FALSE(entry.IsValid());
}

TEST(IndexEntryReader, MasksOfEveryWidthAndSeveralControlBytes) {
  test::IndexFixtureOptions options;
  // Two control bytes: tags 1 (one bit), 2 (two bits, 0x06) and 3 (0x28
  // counts as one bit: no bit in common with 0x55) in the first; 4 (two
  // bits, 0x30) in the second.
  options.tagx = {{1, 1, 0x01, 0}, {2, 1, 0x06, 0}, {3, 2, 0x28, 0}, {0, 0, 0, 1}, {4, 3, 0x30, 0}, {0, 0, 0, 1}};
  // In a mask of two bits the value with both bits set announces a length, which leaves 1 and 2 as
  // counts. The three values of tag 2 in b and its three groups of tag 4 therefore go by length,
  // while a gets by with counts. The true in c asks for the length form even where a count would
  // do.
  const std::vector<test::IndexEntryFixture> entries = {
      {{'a'}, {{1, {1}}, {2, {20, 21}}, {4, {40, 41, 42}}}},
      {{'b'}, {{2, {20, 21, 22}}, {3, {30, 31}}, {4, {40, 41, 42, 43, 44, 45, 46, 47, 48}}}},
      {{'c'}, {{2, {1}, true}, {4, {}, true}}},
      {{'d'}, {{3, {1000000, 2}}}},
  };
  auto database = IndexDatabase(entries, options);
  IndexReader reader;
  ASSERT_TRUE(reader.Open(*database, 0));
  IndexEntryReader entry(reader);
  ASSERT_TRUE(entry.Seek({1, 0}));
  EXPECT_EQ(ReadTags(entry), (TagValues{{1, {1}}, {2, {20, 21}}, {4, {40, 41, 42}}}));
  ASSERT_TRUE(entry.Seek({1, 1}));
  EXPECT_EQ(ReadTags(entry), (TagValues{{2, {20, 21, 22}}, {3, {30, 31}}, {4, {40, 41, 42, 43, 44, 45, 46, 47, 48}}}));
  // A length integer of 0 (tag 4) ends the walk.
  ASSERT_TRUE(entry.Seek({1, 2}));
  uint32_t length = 0;
  uint32_t perEntry = 0;
  // Tags 1 and 3 are absent from c, yet the walk steps through them; tag 4 is where it stops.
  EXPECT_EQ(entry.NextTag(length, perEntry), 1u);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(entry.NextTag(length, perEntry), 2u);
  EXPECT_EQ(entry.NextTag(length, perEntry), 3u);
  EXPECT_EQ(entry.NextTag(length, perEntry), IndexEntryReader::kNoTag);
  ASSERT_TRUE(entry.Seek({1, 3}));
  EXPECT_EQ(ReadTags(entry), (TagValues{{3, {1000000, 2}}}));
}

TEST(IndexEntryReader, LongValuesAreCutAfterEightBytes) {
  test::IndexFixtureOptions options;
  options.tagx = {{1, 1, 0x01, 0}, {2, 1, 0x02, 0}, {0, 0, 0, 1}};
  auto records = test::BuildIndex(std::vector<test::IndexEntryFixture>{{{'a'}, {{1, {5}}, {2, {6}}}}}, options);
  // Tag 1's value becomes nine bytes without an ending byte in the first
  // eight: it is read as eight, and tag 2 starts at the ninth.
  std::vector<uint8_t>& data = records[1];
  // The field at 20 holds the offset of the entry table. Its first 4 bytes are a signature, and
  // the two after them give the offset of the first entry, high byte first.
  const uint32_t entryAt = static_cast<uint32_t>(data[test::ReadField(data, 20) + 4]) << 8 |
                           data[test::ReadField(data, 20) + 5];
  // The key length, the key 'a' and one control byte come before the first value.
  const size_t valueAt = entryAt + 3;
  // One byte goes and nine come in, so all that follows moves by 8. The offset of the entry table
  // has to grow by the same 8, while the offset of the entry itself stays as it is.
  data.erase(data.begin() + static_cast<ptrdiff_t>(valueAt));
  data.insert(data.begin() + static_cast<ptrdiff_t>(valueAt), {1, 1, 1, 1, 1, 1, 1, 1, 0x81});
  test::PutBigEndian32(data, 20, test::ReadField(data, 20) + 8);
  auto database = test::DatabaseOfRecords(records);
  IndexReader reader;
  ASSERT_TRUE(reader.Open(*database, 0));
  IndexEntryReader entry(reader);
  ASSERT_TRUE(entry.Seek({1, 0}));
  // Eight groups of seven bits make 56 bits, of which the low 32 are kept: the last five groups,
  // each 1, set bits 28, 21, 14, 7 and 0. The ninth byte, 0x81, is then read as tag 2's value 1.
  EXPECT_EQ(ReadTags(entry), (TagValues{{1, {0x00204081u << 7 | 1}}, {2, {1}}}));
}

TEST(IndexEntryReader, SortedValuesFromAKeyValueAndLinks) {
  test::IndexFixtureOptions options;
  options.tagx = {{7, 1, 0x03, 0}, {25, 1, 0x04, 0}, {22, 1, 0x08, 0}, {0, 0, 0, 1}};
  std::vector<uint32_t> sorted;
  // Gives 41 ascending values, 0 to 400, as the search by value needs sorted data.
  for (uint32_t v = 0; v <= 400; v += 10) sorted.push_back(v);
  const std::vector<test::IndexEntryFixture> entries = {
      {{'a'}, {{7, sorted, true}, {25, {2}}}},
      {{'b'}, {{7, {1, 2}}, {22, {0}}}},
      {{'c'}, {{25, {9}}}},
  };
  auto database = IndexDatabase(entries, options);
  IndexReader reader;
  ASSERT_TRUE(reader.Open(*database, 0));
  IndexEntryReader entry(reader);
  ASSERT_TRUE(entry.Seek({1, 0}));
  uint32_t values[3] = {};
  // The search stops at the first value that is not below 135, which is 140, and reads on from
  // there.
  EXPECT_EQ(entry.ReadTagValues(135, 7, values, 0), 3u);
  EXPECT_EQ(std::vector<uint32_t>(values, values + 3), (std::vector<uint32_t>{140, 150, 160}));
  // The last argument moves the start by whole values: two back from 140 is 120.
  EXPECT_EQ(entry.ReadTagValues(135, 7, values, -2), 3u);
  EXPECT_EQ(values[0], 120u);
  EXPECT_EQ(entry.ReadTagValues(0, 7, values, -5), 3u);
  EXPECT_EQ(values[0], 0u) << "never before the data's start";
  // Just 400 is left from 395 on, so the count returned is smaller than the array. Past 400, or
  // for tag 8, which the index does not define, it is 0.
  EXPECT_EQ(entry.ReadTagValues(395, 7, values, 0), 1u);
  EXPECT_EQ(entry.ReadTagValues(401, 7, values, 0), 0u);
  EXPECT_EQ(entry.ReadTagValues(401, 8, values, 0), 0u);
  ASSERT_TRUE(entry.Seek({1, 1}));
  EXPECT_EQ(entry.ReadTagValues(2, 7, values, 0), 1u);
  EXPECT_EQ(values[0], 2u);

  // a links to c (25), which links to 9: outside the index, so a ends on c.
  IndexPosition position{1, 0};
  EXPECT_TRUE(entry.ResolveLinks(position));
  EXPECT_EQ(position, (IndexPosition{1, 2}));
  // The link of b, in tag 22, leads to a and ends there; it is not followed on through a's tag 25
  // to c.
  position = {1, 1};
  EXPECT_TRUE(entry.ResolveLinks(position));
  EXPECT_EQ(position, (IndexPosition{1, 0}));
  // The one link of c points outside the index, so nothing is resolved.
  position = {1, 2};
  EXPECT_FALSE(entry.ResolveLinks(position));
}

TEST(IndexReader, StringRecordsAreBoundedByTheirRecord) {
  auto database = test::DatabaseOfRecords(test::BuildSoundIndex());
  IndexReader reader;
  ASSERT_TRUE(reader.Open(*database, 0));
  IndexEntryReader entry(reader);
  uint32_t length = 0;
  uint32_t perEntry = 0;
  uint32_t reference = 0;
  // Tag 2 holds a reference to a string, with the string record in the high 16 bits and the offset
  // within it in the low 16.
  ASSERT_TRUE(entry.Seek({2, 0}) && entry.FindTag(2, length, perEntry) && entry.ReadValue(reference));
  StringSlice text;
  ASSERT_TRUE(reader.GetString(reference, text));
  EXPECT_EQ(text.View(), u"the delta");
  // One length byte precedes the text, so reference + 1 is the first character, and three
  // characters give "the".
  ASSERT_TRUE(reader.GetKeyTextAt(reference + 1, 3, text));
  EXPECT_EQ(text.View(), u"the");
  EXPECT_TRUE(reader.GetKeyTextAt(reference, 0, text));
  EXPECT_TRUE(text.IsEmpty());
  // A length that runs past the end of the string record is refused, whereas the length 0 above is
  // valid and gives an empty text.
  EXPECT_FALSE(reader.GetKeyTextAt(reference, 0xFFFF, text));
  EXPECT_FALSE(reader.GetString(1u << 16, text)) << "string record 1 does not exist";
  EXPECT_TRUE(reader.StringAddress(0xFFFF).empty());
}

// Each malformed index opens or not as stated; what opens is walked whole
// (keys, tags, strings, searches) without reading outside its records.
TEST(IndexReader, MalformedIndexesFailCleanly) {
  struct Expectation {
    test::MalformedIndex which;
    bool opens;
    bool tagsValid;
  };
  using M = test::MalformedIndex;
  // An index with a damaged tag table still opens, as its keys can be read without it; just its
  // entry readers are invalid.
  const Expectation expectations[] = {
      {M::kHeaderLengthPastRecord, false, false}, {M::kIdxtCountPastRecord, false, false},
      {M::kIdxtWithoutMagic, false, false},       {M::kTagxShorterThan12, true, false},
      {M::kTagxPastRecord, true, false},          {M::kTagxCutByRecordEnd, true, false},
      {M::kTagxEndFlagsMiscounted, true, false},  {M::kEntryOffsetPastRecord, true, true},
      {M::kKeyLengthPastRecord, true, true},      {M::kControlBytesPastRecord, true, true},
      {M::kLengthIntegerPastRecord, true, true},  {M::kTagDataPastRecord, true, true},
      {M::kStringOffsetPastRecord, true, true},   {M::kStringLengthPastRecord, true, true},
      {M::kStringLengthOf4Bytes, true, true},     {M::kOrdtPastRecord, true, true},
      {M::kLigtPastRecord, true, true},           {M::kCodeTablesPastRecord, true, true},
      {M::kDataRecordOfKind2, true, true},        {M::kDataRecordsPastDatabase, true, true},
      {M::kFieldsPastHeaderLength, true, false},
  };
  // The search in the loop uses its result without a check, so each malformed kind needs a row in
  // the table. Comparing the sizes catches a kind that was added on one side alone.
  ASSERT_EQ(std::size(expectations), test::MalformedIndexes().size());
  for (const test::MalformedIndexName& named : test::MalformedIndexes()) {
    const Expectation& expected = *std::find_if(std::begin(expectations), std::end(expectations),
                                                [&](const Expectation& e) { return e.which == named.which; });
    auto database = test::DatabaseOfRecords(test::BuildMalformedIndex(named.which));
    IndexReader reader;
    ASSERT_EQ(reader.Open(*database, 0), expected.opens) << named.name;
    if (!expected.opens) continue;
    IndexEntryReader entry(reader);
    EXPECT_EQ(entry.IsValid(), expected.tagsValid) << named.name;
    uint32_t keys = 0;
    uint32_t strings = 0;
    // A new position stands before the first entry, so the first step lands on it. MovePosition
    // returns 0 when the step was made in full, and another result ends the loop.
    for (IndexPosition at; reader.MovePosition(at, 1) == 0;) {
      StringSlice text;
      // Counted before Seek, so that entries whose tags cannot be read still count as keys.
      if (reader.GetKeyText(at, text, false)) ++keys;
      if (!entry.Seek(at)) continue;
      uint32_t length = 0;
      uint32_t perEntry = 0;
      uint32_t reference = 0;
      if (entry.FindTag(2, length, perEntry) && entry.ReadValue(reference) && reader.GetString(reference, text)) {
        ++strings;
      }
    }
    IndexPosition found;
    (void)reader.FindKey(u"echo", found, true);
    if (named.which == M::kKeyLengthPastRecord || named.which == M::kEntryOffsetPastRecord) {
      // Of the nine entries, one is lost.
      EXPECT_EQ(keys, 8u) << named.name << ": the entry past its record has no key";
    }
    if (named.which == M::kStringOffsetPastRecord || named.which == M::kStringLengthPastRecord ||
        named.which == M::kStringLengthOf4Bytes) {
      EXPECT_EQ(strings, 8u) << named.name;
    }
    if (named.which == M::kDataRecordOfKind2 || named.which == M::kDataRecordsPastDatabase) {
      // The data record that cannot be read takes its three entries with it, but the walk goes on
      // to the others.
      EXPECT_EQ(keys, 6u) << named.name << ": a data record that cannot be read has no keys";
    }
  }
}

TEST(IndexReader, MalformedEntryTagsEndTheirWalk) {
  using M = test::MalformedIndex;
  for (M which : {M::kControlBytesPastRecord, M::kLengthIntegerPastRecord, M::kTagDataPastRecord}) {
    auto database = test::DatabaseOfRecords(test::BuildMalformedIndex(which));
    IndexReader reader;
    ASSERT_TRUE(reader.Open(*database, 0));
    IndexEntryReader entry(reader);
    const bool seeks = entry.Seek({2, 1});
    // Seek itself needs the control bytes, so it fails when they lie outside the record. The other
    // two kinds of damage come later in the entry and show up when the tags are walked.
    EXPECT_EQ(seeks, which != M::kControlBytesPastRecord);
    if (!seeks) continue;
    TagValues tags = ReadTags(entry);
    EXPECT_EQ(tags.count(6), 0u) << "tag 6's data lies past the record";
  }
}

}  // namespace
}  // namespace nubrio
