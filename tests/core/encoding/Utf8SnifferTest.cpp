#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "core/encoding/Utf8Sniffer.h"

namespace nubrio {
namespace {

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Utf8Sniffer, TellsUtf8TextFromOtherBytes) {
  struct Case {
    std::string_view bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"d\xC3\xA9marrage \xC2\xA9 2024", true},  // accents and a symbol
      {"\xE2\x80\x99quoted\xE2\x80\x99", true},   // three-byte quotes
      {"smile \xF0\x9F\x98\x80", true},           // four bytes, U+1F600
      {"plain ASCII only", false},                // nothing to tell: the default's
      {"d\xE9marrage", false},                    // Latin-1 e acute
      {"caf\xE9 \xC3\xA9", false},                // one bad byte spoils the rest
      {"\xC0\xAF", false},                        // overlong '/'
      {"\xE0\x80\xAF", false},                    // overlong, three bytes
      {"\xED\xA0\x80", false},                    // a surrogate
      {"\xF4\x90\x80\x80", false},                // past U+10FFFF
      {"\xF5\x80\x80\x80", false},                // no such lead byte
      {"\x80 stray continuation", false},
  };
  for (const Case& c : cases) {
    Utf8Sniffer sniffer;
    (void)sniffer.Feed(Bytes(c.bytes));
    sniffer.End();
    EXPECT_EQ(sniffer.IsUtf8(), c.utf8) << c.bytes;
  }
}

// A character left open is held against the text only once its bytes end:
// until then more may come.
TEST(Utf8Sniffer, ACharacterLeftOpenCountsOnlyAtTheEnd) {
  Utf8Sniffer sniffer;
  EXPECT_TRUE(sniffer.Feed(Bytes("\xC3\xA9 then cut \xE2\x80")));
  EXPECT_TRUE(sniffer.IsUtf8());
  sniffer.End();
  EXPECT_FALSE(sniffer.IsUtf8());
}

// A character cut between two pieces is checked across them, and a bad
// byte is remembered past its piece.
TEST(Utf8Sniffer, ChecksSequencesAcrossPieces) {
  Utf8Sniffer split;
  EXPECT_TRUE(split.Feed(Bytes("abc\xE2\x82")));
  EXPECT_TRUE(split.Feed(Bytes("\xAC euro")));
  EXPECT_TRUE(split.IsUtf8());

  Utf8Sniffer badContinuation;
  EXPECT_TRUE(badContinuation.Feed(Bytes("abc\xE2\x82")));
  EXPECT_FALSE(badContinuation.Feed(Bytes("x")));
  EXPECT_FALSE(badContinuation.Feed(Bytes("\xC3\xA9")));
  EXPECT_FALSE(badContinuation.IsUtf8());
}

}  // namespace
}  // namespace nubrio
