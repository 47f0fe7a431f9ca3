// A process killed while it saves a database leaves the old file or the
// new one, whole. The child saves a database of 100 000 rows again and
// again, a generation at a time, and reports each finished save through a
// pipe; the parent kills it once it has read a report, so the kill lands
// in the save that follows, without any timing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "database/engine/Database.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

constexpr uint32_t kRows = 100000;
constexpr int kTrials = 5;
constexpr const char16_t* kPath = u"\\crash.ebase";

// Every row holds the generation in its number and in its text.
void WriteGeneration(DatabaseTable& table, uint32_t generation) {
  const std::u16string text = u"gen " + std::u16string(1, static_cast<char16_t>(u'a' + generation % 26));
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    (void)table.SetNumber(row, 1, generation);
    (void)table.SetString(row, 0, text);
  }
}

bool SaveFirstGeneration() {
  RefPtr<Database> database;
  database.Adopt(new Database);
  database->SetPath(kPath);
  if (database->CreateTable(StringSlice(u"t")) != 0) {
    return false;
  }
  DatabaseTable& table = *database->GetTable(0);
  if (table.AddField(StringSlice(u"s"), 0) != 0 || table.AddField(StringSlice(u"n"), 2) != 1 ||
      table.AddField(StringSlice(u"p"), 6) != 2) {
    return false;
  }
  for (uint32_t i = 0; i < kRows; ++i) {
    const uint32_t row = table.AddNew();
    if (row == TableAccess::kNoRow || !table.SetString(row, 2, i % 3 == 0 ? u"three" : u"other")) {
      return false;
    }
  }
  WriteGeneration(table, 0);
  return database->Save() == 0;
}

[[noreturn]] void SaveForever(int reports) {
  Database* database = OpenDatabaseFile(kPath);
  if (database == nullptr) {
    _exit(2);
  }
  for (uint32_t generation = 1;; ++generation) {
    WriteGeneration(*database->GetTable(0), generation);
    if (database->Save() != 0) {
      _exit(3);
    }
    if (write(reports, &generation, sizeof generation) != sizeof generation) {
      _exit(4);
    }
  }
}

// The generation of a whole database on disk; -1 when it does not load or
// its rows disagree.
int64_t GenerationOnDisk() {
  Database* database = OpenDatabaseFile(kPath);
  if (database == nullptr) {
    return -1;
  }
  const DatabaseTable& table = *database->GetTable(0);
  int64_t generation = table.LiveRowCount() == kRows ? table.GetNumber(0, 1) : -1;
  const std::u16string text = u"gen " + std::u16string(1, static_cast<char16_t>(u'a' + generation % 26));
  for (uint32_t row = 0; row < kRows && generation >= 0; ++row) {
    if (table.GetNumber(row, 1) != generation || table.GetString(row, 0).View() != text ||
        table.GetString(row, 2).View() != (row % 3 == 0 ? u"three" : u"other")) {
      generation = -1;
    }
  }
  database->Release();
  return generation;
}

void RemoveLeftSiblings(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> siblings;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("~pd")) {
      siblings.push_back(entry.path());
    }
  }
  for (const std::filesystem::path& sibling : siblings) {
    std::filesystem::remove(sibling);
  }
}

TEST(DatabaseCrash, AKilledSaveLeavesTheOldOrTheNewFile) {
  test::TempDeviceRoot root;
  ASSERT_TRUE(SaveFirstGeneration());
  int64_t newest = 0;
  for (int trial = 1; trial <= kTrials; ++trial) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      SaveForever(pipeEnds[1]);
    }
    close(pipeEnds[1]);
    // Killed in its first, second or third save.
    uint32_t reported = 0;
    for (int report = 0; report < (trial - 1) % 3; ++report) {
      ASSERT_EQ(read(pipeEnds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
    }
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
    const int64_t generation = GenerationOnDisk();
    ASSERT_GE(generation, 0) << "a torn database after trial " << trial;
    EXPECT_GE(generation, reported);
    newest = std::max(newest, generation);
    RemoveLeftSiblings(root.Path());
  }
  EXPECT_GT(newest, 0) << "some saves were whole before their kill";
}

}  // namespace
}  // namespace nubrio
