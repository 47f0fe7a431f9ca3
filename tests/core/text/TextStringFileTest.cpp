/*
 * Checks how a text is filled from a file on disk, by path or from the current position of an open
 * file. A byte order mark at the start decides the code page and is left out of the text;
 * big-endian UTF-16 is swapped to little-endian. Results are compared as raw bytes, and failed
 * loads are checked for what they leave in the text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/files/DiskFile.h"
#include "core/files/OpenFlags.h"
#include "core/text/TextString.h"
#include "tests/core/text/TextTestUtil.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

using test::ViewBytes;
using test::ViewWide;

// Write puts a file under a temporary root, and the tests open it by a path that begins with a
// backslash and is taken relative to that root.
class TextFileTest : public ::testing::Test {
 protected:
  void Write(const char* name, const std::string& bytes) { test::WriteFileText(m_root.Path() / name, bytes); }

  test::TempDeviceRoot m_root;
};

// Flips the case bit of ASCII letters: 'A' 0x41 becomes 'a' 0x61. XOR with the same value undoes
// itself, so both directions share one loop.
class XorTransform : public FileTransform {
 public:
  void Encode(const uint8_t* source, uint8_t* destination, size_t n) override { Decode(source, destination, n); }
  void Decode(const uint8_t* source, uint8_t* destination, size_t n) override {
    for (size_t i = 0; i < n; ++i) {
      destination[i] = source[i] ^ 0x20;
    }
  }
};

TEST_F(TextFileTest, DetectsTheByteOrderMark) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t codePage;
    std::string text;
    TextError error;
  };
  // Lengths are given where the bytes contain zeros, since a plain literal would end at the first
  // one. In odd.txt one byte is left over after "A", so the whole unit is kept and an error is
  // set. An incomplete mark is ordinary text.
  const Case cases[] = {
      {"le.txt", std::string("\xFF\xFE" "A\0B\0", 6), kCodePageUtf16, std::string("A\0B\0", 4), TextError::kNone},
      {"be.txt", std::string("\xFE\xFF\0A\0B", 6), kCodePageUtf16, std::string("A\0B\0", 4), TextError::kNone},
      {"odd.txt", std::string("\xFE\xFF\0A\0", 5), kCodePageUtf16, std::string("A\0", 2), TextError::kFileError},
      {"utf8.txt", "\xEF\xBB\xBF\xC3\xA9", kCodePageUtf8, "\xC3\xA9", TextError::kNone},
      {"almost.txt", "\xEF\xBBx", kCodePage7Bit, "\xEF\xBBx", TextError::kNone},
      {"two.txt", "\xEF\xBB", kCodePage7Bit, "\xEF\xBB", TextError::kNone},
      {"plain.txt", "abc", kCodePage7Bit, "abc", TextError::kNone},
      {"one.txt", "a", kCodePage7Bit, "a", TextError::kNone},
      {"empty.txt", "", kCodePage7Bit, "", TextError::kNone},
  };
  for (const Case& c : cases) {
    Write(c.name, c.bytes);
    // A path in a byte code page is converted to UTF-16 for opening.
    TextString path((std::string("\\") + c.name).c_str(), kCodePageWindows1252);
    TextString text;
    text.LoadFromFile(path, nullptr);
    EXPECT_EQ(text.GetError(), c.error) << c.name;
    EXPECT_EQ(text.GetCodePage(), c.codePage) << c.name;
    EXPECT_EQ(ViewBytes(text), c.text) << c.name;
    EXPECT_EQ(text.GetCursor(), kBeforeStart) << c.name;
  }
}

TEST_F(TextFileTest, ReadsThroughTheTransformOnlyWithoutAMark) {
  Write("plain.txt", "ABC");
  Write("marked.txt", "\xEF\xBB\xBF" "ABC");
  XorTransform transform;
  TextString text;
  text.LoadFromFile(TextString(u"\\plain.txt"), &transform);
  EXPECT_EQ(ViewBytes(text), "abc");
  // A marked file is read as it stands, so the letters stay upper case.
  text.LoadFromFile(TextString(u"\\marked.txt"), &transform);
  EXPECT_EQ(ViewBytes(text), "ABC");
}

TEST_F(TextFileTest, MissingFileKeepsTheText) {
  TextString text(u"kept");
  text.LoadFromFile(TextString(u"\\missing.txt"), nullptr);
  EXPECT_EQ(text.GetError(), TextError::kFileError);
  EXPECT_EQ(ViewWide(text), u"kept");
}

// A text is read whole, so a file larger than a text may hold is refused
// before anything is read or allocated (as an allocation that failed), and
// the text keeps what it held. The files are sparse.
TEST_F(TextFileTest, RefusesFilesLargerThanATextLoads) {
  struct Case {
    const char* name;
    std::string start;
    uint64_t size;
    TextError error;
  };
  const uint64_t limit = TextString::kMaxLoadedBytes;
  // The limit itself is allowed. Without its two mark bytes marked.txt still holds limit + 2
  // bytes, so it is too large either way.
  const Case cases[] = {
      {"limit.txt", "abc", limit, TextError::kNone},
      {"over.txt", "abc", limit + 1, TextError::kNoMemory},
      {"marked.txt", "\xFF\xFE" "A", limit + 4, TextError::kNoMemory},
      {"huge.txt", "", uint64_t{2} << 30, TextError::kNoMemory},
  };
  for (const Case& c : cases) {
    Write(c.name, c.start);
    std::filesystem::resize_file(m_root.Path() / c.name, c.size);
    TextString text(u"kept");
    text.LoadFromFile(TextString((std::string("\\") + c.name).c_str(), kCodePageWindows1252), nullptr);
    EXPECT_EQ(text.GetError(), c.error) << c.name;
    if (c.error == TextError::kNone) {
      EXPECT_EQ(text.GetByteLength(), c.size) << c.name;
      continue;
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole text.
    EXPECT_TRUE(ViewWide(text) == u"kept") << c.name;
    EXPECT_EQ(text.GetCodePage(), kCodePageUtf16) << c.name;
    DiskFile file;
    // Widens the name character by character to UTF-16, which works because the names are ASCII.
    ASSERT_TRUE(file.Open((u"\\" + std::u16string(c.name, c.name + std::strlen(c.name))).c_str(),
                          OpenFlag::kRead | OpenFlag::kOpenExisting, OpenFlag::kAttributeDefault));
    TextString rest(u"kept");
    rest.LoadFromDiskFile(file);
    EXPECT_EQ(rest.GetError(), TextError::kNoMemory) << c.name;
    EXPECT_TRUE(ViewWide(rest) == u"kept") << c.name;
  }
}

TEST_F(TextFileTest, LoadsTheRestOfAnOpenFile) {
  struct Case {
    std::string bytes;
    int32_t codePage;
    std::string text;
  };
  // After the seek the mark is looked for at the current position, past "hd". Without one the code
  // page is unset, where LoadFromFile reports 7-bit.
  const Case cases[] = {
      {std::string("hd\xFF\xFE" "A\0", 6), kCodePageUtf16, std::string("A\0", 2)},
      {std::string("hd\xFE\xFF\0A", 6), kCodePageUtf16, std::string("A\0", 2)},  // the other byte order
      {"hdxyz", kCodePageUnset, "xyz"},
      {"hdx", kCodePageUnset, "x"},
  };
  for (const Case& c : cases) {
    Write("rest.bin", c.bytes);
    DiskFile file;
    ASSERT_TRUE(file.Open(u"\\rest.bin", OpenFlag::kRead | OpenFlag::kOpenExisting, OpenFlag::kAttributeDefault));
    ASSERT_EQ(file.Seek(2, 0), 2u);
    TextString text;
    text.LoadFromDiskFile(file);
    EXPECT_TRUE(text.IsOk());
    EXPECT_EQ(text.GetCodePage(), c.codePage);
    EXPECT_EQ(ViewBytes(text), c.text);
  }
}

}  // namespace
}  // namespace nubrio
