// A process killed in the middle of a write-back leaves the old or the new
// database on disk, never a torn one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

constexpr uint16_t kRecordCount = 64;
constexpr uint32_t kRecordSize = 64 * 1024;
constexpr uint64_t kFileSize = 80 + 8 * kRecordCount + uint64_t{kRecordCount} * kRecordSize;
constexpr const char16_t* kPath = u"\\crash.pdb";

// Fills every record with one letter, the generation of the database.
void FillRecords(PalmDatabase& db, char generation) {
  for (uint16_t i = 0; i < kRecordCount; ++i) {
    RecordPtr record = db.GetRecord(i, true);
    std::fill_n(record->LockForWrite(), kRecordSize, static_cast<uint8_t>(generation));
    db.ReleaseRecord(std::move(record), true);
  }
}

bool WriteFirstGeneration() {
  std::unique_ptr<WritablePalmDatabase> db = WritablePalmDatabase::CreateNew(
      kPath, OpenFlag::kCreateAlways, DatabaseType{FourCc("TEMP")}, DatabaseCreator{FourCc("XELO")});
  for (uint16_t i = 0; i < kRecordCount; ++i) {
    db->ReleaseRecord(db->InsertRecord(i, kRecordSize), true);
  }
  FillRecords(*db, 'a');
  return db->WriteBack();
}

// The child: writes the database back again and again, each time with the
// next generation, until it is killed.
[[noreturn]] void WriteBackForever() {
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> db =
      PalmDatabase::Open(kPath, OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kOpenExisting, {}, {}, &error);
  if (db == nullptr || db->GetRecordCount() != kRecordCount) {
    _exit(2);
  }
  for (char generation = 'b';; generation = generation == 'z' ? 'a' : static_cast<char>(generation + 1)) {
    FillRecords(*db, generation);
    if (!db->Flush()) {
      _exit(3);
    }
  }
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

// Removes the siblings that killed write-backs left behind; how many.
int RemoveLeftSiblings(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> siblings;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().filename().string().starts_with("~pd")) {
      siblings.push_back(entry.path());
    }
  }
  for (const std::filesystem::path& sibling : siblings) {
    std::filesystem::remove(sibling);
  }
  return static_cast<int>(siblings.size());
}

TEST(PalmDatabaseCrash, KilledWriteBackLeavesTheOldOrTheNewDatabase) {
  test::TempDeviceRoot root;
  ASSERT_TRUE(WriteFirstGeneration());
  std::mt19937 random(20240607);
  std::uniform_int_distribution<int> delayMicroseconds(0, 60000);
  int killedWhileWriting = 0;
  std::set<char> generationsSeen;
  for (int trial = 0; trial < 24; ++trial) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      WriteBackForever();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
    EXPECT_EQ(std::filesystem::file_size(root / "crash.pdb"), kFileSize) << "trial " << trial;
    char generation = GenerationOnDisk();
    ASSERT_NE(generation, 0) << "torn database after trial " << trial;
    generationsSeen.insert(generation);
    killedWhileWriting += RemoveLeftSiblings(root.Path()) > 0 ? 1 : 0;
  }
  // The kills did land in the middle of write-backs, and some write-backs
  // were complete before them.
  EXPECT_GT(killedWhileWriting, 0);
  EXPECT_GT(generationsSeen.size(), 1u);
}

}  // namespace
}  // namespace nubrio
