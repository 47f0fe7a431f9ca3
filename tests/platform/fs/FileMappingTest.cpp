/*
 * Checks memory-mapped files through the Windows-style calls, against real files in a temporary
 * device root. MapWhole opens a file, maps it and drops the file handle, so a test holds only a
 * mapping handle and, once that is closed too, only its views. The tests then look at the bytes
 * through the views, or at the file on disk after the views are gone.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/fs/DirectoryApi.h"
#include "platform/fs/FileMapping.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio::platform {
namespace {

// Gives null both when the file does not open and when it does not map. The caller closes the
// handle it gets.
HANDLE MapWhole(const char16_t* path, DWORD access, DWORD protect) {
  HANDLE file = CreateFileForMappingW(path, access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  HANDLE mapping = CreateFileMappingW(file, nullptr, protect, 0, 0, nullptr);
  // Closed on failure too, and a caller still reads the mapping's error afterwards, so this close
  // must leave the last error alone.
  CloseHandle(file);
  return mapping;
}

TEST(FileMapping, ViewsAtAnyOffsetOutliveTheirHandles) {
  test::TempDeviceRoot root;
  std::string text(10000, 'x');
  text.replace(5000, 5, "hello");
  test::WriteFileText(root / "m.bin", text);
  HANDLE mapping = MapWhole(u"\\m.bin", GENERIC_READ, PAGE_READONLY);
  ASSERT_NE(mapping, nullptr);
  const void* whole = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  // Offset 5000 is no multiple of a 4096-byte page, so this view starts in the middle of one.
  const void* part = MapViewOfFile(mapping, FILE_MAP_READ, 0, 5000, 5);
  // 9999 + 2 = 10001, one byte past the end of the 10000-byte file.
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 9999, 2), nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  CloseHandle(mapping);
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(std::memcmp(part, "hello", 5), 0);
  EXPECT_EQ(std::memcmp(static_cast<const char*>(whole) + 5000, "hello", 5), 0);
  EXPECT_TRUE(UnmapViewOfFile(part));
  EXPECT_FALSE(UnmapViewOfFile(part));
  EXPECT_TRUE(UnmapViewOfFile(whole));
}

TEST(FileMapping, ReplacedFilesKeepOldViewsAndEmptyFilesDoNotMap) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "a.bin", "old!");
  test::WriteFileText(root / "b.bin", "new!");
  test::WriteFileText(root / "empty.bin", "");
  HANDLE mapping = MapWhole(u"\\a.bin", GENERIC_READ, PAGE_READONLY);
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);
  ASSERT_TRUE(MoveFileExW(u"\\b.bin", u"\\a.bin", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(std::memcmp(view, "old!", 4), 0);
  UnmapViewOfFile(view);
  EXPECT_EQ(MapWhole(u"\\empty.bin", GENERIC_READ, PAGE_READONLY), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
}

TEST(FileMapping, WritableViewsReachTheFile) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "w.bin", "abcd");
  HANDLE mapping = MapWhole(u"\\w.bin", GENERIC_READ | GENERIC_WRITE, PAGE_READWRITE);
  ASSERT_NE(mapping, nullptr);
  void* view = MapViewOfFile(mapping, FILE_MAP_WRITE | FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  static_cast<char*>(view)[1] = 'X';
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  // Read only after the unmap and the close, when the change must have reached the file.
  EXPECT_EQ(test::ReadFileBytes(root / "w.bin"), test::Bytes("aXcd"));
}

}  // namespace
}  // namespace nubrio::platform
