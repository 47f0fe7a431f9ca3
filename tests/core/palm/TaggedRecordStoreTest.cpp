/*
 * Checks how TaggedRecordStore reads, writes, grows and deletes tagged records, against a database
 * that lives in memory. Most cases put a header of known big-endian words in record 0, then reach
 * other records through ids the store hands out or through an id kept in a header field. The tag
 * passed with a call must match the record's own, so many checks repeat a good call with the other
 * tag and expect a refusal. Sizes are checked on two levels: payload length through the store, and
 * whole record size through the database.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/files/OpenFlags.h"
#include "core/palm/TaggedRecordStore.h"
#include "core/stream/ByteOrder.h"

namespace nubrio {
namespace {

constexpr uint32_t kBpar = FourCc("BPAR");
constexpr uint32_t kData = FourCc("DATA");
// As an id passed in, this asks WriteRecord for a new record; as an id handed back, it means there
// is none.
constexpr uint32_t kNo = TaggedRecordStore::kNoRecord;
constexpr uint32_t kZero = TaggedRecordStore::kRecordZero;
constexpr StoreStatus kDone = StoreStatus::kDone;
constexpr StoreStatus kFailed = StoreStatus::kFailed;

// A store over a database held in memory, as the side files derive.
class MemoryStore : public TaggedRecordStore {
 public:
  MemoryStore() {
    SetDatabase(PalmDatabase::Open(nullptr, OpenFlag::kMemoryOnly | OpenFlag::kRead | OpenFlag::kWrite,
                                   DatabaseCreator{FourCc("XELO")}, DatabaseType{kBpar}, nullptr),
                true);
  }
  bool OpenFromPath(const TextString&) override { return false; }
  bool Open() override { return false; }
  bool UpgradeRecords() override { return false; }

  // Record 0 with payload words 1..n and a stored id of its own.
  void AddHeaderRecord(uint32_t words) {
    // The id WriteRecord fills in is dropped, since the tests reach this record as kZero. A failed
    // ASSERT here leaves only this helper, so the calling test would run on.
    uint32_t id = kNo;
    std::vector<uint8_t> payload(words * 4);
    for (uint32_t i = 0; i < words; ++i) {
      WriteBigEndian32(payload.data() + 4 * i, i + 1);
    }
    ASSERT_EQ(WriteRecord(&id, payload.data(), static_cast<uint32_t>(payload.size()), kBpar, 0), kDone);
  }
  // Size of the whole database record: 8 bytes beyond the payload, which is padded to a multiple
  // of 4. A payload of 5 bytes gives 8 + 8 = 16.
  uint32_t RecordSize(uint16_t index) {
    uint32_t size = 0;
    EXPECT_TRUE(GetDatabase()->GetRecordSize(index, &size));
    return size;
  }
};

TEST(TaggedRecordStore, FieldsOfRecordZeroByTagAndBounds) {
  MemoryStore store;
  store.AddHeaderRecord(3);
  uint32_t value = 0;
  EXPECT_EQ(store.GetU32(kZero, 0, &value, kBpar), kDone);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(store.GetU32(kZero, 8, &value, kBpar), kDone);  // offset + width == L
  EXPECT_EQ(value, 3u);
  // The payload is 3 words, 12 bytes, so a read at 9 would end at 13.
  EXPECT_EQ(store.GetU32(kZero, 9, &value, kBpar), kFailed);
  EXPECT_EQ(store.GetU32(kZero, 0, &value, kData), kFailed);
  // In 32 bits 0xFFFFFFFC + 4 is 0, which would pass a plain check of the sum against 12.
  EXPECT_EQ(store.GetU32(kZero, 0xFFFFFFFC, &value, kBpar), kFailed);  // no 32-bit wrap
  EXPECT_EQ(store.SetU16(kZero, 2, 0xABCD, kBpar), kDone);
  uint16_t half = 0;
  EXPECT_EQ(store.GetU16(kZero, 2, &half, kBpar), kDone);
  EXPECT_EQ(half, 0xABCD);
  uint8_t byte = 0;
  EXPECT_EQ(store.SetU8(kZero, 11, 7, kBpar), kDone);
  EXPECT_EQ(store.GetByte(kZero, 11, &byte, kBpar), kDone);
  EXPECT_EQ(byte, 7);
  uint8_t block[32];
  EXPECT_EQ(store.GetBytes32(kZero, 0, block, kBpar), kFailed);
  EXPECT_EQ(store.GetU32(0x777, 0, &value, kBpar), kFailed);
}

TEST(TaggedRecordStore, NewRecordsSizesAndPositions) {
  MemoryStore empty;
  uint32_t first = kNo;
  ASSERT_EQ(empty.WriteRecord(&first, "hello", 5, kData, TaggedRecordStore::kDefaultPosition), kDone);
  EXPECT_NE(first, kNo);
  EXPECT_EQ(empty.RecordSize(0), 16u);  // an empty database takes it at index 0

  MemoryStore store;
  store.AddHeaderRecord(1);
  uint32_t id = kNo;
  ASSERT_EQ(store.WriteRecord(&id, "12345678", 8, kData, TaggedRecordStore::kDefaultPosition), kDone);
  uint32_t later = kNo;
  ASSERT_EQ(store.WriteRecord(&later, "x", 1, kData, TaggedRecordStore::kDefaultPosition), kDone);
  // Both records asked for the default position, so the second pushed the first from index 1 to 2.
  // The id still finds the first one after the move.
  EXPECT_EQ(store.RecordSize(1), 12u);  // the newest lands at index 1
  EXPECT_EQ(store.RecordSize(2), 16u);
  uint32_t length = 0;
  const uint8_t* payload = store.LockRecord(id, &length, kData);
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload), length), "12345678");
  EXPECT_EQ(store.LockRecord(id, &length, kBpar), nullptr);

  // The id names an existing record, so the position 0 has no effect: the record stays at index 2
  // and shrinks from 16 to 12 bytes.
  ASSERT_EQ(store.WriteRecord(&id, "ab", 2, kData, 0), kDone);  // rewrites in place, smaller
  EXPECT_EQ(store.RecordSize(2), 12u);
  // Writing no bytes deletes the record and resets the caller's id, so a stale id isn't kept.
  ASSERT_EQ(store.WriteRecord(&id, nullptr, 0, kData, 0), kDone);
  EXPECT_EQ(id, kNo);
  EXPECT_EQ(store.GetDatabase()->GetRecordCount(), 2);
  // Deleting no record counts as done, while a wrong tag is refused and leaves the record for the
  // last call to delete.
  EXPECT_EQ(store.DeleteRecord(kNo, kData), kDone);
  EXPECT_EQ(store.DeleteRecord(later, kBpar), kFailed);
  EXPECT_EQ(store.DeleteRecord(later, kData), kDone);
}

TEST(TaggedRecordStore, RecordZeroIsCreatedWhenMissing) {
  MemoryStore store;
  uint32_t zero = kZero;
  ASSERT_EQ(store.WriteRecord(&zero, "abcd", 4, kBpar, 0), kDone);
  uint32_t value = 0;
  EXPECT_EQ(store.GetU32(kZero, 0, &value, kBpar), kDone);
  EXPECT_EQ(value, FourCc("abcd"));
}

TEST(TaggedRecordStore, TextIsStoredBigEndian) {
  MemoryStore store;
  store.AddHeaderRecord(1);
  uint32_t id = kNo;
  ASSERT_EQ(store.WriteText(&id, u"ab", 2, kData, TaggedRecordStore::kDefaultPosition), kDone);
  uint32_t length = 0;
  const uint8_t* payload = store.LockRecord(id, &length, kData);
  ASSERT_EQ(length, 4u);
  // The expected bytes contain zeros, so they are compared by length and not as a C string.
  EXPECT_EQ(std::memcmp(payload, "\0a\0b", 4), 0);
  uint32_t count = 0;
  const char16_t* text = store.ReadText(id, &count, kData);
  // ReadText counts 16-bit units, not bytes: 4 bytes make 2.
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(std::u16string(text, count), u"ab");
  EXPECT_EQ(store.WriteText(&id, nullptr, 0, kData, 0), kDone);
  EXPECT_EQ(id, kNo);
}

TEST(TaggedRecordStore, LinkedValuesAndGrowingOldRecords) {
  MemoryStore store;
  store.AddHeaderRecord(2);
  // AddHeaderRecord left 2 in this field, which would be taken for a record id; kNo makes the
  // first store add a record.
  ASSERT_EQ(store.SetU32(kZero, 4, kNo, kBpar), kDone);
  ASSERT_EQ(store.StoreLinkedTextC(kZero, 4, u"note", 4, kBpar, kData), kDone);
  uint32_t count = 0;
  const char16_t* note = store.LoadLinkedTextC(kZero, &count, 4, kBpar, kData);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(std::u16string(note, count), u"note");
  ByteStream stream;
  stream.WriteBytes("xyz", 3);
  ASSERT_EQ(store.StoreLinkedTextB(kZero, 4, stream, kBpar, kData), kDone);
  uint32_t length = 0;
  const uint8_t* bytes = store.LoadLinkedTextB(kZero, &length, 4, kBpar, kData);
  ASSERT_EQ(length, 3u);
  EXPECT_EQ(std::memcmp(bytes, "xyz", 3), 0);
  EXPECT_EQ(store.GetDatabase()->GetRecordCount(), 2);  // the linked record was rewritten, not added

  uint32_t stored = 0;
  uint32_t tag = 0;
  // GrowRecord takes an index, not an id. The payload already has 8 bytes, so nothing grows, but
  // the stored length is still reported.
  EXPECT_FALSE(store.GrowRecord(0, 8, &stored, &tag, kBpar));
  EXPECT_EQ(stored, 8u);
  EXPECT_TRUE(store.GrowRecord(0, 20, &stored, &tag, kBpar));
  EXPECT_EQ(store.RecordSize(0), 28u);
  // Starts at a value other than 0, so that the zero below must come from the record. Offset 16 is
  // the last word of the 20 bytes.
  uint32_t value = 9;
  EXPECT_EQ(store.GetU32(kZero, 16, &value, kBpar), kDone);
  EXPECT_EQ(value, 0u);  // grown bytes start at zero
  EXPECT_FALSE(store.GrowRecord(0, 40, &stored, &tag, kData));
  EXPECT_EQ(store.SelectRecord(5, false), kNo);
}

// A field naming a record that is gone, or one of another tag, gets a new
// record: the other record stays as it was and the value is stored.
TEST(TaggedRecordStore, LinkedValueOfAFieldNamingTheWrongRecord) {
  MemoryStore store;
  store.AddHeaderRecord(2);
  // kZero names the header itself, which exists but has the other tag; 0x777 names no record. The
  // field is set again on each pass, so the second doesn't reuse the first one's record.
  for (uint32_t named : {kZero, 0x777u}) {
    ASSERT_EQ(store.SetU32(kZero, 4, named, kBpar), kDone);
    ASSERT_EQ(store.StoreLinkedTextC(kZero, 4, u"note", 4, kBpar, kData), kDone);
    uint32_t count = 0;
    const char16_t* note = store.LoadLinkedTextC(kZero, &count, 4, kBpar, kData);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(std::u16string(note, count), u"note");
    uint32_t first = 0;
    EXPECT_EQ(store.GetU32(kZero, 0, &first, kBpar), kDone);
    EXPECT_EQ(first, 1u) << "the header was not written over";
  }
}

}  // namespace
}  // namespace nubrio
