#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "tests/fixtures/gen/SideFileFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

namespace fs = std::filesystem;

// The commands that read a file argument whole, with F for the file and O
// for a file they would write.
const std::vector<std::vector<std::string>> kReadingCommands = {
    {"script", "run", "F"}, {"script", "load", "F"}, {"picture", "F"},
    {"page", "F"},          {"write-book", "O", "F"}, {"mkdict", "O", "F"},
    {"resample", "22050:1", "44100:1", "--file", "F"},
};

std::vector<std::string> Fill(const std::vector<std::string>& words, const std::string& file, const std::string& out) {
  std::vector<std::string> filled = words;
  for (std::string& word : filled) {
    word = word == "F" ? file : word == "O" ? out : word;
  }
  return filled;
}

// A folder, a device, a pipe and a file over the limit are refused before
// anything is read: one line naming the argument and why, exit 1, nothing
// written, and no exception out of the tool.
TEST(HostileArguments, WhatIsNoRegularFileOrIsTooLargeIsRefusedInOneLine) {
  test::TempDir dir;
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  {
    // Sparse: larger than any command's limit, nothing on the disk.
    fs::path big = dir / "big";
    test::WriteFileText(big, "");
    fs::resize_file(big, std::uint64_t{3} << 30);
  }
  struct Kind {
    std::string file;
    std::string why;
  };
  const Kind kinds[] = {
      {(dir / "folder").string(), "Is a directory"},
      {"/dev/zero", "not a regular file"},
      {(dir / "pipe").string(), "not a regular file"},
      {(dir / "missing").string(), "No such file or directory"},
      {(dir / "big").string(), "3221225472 bytes, more than the "},
  };
  const std::string out = (dir / "out.pdb").string();
  for (const Kind& kind : kinds) {
    for (const std::vector<std::string>& command : kReadingCommands) {
      const std::vector<std::string> words = Fill(command, kind.file, out);
      SCOPED_TRACE(words[0] + " " + words[1] + " " + kind.file);
      const ToolResult result = RunTool(words);
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
      EXPECT_TRUE(result.err.starts_with("nubrio-tool: " + kind.file + ": " + kind.why)) << result.err;
      EXPECT_FALSE(fs::exists(out));
    }
  }
  // The refusal names the limit.
  EXPECT_NE(RunTool({"script", "run", (dir / "big").string()}).err.find("the 16777216 this command reads"),
            std::string::npos);
}

// Every file of a folder with its size and bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      files[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      files[name] = "folder";
    } else {
      const std::vector<uint8_t> bytes = test::ReadFileBytes(entry.path());
      files[name] = std::string(bytes.begin(), bytes.end());
    }
  }
  return files;
}

// The commands that only show a file open it read-only: over a folder of
// junk they report what they find and leave every file as it was, set
// nothing aside and make nothing.
TEST(HostileArguments, ShowingCommandsLeaveAFolderOfJunkAsItWas) {
  test::TempDir dir;
  const fs::path junk = dir / "junk";
  fs::create_directory(junk);
  fs::create_directory(junk / "folder.vrp");
  fs::create_symlink("/dev/zero", junk / "zero.vrp");
  test::WriteFileText(junk / "text.vrp", "plain text, no database\n");
  test::WriteFileText(junk / "empty.vrp", "");
  test::WriteFileBytes(junk / "damaged.vrp", test::StandardSideFile("no-database"));
  test::WriteFileBytes(junk / "other.vrp", test::StandardSideFile("wrong-type"));
  test::WriteFileBytes(junk / "older.vrp", test::StandardSideFile("old-header"));
  test::WriteFileBytes(junk / "config.vrp", test::StandardSideFile("config-256"));
  test::WriteFileBytes(junk / "repeated.vrp",
                       test::ReadFileBytes(fs::path(NUBRIO_SOURCE_DIR) /
                                           "fuzz/corpus/annotation_file/repeated-record-id.vrp"));
  const std::map<std::string, std::string> before = Snapshot(junk);
  struct Case {
    std::vector<std::string> words;
    int exitCode;
  };
  const std::string at = junk.string() + "/";
  const Case cases[] = {
      {{"config", "dump", at + "folder.vrp"}, 1},       {{"config", "dump", at + "zero.vrp"}, 1},
      {{"config", "dump", at + "text.vrp"}, 1},         {{"config", "dump", at + "empty.vrp"}, 1},
      {{"config", "dump", at + "older.vrp"}, 1},        {{"config", "dump", at + "config.vrp"}, 0},
      {{"config", "dump", at + "missing.vrp"}, 1},      {{"annotations", "list", at + "folder.pdb"}, 1},
      {{"annotations", "list", at + "zero.pdb"}, 1},    {{"annotations", "list", at + "text.pdb"}, 1},
      {{"annotations", "list", at + "empty.pdb"}, 1},   {{"annotations", "list", at + "damaged.pdb"}, 1},
      {{"annotations", "list", at + "other.pdb"}, 1},   {{"annotations", "list", at + "older.pdb"}, 0},
      {{"annotations", "sketch", at + "older.pdb"}, 0}, {{"annotations", "list", at + "repeated.pdb"}, 0},
      {{"annotations", "list", at + "nothing.pdb"}, 1}, {{"annotations", "list", at + "folder.vrp"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1] + " " + c.words[2]);
    const ToolResult result = RunTool(c.words);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.exitCode != 0) {
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    EXPECT_EQ(Snapshot(junk), before);
  }
  // An older configuration is shown as it is: the fields its header does
  // not hold read "?".
  const std::string dump = RunTool({"config", "dump", at + "config.vrp"}).out;
  EXPECT_NE(dump.find("\n256=?\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("category=\"Fiction\"\ncategory=\"Travel\"\n"), std::string::npos) << dump;
}

// "--root DIR" names the device root after the command's name as before it.
TEST(HostileArguments, TheRootMayFollowTheCommandName) {
  test::TempDir dir;
  const fs::path root = dir / "R";
  fs::create_directories(root / "books");
  test::WriteFileText(root / "books" / "a.txt", "Some text to read.\n");
  const std::string r = root.string();
  const std::vector<std::vector<std::string>> commands = {
      {"library", "list"},
      {"history", "list"},
      {"text", "\\books\\a.txt"},
      {"loadtext", "\\books\\a.txt"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0]);
    std::vector<std::string> before = {"--root", r};
    before.insert(before.end(), command.begin(), command.end());
    std::vector<std::string> after = {command[0], "--root", r};
    after.insert(after.end(), command.begin() + 1, command.end());
    std::vector<std::string> joined = command;
    joined.push_back("--root=" + r);
    // Once first: the library writes its cache and lists from it after.
    (void)RunTool(before);
    const ToolResult first = RunTool(before);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    for (const std::vector<std::string>& other : {after, joined}) {
      const ToolResult result = RunTool(other);
      EXPECT_EQ(result.exitCode, first.exitCode) << result.err;
      EXPECT_EQ(result.out, first.out);
    }
  }
  EXPECT_EQ(RunTool({"library", "list", "--root"}).exitCode, 2);
  EXPECT_EQ(RunTool({"library", "list", "--root", (dir / "none").string()}).exitCode, 2);
}

// Keys are named as in events files: modifiers before the name, any case.
TEST(HostileArguments, KeyRecordsTakeTheModifiersOfEventsFiles) {
  const auto record = [](const std::string& name) { return RunTool({"keyrec", "key", name}); };
  const std::string home = record("Home").out;
  const std::string shiftHome = record("shift+Home").out;
  EXPECT_NE(shiftHome, home);
  struct Case {
    std::string name;
    std::string sameAs;
  };
  const Case cases[] = {
      {"SHIFT+home", "shift+Home"},
      {"alt+Home", "Home"},
      {"ctrl+shift+Home", "shift+ctrl+Home"},
      {"shift+Tab", "shift+tab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult result = record(c.name);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, record(c.sameAs).out);
  }
  EXPECT_NE(record("shift+Tab").out, record("Tab").out);
  EXPECT_NE(record("ctrl+Left").out, record("Left").out);
  for (const char* unknown : {"shift+", "shift+Nope", "hyper+Home"}) {
    EXPECT_EQ(record(unknown).exitCode, 2) << unknown;
  }
}

}  // namespace
}  // namespace nubrio::tool
