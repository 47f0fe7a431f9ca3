#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "platform/fs/FaultPoints.h"
#include "tests/fixtures/gen/PalmDatabaseFixture.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

constexpr uint32_t kReadWrite = OpenFlag::kRead | OpenFlag::kWrite;

std::unique_ptr<PalmDatabase> Open(const char16_t* path, uint32_t flags, PalmOpenError* error) {
  return PalmDatabase::Open(path, flags, DatabaseCreator{FourCc("XELO")}, DatabaseType{FourCc("TEMP")},
                            error);
}

std::string Text(PalmDatabase& db, uint16_t index) {
  uint32_t size = 0;
  const uint8_t* bytes = db.GetRecordData(index, &size);
  return bytes == nullptr ? "<null>" : std::string(reinterpret_cast<const char*>(bytes), size);
}

// A database that a mode creates appears whole at its first write-back and
// not before: a process that ends before then leaves nothing at the path.
TEST(WritablePalmDatabase, ANewDatabaseAppearsOnlyAtItsWriteBack) {
  test::TempDeviceRoot root;
  for (uint32_t mode : {OpenFlag::kCreateNew, OpenFlag::kOpenAlways, OpenFlag::kCreateAlways}) {
    SCOPED_TRACE(mode);
    PalmOpenError error = PalmOpenError::kNone;
    std::unique_ptr<PalmDatabase> db = Open(u"\\new.pdb", kReadWrite | mode, &error);
    ASSERT_NE(db, nullptr);
    db->ReleaseRecord(db->InsertRecord(0, 2), true);
    EXPECT_FALSE(std::filesystem::exists(root / "new.pdb"));
    db->DiscardChanges();
    db.reset();
    EXPECT_TRUE(std::filesystem::is_empty(root.Path()));

    db = Open(u"\\new.pdb", kReadWrite | mode, &error);
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->Flush());
    EXPECT_EQ(std::filesystem::file_size(root / "new.pdb"), 80u);
    EXPECT_TRUE(db->HasFile());  // the written file, from now on
    db->DiscardChanges();
    db.reset();
    std::filesystem::remove(root / "new.pdb");
  }
  test::WriteFileText(root / "taken.pdb", "");
  PalmOpenError error = PalmOpenError::kNone;
  EXPECT_EQ(Open(u"\\taken.pdb", kReadWrite | OpenFlag::kCreateNew, &error), nullptr);
  EXPECT_EQ(error, PalmOpenError::kCannotOpen);
  EXPECT_EQ(Open(u"\\no\\folder.pdb", kReadWrite | OpenFlag::kCreateAlways, &error), nullptr);
  EXPECT_EQ(error, PalmOpenError::kCannotOpen);
}

// Records inserted from another database are copied from it at the
// write-back, a piece at a time, and copied into memory once they are read
// or changed.
TEST(WritablePalmDatabase, RecordsFromAnotherDatabaseAreCopiedInPieces) {
  test::TempDeviceRoot root;
  test::PalmDatabaseFixture fixture = test::StandardPalmDatabase("two");
  std::vector<uint8_t> large(200'000);
  for (size_t i = 0; i < large.size(); ++i) {
    large[i] = static_cast<uint8_t>(i * 7);
  }
  fixture.AddRecord(large);
  fixture.WriteTo(root / "from.pdb");
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> from = WritablePalmDatabase::OpenFile(u"\\from.pdb", 41, {}, {}, &error);
  ASSERT_NE(from, nullptr);
  std::unique_ptr<WritablePalmDatabase> to = WritablePalmDatabase::CreateNew(
      u"\\to.pdb", OpenFlag::kCreateAlways, DatabaseType{FourCc("TEXt")}, DatabaseCreator{FourCc("REAd")});
  ASSERT_NE(to, nullptr);
  for (uint16_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(to->InsertRecordFrom(i, *from, i));
  }
  EXPECT_FALSE(to->InsertRecordFrom(3, *from, 3));  // past the source's records
  uint32_t size = 0;
  ASSERT_TRUE(to->GetRecordSize(2, &size));
  EXPECT_EQ(size, large.size());

  // The header and both small records, then the large one a buffer at a time
  // (64 KB, the first topped up after the header).
  platform::StartFilePointTrace();
  ASSERT_TRUE(to->WriteBack());
  EXPECT_EQ(platform::TakeFilePointTrace(), "write write write write sync rename sync");
  std::unique_ptr<PalmDatabase> copy = PalmDatabase::Open(u"\\to.pdb", 41, {}, {}, &error);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Text(*copy, 0), "abc");
  EXPECT_EQ(Text(*copy, 1), "de");
  EXPECT_EQ(Text(*copy, 2), std::string(large.begin(), large.end()));

  EXPECT_EQ(Text(*to, 1), "de");
  ASSERT_TRUE(to->ResizeRecord(0, 2));
  EXPECT_EQ(Text(*to, 0), "ab");
  to->DiscardChanges();
}

// Unique ids are 24 bits. Once the seed passes the last one it wraps round,
// and new records skip the ids that records hold: two records with one id
// would be one record to every lookup by id.
TEST(WritablePalmDatabase, NewUniqueIdsNeverRepeatOneInUse) {
  test::TempDeviceRoot root;
  test::PalmDatabaseFixture fixture;
  for (uint32_t id : {0u, 1u, 3u, 0xFFFFFFu}) {
    fixture.AddRecord(std::string("r"));
    fixture.records.back().uniqueId = id;
  }
  fixture.uniqueIdSeed = 0xFFFFFF;
  fixture.WriteTo(root / "ids.pdb");
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> db = Open(u"\\ids.pdb", kReadWrite | OpenFlag::kOpenExisting, &error);
  ASSERT_NE(db, nullptr);
  // An id given by hand is taken too.
  uint32_t given = 5;
  ASSERT_TRUE(db->SetRecordInfo(1, nullptr, &given));
  std::vector<uint32_t> added;
  for (int i = 0; i < 4; ++i) {
    db->ReleaseRecord(db->InsertRecord(db->GetRecordCount(), 1), true);
    uint32_t id = 0;
    ASSERT_TRUE(db->GetRecordInfo(static_cast<uint16_t>(db->GetRecordCount() - 1), nullptr, &id));
    added.push_back(id);
  }
  EXPECT_EQ(added, (std::vector<uint32_t>{1, 2, 4, 6}));
  db->DiscardChanges();
}

// The first record that holds an id, by a scan: what a look-up must find.
bool ScanForId(PalmDatabase& db, uint32_t id, uint16_t* index) {
  for (uint16_t i = 0; i < db.GetRecordCount(); ++i) {
    uint32_t held = 0;
    if (db.GetRecordInfo(i, nullptr, &held) && held == id) {
      *index = i;
      return true;
    }
  }
  return false;
}

int16_t ByIdDescending(const SortItem& a, const SortItem& b, void* /*argument*/) {
  uint32_t idA = PalmDatabase::ReadUniqueId(a.info + 1);
  uint32_t idB = PalmDatabase::ReadUniqueId(b.info + 1);
  return static_cast<int16_t>(idA > idB ? -1 : idA < idB ? 1 : 0);
}

// Look-ups by id stay those of a scan across every change that moves
// records or their ids, with the index already built before each change;
// a file that holds an id twice finds the first record that holds it.
TEST(WritablePalmDatabase, LookUpByIdFollowsEveryChange) {
  enum class Op { kAdd, kDelete, kSetId, kSort };
  struct Step {
    Op op;
    uint16_t at;
    uint32_t id;
  };
  struct Case {
    const char* name;
    std::vector<uint32_t> fileIds;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"appended", {1, 2}, {{Op::kAdd, 2, 0}, {Op::kAdd, 3, 0}}},
      {"inserted first", {1, 2, 3}, {{Op::kAdd, 0, 0}, {Op::kAdd, 1, 0}}},
      {"last deleted", {1, 2, 3}, {{Op::kDelete, 2, 0}, {Op::kDelete, 1, 0}, {Op::kDelete, 0, 0}}},
      {"middle deleted", {1, 2, 3, 4}, {{Op::kDelete, 1, 0}, {Op::kAdd, 3, 0}}},
      {"id changed", {1, 2, 3}, {{Op::kSetId, 1, 9}, {Op::kSetId, 2, 9}, {Op::kSetId, 1, 2}}},
      {"id past 24 bits", {1, 2}, {{Op::kSetId, 0, 0x1000005}}},
      {"sorted", {1, 5, 3, 4}, {{Op::kSort, 0, 0}, {Op::kAdd, 4, 0}, {Op::kDelete, 4, 0}}},
      {"id twice", {7, 3, 7}, {{Op::kDelete, 2, 0}, {Op::kAdd, 2, 0}, {Op::kDelete, 0, 0}}},
      {"first of twice deleted", {7, 3, 7}, {{Op::kDelete, 0, 0}}},
  };
  test::TempDeviceRoot root;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    test::PalmDatabaseFixture fixture;
    for (uint32_t id : test.fileIds) {
      fixture.AddRecord(std::string("r"));
      fixture.records.back().uniqueId = id;
    }
    fixture.uniqueIdSeed = 20;
    fixture.WriteTo(root / "ids.pdb");
    PalmOpenError error = PalmOpenError::kNone;
    std::unique_ptr<PalmDatabase> db = Open(u"\\ids.pdb", kReadWrite | OpenFlag::kOpenExisting, &error);
    ASSERT_NE(db, nullptr);
    auto expectScanResults = [&](size_t step) {
      SCOPED_TRACE(step);
      for (uint32_t id = 0; id < 30; ++id) {
        uint16_t scanned = 0xFFFF;
        uint16_t found = 0xFFFF;
        bool inScan = ScanForId(*db, id, &scanned);
        EXPECT_EQ(db->FindByUniqueId(id, &found), inScan) << id;
        EXPECT_EQ(found, scanned) << id;
      }
    };
    expectScanResults(0);
    for (size_t i = 0; i < test.steps.size(); ++i) {
      const Step& step = test.steps[i];
      switch (step.op) {
        case Op::kAdd:
          db->ReleaseRecord(db->InsertRecord(step.at, 1), true);
          break;
        case Op::kDelete:
          ASSERT_TRUE(db->DeleteRecord(step.at));
          break;
        case Op::kSetId:
          ASSERT_TRUE(db->SetRecordInfo(step.at, nullptr, &step.id));
          break;
        case Op::kSort:
          ASSERT_TRUE(db->Sort(&ByIdDescending, nullptr));
          break;
      }
      expectScanResults(i + 1);
    }
    db->DiscardChanges();
  }
}

// A write-back with nothing changed since the file was read or written
// leaves the file alone; any change, even through a handle asked for
// reading, is written, and bytes or sizes put back as they were count as
// unchanged.
TEST(WritablePalmDatabase, WritesBackOnlyWhatChanged) {
  struct Case {
    const char* what;
    void (*change)(PalmDatabase& db);
    bool written;
    const char* first;
  };
  const Case cases[] = {
      {"reads only",
       [](PalmDatabase& db) {
         uint8_t bytes[4] = {};
         EXPECT_TRUE(db.ReadAcrossRecords(0, 1, 4, bytes));
         RecordPtr record = db.GetRecord(0, false);
         ASSERT_NE(record, nullptr);
         EXPECT_EQ(record->GetBytes()[0], 'a');
         uint16_t version = 0;
         uint8_t attributes = 0;
         EXPECT_TRUE(db.SetInfo(nullptr, &version, nullptr, nullptr, nullptr));
         EXPECT_TRUE(db.GetRecordInfo(0, &attributes, nullptr));
         EXPECT_TRUE(db.SetRecordInfo(0, &attributes, nullptr));
         EXPECT_TRUE(db.ResizeRecord(1, 2));
       },
       false, "abc"},
      {"a byte written through a reading handle",
       [](PalmDatabase& db) {
         RecordPtr record = db.GetRecord(0, false);
         ASSERT_NE(record, nullptr);
         EXPECT_TRUE(record->Write(0, "x", 1));
       },
       true, "xbc"},
      {"a byte written and put back",
       [](PalmDatabase& db) {
         RecordPtr record = db.GetRecord(0, true);
         ASSERT_NE(record, nullptr);
         EXPECT_TRUE(record->Write(1, "y", 1));
         EXPECT_TRUE(record->Write(1, "b", 1));
       },
       false, "abc"},
      {"a new version",
       [](PalmDatabase& db) {
         const uint16_t version = 7;
         EXPECT_TRUE(db.SetInfo(nullptr, &version, nullptr, nullptr, nullptr));
       },
       true, "abc"},
      {"a record grown and given back its size",
       [](PalmDatabase& db) {
         EXPECT_TRUE(db.ResizeRecord(0, 5));
         EXPECT_TRUE(db.ResizeRecord(0, 3));
       },
       false, "abc"},
      {"a record grown and cut to fewer bytes",
       [](PalmDatabase& db) {
         EXPECT_TRUE(db.ResizeRecord(0, 5));
         EXPECT_TRUE(db.ResizeRecord(0, 2));
       },
       true, "ab"},
      {"a record removed", [](PalmDatabase& db) { EXPECT_TRUE(db.DeleteRecord(0)); }, true, "de"},
      {"other attributes",
       [](PalmDatabase& db) {
         const uint8_t attributes = 0x40;
         EXPECT_TRUE(db.SetRecordInfo(1, &attributes, nullptr));
       },
       true, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDeviceRoot root;
    test::StandardPalmDatabase("two").WriteTo(root / "two.pdb");
    PalmOpenError error = PalmOpenError::kNone;
    std::unique_ptr<PalmDatabase> db = Open(u"\\two.pdb", kReadWrite | OpenFlag::kOpenExisting, &error);
    ASSERT_NE(db, nullptr);
    c.change(*db);
    platform::StartFilePointTrace();
    EXPECT_TRUE(db->Flush());
    EXPECT_EQ(platform::TakeFilePointTrace().empty(), !c.written);
    // Once written, the file holds it all: the next write-back has nothing
    // to do, and neither has closing.
    platform::StartFilePointTrace();
    EXPECT_TRUE(db->Flush());
    db.reset();
    EXPECT_EQ(platform::TakeFilePointTrace(), "");
    std::unique_ptr<PalmDatabase> reread = Open(u"\\two.pdb", kReadWrite | OpenFlag::kOpenExisting, &error);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(Text(*reread, 0), c.first);
    reread->DiscardChanges();
  }
}

// A write-back that need only outlive the process is renamed into place
// without a sync; one that must leave the file whole after a power cut
// syncs its data before the rename but not the folder; the next one that
// must survive power loss writes the file again though nothing changed
// since. Changes deferred are not written for themselves, but with the
// next change.
TEST(WritablePalmDatabase, WritesAreSyncedAsTheirDurabilityAsks) {
  test::TempDeviceRoot root;
  test::StandardPalmDatabase("two").WriteTo(root / "two.pdb");
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> db = Open(u"\\two.pdb", kReadWrite | OpenFlag::kOpenExisting, &error);
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(db->ResizeRecord(0, 2));
  const struct {
    Durability durability;
    std::string trace;
  } flushes[] = {
      {Durability::kProcessDeath, "write rename"},
      {Durability::kProcessDeath, ""},
      {Durability::kPowerLoss, "write sync rename sync"},
      {Durability::kPowerLoss, ""},
  };
  // Each step changes the record first.
  const struct {
    Durability durability;
    std::string trace;
  } changedFlushes[] = {
      {Durability::kWholeOnPowerLoss, "write sync rename"},
      {Durability::kPowerLoss, "write sync rename sync"},
  };
  for (const auto& flush : flushes) {
    platform::StartFilePointTrace();
    EXPECT_TRUE(db->Flush(flush.durability));
    EXPECT_EQ(platform::TakeFilePointTrace(), flush.trace);
  }
  uint32_t size = 2;
  for (const auto& flush : changedFlushes) {
    ASSERT_TRUE(db->ResizeRecord(0, ++size));
    platform::StartFilePointTrace();
    EXPECT_TRUE(db->Flush(flush.durability));
    EXPECT_EQ(platform::TakeFilePointTrace(), flush.trace);
  }
  ASSERT_TRUE(db->ResizeRecord(0, 2));
  ASSERT_TRUE(db->Flush());
  std::unique_ptr<PalmDatabase> reread = Open(u"\\two.pdb", OpenFlag::kRead | OpenFlag::kOpenExisting, &error);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(Text(*reread, 0), "ab");

  ASSERT_TRUE(db->ResizeRecord(1, 1));
  EXPECT_TRUE(db->HasChanges());
  db->DeferChanges();
  EXPECT_FALSE(db->HasChanges());
  // Deferred changes alone are still written, once only, and without
  // waiting on the disk for the folder; the file they replace holds what
  // was made before them, so their data reach the disk first.
  platform::StartFilePointTrace();
  EXPECT_TRUE(db->Flush());
  EXPECT_EQ(platform::TakeFilePointTrace(), "write sync rename");
  platform::StartFilePointTrace();
  EXPECT_TRUE(db->Flush());
  EXPECT_EQ(platform::TakeFilePointTrace(), "");
  ASSERT_TRUE(db->ResizeRecord(0, 1));
  EXPECT_TRUE(db->Flush());
  reread = Open(u"\\two.pdb", OpenFlag::kRead | OpenFlag::kOpenExisting, &error);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(Text(*reread, 0), "a");
  EXPECT_EQ(Text(*reread, 1), "d");

  // Closed after a write without a sync and no change since, it is not
  // written again to sync it.
  ASSERT_TRUE(db->ResizeRecord(0, 0));
  EXPECT_TRUE(db->Flush(Durability::kProcessDeath));
  platform::StartFilePointTrace();
  db.reset();
  EXPECT_EQ(platform::TakeFilePointTrace(), "");
}

}  // namespace
}  // namespace nubrio
