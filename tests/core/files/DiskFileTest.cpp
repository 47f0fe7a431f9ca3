/*
 * Checks reading, writing, moving, resizing, deleting and copying of files on disk. Device paths
 * with backslashes resolve inside a temporary root, so each test creates that root before it opens
 * a file. Tests that write through an open file close it before they inspect the outcome through
 * the host file system. A small transform that shifts every byte by one makes it visible whether
 * data was encoded and in which pieces.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "core/files/DiskFile.h"
#include "core/files/OpenFlags.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;
constexpr uint32_t kReadWriteNew = OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kCreateAlways;

// Adds 1 to every byte written and takes it off again when reading; counts
// the calls and remembers the lengths it was given.
class AddOne : public FileTransform {
 public:
  void Encode(const uint8_t* source, uint8_t* destination, size_t n) override {
    lengths.push_back(n);
    // Kept as a number, because it is only compared later, when the buffer itself may be gone.
    scratchOnStack.push_back(reinterpret_cast<uintptr_t>(destination));
    for (size_t i = 0; i < n; ++i) {
      // The cast wraps 255 to 0, and Decode wraps it back, so every byte value survives the round
      // trip.
      destination[i] = static_cast<uint8_t>(source[i] + 1);
    }
  }
  void Decode(const uint8_t* source, uint8_t* destination, size_t n) override {
    for (size_t i = 0; i < n; ++i) {
      destination[i] = static_cast<uint8_t>(source[i] - 1);
    }
  }
  std::vector<size_t> lengths;
  std::vector<uintptr_t> scratchOnStack;
};

// Byte i holds i modulo 256, since the running count is narrowed on each store.
std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

TEST(DiskFile, TransformEncodesWritesAndDecodesReads) {
  test::TempDeviceRoot root;
  DiskFile file;
  ASSERT_TRUE(file.Open(u"\\t.bin", kReadWriteNew, OpenFlag::kAttributeDefault));
  auto owned = std::make_unique<AddOne>();
  // The file takes ownership below; this pointer is valid only while the file keeps the transform,
  // and its last use comes before Close.
  AddOne* transform = owned.get();
  file.SetTransform(std::move(owned));
  std::vector<uint8_t> bytes = Counting(129);
  EXPECT_EQ(file.Write(bytes.data(), 128), 128u);
  EXPECT_EQ(file.Write(bytes.data(), 129), 129u);
  // Scratch for 128 bytes is on this frame's stack; 129 bytes are allocated,
  // so the two scratch buffers lie far apart.
  ASSERT_EQ(transform->lengths, (std::vector<size_t>{128, 129}));
  EXPECT_NE(transform->scratchOnStack[0], transform->scratchOnStack[1]);
  EXPECT_EQ(file.GetSize(), 257u);
  // Origin 0 counts from the start of the file; origin 1, used further down, counts from the
  // current position.
  EXPECT_EQ(file.Seek(0, 0), 0u);
  std::vector<uint8_t> back(128);
  EXPECT_EQ(file.Read(back.data(), 128), 128u);
  EXPECT_EQ(back, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 128));
  file.Close();
  // The first source byte is 0, so a 1 on disk shows that the encoded form was stored and the read
  // above decoded it.
  EXPECT_EQ(test::ReadFileBytes(root / "t.bin")[0], 1);
}

TEST(DiskFile, MoveRangeHandlesOverlapBothWays) {
  test::TempDeviceRoot root;
  for (bool up : {false, true}) {
    DiskFile file;
    ASSERT_TRUE(file.Open(u"\\m.bin", kReadWriteNew, OpenFlag::kAttributeDefault));
    std::vector<uint8_t> bytes = Counting(100);
    ASSERT_EQ(file.Write(bytes.data(), 100), 100u);
    // Moving up, bytes 10 to 59 go to 30 to 79, and 30 to 59 are both source and target. A copy in
    // pieces from the front would overwrite bytes not yet read, so this direction has to start at
    // the end; moving down has to start at the front.
    uint32_t from = up ? 10 : 30;
    uint32_t to = up ? 30 : 10;
    ASSERT_TRUE(file.MoveRange(from, to, 50, 7));
    file.Close();
    std::vector<uint8_t> expected = bytes;
    // Copied from the untouched original, so the overlap cannot disturb the expected bytes.
    // Everything outside the target range keeps its old value.
    std::copy(bytes.begin() + from, bytes.begin() + from + 50, expected.begin() + to);
    EXPECT_EQ(test::ReadFileBytes(root / "m.bin"), expected) << (up ? "up" : "down");
  }
}

TEST(DiskFile, SetSizeKeepsThePositionAndDeleteOnCloseDeletes) {
  test::TempDeviceRoot root;
  DiskFile file;
  ASSERT_TRUE(file.Open(u"\\s.bin", kReadWriteNew | OpenFlag::kDeleteOnClose, OpenFlag::kAttributeDefault));
  ASSERT_EQ(file.Write("abcdef", 6), 6u);
  EXPECT_EQ(file.Seek(2, 0), 2u);
  EXPECT_TRUE(file.SetSize(4));
  EXPECT_EQ(file.GetSize(), 4u);
  // A seek by 0 from the current position only reports it: still 2 after the file was cut to 4
  // bytes.
  EXPECT_EQ(file.Seek(0, 1), 2u);
  EXPECT_TRUE(file.Flush());
  file.Close();
  EXPECT_FALSE(fs::exists(root / "s.bin"));
  // A closed file reads nothing and refuses a new size.
  EXPECT_EQ(file.Read(nullptr, 0), 0u);
  EXPECT_FALSE(file.SetSize(1));

  DiskFile temp;
  ASSERT_TRUE(temp.CreateTemp());
  EXPECT_TRUE(temp.GetPath().starts_with(u"\\Temp\\vpr"));
  temp.Close();
  // Closing a temporary file deletes it without a flag from the caller, and the folder stays.
  EXPECT_TRUE(fs::is_empty(root / "Temp"));
}

TEST(DiskFile, CopyToEncodesShortLastChunkWithItsRealLength) {
  test::TempDeviceRoot root;
  test::WriteFileBytes(root / "src.bin", Counting(4100));
  test::WriteFileText(root / "dst.bin", "old");
  DiskFile source;
  ASSERT_TRUE(
      source.Open(u"\\src.bin", OpenFlag::kRead | OpenFlag::kOpenExisting, OpenFlag::kAttributeDefault));
  AddOne transform;
  // kCreateNew refuses an existing target and leaves its content alone. It must fail before
  // encoding anything, or the lengths checked below would hold more than two entries.
  EXPECT_FALSE(source.CopyTo(u"\\dst.bin", OpenFlag::kCreateNew, &transform));
  EXPECT_EQ(test::ReadFileBytes(root / "dst.bin"), test::Bytes("old"));
  ASSERT_TRUE(source.CopyTo(u"\\dst.bin", OpenFlag::kCreateAlways, &transform));
  // The 4100 bytes are encoded as 4000 and the remaining 100, not as two full chunks.
  EXPECT_EQ(transform.lengths, (std::vector<size_t>{4000, 100}));
  std::vector<uint8_t> copied = test::ReadFileBytes(root / "dst.bin");
  ASSERT_EQ(copied.size(), 4100u);
  // 4099 modulo 256 is 3, so the last byte is stored as 4.
  EXPECT_EQ(copied[4099], static_cast<uint8_t>(4099 % 256 + 1));
  EXPECT_FALSE(source.CopyTo(u"\\absent.bin", OpenFlag::kOpenExisting, nullptr));
  // Only the source and the one copy remain: the failed copy to an absent file created nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(root.Path()), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace nubrio
