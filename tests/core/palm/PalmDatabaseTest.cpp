/*
 * Exercises Palm databases in their mapped, writable and on-demand forms. A typical test writes
 * fixture bytes into a temporary device root, opens them by device path, and checks the answers or
 * the bytes left on disk. Writable databases reach the file on Flush or when destroyed, unless
 * DiscardChanges comes first, so the order of scopes, resets and file reads matters. Records are
 * borrowed: they go back through ReleaseRecord, with true after an insertion or a write. The
 * failure tests arm a fault in the file layer and must disarm it before going on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <TestPaths.h>

#include "core/files/OpenFlags.h"
#include "core/palm/MappedPalmDatabase.h"
#include "core/palm/WritablePalmDatabase.h"
#include "platform/fs/FileApi.h"
#include "tests/fixtures/gen/PalmDatabaseFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

constexpr uint32_t kReadShared = 41;  // read, open existing, share read
constexpr uint32_t kReadWrite = 11;   // read-write, open existing
constexpr uint32_t kOpenAlways = 15;  // read-write, open always
// Gives an empty database whatever the path holds; an old file there stays as it is until the
// write-back.
constexpr uint32_t kCreateAlways = 23;

// The creator and type go into databases made by the open, as the "TEMPXELO" check below shows.
// They do not filter existing ones: the fixtures are "TEXt" and "REAd" and still open.
std::unique_ptr<PalmDatabase> OpenDb(const char16_t* path, uint32_t flags, PalmOpenError* error = nullptr) {
  PalmOpenError ignored;
  return PalmDatabase::Open(path, flags, DatabaseCreator{FourCc("XELO")}, DatabaseType{FourCc("TEMP")},
                            error != nullptr ? error : &ignored);
}

// The error of an open that must fail; kNone when it opened after all.
PalmOpenError OpenError(const char16_t* path, uint32_t flags) {
  PalmOpenError error = PalmOpenError::kNone;
  return OpenDb(path, flags, &error) == nullptr ? error : PalmOpenError::kNone;
}

// The text is copied out before the record is released, so the result does not depend on the
// record's bytes staying in place. A refused record reads as "<null>", which matches no expected
// text.
std::string RecordText(PalmDatabase& db, uint16_t index) {
  RecordPtr record = db.GetRecord(index, false);
  if (record == nullptr) {
    return "<null>";
  }
  std::string text(reinterpret_cast<const char*>(record->Lock()), record->GetSize());
  db.ReleaseRecord(std::move(record), false);
  return text;
}

// Record 0 is "abc" and record 1 is "de", so together they read "abcde". The header takes 78 bytes
// and the two entries 16, which puts the end of the entry list at 94.
test::PalmDatabaseFixture TwoRecords() { return test::StandardPalmDatabase("two"); }

TEST(PalmDatabase, ReadOnlyOpensMappedAndReadsRecordsInPlace) {
  test::TempDeviceRoot root;
  TwoRecords().WriteTo(root / "two.pdb");
  // Starts as a failure so that the kNone check below proves that a successful open sets the error
  // too.
  PalmOpenError error = PalmOpenError::kCannotOpen;
  std::unique_ptr<PalmDatabase> db = OpenDb(u"\\two.pdb", kReadShared, &error);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(error, PalmOpenError::kNone);
  EXPECT_TRUE(db->IsMemoryMapped());
  EXPECT_STREQ(db->GetName(), "test");
  DatabaseType type;
  DatabaseCreator creator;
  db->GetInfo(nullptr, nullptr, nullptr, &type, &creator);
  EXPECT_EQ(type.code, FourCc("TEXt"));
  EXPECT_EQ(creator.code, FourCc("REAd"));
  ASSERT_EQ(db->GetRecordCount(), 2);
  EXPECT_EQ(RecordText(*db, 0), "abc");
  EXPECT_EQ(RecordText(*db, 1), "de");  // the last record runs to the end of the file
  EXPECT_EQ(db->GetRecord(2, false), nullptr);
  uint32_t size = 0;
  EXPECT_NE(db->GetRecordData(1, &size), nullptr);
  EXPECT_EQ(size, 2u);
  uint8_t attributes = 9;
  uint32_t uniqueId = 0;
  ASSERT_TRUE(db->GetRecordInfo(1, &attributes, &uniqueId));
  EXPECT_EQ(attributes, 0);
  EXPECT_EQ(uniqueId, 2u);
  // Asking for write access still yields a record from a mapped database; the refusal comes from
  // the record, which gives no writable pointer and rejects Write.
  RecordPtr record = db->GetRecord(0, true);
  EXPECT_EQ(record->LockForWrite(), nullptr);
  EXPECT_FALSE(record->Write(0, "x", 1));
  db->ReleaseRecord(std::move(record), false);
  EXPECT_EQ(db->InsertRecord(0, 4), nullptr);
  EXPECT_FALSE(db->DeleteRecord(0));

  char across[4] = {};
  // Offsets count through the records as if joined: 4 bytes from offset 1 of "abcde" are "bcde",
  // taken from both records. Offset 4 is past the 3 bytes of record 0 and so falls on the second
  // byte of record 1. Six bytes are more than the five there are, and the read fails as a whole.
  ASSERT_TRUE(db->ReadAcrossRecords(0, 1, 4, reinterpret_cast<uint8_t*>(across)));
  EXPECT_EQ(std::string(across, 4), "bcde");
  ASSERT_TRUE(db->ReadAcrossRecords(0, 4, 1, reinterpret_cast<uint8_t*>(across)));  // starts in record 1
  EXPECT_EQ(across[0], 'e');
  uint8_t tooMany[6];
  EXPECT_FALSE(db->ReadAcrossRecords(0, 0, 6, tooMany));
  uint64_t total = 0;
  EXPECT_TRUE(db->SumRecordSizes(0, 2, &total));
  EXPECT_EQ(total, 5u);
}

// A database that may change must not hand out views of the file, so asking for write access
// selects the form that is not mapped even when nothing is modified.
TEST(PalmDatabase, WriteAccessNeverYieldsAMappedDatabase) {
  test::TempDeviceRoot root;
  TwoRecords().WriteTo(root / "two.pdb");
  std::unique_ptr<PalmDatabase> db = OpenDb(u"\\two.pdb", kReadWrite);
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(db->IsMemoryMapped());
  EXPECT_EQ(RecordText(*db, 1), "de");
  db->DiscardChanges();
}

TEST(PalmDatabase, MalformedFilesFailWithTenUnlessCreationIsAsked) {
  test::TempDeviceRoot root;
  for (const char* name : {"short", "count", "past-end"}) {
    SCOPED_TRACE(name);
    test::StandardPalmDatabase(name).WriteTo(root / "bad.pdb");
    // Neither open may repair or replace the bad file; the second one has to meet the same bytes
    // as the first.
    for (uint32_t flags : {kReadShared, kReadWrite}) {
      EXPECT_EQ(OpenError(u"\\bad.pdb", flags), PalmOpenError::kNotDatabase);
    }
    // With creation asked a new, empty database replaces the file.
    std::unique_ptr<PalmDatabase> fresh = OpenDb(u"\\bad.pdb", kOpenAlways);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetRecordCount(), 0);
    // Destroying the database writes it back without a Flush. The 80 bytes are the 78-byte header
    // and two bytes of padding.
    fresh.reset();
    EXPECT_EQ(std::filesystem::file_size(root / "bad.pdb"), 80u);
  }
  EXPECT_EQ(OpenError(u"\\absent.pdb", kReadShared), PalmOpenError::kCannotOpen);
}

// Records that start inside the header or the entry list, and files with no
// record whose bytes belong to nothing (a file of zeros), are malformed.
TEST(PalmDatabase, RecordsInsideTheHeaderAndUnclaimedBytesAreMalformed) {
  test::TempDeviceRoot root;
  // Moves only the first record. With two entries the list covers bytes 78 to 93, so 40 lies in
  // the header, 90 in the second entry, and 94 is the first offset a record may have.
  auto startingAt = [](uint32_t offset) {
    test::PalmDatabaseFixture fixture = TwoRecords();
    fixture.offsetOverrides = {offset};
    return fixture.Build();
  };
  test::PalmDatabaseFixture infoOnly;
  // The info block begins at 80, right after header and padding, and so accounts for the bytes
  // that a record count of 0 would otherwise leave unclaimed. That is what sets this file apart
  // from the 4096 zeros.
  infoOnly.appInfoId = 80;
  infoOnly.AddRecord(std::string("info"));
  infoOnly.recordCountOverride = 0;  // the entry's 8 bytes and the record are the info block
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool sound;
  };
  const Case cases[] = {
      {"record in the header", startingAt(40), false},
      {"record in the entry list", startingAt(90), false},
      {"record right after the entries", startingAt(94), true},
      {"zeros", std::vector<uint8_t>(4096, 0), false},
      {"zeros, header and padding only", std::vector<uint8_t>(80, 0), true},
      {"no record, application info", infoOnly.Build(), true},
  };
  // The three forms have to agree on each layout: mapped, writable, and on demand through
  // OpenFile. A file accepted by one and refused by another would make its validity depend on how
  // it is opened.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFileBytes(root / "layout.pdb", c.bytes);
    PalmOpenError wanted = c.sound ? PalmOpenError::kNone : PalmOpenError::kNotDatabase;
    EXPECT_EQ(OpenError(u"\\layout.pdb", kReadShared), wanted);
    EXPECT_EQ(OpenError(u"\\layout.pdb", kReadWrite), wanted);
    std::unique_ptr<PalmDatabase> onDemand =
        WritablePalmDatabase::OpenFile(u"\\layout.pdb", kReadShared, {}, {}, &wanted);
    EXPECT_EQ(onDemand != nullptr, c.sound);
  }
}

TEST(PalmDatabase, DecreasingOffsetsGiveNoRecordAndNoWritableLoad) {
  test::TempDeviceRoot root;
  test::PalmDatabaseFixture fixture = TwoRecords();
  fixture.AddRecord(std::string("fgh"));
  // Three entries end at 102 and the data starts at 104, so the untouched offsets would be 104,
  // 107 and 109. With 109 and 105 record 1 would end 4 bytes before it starts. The mapped form
  // refuses just that record, while the writable form refuses the whole file.
  fixture.offsetOverrides = {std::nullopt, 109, 105};
  fixture.WriteTo(root / "dec.pdb");
  std::unique_ptr<PalmDatabase> mapped = OpenDb(u"\\dec.pdb", kReadShared);
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(mapped->GetRecord(1, false), nullptr);
  uint32_t size = 0;
  EXPECT_FALSE(mapped->GetRecordSize(1, &size));
  // Record 2 starts at 105 and runs to the end of the file (112).
  EXPECT_EQ(RecordText(*mapped, 2).size(), 7u);
  EXPECT_EQ(OpenError(u"\\dec.pdb", kReadWrite), PalmOpenError::kNotDatabase);
}

TEST(PalmDatabase, MappedReopenOfAFileThatWentBadAnswersNoRecord) {
  test::TempDeviceRoot root;
  TwoRecords().WriteTo(root / "two.pdb");
  std::unique_ptr<PalmDatabase> db = OpenDb(u"\\two.pdb", kReadShared);
  ASSERT_NE(db, nullptr);
  test::PalmDatabaseFixture bad = TwoRecords();
  // 65535 entries of 8 bytes would need 524280 bytes. Had the failed reopen kept this count, index
  // 0xFFFE would pass a range check and its entry would be read outside the file; the count must
  // therefore drop to 0.
  bad.recordCountOverride = 0xFFFF;  // entries far past the end of the file
  bad.WriteTo(root / "two.pdb");
  EXPECT_FALSE(db->Reopen());
  EXPECT_EQ(db->GetRecordCount(), 0);
  EXPECT_EQ(db->GetRecord(0xFFFE, false), nullptr);
  EXPECT_STREQ(db->GetName(), "test");
  TwoRecords().WriteTo(root / "two.pdb");
  // A failed reopen is not final: the same object recovers once the file is sound again.
  ASSERT_TRUE(db->Reopen());
  EXPECT_EQ(RecordText(*db, 1), "de");
}

TEST(PalmDatabase, EmptyDatabaseAnswersNothing) {
  test::TempDeviceRoot root;
  test::StandardPalmDatabase("empty").WriteTo(root / "empty.pdb");
  for (uint32_t flags : {kReadShared, kReadWrite}) {
    std::unique_ptr<PalmDatabase> db = OpenDb(u"\\empty.pdb", flags);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->GetRecordCount(), 0);
    EXPECT_EQ(db->GetRecord(0, false), nullptr);
    // Starts at 7 to show that a failed FindSortPosition still sets the index, here to 0, the
    // place where a first record would go.
    uint16_t index = 7;
    EXPECT_FALSE(db->FindByUniqueId(1, &index));
    EXPECT_FALSE(db->FindSortPosition([](const SortItem&, const SortItem&, void*) -> int16_t { return 0; },
                                      SortItem{}, &index, nullptr));
    EXPECT_EQ(index, 0);
    db->DiscardChanges();
  }
}

TEST(PalmDatabase, WriteBackLayoutAndUniqueIdSeed) {
  test::TempDeviceRoot root;
  {
    std::unique_ptr<PalmDatabase> db = OpenDb(u"\\new.pdb", kCreateAlways);
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(db->Flush());
  }
  // Read only after the database above is gone. Bytes 76 and 77 are the record count and 78 and 79
  // the padding; type and creator sit next to each other from 60.
  std::vector<uint8_t> empty = test::ReadFileBytes(root / "new.pdb");
  ASSERT_EQ(empty.size(), 80u);
  EXPECT_EQ(empty[76] | empty[77] | empty[78] | empty[79], 0);
  EXPECT_EQ(std::string(empty.begin() + 60, empty.begin() + 68), "TEMPXELO");
  {
    std::unique_ptr<PalmDatabase> db = OpenDb(u"\\new.pdb", kReadWrite);
    RecordPtr record = db->InsertRecord(0, 5);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->Write(0, "hello", 5));
    // Offset 1 plus 5 bytes would end at 6 in a record of 5, so nothing may be written and "hello"
    // stays whole.
    EXPECT_FALSE(record->Write(1, "hello", 5));
    db->ReleaseRecord(std::move(record), true);
  }
  // The scope's end wrote the record back. One entry ends at 86 and padding brings the data to 88,
  // so 88 + 5 gives 93 bytes. Byte 81 is the low byte of the entry's big-endian offset.
  std::vector<uint8_t> one = test::ReadFileBytes(root / "new.pdb");
  ASSERT_EQ(one.size(), 93u);
  EXPECT_EQ(one[81], 88);
  EXPECT_EQ(std::string(one.begin() + 88, one.end()), "hello");

  test::StandardPalmDatabase("seed").WriteTo(root / "seed.pdb");  // ids 1 and 0x10, seed 5
  std::unique_ptr<PalmDatabase> db = OpenDb(u"\\seed.pdb", kReadWrite);
  // The stored seed 5 lies below an id already in use, so loading raises it to one past the
  // highest, 0x10 + 1. Keeping 5 would let later insertions run into 0x10.
  EXPECT_EQ(db->GetHeader().uniqueIdSeed, 0x11u);
  // An index beyond the end appends: 500 becomes 2 here. The new record takes its id from the
  // raised seed.
  RecordPtr appended = db->InsertRecord(500, 3);
  ASSERT_NE(appended, nullptr);
  EXPECT_EQ(appended->GetIndex(), 2);
  EXPECT_EQ(std::memcmp(appended->Lock(), "\0\0\0", 3), 0);  // new records start zero-filled
  db->ReleaseRecord(std::move(appended), true);
  uint32_t uniqueId = 0;
  ASSERT_TRUE(db->GetRecordInfo(2, nullptr, &uniqueId));
  EXPECT_EQ(uniqueId, 0x11u);
}

TEST(PalmDatabase, ResizeDeleteAndRecordInfo) {
  test::TempDeviceRoot root;
  std::unique_ptr<PalmDatabase> db = OpenDb(u"\\mem", OpenFlag::kMemoryOnly | 3);
  ASSERT_NE(db, nullptr);
  RecordPtr record = db->InsertRecord(0, 2);
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(record->Write(0, "ab", 2));
  db->ReleaseRecord(std::move(record), true);
  uint32_t size = 0;
  const uint8_t* before = db->GetRecordData(0, &size);
  // Resizing to the same size must leave the data where it is, so pointers from GetRecordData stay
  // good. Growing may move it, which is why the pointer is fetched again afterwards.
  EXPECT_TRUE(db->ResizeRecord(0, 2));
  EXPECT_EQ(db->GetRecordData(0, &size), before);
  EXPECT_TRUE(db->ResizeRecord(0, 4));
  const uint8_t* grown = db->GetRecordData(0, &size);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(std::memcmp(grown, "ab\0\0", 4), 0);
  uint8_t attributes = 0x40;
  // Unique ids have 24 bits in the file format, so the top digit is dropped and the record is
  // found as 0x234567.
  uint32_t uniqueId = 0x1234567;
  EXPECT_TRUE(db->SetRecordInfo(0, &attributes, &uniqueId));
  uint16_t index = 9;
  EXPECT_TRUE(db->FindByUniqueId(0x234567, &index));
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(db->DeleteRecord(0));
  EXPECT_FALSE(db->DeleteRecord(0));
  EXPECT_FALSE(db->Flush());  // memory only: nothing to write to
  db->SetName("a name that is longer than thirty-one bytes");
  // 31 characters remain, as the 32-byte name field needs room for the terminating zero.
  EXPECT_EQ(std::string(db->GetName()), "a name that is longer than thir");
  EXPECT_TRUE(std::filesystem::is_empty(root.Path()));
}

// Compares the first byte alone, so "b1" and "b2" count as equal and show whether the sort keeps
// their order. The difference of two bytes lies between -255 and 255 and fits the result. Records
// and keys must not be empty.
int16_t CompareFirstByte(const SortItem& a, const SortItem& b, void*) {
  return static_cast<int16_t>(a.data[0] - b.data[0]);
}

TEST(PalmDatabase, SortIsStableAndFindSortPositionUsesSignedBounds) {
  test::TempDeviceRoot root;
  std::unique_ptr<PalmDatabase> db = OpenDb(u"\\mem", OpenFlag::kMemoryOnly | 3);
  for (const char* text : {"d1", "b1", "d2", "a1", "b2"}) {
    RecordPtr record = db->InsertRecord(db->GetRecordCount(), 2);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->Write(0, text, 2));
    db->ReleaseRecord(std::move(record), true);
  }
  ASSERT_TRUE(db->Sort(&CompareFirstByte, nullptr));
  std::string order;
  for (uint16_t i = 0; i < 5; ++i) {
    order += RecordText(*db, i) + " ";
  }
  EXPECT_EQ(order, "a1 b1 b2 d1 d2 ");
  struct Probe {
    uint8_t key;
    bool found;
    uint16_t index;
  };
  // A missing key gets the index where it would be inserted: 'c' goes after a1, b1 and b2, at 3,
  // and 'z' at the end, at 5. The key '0' sorts before the first record, so a search that moves
  // its upper bound down must stop properly at 0.
  for (Probe probe : {Probe{'0', false, 0}, Probe{'a', true, 0}, Probe{'c', false, 3}, Probe{'z', false, 5},
                      Probe{'b', true, 1}}) {
    uint16_t index = 99;
    SortItem key{{&probe.key, 1}, nullptr};
    EXPECT_EQ(db->FindSortPosition(&CompareFirstByte, key, &index, nullptr), probe.found) << probe.key;
    // With equal keys either match is a valid answer: 'b' may give index 1 or 2, so only the
    // record's first byte is checked.
    if (probe.found) {
      EXPECT_EQ(RecordText(*db, index)[0], probe.key);
    } else {
      EXPECT_EQ(index, probe.index) << probe.key;
    }
  }
}

TEST(PalmDatabase, OnDemandRecordsUseTheFileSizeForTheLastRecord) {
  test::TempDeviceRoot root;
  TwoRecords().WriteTo(root / "two.pdb");
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> db =
      WritablePalmDatabase::OpenFile(u"\\two.pdb", 9, DatabaseCreator{}, DatabaseType{}, &error);
  ASSERT_NE(db, nullptr);
  auto* writable = static_cast<WritablePalmDatabase*>(db.get());
  // Opening read-only through OpenFile, not PalmDatabase::Open, gives the on-demand form. It
  // answers reads like the others, but refuses insertion and has nothing to flush.
  EXPECT_EQ(writable->GetRecordMode(), WritablePalmDatabase::RecordMode::kOnDemand);
  uint32_t size = 0;
  ASSERT_TRUE(db->GetRecordSize(1, &size));
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(RecordText(*db, 0), "abc");
  EXPECT_EQ(RecordText(*db, 1), "de");
  char across[2];
  EXPECT_TRUE(db->ReadAcrossRecords(0, 2, 2, reinterpret_cast<uint8_t*>(across)));
  EXPECT_EQ(std::string(across, 2), "cd");
  EXPECT_EQ(db->InsertRecord(0, 1), nullptr);
  EXPECT_FALSE(db->Flush());
}

test::PalmDatabaseFixture SharedTwoRecords() {
  test::PalmDatabaseFixture fixture = TwoRecords();
  // Set to a known value so that a file written by another writer, dated 200 below, differs from
  // this one in its header too.
  fixture.modificationDate = 100;
  return fixture;
}

// "\shared.pdb" written from SharedTwoRecords and opened as a shared file.
std::unique_ptr<PalmDatabase> OpenShared(const test::TempDeviceRoot& root) {
  SharedTwoRecords().WriteTo(root / "shared.pdb");
  return OpenDb(u"\\shared.pdb", kReadWrite | OpenFlag::kSharedFile);
}

TEST(PalmDatabase, SharedFileReloadsInsteadOfOverwritingAnotherWriter) {
  test::TempDeviceRoot root;
  std::unique_ptr<PalmDatabase> db = OpenShared(root);
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(db->HasFile());  // closed between write-backs
  ASSERT_TRUE(db->DeleteRecord(0));
  test::PalmDatabaseFixture other;
  other.AddRecord(std::string("other writer"));
  other.modificationDate = 200;
  other.WriteTo(root / "shared.pdb");
  // The other writer's file wins: Flush succeeds, but the deletion above is dropped and the
  // records are loaded anew. Callers cannot take true as proof that their change was written.
  EXPECT_TRUE(db->Flush());
  EXPECT_EQ(db->GetRecordCount(), 1);
  EXPECT_EQ(RecordText(*db, 0), "other writer");
  EXPECT_EQ(test::ReadFileBytes(root / "shared.pdb"), other.Build());
  EXPECT_FALSE(db->HasFile());
  ASSERT_TRUE(db->DeleteRecord(0));
  EXPECT_TRUE(db->Flush());  // unchanged on disk since: written
  EXPECT_EQ(std::filesystem::file_size(root / "shared.pdb"), 80u);
}

TEST(PalmDatabase, CreatingOverAFileKeepsItUntilTheWriteBack) {
  test::TempDeviceRoot root;
  TwoRecords().WriteTo(root / "old.pdb");
  std::vector<uint8_t> original = TwoRecords().Build();
  // Kept open over the whole test, since its records are views of the mapped file and would show
  // any overwriting in place.
  std::unique_ptr<PalmDatabase> reader = OpenDb(u"\\old.pdb", kReadShared);
  ASSERT_NE(reader, nullptr);
  constexpr uint32_t kTruncateExisting = OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kTruncateExisting;
  for (uint32_t flags : {kCreateAlways, kTruncateExisting}) {
    std::unique_ptr<PalmDatabase> fresh = OpenDb(u"\\old.pdb", flags);
    ASSERT_NE(fresh, nullptr) << flags;
    EXPECT_EQ(fresh->GetRecordCount(), 0);
    RecordPtr record = fresh->InsertRecord(0, 3);
    fresh->ReleaseRecord(std::move(record), true);
    // Until it is written back (here: never) the old database stays whole,
    // and so do the views of its reader.
    EXPECT_EQ(test::ReadFileBytes(root / "old.pdb"), original);
    EXPECT_EQ(RecordText(*reader, 1), "de");
    // Without this the destructor would write the inserted record over old.pdb, and the next round
    // and the check after the loop would no longer find the original.
    fresh->DiscardChanges();
  }
  EXPECT_EQ(test::ReadFileBytes(root / "old.pdb"), original);
  std::unique_ptr<PalmDatabase> replacing = OpenDb(u"\\old.pdb", kCreateAlways);
  ASSERT_TRUE(replacing->Flush());
  EXPECT_EQ(std::filesystem::file_size(root / "old.pdb"), 80u);
  // The write-back puts a new file in place by renaming, so the mapping still refers to the old
  // one although the path now leads to 80 bytes.
  EXPECT_EQ(RecordText(*reader, 0), "abc");  // the reader keeps the file it mapped
  // Truncating needs a file to exist, unlike kCreateAlways, which made new.pdb from nothing
  // earlier.
  EXPECT_EQ(OpenError(u"\\absent.pdb", kTruncateExisting), PalmOpenError::kCannotOpen);
}

TEST(PalmDatabase, SharedFileRetriesAFailedWriteBackWithoutReloading) {
  test::TempDeviceRoot root;
  std::unique_ptr<PalmDatabase> db = OpenShared(root);
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(db->DeleteRecord(0));
  // The next write fails; 0 switches the fault off again. The deletion has to survive the failure
  // in memory, or the retry would have nothing to write.
  platform::FailNthFileWrite(1);
  EXPECT_FALSE(db->Flush());
  platform::FailNthFileWrite(0);
  EXPECT_EQ(test::ReadFileBytes(root / "shared.pdb"), SharedTwoRecords().Build());
  // The file is still the one the database read, not another writer's: the
  // retry writes the change instead of reloading over it.
  ASSERT_TRUE(db->Flush());
  EXPECT_EQ(db->GetRecordCount(), 1);
  db.reset();
  std::unique_ptr<PalmDatabase> reread = OpenDb(u"\\shared.pdb", kReadShared);
  ASSERT_EQ(reread->GetRecordCount(), 1);
  EXPECT_EQ(RecordText(*reread, 0), "de");
}

TEST(PalmDatabase, FailedWriteBackLeavesTheOldFileWhole) {
  test::TempDeviceRoot root;
  test::PalmDatabaseFixture fixture = TwoRecords();
  fixture.WriteTo(root / "keep.pdb");
  std::vector<uint8_t> original = fixture.Build();
  std::unique_ptr<PalmDatabase> db = OpenDb(u"\\keep.pdb", kReadWrite);
  // Large enough to go out in a write of its own, which gives the loop a second place to fail,
  // after the header has already been written.
  RecordPtr big = db->InsertRecord(2, 200000);
  db->ReleaseRecord(std::move(big), true);
  // Two writes: the header with the small records, then the large record.
  for (unsigned failing = 1; failing <= 2; ++failing) {
    platform::FailNthFileWrite(failing);
    EXPECT_FALSE(db->Flush()) << failing;
    // Checked straight after Flush, before other file calls can replace the last error.
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_DISK_FULL);
    platform::FailNthFileWrite(0);
    EXPECT_EQ(test::ReadFileBytes(root / "keep.pdb"), original);
    // Only keep.pdb may remain: the sibling file that the write-back was filling must be removed
    // on failure.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.Path()), {}), 1);
  }
  platform::StartFilePointTrace();
  ASSERT_TRUE(db->Flush());
  // The data is synced before the rename so that the name never leads to incomplete contents, and
  // the last sync makes the rename itself durable in the folder.
  EXPECT_EQ(platform::TakeFilePointTrace(), "write write sync rename sync");
  db.reset();
  std::unique_ptr<PalmDatabase> reread = OpenDb(u"\\keep.pdb", kReadShared);
  ASSERT_NE(reread, nullptr);
  uint32_t size = 0;
  EXPECT_TRUE(reread->GetRecordSize(2, &size));
  EXPECT_EQ(size, 200000u);
}

// The fuzz seeds are the standard databases as the generator writes them;
// NUBRIO_REWRITE_SEEDS=1 writes them again after the generator changed.
TEST(PalmDatabase, SeedCorpusIsWhatTheFixtureGeneratorWrites) {
  std::filesystem::path corpus = std::filesystem::path(NUBRIO_SOURCE_DIR) / "fuzz/corpus/palm_database";
  // Presence alone counts, whatever the value. After rewriting, the comparison still runs and
  // confirms what was written.
  bool rewrite = std::getenv("NUBRIO_REWRITE_SEEDS") != nullptr;
  for (const test::NamedPalmDatabase& named : test::StandardPalmDatabases()) {
    std::filesystem::path seed = corpus / (named.name + ".pdb");
    if (rewrite) {
      named.fixture.WriteTo(seed);
    }
    EXPECT_EQ(test::ReadFileBytes(seed), named.fixture.Build()) << seed;
  }
}

}  // namespace
}  // namespace nubrio
