#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "core/palm/WriteBackSibling.h"
#include "core/palm/WriteBackWorker.h"
#include "platform/fs/FileApi.h"
#include "tests/fixtures/gen/PalmDatabaseFixture.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

constexpr uint32_t kReadWrite = OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kOpenExisting;

std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Siblings that killed write-backs of "keep.pdb" left go at its next
// writable open, and, as the file is shared with other writers, at its next
// write-back; the siblings of other databases, files that only look like
// siblings, and a sibling a live write-back holds stay.
TEST(WriteBackSibling, StaleSiblingsOfTheirOwnDatabaseGo) {
  test::TempDeviceRoot root;
  test::StandardPalmDatabase("two").WriteTo(root / "keep.pdb");
  test::StandardPalmDatabase("two").WriteTo(root / "keep.pdb2");
  const std::set<std::string> others = {
      "~pdkeep.pdb2~0001.tmp",  // keep.pdb2's
      "~pdkeep.pdb~00001.tmp",  // not a sibling's form
      "~pdkeep.pdb~00G1.tmp",   // nor is this
      "~pdkeep.pdb~0001.tmp.bak",
      "~pd1234.tmp",  // a plain temporary name: whose is unknown
  };
  for (const std::string& name : others) {
    test::WriteFileText(root / name, "x");
  }
  test::WriteFileText(root / "~pdkeep.pdb~0001.tmp", "stale");
  test::WriteFileText(root / "~pdkeep.pdb~ABCD.tmp", "");
  test::WriteFileText(root / "~pdKEEP.PDB~0004.tmp", "");  // device names ignore case
  test::WriteFileText(root / "~pdkeep.pdb~0002.tmp", "live");
  platform::HANDLE live = platform::CreateFileW(u"\\~pdkeep.pdb~0002.tmp", platform::GENERIC_READ, 0, nullptr,
                                                platform::OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(live, platform::INVALID_HANDLE_VALUE);
  ASSERT_TRUE(platform::LockFileEx(live, platform::LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, nullptr));

  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> db =
      PalmDatabase::Open(u"\\keep.pdb", kReadWrite | OpenFlag::kSharedFile, {}, {}, &error);
  ASSERT_NE(db, nullptr);
  std::set<std::string> expected = others;
  expected.insert({"keep.pdb", "keep.pdb2", "~pdkeep.pdb~0002.tmp"});
  EXPECT_EQ(Names(root.Path()), expected);

  test::WriteFileText(root / "~pdkeep.pdb~0003.tmp", "stale again");
  EXPECT_TRUE(db->Flush());
  db->DiscardChanges();
  EXPECT_EQ(Names(root.Path()), expected);
  platform::CloseHandle(live);
}

// A read-only open changes nothing on disk.
TEST(WriteBackSibling, ReadOnlyOpensLeaveSiblings) {
  test::TempDeviceRoot root;
  test::StandardPalmDatabase("two").WriteTo(root / "keep.pdb");
  test::WriteFileText(root / "~pdkeep.pdb~0001.tmp", "stale");
  PalmOpenError error = PalmOpenError::kNone;
  EXPECT_NE(PalmDatabase::Open(u"\\keep.pdb", 41, {}, {}, &error), nullptr);
  EXPECT_TRUE(std::filesystem::exists(root / "~pdkeep.pdb~0001.tmp"));
}

TEST(WriteBackSibling, ReplacesTheDatabaseOrLeavesNothing) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "db.pdb", "old");
  {
    WriteBackSibling sibling;
    ASSERT_TRUE(sibling.Create(u"\\db.pdb"));
    EXPECT_EQ(sibling.File().Write("new", 3), 3u);
    std::set<std::string> names = Names(root.Path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names.rbegin()->starts_with("~pddb.pdb~")) << *names.rbegin();
    // Nobody takes a sibling in use for a stale one.
    WriteBackSibling::RemoveStale(u"\\db.pdb");
    EXPECT_EQ(Names(root.Path()).size(), 2u);
    ASSERT_TRUE(sibling.ReplaceDatabase());
  }
  EXPECT_EQ(test::ReadFileBytes(root / "db.pdb"), test::Bytes("new"));
  {
    WriteBackSibling abandoned;
    ASSERT_TRUE(abandoned.Create(u"\\db.pdb"));
  }
  EXPECT_EQ(Names(root.Path()), std::set<std::string>{"db.pdb"});
}

unsigned ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0xFFFF;
}

// A saved database keeps the permission bits of the file it replaces,
// whether it is written on the caller's thread or on the worker's; a new
// one is its owner's alone, whatever the process's umask would allow.
TEST(WriteBackSibling, TheWrittenFileKeepsTheModeOfTheOneItReplaces) {
  const mode_t umaskWas = ::umask(022);
  for (bool background : {false, true}) {
    for (unsigned mode : {0600u, 0640u, 0604u, 0666u}) {
      SCOPED_TRACE(testing::Message() << (background ? "worker " : "caller ") << std::oct << mode);
      test::TempDeviceRoot root;
      test::StandardPalmDatabase("two").WriteTo(root / "side.pdb");
      std::filesystem::permissions(root / "side.pdb", static_cast<std::filesystem::perms>(mode));
      PalmOpenError error = PalmOpenError::kNone;
      std::unique_ptr<PalmDatabase> db = PalmDatabase::Open(u"\\side.pdb", kReadWrite, {}, {}, &error);
      ASSERT_NE(db, nullptr);
      db->ReleaseRecord(db->InsertRecord(0, 2), true);
      ASSERT_TRUE(background ? db->WriteBackInBackground() && WriteBackWorker::Shared().Finish() : db->Flush());
      db.reset();
      EXPECT_EQ(ModeOf(root / "side.pdb"), mode);
    }
  }
  test::TempDeviceRoot root;
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> db = PalmDatabase::Open(
      u"\\new.pdb", OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kCreateNew, {}, {}, &error);
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(db->Flush());
  db.reset();
  EXPECT_EQ(ModeOf(root / "new.pdb"), 0600u);
  ::umask(umaskWas);
}

}  // namespace
}  // namespace nubrio
