#include "core/palm/WriteBackWorker.h"

#include <gtest/gtest.h>

#include <string>

#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "platform/fs/FaultPoints.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

constexpr const char16_t* kPath = u"\\worker.pdb";
constexpr uint32_t kReadWriteAlways = OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kOpenAlways;

std::unique_ptr<WritablePalmDatabase> OpenForWriting() {
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> db = PalmDatabase::Open(kPath, kReadWriteAlways, DatabaseCreator{FourCc("XELO")},
                                                        DatabaseType{FourCc("TEMP")}, &error);
  return std::unique_ptr<WritablePalmDatabase>(static_cast<WritablePalmDatabase*>(db.release()));
}

// Record 0 holds the text.
void SetText(PalmDatabase& db, const std::string& text) {
  if (db.GetRecordCount() == 0) {
    db.ReleaseRecord(db.InsertRecord(0, 0), true);
  }
  ASSERT_TRUE(db.ResizeRecord(0, static_cast<uint32_t>(text.size())));
  RecordPtr record = db.GetRecord(0, true);
  ASSERT_TRUE(record->Write(0, text.data(), static_cast<uint32_t>(text.size())));
  db.ReleaseRecord(std::move(record), true);
}

// The text the file holds, read as any reader would (which waits for the
// worker's images of the path).
std::string TextOnDisk() {
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> db = PalmDatabase::Open(kPath, OpenFlag::kRead | OpenFlag::kOpenExisting, {}, {}, &error);
  uint32_t size = 0;
  const uint8_t* bytes = db != nullptr ? db->GetRecordData(0, &size) : nullptr;
  return bytes == nullptr ? "<none>" : std::string(reinterpret_cast<const char*>(bytes), size);
}

// A database whose file holds "old" and whose text is now "new", not yet
// written back.
std::unique_ptr<WritablePalmDatabase> OpenWithOldOnDiskAndNewInMemory() {
  std::unique_ptr<WritablePalmDatabase> db = OpenForWriting();
  if (db == nullptr) {
    return nullptr;
  }
  SetText(*db, "old");
  if (!db->WriteBack()) {
    return nullptr;
  }
  SetText(*db, "new");
  return db;
}

// Images of one path follow one another; a reader after them sees the last
// one, whichever of them the worker took.
TEST(WriteBackWorker, AReaderSeesTheLastImageGiven) {
  test::TempDeviceRoot root;
  std::unique_ptr<WritablePalmDatabase> db = OpenForWriting();
  ASSERT_NE(db, nullptr);
  for (int generation = 0; generation < 20; ++generation) {
    SetText(*db, "generation " + std::to_string(generation));
    ASSERT_TRUE(db->WriteBackInBackground());
    EXPECT_FALSE(db->HasChanges());
  }
  EXPECT_EQ(TextOnDisk(), "generation 19");
  // Nothing changed since: neither the next write-back nor the close writes.
  platform::StartFilePointTrace();
  ASSERT_TRUE(db->WriteBackInBackground());
  db.reset();
  EXPECT_TRUE(WriteBackWorker::Shared().Finish());
  EXPECT_EQ(platform::TakeFilePointTrace(), "");
}

// A write that fails on the worker's thread leaves the old file, and the
// changes count as unwritten: the next write-back, or the finish when the
// database is gone, writes them; a newer write on the caller's thread
// replaces them for good.
TEST(WriteBackWorker, AFailedImageIsWrittenAgainUnlessANewerWriteReplacedIt) {
  enum class Then { kNextWriteBack, kFinish, kNewerWriteBack };
  const struct {
    const char* what;
    Then then;
    const char* expected;
  } cases[] = {
      {"the next write-back", Then::kNextWriteBack, "new"},
      {"the finish, the database gone", Then::kFinish, "new"},
      {"a newer write-back on the caller's thread", Then::kNewerWriteBack, "newer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDeviceRoot root;
    std::unique_ptr<WritablePalmDatabase> db = OpenWithOldOnDiskAndNewInMemory();
    ASSERT_NE(db, nullptr);
    platform::FailNthFileWrite(1);
    ASSERT_TRUE(db->WriteBackInBackground());
    EXPECT_EQ(TextOnDisk(), "old");
    EXPECT_TRUE(db->HasChanges());
    switch (c.then) {
      case Then::kNextWriteBack:
        ASSERT_TRUE(db->WriteBackInBackground());
        break;
      case Then::kFinish:
        db->DiscardChanges();
        db.reset();
        break;
      case Then::kNewerWriteBack:
        SetText(*db, "newer");
        ASSERT_TRUE(db->WriteBack());
        break;
    }
    EXPECT_TRUE(WriteBackWorker::Shared().Finish());
    EXPECT_EQ(TextOnDisk(), c.expected);
    if (db != nullptr) {
      EXPECT_FALSE(db->HasChanges());
      db->DiscardChanges();
    }
  }
}

// On a disk that stays full, a database closed while its image failed
// leaves that image, or a newer one with the changes made since, to the
// worker: every finish says it failed and keeps it, and the first once room
// is made writes it.
TEST(WriteBackWorker, AnImageThatStillFailsIsKeptUntilRoomIsMade) {
  const struct {
    const char* what;
    const char* changedBeforeClose;
    const char* expected;
  } cases[] = {
      {"nothing changed since", nullptr, "new"},
      {"changed since", "newer", "newer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDeviceRoot root;
    std::unique_ptr<WritablePalmDatabase> db = OpenWithOldOnDiskAndNewInMemory();
    ASSERT_NE(db, nullptr);
    platform::FailFileWritesTo("worker.pdb");
    ASSERT_TRUE(db->WriteBackInBackground());
    WriteBackWorker::Shared().WaitUntilIdle();
    if (c.changedBeforeClose != nullptr) {
      SetText(*db, c.changedBeforeClose);
    }
    db.reset();
    EXPECT_FALSE(WriteBackWorker::Shared().Finish());
    EXPECT_FALSE(WriteBackWorker::Shared().Finish());
    platform::FailFileWritesTo("");
    EXPECT_EQ(TextOnDisk(), "old");
    EXPECT_TRUE(WriteBackWorker::Shared().Finish());
    EXPECT_EQ(TextOnDisk(), c.expected);
  }
}

}  // namespace
}  // namespace nubrio
