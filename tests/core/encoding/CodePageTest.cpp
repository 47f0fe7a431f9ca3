#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/encoding/CodePage.h"
#include "core/encoding/Encoding.h"
#include "core/text/StringSlice.h"

namespace nubrio {
namespace {

// Windows-1252 text is widened eight ASCII bytes at a time; a byte with the
// high bit anywhere in or after such a run is still mapped by the table.
TEST(CodePage, Decodes1252AcrossAsciiRuns) {
  const std::string ascii = "abcdefghijklmnopq";  // two runs and a byte
  for (std::size_t length = 0; length <= ascii.size(); ++length) {
    for (std::size_t high = 0; high <= length; ++high) {
      std::vector<std::uint8_t> bytes(ascii.begin(), ascii.begin() + static_cast<std::ptrdiff_t>(length));
      std::u16string expected(ascii.begin(), ascii.begin() + static_cast<std::ptrdiff_t>(length));
      if (high < length) {
        bytes[high] = 0x80;  // the euro sign
        expected[high] = u'\u20AC';
      }
      StringSlice text;
      ASSERT_TRUE(CodePage::DecodeToText(bytes, kCodePageWindows1252, text));
      EXPECT_EQ(std::u16string(text.View()), expected) << length << " bytes, high at " << high;
    }
  }
}

}  // namespace
}  // namespace nubrio
