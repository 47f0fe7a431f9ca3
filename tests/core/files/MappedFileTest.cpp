/*
 * Checks that MappedFile shows a file's exact bytes, whether opened read-only or for writing. The
 * tests write a known pattern to disk, open the file through its device path and compare the view,
 * whole or as a window, with the pattern. A writable view is checked by reading the file again
 * after the MappedFile is gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "core/files/MappedFile.h"
#include "core/files/OpenFlags.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0, while byte 256 is 1792 +
// 1, which wraps to 1. A view shifted by 256 bytes is therefore noticed.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) {
    bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  }
  return bytes;
}

// Needs an open file whose view is not null.
std::vector<uint8_t> ViewBytes(const MappedFile& file) {
  return std::vector<uint8_t>(file.GetView(), file.GetView() + file.GetSize());
}

// Small files are read into memory and large ones mapped: each size either
// side of the line reads back whole, and through windows at odd offsets.
TEST(MappedFile, ReadOnlyViewsHoldTheFilesBytesWhateverTheirSize) {
  for (size_t size : {size_t{1}, size_t{4096}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{200000}}) {
    SCOPED_TRACE(size);
    test::TempDeviceRoot root;
    const std::vector<uint8_t> bytes = Pattern(size);
    test::WriteFileBytes(root.Path() / "f.bin", bytes);
    MappedFile file;
    ASSERT_TRUE(file.Open(u"\\f.bin", OpenFlag::kRead | OpenFlag::kOpenExisting, OpenFlag::kAttributeDefault));
    ASSERT_NE(file.GetView(), nullptr);
    EXPECT_EQ(file.GetWritableView(), nullptr);
    EXPECT_EQ(ViewBytes(file), bytes);
    // For 65536 bytes this is 21845, which no page starts at; for one byte it is 0.
    const uint64_t offset = size / 3;
    ASSERT_TRUE(file.MapWindow(offset, 1000));
    // A window reaching past the end is cut to the bytes that remain.
    const size_t expected = std::min<size_t>(1000, size - offset);
    EXPECT_EQ(ViewBytes(file), std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + expected));
    ASSERT_TRUE(file.MapWindow(offset, MappedFile::kToEnd));
    EXPECT_EQ(ViewBytes(file), std::vector<uint8_t>(bytes.begin() + offset, bytes.end()));
  }
}

TEST(MappedFile, AWritableViewOfASmallFileWritesThrough) {
  test::TempDeviceRoot root;
  test::WriteFileBytes(root.Path() / "w.bin", Pattern(100));
  {
    // The inner scope destroys the file object first, so its changes must have reached the disk
    // before the bytes are read back.
    MappedFile file;
    ASSERT_TRUE(file.Open(u"\\w.bin", OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kOpenExisting,
                          OpenFlag::kAttributeDefault));
    ASSERT_NE(file.GetWritableView(), nullptr);
    std::memset(file.GetWritableView(), 0xAB, 10);
  }
  const std::vector<uint8_t> after = test::ReadFileBytes(root.Path() / "w.bin");
  ASSERT_EQ(after.size(), 100u);
  EXPECT_EQ(after[0], 0xAB);
  EXPECT_EQ(after[9], 0xAB);
  EXPECT_EQ(after[10], Pattern(100)[10]);
}

}  // namespace
}  // namespace nubrio
