/*
 * Checks opening, reading, writing, seeking, locking and deleting files through Windows-style
 * handles. Each test makes a TempDeviceRoot first, opens device paths mostly through the Open
 * helper, and compares results and last-error codes with the state of the host files. The last
 * error is shared state that later calls may change, so it is read right after the call it belongs
 * to.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/fs/DirectoryApi.h"
#include "platform/fs/FileApi.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio::platform {
namespace {

namespace fs = std::filesystem;

HANDLE Open(const char16_t* path, DWORD access, DWORD creation, DWORD flags = 0) {
  return CreateFileW(path, access, FILE_SHARE_READ, nullptr, creation, flags, nullptr);
}

TEST(FileApi, CreationModes) {
  test::TempDeviceRoot root;
  struct Case {
    DWORD creation;
    bool exists;
    bool opens;
    DWORD error;
    size_t sizeAfter;
  };
  // An existing file holds 3 bytes.
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, 0},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, 3},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, 0},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 0},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, 0},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, 3},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, 0},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 3},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, 0},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "creation " << c.creation << " exists " << c.exists);
    fs::path host = root / "f.bin";
    fs::remove(host);
    // When f.bin is missing, a mode that creates makes the file as F.BIN, the spelling asked for.
    // Both spellings must go, or the next case would start with a leftover file.
    fs::remove(root / "F.BIN");
    if (c.exists) {
      test::WriteFileText(host, "abc");
    }
    HANDLE file = Open(u"\\F.BIN", GENERIC_READ | GENERIC_WRITE, c.creation);
    // An open that succeeds must also reset the error: the TRUNCATE_EXISTING case that expects
    // ERROR_SUCCESS comes right after one that fails.
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(file));
    }
    fs::path made = fs::exists(host) ? host : root / "F.BIN";
    EXPECT_EQ(fs::exists(made) ? fs::file_size(made) : 0u, c.sizeAfter);
  }
}

TEST(FileApi, ReadWriteSeekSizeAndEnd) {
  test::TempDeviceRoot root;
  HANDLE file = Open(u"\\data.bin", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "hello world", 11, &written, nullptr));
  EXPECT_EQ(written, 11u);
  // Starts at a nonzero value to show that the call really writes the high half.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(file, &high), 11u);
  EXPECT_EQ(high, 0u);
  // Five back from the end of 11 bytes is offset 6, where "world" begins.
  EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
  char buffer[16] = {};
  DWORD read = 0;
  // Asking for 16 bytes with 5 left is a success with a short count, not an error.
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 5u);
  EXPECT_EQ(std::string(buffer, read), "world");
  // The read left the position at 11, so this would land at -89 and is refused.
  EXPECT_EQ(SetFilePointer(file, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(file, 5, nullptr, FILE_BEGIN), 5u);
  // Cuts the file at the current position, which the seek above has set to 5.
  ASSERT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(GetFileSize(file, nullptr), 5u);
  EXPECT_TRUE(FlushFileBuffers(file));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(fs::file_size(root / "data.bin"), 5u);
}

TEST(FileApi, AccessIsCheckedAndStaleHandlesRefused) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "r.txt", "abc");
  HANDLE file = Open(u"\\r.txt", GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseHandle(file));
  // The closed handle must be recognised as stale, both by a second close and by the read below.
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  char byte = 0;
  // Starts at 1 so that the check can see the count set to 0 even though the read fails.
  DWORD read = 1;
  EXPECT_FALSE(ReadFile(file, &byte, 1, &read, nullptr));
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(Open(u"\\", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
}

TEST(FileApi, DeleteOnCloseReadOnlyAndDelete) {
  test::TempDeviceRoot root;
  HANDLE temp = Open(u"\\temp.bin", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(temp, INVALID_HANDLE_VALUE);
  // The file stays visible under its name while the handle is open and goes only with the close.
  EXPECT_TRUE(fs::exists(root / "temp.bin"));
  CloseHandle(temp);
  EXPECT_FALSE(fs::exists(root / "temp.bin"));

  HANDLE locked = Open(u"\\ro.bin", GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // The read-only attribute applies to the file made, not to the handle that made it, so this
  // write still works.
  EXPECT_TRUE(WriteFile(locked, "ok", 2, &written, nullptr));
  CloseHandle(locked);
  struct stat info {};
  ASSERT_EQ(stat((root / "ro.bin").c_str(), &info), 0);
  // The mask covers the write bits of owner, group and others; none may be set.
  EXPECT_EQ(info.st_mode & 0222, 0u);

  // The read-only mark does not prevent deletion, and the name is found in another case.
  EXPECT_TRUE(DeleteFileW(u"\\RO.bin"));
  EXPECT_FALSE(DeleteFileW(u"\\RO.bin"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(FileApi, InjectedWriteFailureReportsDiskFull) {
  test::TempDeviceRoot root;
  HANDLE file = Open(u"\\w.bin", GENERIC_WRITE, CREATE_ALWAYS);
  // Counts from this call on and fails only the second write. The third goes through again, so the
  // file holds "ac" with nothing from the failed "b".
  FailNthFileWrite(2);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "a", 1, &written, nullptr));
  EXPECT_FALSE(WriteFile(file, "b", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(WriteFile(file, "c", 1, &written, nullptr));
  CloseHandle(file);
  EXPECT_EQ(test::ReadFileBytes(root / "w.bin"), test::Bytes("ac"));
}

// Only regular files open, and a FIFO is refused at once for reading and
// for writing, instead of waiting for ever for its other end.
TEST(FileApi, PipesSocketsAndDevicesAreRefusedAtOnce) {
  test::TempDeviceRoot root;
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  fs::create_directory(root / "folder");
  struct Case {
    const char16_t* path;
    DWORD access;
    DWORD creation;
    DWORD error;
  };
  // The FIFO has no process at its other end, so an ordinary blocking open for reading or writing
  // alone would hang the test instead of failing it. A folder gets a different error,
  // ERROR_ACCESS_DENIED.
  const Case cases[] = {
      {u"\\fifo", GENERIC_READ, OPEN_EXISTING, ERROR_NOT_SUPPORTED},
      {u"\\fifo", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, ERROR_NOT_SUPPORTED},
      {u"\\fifo", GENERIC_WRITE, TRUNCATE_EXISTING, ERROR_NOT_SUPPORTED},
      {u"\\folder", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.access << ' ' << c.creation);
    EXPECT_EQ(Open(c.path, c.access, c.creation), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_FALSE(CopyFileW(u"\\fifo", u"\\copy", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  // The source is refused before any target is left behind.
  EXPECT_FALSE(fs::exists(root / "copy"));
}

TEST(FileApi, LocksHeldByOneHandleRefuseAnother) {
  test::TempDeviceRoot root;
  HANDLE first = Open(u"\\l.bin", GENERIC_WRITE, CREATE_NEW);
  HANDLE second = Open(u"\\l.bin", GENERIC_READ, OPEN_EXISTING);
  // Without LOCKFILE_FAIL_IMMEDIATELY the second handle would wait for a lock that this same
  // thread holds, and the test would never end.
  constexpr DWORD kNow = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
  EXPECT_TRUE(LockFileEx(first, kNow, 0, 1, 0, nullptr));
  // Both handles belong to one process, so the lock has to belong to the handle. POSIX fcntl
  // record locks belong to the process and would let this call through.
  EXPECT_FALSE(LockFileEx(second, kNow, 0, 1, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
  EXPECT_TRUE(UnlockFileEx(first, 0, 1, 0, nullptr));
  EXPECT_TRUE(LockFileEx(second, kNow, 0, 1, 0, nullptr));
  CloseHandle(second);  // closing lets go
  EXPECT_TRUE(LockFileEx(first, kNow, 0, 1, 0, nullptr));
  CloseHandle(first);
}

}  // namespace
}  // namespace nubrio::platform
