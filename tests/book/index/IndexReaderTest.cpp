/*
 * Opens generated indexes through IndexReader and NearbySearch, and parses hand-made records with
 * IndexRecordView, checking the answers against known ones. The dictionary tests share two readers
 * over one database and expect fixed positions, a position being a data record counted from 1 and
 * an entry counted from 0. The model tests build random indexes from a sorted list of keys, whose
 * places are the expected ordinals, so walks, conversions and searches can be checked against
 * plain loops over the list. A database has to outlive the time a reader is open on it.
 */
#include "book/index/IndexReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "book/index/IndexEntryReader.h"
#include "book/index/NearbySearch.h"
#include "tests/book/index/IndexTestDatabase.h"
#include "tests/fixtures/gen/DictionaryFixture.h"
#include "tests/fixtures/gen/IndexFixture.h"

namespace nubrio {
namespace {

// Numbers of the header records in the dictionary book, as Open takes them.
constexpr uint32_t kWordsIndex = 2;
constexpr uint32_t kNamesIndex = 6;

std::vector<std::vector<uint8_t>> DictionaryRecords() {
  std::vector<std::vector<uint8_t>> records;
  for (const test::FixtureRecord& record : test::BuildDictionaryBook().records) records.push_back(record.data);
  return records;
}

// Writes one or two bytes for each UTF-16 unit, which is right up to U+07FF and enough for the
// texts compared here. U+00C6 gives 0xC0 | 3 and 0x80 | 6, the bytes C3 86.
std::string Utf8(const StringSlice& text) {
  std::string out;
  for (char16_t c : text.View()) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The marker keeps a failed read apart from a key that is empty.
std::string KeyText(IndexReader& reader, const IndexPosition& position) {
  StringSlice text;
  return reader.GetKeyText(position, text, false) ? Utf8(text) : "<none>";
}

class DictionaryIndexes : public ::testing::Test {
 protected:
  void SetUp() override {
    m_database = test::DatabaseOfRecords(DictionaryRecords());
    ASSERT_TRUE(m_database);
    ASSERT_TRUE(m_words.Open(*m_database, kWordsIndex));
    ASSERT_TRUE(m_names.Open(*m_database, kNamesIndex));
  }

  // Members are destroyed in reverse order, so the database declared first outlives both readers.
  std::unique_ptr<PalmDatabase> m_database;
  IndexReader m_words;
  IndexReader m_names;
};

TEST_F(DictionaryIndexes, HeaderFields) {
  EXPECT_EQ(m_words.GetDataRecordCount(), 3u);
  EXPECT_EQ(m_words.GetTotalEntries(), 10u);
  EXPECT_EQ(m_words.GetEntryCount(), 10u);
  EXPECT_EQ(m_words.GetCodePage(), 1252);
  EXPECT_EQ(m_words.GetHeaderCode(), 0x0409u);
  EXPECT_EQ(m_words.GetFirstRecord(), kWordsIndex);
  StringSlice name;
  ASSERT_TRUE(m_words.GetName(name));
  EXPECT_EQ(Utf8(name), "words");
  EXPECT_EQ(m_names.GetCodePage(), 65002);
  EXPECT_EQ(m_names.GetCollation().codeCount, 84u);
  EXPECT_FALSE(m_names.GetCollation().oneByteCodes);
  m_words.Close();
  // After Close the getters still answer, with zero or false, instead of the old header's values.
  EXPECT_FALSE(m_words.IsOpen());
  EXPECT_EQ(m_words.GetHeaderCode(), 0u);
  EXPECT_FALSE(m_words.GetName(name));
}

TEST_F(DictionaryIndexes, FindKeyGivesTheFirstOfTheRunOrTheInsertionPoint) {
  struct Case {
    std::u16string key;
    bool preferExact;
    bool found;
    IndexPosition position;
  };
  // The ten words lie in records 1 to 3 as apple, banana, bank | bank, Bank, co-op | coop, pear,
  // zebra, Zoo. Case and hyphens do not count in the order, so BANK finds the run's first entry at
  // {1, 2}, while an exact Bank passes two entries to {2, 1}. The absent cherry gives {2, 2}, the
  // entry it would stand before.
  const Case cases[] = {
      {u"BANK", false, true, {1, 2}},  {u"bank", true, true, {1, 2}},    {u"Bank", true, true, {2, 1}},
      {u"coop", false, true, {2, 2}},  {u"coop", true, true, {3, 0}},    {u"co-op", true, true, {2, 2}},
      {u"Apple", false, true, {1, 0}}, {u"cherry", false, false, {2, 2}}, {u"zzz", false, false, {3, 4}},
      {u"", false, false, {1, 0}},     {u"ZOO", false, true, {3, 3}},
  };
  for (const Case& c : cases) {
    IndexPosition position;
    EXPECT_EQ(m_words.FindKey(c.key, position, c.preferExact), c.found) << Utf8(StringSlice(c.key));
    EXPECT_EQ(position, c.position) << Utf8(StringSlice(c.key));
  }
  IndexPosition position;
  EXPECT_EQ(m_words.OrdinalFromPosition({3, 4}), 10u) << "the insertion point after the last entry";
  // The ligature and the letters ae are equal in this order, so AESOP gives the first of the two
  // entries; only the exact search tells them apart.
  EXPECT_TRUE(m_names.FindKey(u"AESOP", position, false));
  EXPECT_EQ(position, (IndexPosition{1, 0}));
  EXPECT_TRUE(m_names.FindKey(u"aesop", position, true));
  EXPECT_EQ(position, (IndexPosition{1, 1}));
  EXPECT_TRUE(m_names.FindKey(u"\u00C6sop", position, true));
  EXPECT_EQ(position, (IndexPosition{1, 0}));
  EXPECT_FALSE(m_names.FindKey(u"Zenon", position, false));
  EXPECT_EQ(position, (IndexPosition{1, 3}));
  // 128 codes of 2 bytes fill the key buffer; one more cannot be searched.
  EXPECT_FALSE(m_names.FindKey(std::u16string(129, u'z'), position, false));
  // None marks a key that could not be searched, unlike an absent key, which leaves its insertion
  // point.
  EXPECT_TRUE(position.IsNone());
}

TEST_F(DictionaryIndexes, StepsBothWaysAndConvertsOrdinals) {
  const char* const keys[] = {"apple", "banana", "bank", "bank", "Bank", "co-op", "coop", "pear", "zebra", "Zoo"};
  // A new position is none, which counts as the place before the first entry: the first step of 1
  // lands on ordinal 0.
  IndexPosition position;
  for (uint32_t ordinal = 0; ordinal < 10; ++ordinal) {
    ASSERT_EQ(m_words.MovePosition(position, 1), 0);
    EXPECT_EQ(KeyText(m_words, position), keys[ordinal]);
    EXPECT_EQ(m_words.OrdinalFromPosition(position), ordinal);
    EXPECT_EQ(m_words.PositionFromOrdinal(ordinal), position);
  }
  // The result is the number of steps that could not be taken, with the sign of the move, and 0
  // when all were. At the end a move of 3 leaves 3; at the first entry a move of -2 leaves -2.
  EXPECT_EQ(m_words.MovePosition(position, 1), 1) << "one past the last entry";
  EXPECT_EQ(m_words.MovePosition(position, 3), 3);
  IndexPosition back = IndexPosition::PastEnd();
  EXPECT_EQ(m_words.MovePosition(back, -1), 0);
  EXPECT_EQ(KeyText(m_words, back), "Zoo");
  // Zoo is ordinal 9, so nine steps back reach ordinal 0, the farthest move that still succeeds in
  // full.
  EXPECT_EQ(m_words.MovePosition(back, -9), 0);
  EXPECT_EQ(KeyText(m_words, back), "apple");
  EXPECT_EQ(m_words.MovePosition(back, -2), -2);
  IndexPosition none;
  EXPECT_EQ(m_words.MovePosition(none, 0), IndexReader::kSentinelNotMoved);
  // Five steps from before the first entry reach the fifth one, ordinal 4, which is Bank.
  EXPECT_EQ(m_words.MovePosition(none, 5), 0);
  EXPECT_EQ(KeyText(m_words, none), "Bank");
  // Ordinal 10 is the entry count and turns into the past-the-end position, yet that position
  // turns into kPastEndOrdinal and not back into 10. The position {3, 4} is what gives 10.
  EXPECT_TRUE(m_words.PositionFromOrdinal(10).IsPastEnd());
  EXPECT_TRUE(m_words.PositionFromOrdinal(kPastEndOrdinal).IsPastEnd());
  EXPECT_TRUE(m_words.PositionFromOrdinal(kNoOrdinal).IsNone());
  EXPECT_EQ(m_words.OrdinalFromPosition(IndexPosition::PastEnd()), kPastEndOrdinal);
  EXPECT_EQ(m_words.OrdinalFromPosition(IndexPosition::None()), kNoOrdinal);

  // The run is {1, 2}, {2, 0}, {2, 1}. The next entry, co-op, is another key, so the third call
  // fails and leaves the position on the last match, where a caller can go on using it.
  IndexPosition run{1, 2};
  EXPECT_TRUE(m_words.NextMatch(run, true));
  EXPECT_TRUE(m_words.NextMatch(run, true)) << "the run goes on into the next record";
  EXPECT_EQ(run, (IndexPosition{2, 1}));
  EXPECT_FALSE(m_words.NextMatch(run, true));
  EXPECT_EQ(run, (IndexPosition{2, 1}));

  IndexReader closed;
  // A reader that was never opened gives -1 for a step of 1, which differs from the 1 left over at
  // the end of an open index.
  EXPECT_EQ(closed.MovePosition(position, 1), -1);
}

TEST_F(DictionaryIndexes, KeyTextsDecodeCodesAndKeepTheirCase) {
  EXPECT_EQ(KeyText(m_names, {1, 0}), "\xC3\x86sop");
  EXPECT_EQ(KeyText(m_names, {1, 2}), "Zeno");
  EXPECT_EQ(KeyText(m_words, {2, 1}), "Bank");
  // There are three data records, so record 4 does not exist, and record 2 holds entries 0 to 2,
  // so entry 3 is one too many.
  EXPECT_EQ(KeyText(m_words, {4, 0}), "<none>");
  EXPECT_EQ(KeyText(m_words, {2, 3}), "<none>");
  StringSlice attached;
  ASSERT_TRUE(m_names.GetKeyText({1, 1}, attached, true));
  EXPECT_EQ(Utf8(attached), "aesop");
}

TEST_F(DictionaryIndexes, EntriesMatchPatternsWithinTheirPrefixRange) {
  // The bytes split into the segments ba and nk, with a free stretch between them. The prefix
  // limits the range: apple lies before it and co-op after it, while banana lies inside but does
  // not end in nk. Bank matches although its case differs, as the comparison goes by the index's
  // order.
  SearchPattern pattern;
  pattern.prefix = {'b', 'a'};
  pattern.bytes = {'b', 'a', 'n', 'k'};
  pattern.segmentLengths = {2, 2};
  pattern.wildcard = '_';
  EXPECT_EQ(m_words.MatchEntry(pattern, {1, 0}), PatternMatch::kBeforeRange);
  EXPECT_EQ(m_words.MatchEntry(pattern, {1, 1}), PatternMatch::kNoMatch);
  EXPECT_EQ(m_words.MatchEntry(pattern, {2, 1}), PatternMatch::kMatch);
  EXPECT_EQ(m_words.MatchEntry(pattern, {2, 2}), PatternMatch::kAfterRange);
  // The same kind of pattern in codes of 2 bytes, where the segment lengths count codes and not
  // bytes. 0xFFFF stands for one code of any kind and 46 is the code of o, so Zeno matches and
  // aesop, ending in p, does not. With no prefix set, neither entry is out of range.
  SearchPattern codes;
  codes.bytes = {0xFF, 0xFF, 0, 46};
  codes.segmentLengths16 = {1, 1};
  codes.wildcard = 0xFFFF;
  EXPECT_EQ(m_names.MatchEntry(codes, {1, 2}), PatternMatch::kMatch) << "_%o";
  EXPECT_EQ(m_names.MatchEntry(codes, {1, 1}), PatternMatch::kNoMatch);
}

TEST_F(DictionaryIndexes, PinsAndValueMap) {
  EXPECT_TRUE(m_words.PinRecord(2));
  EXPECT_TRUE(m_words.PinRecord(2));
  // Data records end at 3, so there is no record 4 to pin.
  EXPECT_FALSE(m_words.PinRecord(4));
  m_words.UnpinRecord(2);
  m_words.UnpinRecord(2);
  // The third call has no pin left to release, and the reader has to bear it.
  m_words.UnpinRecord(2);
  // Key 7 is given twice and the first value, 70, is the one looked up. A key without a value
  // gives 0xFFFFFFFF.
  m_words.SetValueMap({{7, 70}, {8, 80}, {7, 71}});
  EXPECT_EQ(m_words.LookupValueMap(7), 70u);
  EXPECT_EQ(m_words.LookupValueMap(9), 0xFFFFFFFFu);
  m_words.SetLinkBase(3);
  EXPECT_EQ(m_words.GetLinkBase(), 3u);
}

// Keys stored with ligatures: searched in their stored form, shown in
// their written one.
TEST(IndexReader, LigatureTablesTurnKeysBothWays) {
  test::IndexFixtureOptions options;
  // In Windows-1252 0x9C is the oe ligature and 0xE6 the ae one. The stored keys below hold the
  // single byte, and the searches and key texts use two letters.
  options.ligatures = {{'o', 'e', 0x9C, 0}, {'a', 'e', 0xE6, 0}};
  const std::vector<test::IndexEntryFixture> entries = {
      {{'c', 0xE6, 's', 'a', 'r'}, {}}, {{0x9C, 'u', 'v', 'r', 'e'}, {}}, {{'z', 'o', 'o'}, {}}};
  auto database = test::DatabaseOfRecords(test::BuildIndex(entries, options));
  IndexReader reader;
  ASSERT_TRUE(reader.Open(*database, 0));
  IndexPosition position;
  EXPECT_TRUE(reader.FindKey(u"oeuvre", position, false));
  EXPECT_EQ(position, (IndexPosition{1, 1}));
  EXPECT_TRUE(reader.FindKey(u"\u0153uvre", position, false)) << "the ligature itself";
  EXPECT_TRUE(reader.FindKey(u"caesar", position, false));
  EXPECT_EQ(position, (IndexPosition{1, 0}));
  EXPECT_EQ(KeyText(reader, {1, 1}), "oeuvre");
  EXPECT_EQ(KeyText(reader, {1, 2}), "zoo");
  // A key longer than the key buffer once substituted finds nothing.
  EXPECT_FALSE(reader.FindKey(std::u16string(300, u'o'), position, false));
}

// The header fields that depend on the header length, on a record made by
// hand: an empty IDXT at 200, code tables at 220 and 240, a name at 260.
TEST(IndexRecordView, FieldsBeyondTheHeaderLengthAreNotRead) {
  // The record is the same for every case but for its header length, so a field that goes missing
  // does so because of that length alone.
  auto record = [](uint32_t headerLength) {
    std::vector<uint8_t> bytes(300, 0);
    std::copy_n("INDX", 4, bytes.begin());
    test::PutBigEndian32(bytes, 4, headerLength);
    test::PutBigEndian32(bytes, 20, 200);
    std::copy_n("IDXT", 4, bytes.begin() + 200);
    // This value at 28 is read as code page 1252, the one the longer headers expect.
    test::PutBigEndian32(bytes, 28, 0xFFFFFFFF);
    test::PutBigEndian32(bytes, 164, 1);
    test::PutBigEndian32(bytes, 168, 4);
    test::PutBigEndian32(bytes, 172, 220);
    test::PutBigEndian32(bytes, 176, 240);
    test::PutBigEndian32(bytes, 180, 260);
    test::PutBigEndian32(bytes, 184, 5);
    std::copy_n("dicts", 5, bytes.begin() + 260);
    return bytes;
  };
  struct Case {
    uint32_t headerLength;
    uint32_t codeCount;
    size_t nameLength;
    int32_t codePage;
  };
  // The lengths stand on both sides of each limit: 179 ends one byte short of the fields up to 180
  // and gives no codes, 183 has the codes but no name, 184 has both. A length of 30 cuts through
  // the code page at 28, which then stays 0, and the record still parses.
  for (const Case& c : {Case{179, 0, 0, 1252}, Case{180, 4, 0, 1252}, Case{183, 4, 0, 1252}, Case{184, 4, 5, 1252},
                        Case{30, 0, 0, 0}}) {
    const std::vector<uint8_t> bytes = record(c.headerLength);
    IndexRecordView view;
    ASSERT_TRUE(view.Parse(bytes)) << c.headerLength;
    EXPECT_EQ(view.collation.codeCount, c.codeCount) << c.headerLength;
    EXPECT_EQ(view.name.size(), c.nameLength) << c.headerLength;
    EXPECT_EQ(view.codePage, c.codePage) << c.headerLength;
  }
  std::vector<uint8_t> tablesPastRecord = record(192);
  // At two bytes a code, 40 codes from offset 240 would end at 320, past the record's 300 bytes.
  // The record is still accepted and just loses its codes.
  test::PutBigEndian32(tablesPastRecord, 168, 40);
  IndexRecordView view;
  ASSERT_TRUE(view.Parse(tablesPastRecord));
  EXPECT_EQ(view.collation.codeCount, 0u) << "a table past the record drops both";
  EXPECT_EQ(view.collation.codeWeights, nullptr);
}

TEST(IndexRecordView, EntriesAreReadFromTheRecordsParseAccepts) {
  // A data record of 3 entries, and the ways a record fails.
  auto record = [](auto change) {
    std::vector<uint8_t> bytes(64, 0);
    std::copy_n("INDX", 4, bytes.begin());
    test::PutBigEndian32(bytes, 4, 36);
    test::PutBigEndian32(bytes, 8, 3);
    test::PutBigEndian32(bytes, 12, kIndexDataRecord);
    test::PutBigEndian32(bytes, 20, 48);
    test::PutBigEndian32(bytes, 24, 3);
    std::copy_n("IDXT", 4, bytes.begin() + 48);
    change(bytes);
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool sound;
  };
  // The bad values lie at the limits of the checks: a header length of 65 is one more than the
  // record has, and an entry count of 0x80000000 doubles to 0 in 32 bits, so a size worked out
  // that narrowly would seem to fit.
  const Case cases[] = {
      {"sound", record([](std::vector<uint8_t>&) {}), true},
      {"no magic", record([](std::vector<uint8_t>& b) { b[0] = 'X'; }), false},
      {"header past the record", record([](std::vector<uint8_t>& b) { test::PutBigEndian32(b, 4, 65); }), false},
      {"table past the record", record([](std::vector<uint8_t>& b) { test::PutBigEndian32(b, 20, 0xFFFFFFF0); }),
       false},
      {"table without its magic", record([](std::vector<uint8_t>& b) { b[48] = 'X'; }), false},
      {"more entries than the table holds",
       record([](std::vector<uint8_t>& b) { test::PutBigEndian32(b, 24, 0x80000000); }), false},
      {"too short", std::vector<uint8_t>{'I', 'N', 'D', 'X', 0, 0, 0, 8}, false},
  };
  for (const Case& c : cases) {
    // ParseEntries has to accept and refuse just what Parse does. The fields are compared for
    // refused records too, so both must leave them alike after a failure.
    IndexRecordView whole;
    IndexRecordView entries;
    ASSERT_EQ(whole.Parse(c.bytes), c.sound) << c.name;
    ASSERT_EQ(entries.ParseEntries(c.bytes), c.sound) << c.name;
    EXPECT_EQ(entries.entryCount, whole.entryCount) << c.name;
    EXPECT_EQ(entries.idxt, whole.idxt) << c.name;
    EXPECT_EQ(entries.recordKind, whole.recordKind) << c.name;
    EXPECT_EQ(entries.HasU16KeyLengths(), whole.HasU16KeyLengths()) << c.name;
  }
}

// Random indexes against the sorted list they were made from: every walk,
// conversion and search agrees with the list.
struct ModelIndex {
  std::vector<std::string> keys;  // in index order
  std::vector<std::vector<uint8_t>> records;
};

// The list's own form of the index order: case is folded and hyphens are dropped, so Co-op and
// coop are equal, and a key of hyphens alone equals the empty one.
std::string Folded(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c != '-') out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

ModelIndex RandomIndex(std::mt19937& random, size_t count, bool codeForm) {
  ModelIndex model;
  const std::string letters = "abcdefgABCDEFG-";
  for (size_t i = 0; i < count; ++i) {
    std::string key;
    const size_t length = 3 + random() % 8;
    for (size_t j = 0; j < length; ++j) key += letters[random() % letters.size()];
    model.keys.push_back(key);
    // About one key in five is entered twice, which makes runs of identical keys beside those that
    // differ only in case or hyphens.
    if (random() % 5 == 0) model.keys.push_back(key);
  }
  // The order by folded key says nothing about equal keys. The stable sort fixes theirs, and the
  // entries are built in that same order, so a place in the list is the entry's ordinal.
  std::stable_sort(model.keys.begin(), model.keys.end(),
                   [](const std::string& a, const std::string& b) { return Folded(a) < Folded(b); });
  test::IndexFixtureOptions options;
  // A limit of 250 to 749 bytes spreads larger indexes over many records, so walks and runs cross
  // from one to the next.
  options.maxRecordBytes = 250 + random() % 500;
  if (codeForm) {
    options.codePage = 65002;
    options.oneByteCodes = random() % 2 == 0;
    options.u16KeyLengths = random() % 2 == 0;
    // Characters and weights are two parallel lists and have to grow together. Both cases of a
    // letter get one weight and the hyphen gets 0, which is the order Folded gives.
    options.codeChars.push_back(u'-');
    options.codeWeights.push_back(0);
    for (char16_t c = u'a'; c <= u'g'; ++c) {
      options.codeChars.push_back(c);
      options.codeChars.push_back(static_cast<char16_t>(c - u'a' + u'A'));
      options.codeWeights.push_back(static_cast<uint16_t>(c));
      options.codeWeights.push_back(static_cast<uint16_t>(c));
    }
  } else {
    // The byte form states the same order as a table by byte value: capitals map to their small
    // letters and the hyphen to 0.
    options.ordt = test::IdentityOrdt();
    for (int c = 'A'; c <= 'Z'; ++c) (*options.ordt)[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'A' + 'a');
    (*options.ordt)['-'] = 0;
  }
  std::vector<test::IndexEntryFixture> entries;
  for (size_t i = 0; i < model.keys.size(); ++i) {
    const std::string& key = model.keys[i];
    std::vector<uint8_t> bytes = codeForm ? test::CodesOf(std::u16string(key.begin(), key.end()), options)
                                          : std::vector<uint8_t>(key.begin(), key.end());
    // The value under tag 1 is the key's ordinal, which lets a walk check that an entry's data
    // belongs to its key.
    entries.push_back({bytes, {{1, {static_cast<uint32_t>(i)}}}});
  }
  model.records = test::BuildIndex(entries, options);
  return model;
}

TEST(IndexReaderModel, WalksConversionsAndSearchesEqualASortedList) {
  // The generator is seeded with a constant and its numbers are used directly, so each run builds
  // the same indexes and a failing round can be repeated.
  std::mt19937 random(1919);
  for (int round = 0; round < 24; ++round) {
    const bool codeForm = round % 2 == 1;
    // There is at least one key, which the remainders by total further down rely on.
    ModelIndex model = RandomIndex(random, 1 + random() % 300, codeForm);
    auto database = test::DatabaseOfRecords(model.records);
    IndexReader reader;
    ASSERT_TRUE(reader.Open(*database, 0));
    const auto total = static_cast<uint32_t>(model.keys.size());
    ASSERT_EQ(reader.GetEntryCount(), total);
    IndexEntryReader tags(reader);
    IndexPosition forward;
    for (uint32_t ordinal = 0; ordinal < total; ++ordinal) {
      ASSERT_EQ(reader.MovePosition(forward, 1), 0);
      ASSERT_EQ(KeyText(reader, forward), model.keys[ordinal]) << round;
      ASSERT_EQ(reader.OrdinalFromPosition(forward), ordinal);
      ASSERT_EQ(reader.PositionFromOrdinal(ordinal), forward);
      uint32_t value = 0;
      uint32_t length = 0;
      uint32_t perEntry = 0;
      ASSERT_TRUE(tags.Seek(forward) && tags.FindTag(1, length, perEntry) && tags.ReadValue(value));
      ASSERT_EQ(value, ordinal);
    }
    EXPECT_EQ(reader.MovePosition(forward, 1), 1);
    IndexPosition backward = IndexPosition::PastEnd();
    // Testing before the decrement lets the unsigned counter reach 0 without wrapping: a total of
    // 3 gives 2, 1, 0.
    for (uint32_t ordinal = total; ordinal-- > 0;) {
      ASSERT_EQ(reader.MovePosition(backward, -1), 0);
      ASSERT_EQ(reader.OrdinalFromPosition(backward), ordinal);
    }
    EXPECT_EQ(reader.MovePosition(backward, -1), -1);
    for (int query = 0; query < 200; ++query) {
      // Even queries start from a key of the index, and about a third of those get more letters,
      // so they fall close behind it. Odd ones are one to six random letters.
      std::string key = query % 2 == 0 ? model.keys[random() % total] : "";
      if (key.empty() || random() % 3 == 0) {
        for (size_t j = 0, length = 1 + random() % 6; j < length; ++j) key += "abcdefgh"[random() % 8];
      }
      // The first key not below the wanted one is both the start of its run and the insertion
      // point when it is absent. A key after all others gives total, the ordinal expected of the
      // position behind the last entry.
      const auto lower = std::lower_bound(model.keys.begin(), model.keys.end(), key,
                                          [](const std::string& a, const std::string& b) { return Folded(a) < Folded(b); });
      const auto expectedOrdinal = static_cast<uint32_t>(lower - model.keys.begin());
      const bool expectedFound = lower != model.keys.end() && Folded(*lower) == Folded(key);
      IndexPosition position;
      const bool found = reader.FindKey(std::u16string(key.begin(), key.end()), position, false);
      // 'h' has no code in a code-form index: such keys find nothing.
      const bool unmappable = codeForm && key.find('h') != std::string::npos;
      ASSERT_EQ(found, expectedFound && !unmappable) << key << " round " << round;
      // A key without codes has no place in the order, so its position is not compared.
      if (!unmappable) {
        ASSERT_EQ(reader.OrdinalFromPosition(position), expectedOrdinal) << key;
      }
      if (found) {
        // Equal keys stand together, so counting from the first match onwards gives the length of
        // the whole run.
        uint32_t run = 1;
        while (reader.NextMatch(position, true)) ++run;
        ASSERT_EQ(run, std::count_if(lower, model.keys.end(),
                                     [&](const std::string& k) { return Folded(k) == Folded(key); }));
      }
    }
  }
}

// The nearby search answers as the general search of keys in index form.
void ExpectFoundAsSearched(IndexReader& reader, NearbySearch& nearby, const std::string& key,
                           const std::string& context, IndexPosition& position) {
  const std::vector<uint8_t> bytes(key.begin(), key.end());
  IndexSearchOptions raw;
  // The raw option takes the bytes as they are in the index, the form Find is given too, so both
  // searches start from the same key.
  raw.raw = true;
  IndexPosition expected;
  const bool expectedFound = reader.Search(bytes, expected, raw);
  ASSERT_EQ(nearby.Find(bytes, position), expectedFound) << key << " " << context;
  // Ordinals are compared and not positions, so the two searches need only agree on the place in
  // the index.
  ASSERT_EQ(reader.OrdinalFromPosition(position), reader.OrdinalFromPosition(expected))
      << key << " " << context;
}

TEST(IndexReaderModel, NearbySearchesFindWhatSearchesFind) {
  // Keys one entry, a few or many away from the last one found, in either
  // direction, in equal runs (of keys folded alike), past the ends and
  // between keys.
  std::mt19937 random(47);
  for (int round = 0; round < 24; ++round) {
    ModelIndex model = RandomIndex(random, 1 + random() % 300, false);
    auto database = test::DatabaseOfRecords(model.records);
    IndexReader reader;
    ASSERT_TRUE(reader.Open(*database, 0));
    // The byte form is built here because the nearby search has to apply to the index before it is
    // used.
    ASSERT_TRUE(NearbySearch::Applies(reader));
    // One object serves all the queries of a round, so each search starts from what the ones
    // before it left.
    NearbySearch nearby(reader);
    const auto total = static_cast<uint32_t>(model.keys.size());
    uint32_t last = 0;
    for (int query = 0; query < 300; ++query) {
      std::string key;
      switch (query % 4) {
        case 0:
          key = model.keys[random() % total];
          break;
        case 1: {
          // The key is at most four entries away in either direction. The sum is signed because
          // from entry 0 it can be -4, which the clamp turns into 0.
          const int64_t near = int64_t{last} + static_cast<int64_t>(random() % 9) - 4;
          key = model.keys[static_cast<size_t>(std::clamp<int64_t>(near, 0, total - 1))];
          break;
        }
        case 2:
          key = model.keys[static_cast<size_t>(std::min<uint64_t>(total - 1, uint64_t{last} + random() % 150))];
          break;
        default:
          // Between zero and six characters: the empty key falls before the others, and h, which
          // no key contains, leads past the end.
          for (size_t j = 0, length = random() % 7; j < length; ++j) key += "aAbcdgh-"[random() % 8];
          break;
      }
      IndexPosition position;
      ASSERT_NO_FATAL_FAILURE(
          ExpectFoundAsSearched(reader, nearby, key, "round " + std::to_string(round), position));
      // A search can end behind the last entry, so the ordinal is cut to the last valid one before
      // it is used to index the list.
      last = std::min(reader.OrdinalFromPosition(position), total - 1);
    }
  }
}

TEST(IndexReaderModel, PrefixRunsFindWhatSearchesFind) {
  // Plain byte keys of the letters a-c share prefixes in runs of every
  // length: empty, a few across a record's end, at the index's end, and
  // longer than a run keeps. Keys covered by the expected prefix and keys
  // outside it are looked up in turn.
  std::mt19937 random(2047);
  for (int round = 0; round < 24; ++round) {
    std::vector<std::string> keys;
    for (size_t i = 0, count = 1 + random() % 400; i < count; ++i) {
      std::string key;
      for (size_t j = 0, length = 1 + random() % 6; j < length; ++j) key += "abc"[random() % 3];
      keys.push_back(key);
      if (random() % 5 == 0) keys.push_back(key);
    }
    // The fixture gets no order table here, so plain byte order is the order of the index.
    std::sort(keys.begin(), keys.end());
    std::vector<test::IndexEntryFixture> entries;
    for (const std::string& key : keys)
      entries.push_back({std::vector<uint8_t>(key.begin(), key.end()), {{1, {0}}}});
    test::IndexFixtureOptions options;
    // Records of 60 to 259 bytes hold few of these short keys, so runs with one prefix often go
    // over a record's end.
    options.maxRecordBytes = 60 + random() % 200;
    auto database = test::DatabaseOfRecords(test::BuildIndex(entries, options));
    IndexReader reader;
    ASSERT_TRUE(reader.Open(*database, 0));
    NearbySearch nearby(reader);
    std::string prefix;
    for (int query = 0; query < 300; ++query) {
      // A new prefix comes every twelve queries, one to four letters from a key of the index. One
      // in four gets another letter, and a d, which no key contains, makes its run empty.
      if (query % 12 == 0) {
        prefix = keys[random() % keys.size()].substr(0, 1 + random() % 4);
        if (random() % 4 == 0) prefix += "abcd"[random() % 4];
        nearby.ExpectPrefix(std::vector<uint8_t>(prefix.begin(), prefix.end()));
      }
      // Every third query takes any key, mostly outside the prefix, and the others add up to two
      // letters to it. The expected prefix must not change an answer, only where the search looks.
      std::string key = query % 3 == 2 ? keys[random() % keys.size()] : prefix;
      for (size_t j = 0, length = random() % 3; j < length && query % 3 != 2; ++j)
        key += "abcd"[random() % 4];
      IndexPosition position;
      ASSERT_NO_FATAL_FAILURE(ExpectFoundAsSearched(
          reader, nearby, key, "prefix " + prefix + " round " + std::to_string(round), position));
    }
  }
}

TEST(IndexReaderModel, KeptRecordsShowOnlyTheIndexOpen) {
  // Reads jump between more records than the reader keeps loaded, so
  // records are kept, used again and given back; then the reader is
  // closed, its database freed, and the same positions read in another.
  std::mt19937 random(4711);
  auto readAll = [&](IndexReader& reader, const ModelIndex& model, const std::string& context) {
    const auto total = static_cast<uint32_t>(model.keys.size());
    for (int read = 0; read < 400; ++read) {
      // Two reads in three go through the index in strides of 37 entries, wrapping at the end, and
      // the third jumps at random.
      const uint32_t ordinal = read % 3 == 0 ? random() % total : (read * 37u) % total;
      const IndexPosition position = reader.PositionFromOrdinal(ordinal);
      const KeyBytes key = reader.KeyAt(position.record, position.entry);
      ASSERT_EQ(std::string(key.begin(), key.end()), model.keys[ordinal]) << context << " read " << read;
      std::span<const uint8_t> data;
      ASSERT_TRUE(reader.EntryDataAt(position.record, position.entry, data));
      const std::span<const uint8_t> loaded = reader.LoadedRecordBytes();
      // The entry's data starts inside the loaded record and reaches to its end, which ties the
      // span to the record just read.
      ASSERT_TRUE(data.data() >= loaded.data() && data.data() + data.size() == loaded.data() + loaded.size())
          << context << " read " << read << ": the record read last is the one loaded";
      // Every fiftieth read asks for the record after the last one. It must give an empty key and
      // leave nothing loaded, and the next read has to recover from that.
      if (read % 50 == 49) {
        EXPECT_TRUE(reader.KeyAt(reader.GetDataRecordCount() + 1, 0).empty());
        EXPECT_TRUE(reader.LoadedRecordBytes().empty()) << "a record that does not load is not the one loaded";
      }
    }
  };
  const ModelIndex first = RandomIndex(random, 600, false);
  const ModelIndex second = RandomIndex(random, 600, false);
  ASSERT_GT(first.records.size(), 10u) << "more records than are kept loaded";
  auto firstDatabase = test::DatabaseOfRecords(first.records);
  auto secondDatabase = test::DatabaseOfRecords(second.records);
  IndexReader reader;
  ASSERT_TRUE(reader.Open(*firstDatabase, 0));
  ASSERT_NO_FATAL_FAILURE(readAll(reader, first, "first"));
  // The reader gives back its records before their database is freed. Opened again on the second
  // database, it would show keys of the first if it still used a record kept from there.
  reader.Close();
  firstDatabase.reset();
  ASSERT_TRUE(reader.Open(*secondDatabase, 0));
  ASSERT_NO_FATAL_FAILURE(readAll(reader, second, "second"));
}

}  // namespace
}  // namespace nubrio

// A character that UTF-8 writes in three bytes converts whole: keys of
// Chinese, Japanese and Korean words are found in a UTF-8 index.
namespace nubrio {
namespace {

TEST(IndexReaderUtf8, FindKeyFindsKeysOfThreeByteCharacters) {
  std::vector<std::string> keys = {"\xE5\xAD\x90\xE7\x8C\xAB", "\xE7\x8C\xAB", "\xE7\x8C\xAB\xE8\x88\x8C"};
  // std::string compares its bytes as unsigned, so the sort gives the byte order of UTF-8, which
  // is also the order of the characters' numbers.
  std::sort(keys.begin(), keys.end());
  std::vector<test::IndexEntryFixture> entries;
  for (uint32_t i = 0; i < keys.size(); ++i) {
    entries.push_back({std::vector<uint8_t>(keys[i].begin(), keys[i].end()), {{1, {i}}}});
  }
  test::IndexFixtureOptions options;
  options.codePage = 65001;
  auto database = test::DatabaseOfRecords(test::BuildIndex(entries, options));
  IndexReader reader;
  ASSERT_TRUE(reader.Open(*database, 0));
  const struct {
    std::u16string key;
    // U+732B is written as E7 8C AB, the second key. Converted wrongly or cut after two bytes it
    // would match nothing; U+72AC is in no key and has to stay unfound.
    bool found;
  } cases[] = {{u"\u732B", true}, {u"\u5B50\u732B", true}, {u"\u732B\u820C", true}, {u"\u72AC", false}};
  for (const auto& c : cases) {
    IndexPosition position;
    EXPECT_EQ(reader.FindKey(c.key, position, true), c.found) << c.key.size();
  }
}

}  // namespace
}  // namespace nubrio
