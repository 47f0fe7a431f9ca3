/*
 * Checks the calls that create, remove, move, copy and name files and folders, and those that read
 * their attributes and times. Each test that touches files first makes a TempDeviceRoot, so that a
 * device path such as "\a.txt" lands in a throwaway host folder. The tests then act through the
 * device calls and look at the result through std::filesystem, or the other way round. The last
 * test also uses the file layer's trace and failure hooks to see the order of steps and what a
 * failed write leaves behind.
 */
#include <gtest/gtest.h>

#include "platform/fs/DevicePath.h"
#include "platform/fs/DirectoryApi.h"
#include "platform/fs/FileInfo.h"
#include "platform/time/FileTime.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio::platform {
namespace {

namespace fs = std::filesystem;

TEST(DirectoryApi, CreateAndRemoveFolders) {
  test::TempDeviceRoot root;
  EXPECT_TRUE(CreateDirectoryW(u"\\eBooks", nullptr));
  // Names are matched without regard to case, so this is the folder just made, not a second one
  // beside it.
  EXPECT_FALSE(CreateDirectoryW(u"\\EBOOKS", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryW(u"\\missing\\child", nullptr));
  EXPECT_EQ(GetFileAttributesW(u"\\ebooks"), FILE_ATTRIBUTE_DIRECTORY);
  test::WriteFileText(root / "eBooks" / "a.txt", "a");
  EXPECT_FALSE(RemoveDirectoryW(u"\\eBooks"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  fs::remove(root / "eBooks" / "a.txt");
  EXPECT_TRUE(RemoveDirectoryW(u"\\eBooks"));
  // The device root itself is refused, though it is empty at this point.
  EXPECT_FALSE(RemoveDirectoryW(u"\\"));
  EXPECT_EQ(GetFileAttributesW(u"\\eBooks"), INVALID_FILE_ATTRIBUTES);
}

TEST(DirectoryApi, MoveRefusesAnExistingTargetAndMoveExReplaces) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "a.txt", "new");
  test::WriteFileText(root / "b.txt", "old");
  EXPECT_FALSE(MoveFileW(u"\\a.txt", u"\\b.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(test::ReadFileBytes(root / "b.txt"), test::Bytes("old"));
  EXPECT_TRUE(MoveFileExW(u"\\a.txt", u"\\b.txt", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(test::ReadFileBytes(root / "b.txt"), test::Bytes("new"));
  EXPECT_FALSE(fs::exists(root / "a.txt"));
  // The source is found in another case. After this move no spelling of b.txt is left, so the next
  // move fails for want of a source.
  EXPECT_TRUE(MoveFileW(u"\\B.TXT", u"\\c.txt"));
  EXPECT_FALSE(MoveFileW(u"\\b.txt", u"\\d.txt"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(DirectoryApi, CopyOverwritesOnlyWhenAllowed) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "a.txt", "one");
  test::WriteFileText(root / "b.txt", "two");
  EXPECT_FALSE(CopyFileW(u"\\a.txt", u"\\b.txt", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_TRUE(CopyFileW(u"\\a.txt", u"\\b.txt", FALSE));
  EXPECT_EQ(test::ReadFileBytes(root / "b.txt"), test::Bytes("one"));
  EXPECT_FALSE(CopyFileW(u"\\none.txt", u"\\c.txt", FALSE));
  // Only a.txt and b.txt remain: the copy from a missing source has left neither a target nor a
  // temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(root.Path()), fs::directory_iterator()), 2);
}

TEST(DirectoryApi, TempPathAndUniqueTempFiles) {
  test::TempDeviceRoot root;
  WCHAR small[4];
  // When the buffer is too small the result is the size needed with the terminator, 7 for
  // "\Temp\". On success it is the length without it, 6.
  EXPECT_EQ(GetTempPathW(4, small), 7u);
  WCHAR folder[MAX_PATH];
  ASSERT_EQ(GetTempPathW(MAX_PATH, folder), 6u);
  EXPECT_EQ(std::u16string(folder), u"\\Temp\\");
  EXPECT_TRUE(fs::is_directory(root / "Temp"));

  WCHAR first[MAX_PATH];
  WCHAR second[MAX_PATH];
  // Only three characters of the prefix are used, so "vrtX" and "vrt" compete for the same names.
  // With the number 0 the call picks a free name and creates the file, which is why the second
  // name must differ.
  UINT a = GetTempFileNameW(folder, u"vrtX", 0, first);
  UINT b = GetTempFileNameW(folder, u"vrt", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(std::u16string(first), std::u16string(second));
  EXPECT_TRUE(std::u16string(first).starts_with(u"\\Temp\\vrt"));
  EXPECT_TRUE(std::u16string(first).ends_with(u".tmp"));
  EXPECT_EQ(std::u16string(first).size(), 6u + 3u + 4u + 4u);
  EXPECT_NE(GetFileAttributesW(first), INVALID_FILE_ATTRIBUTES);

  // A given number is used as it is, written as four hex digits and returned. The folder has no
  // trailing backslash here, so the call adds one.
  EXPECT_EQ(GetTempFileNameW(u"\\Temp", u"abc", 0x1F, first), 0x1Fu);
  EXPECT_EQ(std::u16string(first), u"\\Temp\\abc001F.tmp");
}

TEST(DirectoryApi, ModuleFileNameLiesInTheProgramFolder) {
  WCHAR name[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, name, MAX_PATH);
  ASSERT_GT(length, 0u);
  EXPECT_TRUE(std::u16string(name, length).starts_with(u"\\Program Files\\Nubrio Reader\\"));
  WCHAR tiny[5];
  // A name that does not fit is cut to four characters and a terminator. The result is then the
  // buffer size, so the last error is needed to tell it from a real length.
  EXPECT_EQ(GetModuleFileNameW(nullptr, tiny, 5), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(tiny[4], 0);
}

TEST(FileInfo, AttributesAndTimes) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "f.txt", "abc");
  test::WriteFileText(root / ".hidden", "");
  EXPECT_EQ(GetFileAttributesW(u"\\f.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesW(u"\\.hidden"), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(SetFileAttributesW(u"\\f.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(u"\\f.txt"), FILE_ATTRIBUTE_READONLY);
  // FILE_ATTRIBUTE_NORMAL clears the read-only mark again.
  EXPECT_TRUE(SetFileAttributesW(u"\\f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"\\f.txt"), FILE_ATTRIBUTE_NORMAL);

  fs::last_write_time(root / "f.txt", fs::file_time_type::clock::from_sys(
                                          std::chrono::sys_seconds{std::chrono::seconds{1'000'000'000}}));
  HANDLE file = CreateFileW(u"\\f.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  FILETIME creation;
  FILETIME written;
  ASSERT_TRUE(GetFileTime(file, &creation, nullptr, &written));
  CloseHandle(file);
  // FILETIME counts 100-nanosecond ticks from 1601, so the Unix seconds are multiplied by ten
  // million and added to the ticks between 1601 and 1970.
  EXPECT_EQ(FileTimeToTicks(written), 116444736000000000u + 1'000'000'000ull * 10'000'000u);
  EXPECT_NE(FileTimeToTicks(creation), 0u);
}

// Copies and durable moves pass the seam's points in the order they act,
// and a write the seam fails leaves no torn target.
TEST(DirectoryApi, CopiesAndMovesPassTheFaultPoints) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "a.txt", "abc");
  StartFilePointTrace();
  EXPECT_TRUE(CopyFileW(u"\\a.txt", u"\\b.txt", FALSE));
  EXPECT_TRUE(MoveFileExW(u"\\b.txt", u"\\c.txt", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_TRUE(MoveFileW(u"\\c.txt", u"\\d.txt"));
  // The copy gives "write sync rename", so its data is flushed before it gets its final name. The
  // write-through move gives "rename sync", and the plain move only "rename".
  EXPECT_EQ(TakeFilePointTrace(), "write sync rename rename sync rename");

  test::WriteFileText(root / "e.txt", "xyz");
  FailNthFileWrite(1);
  EXPECT_FALSE(CopyFileW(u"\\e.txt", u"\\d.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(test::ReadFileBytes(root / "d.txt"), test::Bytes("abc"));
  // The three are a.txt, d.txt and e.txt, so the failed copy has cleaned up whatever it had begun
  // to write.
  EXPECT_EQ(std::distance(fs::directory_iterator(root.Path()), {}), 3);
}

}  // namespace
}  // namespace nubrio::platform
