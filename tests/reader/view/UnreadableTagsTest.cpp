// A tag whose attributes cannot be read is dropped, as the reader shows a
// page: a P whose unknown attribute runs straight into what no name holds
// ("foo!", 'foo"=1') makes no paragraph, and its text joins the text
// before it; a P whose unknown attribute and its value read well keeps its
// paragraph.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/reader/support/ShotLines.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

std::vector<test::ShotLine> LinesOf(const std::string& name, const std::string& html) {
  return test::ShownLines(name, [&](const std::filesystem::path& path) { test::WriteFileText(path, html); });
}

TEST(UnreadableTags, APWhoseAttributesDoNotParseMakesNoParagraph) {
  const std::vector<test::ShotLine> dropped =
      LinesOf("dropped.html", "<html><body><p>one<p foo!>two<p foo\"=1>three<p>four</body></html>");
  const std::vector<test::ShotLine> joined = LinesOf("joined.html", "<html><body><p>onetwothree<p>four</body></html>");
  ASSERT_GE(joined.size(), 2u);
  EXPECT_EQ(dropped, joined);

  const std::vector<test::ShotLine> kept = LinesOf("kept.html", "<html><body><p>one<p foo=1 align=left>two</body></html>");
  const std::vector<test::ShotLine> plain = LinesOf("plain.html", "<html><body><p>one<p>two</body></html>");
  EXPECT_EQ(kept, plain);
}

}  // namespace
}  // namespace nubrio
