// A process killed while it saves a database leaves the old file or the
// new one, whole. A child saves the next generation of a database of
// 100 000 rows and the file layer's fault-injection seam kills it at one
// write, sync or rename of the save, for every one of them in turn, so no
// kill depends on timing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "database/engine/Database.h"
#include "platform/fs/FaultPoints.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

constexpr uint32_t kRows = 100000;
constexpr const char16_t* kPath = u"\\crash.ebase";

std::u16string GenerationText(int64_t generation) {
  std::u16string text = u"gen ";
  text += static_cast<char16_t>(u'a' + generation % 26);
  return text;
}

// Every row holds the generation in its number and in its text.
void WriteGeneration(DatabaseTable& table, uint32_t generation) {
  const std::u16string text = GenerationText(generation);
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

// The generation of a whole database on disk; -1 when it does not load or
// its rows disagree.
int64_t GenerationOnDisk() {
  Database* database = OpenDatabaseFile(kPath);
  if (database == nullptr) {
    return -1;
  }
  const DatabaseTable& table = *database->GetTable(0);
  int64_t generation = table.LiveRowCount() == kRows ? table.GetNumber(0, 1) : -1;
  const std::u16string text = GenerationText(generation);
  for (uint32_t row = 0; row < kRows && generation >= 0; ++row) {
    if (table.GetNumber(row, 1) != generation || table.GetString(row, 0).View() != text ||
        table.GetString(row, 2).View() != (row % 3 == 0 ? u"three" : u"other")) {
      generation = -1;
    }
  }
  database->Release();
  return generation;
}

// Saves the generation after the one on disk; killed at the given point
// of the save (none when past its end).
[[noreturn]] void SaveNextGenerationKilledAt(unsigned point) {
  Database* database = OpenDatabaseFile(kPath);
  if (database == nullptr) {
    _exit(2);
  }
  DatabaseTable& table = *database->GetTable(0);
  WriteGeneration(table, table.GetNumber(0, 1) + 1);
  platform::KillAtFilePoint(point);
  _exit(database->Save() == 0 ? 0 : 3);
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) {
    words.push_back(word);
  }
  return words;
}

// The points one save passes, traced in a child that saves and ends.
std::vector<std::string> PointsOfASave() {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    Database* database = OpenDatabaseFile(kPath);
    platform::StartFilePointTrace();
    const bool saved = database != nullptr && database->Save() == 0;
    const std::string trace = platform::TakeFilePointTrace();
    _exit(saved && write(ends[1], trace.data(), trace.size()) == static_cast<ssize_t>(trace.size()) ? 0 : 2);
  }
  close(ends[1]);
  std::string trace;
  char buffer[256];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) {
    trace.append(buffer, static_cast<size_t>(n));
  }
  close(ends[0]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return Words(trace);
}

TEST(DatabaseCrash, ASaveKilledAtAnyPointLeavesTheOldOrTheNewFile) {
  test::TempDeviceRoot root;
  ASSERT_TRUE(SaveFirstGeneration());
  const std::vector<std::string> points = PointsOfASave();
  ASSERT_GE(points.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(points.end() - 3, points.end()),
            (std::vector<std::string>{"sync", "rename", "sync"}));
  const auto renameAt = static_cast<unsigned>(std::find(points.begin(), points.end(), "rename") - points.begin()) + 1;

  int64_t generation = GenerationOnDisk();
  ASSERT_GE(generation, 0);
  for (unsigned point = 1; point <= points.size() + 1; ++point) {
    const bool killed = point <= points.size();
    SCOPED_TRACE(killed ? "killed at point " + std::to_string(point) + ", " + points[point - 1] : "not killed");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SaveNextGenerationKilledAt(point);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (killed) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // Up to the rename the old file stands; from then on the new one.
    const int64_t expected = point <= renameAt ? generation : generation + 1;
    ASSERT_EQ(GenerationOnDisk(), expected);
    generation = expected;
  }
}

}  // namespace
}  // namespace nubrio
