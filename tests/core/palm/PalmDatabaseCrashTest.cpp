// A process killed at any point of a write-back leaves the old or the new
// database on disk, never a torn one. The file layer's fault-injection seam
// ends a child process at the Nth write, sync or rename, for every N over a
// whole write-back, so no kill depends on timing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "core/palm/WriteBackWorker.h"
#include "platform/fs/FaultPoints.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

constexpr uint16_t kRecordCount = 8;
// A record this large goes out in a write of its own.
constexpr uint32_t kRecordSize = 64 * 1024;
constexpr uint64_t kFileSize = 80 + 8 * kRecordCount + uint64_t{kRecordCount} * kRecordSize;
constexpr const char16_t* kPath = u"\\crash.pdb";
constexpr uint32_t kReadWriteAlways = OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kOpenAlways;

std::unique_ptr<WritablePalmDatabase> OpenForWriting() {
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> db = WritablePalmDatabase::OpenFile(
      kPath, kReadWriteAlways, DatabaseCreator{FourCc("XELO")}, DatabaseType{FourCc("TEMP")}, &error);
  return std::unique_ptr<WritablePalmDatabase>(static_cast<WritablePalmDatabase*>(db.release()));
}

// Every record filled with one letter, the generation of the database.
void FillRecords(PalmDatabase& db, char generation) {
  for (uint16_t i = db.GetRecordCount(); i < kRecordCount; ++i) {
    db.ReleaseRecord(db.InsertRecord(i, kRecordSize), true);
  }
  for (uint16_t i = 0; i < kRecordCount; ++i) {
    RecordPtr record = db.GetRecord(i, true);
    std::fill_n(record->LockForWrite(), kRecordSize, static_cast<uint8_t>(generation));
    db.ReleaseRecord(std::move(record), true);
  }
}

// A write-back on the caller's thread, or handed to the worker's thread
// and waited for.
bool WriteBack(WritablePalmDatabase& db, bool background) {
  return background ? db.WriteBackInBackground() && WriteBackWorker::Shared().Finish() : db.WriteBack();
}

// Writes the database back once, as the given generation.
bool WriteGeneration(char generation, bool background) {
  std::unique_ptr<WritablePalmDatabase> db = OpenForWriting();
  if (db == nullptr) {
    return false;
  }
  FillRecords(*db, generation);
  bool written = WriteBack(*db, background);
  db->DiscardChanges();
  return written;
}

// The child: writes generation 'b' over 'a' and is killed at the given
// point of the write-back (none when past its end).
[[noreturn]] void WriteBackKilledAt(unsigned point, bool background) {
  std::unique_ptr<WritablePalmDatabase> db = OpenForWriting();
  if (db == nullptr || db->GetRecordCount() != kRecordCount) {
    _exit(2);
  }
  FillRecords(*db, 'b');
  platform::KillAtFilePoint(point);
  _exit(WriteBack(*db, background) ? 0 : 3);
}

// The generation of a whole database on disk, or 0 when the file is not
// one complete database of one generation.
char GenerationOnDisk() {
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> db = PalmDatabase::Open(kPath, 41, {}, {}, &error);
  if (db == nullptr || db->GetRecordCount() != kRecordCount) {
    return 0;
  }
  char generation = 0;
  for (uint16_t i = 0; i < kRecordCount; ++i) {
    uint32_t size = 0;
    const uint8_t* bytes = db->GetRecordData(i, &size);
    if (bytes == nullptr || size != kRecordSize) {
      return 0;
    }
    generation = i == 0 ? static_cast<char>(bytes[0]) : generation;
    if (std::any_of(bytes, bytes + size, [&](uint8_t byte) { return byte != generation; })) {
      return 0;
    }
  }
  return generation;
}

int CountSiblings(const std::filesystem::path& folder) {
  int siblings = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    siblings += entry.path().filename().string().starts_with("~pdcrash.pdb~") ? 1 : 0;
  }
  return siblings;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) {
    words.push_back(word);
  }
  return words;
}

TEST(PalmDatabaseCrash, KilledWriteBackLeavesTheOldOrTheNewDatabase) {
  const struct {
    bool background;
    // The points of one write-back. On the caller's thread: the header
    // with the entries, each record, the sync of the data, the rename over
    // the old file and the sync of its folder. On the worker's thread the
    // image is made in memory first and goes out in one write.
    std::string points;
  } cases[] = {
      {false, "write" + [] {
         std::string records;
         for (int i = 0; i < kRecordCount; ++i) {
           records += " write";
         }
         return records;
       }() + " sync rename sync"},
      {true, "write sync rename sync"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.background ? "on the worker's thread" : "on the caller's thread");
    test::TempDeviceRoot root;
    platform::StartFilePointTrace();
    ASSERT_TRUE(WriteGeneration('a', c.background));
    std::vector<std::string> points = Words(platform::TakeFilePointTrace());
    ASSERT_EQ(points, Words(c.points));
    const auto renameAt =
        static_cast<unsigned>(std::find(points.begin(), points.end(), "rename") - points.begin()) + 1;

    for (unsigned point = 1; point <= points.size() + 1; ++point) {
      bool killed = point <= points.size();
      SCOPED_TRACE(killed ? "killed at point " + std::to_string(point) + ", " + points[point - 1]
                          : "not killed");
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        WriteBackKilledAt(point, c.background);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      if (killed) {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      }
      EXPECT_EQ(std::filesystem::file_size(root / "crash.pdb"), kFileSize);
      // Up to the rename the old database stands; from then on the new one.
      char generation = GenerationOnDisk();
      EXPECT_EQ(generation, point <= renameAt ? 'a' : 'b');
      // A write-back killed before its rename leaves its sibling, which the
      // next writable open of the database removes.
      EXPECT_EQ(CountSiblings(root.Path()), point <= renameAt ? 1 : 0);
      ASSERT_TRUE(WriteGeneration('a', c.background));
      EXPECT_EQ(CountSiblings(root.Path()), 0);
    }
  }
}

}  // namespace
}  // namespace nubrio
