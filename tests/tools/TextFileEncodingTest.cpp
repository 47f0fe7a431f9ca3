// A text file without a byte-order mark, as `nubrio-tool text` reads it
// through the reader's own door: UTF-8 when its bytes are, whatever the
// locale; otherwise in the locale's code page, except that bytes UTF-8 does
// not allow are never read as UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

TEST(TextFileEncoding, AFileWithoutAMarkShowsItsAccents) {
  struct Case {
    const char* locale;
    std::string bytes;
    std::string text;  // UTF-8
  };
  const std::string accents = "D\xC3\xA9marrage rapide \xC2\xA9 2024, na\xC3\xAFve";
  const Case cases[] = {
      {"C", accents, accents},
      {"C.UTF-8", accents, accents},
      {"C", "D\xE9marrage \xA9", "D\xC3\xA9marrage \xC2\xA9"},
      {"C.UTF-8", "D\xE9marrage \xA9", "D\xC3\xA9marrage \xC2\xA9"},
  };
  for (const Case& c : cases) {
    test::ScopedCharacterLocale locale(c.locale);
    test::TempDeviceRoot root;
    test::WriteFileText(root / "notes.txt", c.bytes);
    ToolResult text = RunTool({"text", (root / "notes.txt").string()});
    EXPECT_EQ(text.exitCode, 0) << c.locale << " " << text.err;
    EXPECT_EQ(text.out, c.text) << c.locale;
  }
}

}  // namespace
}  // namespace nubrio::tool
