// Ordered lists show their items' numbers ("1. ", "2. "...) where an
// unordered list shows its bullet, right against the item's text: in an
// HTML page, and in a Palm book whose converter numbered every item
// (<li value="1">). Seen on the screen shot, in the test face, whose
// glyphs are boxes: each item's mark reaches as far left as it has
// characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tests/fixtures/gen/BookFixture.h"
#include "tests/reader/support/ShotLines.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// Where each line of the page begins, its list mark included.
std::vector<int> LineStarts(const std::vector<test::ShotLine>& lines) {
  std::vector<int> starts;
  for (const test::ShotLine& line : lines) {
    starts.push_back(line.left);
  }
  return starts;
}

TEST(ListNumbers, OrderedItemsShowTheirNumbers) {
  const std::vector<int> starts = LineStarts(test::ShownLines("lists.html", [](const fs::path& html) {
    test::WriteFileText(html,
                        "<html><body><ul><li>bullet</li></ul><ol><li>one</li><li>two</li></ol>"
                        "<ol><li value=\"12\">twelve</li><li>thirteen</li></ol></body></html>");
  }));
  ASSERT_GE(starts.size(), 5u);
  // "1. " reaches one box further left than "• ", "12. " one more; the
  // items after count on.
  EXPECT_LT(starts[1], starts[0]);
  EXPECT_EQ(starts[2], starts[1]);
  EXPECT_LT(starts[3], starts[1]);
  EXPECT_EQ(starts[4], starts[3]);
}

TEST(ListNumbers, AConvertedBooksNumberedItemsShowTheirNumbers) {
  const std::vector<int> starts = LineStarts(test::ShownLines("lists.pdb", [](const fs::path& book) {
    const std::string text =
        "<html><body><ul><li>bullet</li></ul><ol><li value=\"1\">one</li><li value=\"2\">two</li>"
        "<li value=\"10\">ten</li></ol></body></html>";
    test::BuildBook(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), {})
        .database.WriteTo(book);
  }));
  ASSERT_GE(starts.size(), 4u);
  EXPECT_LT(starts[1], starts[0]);
  EXPECT_EQ(starts[2], starts[1]);
  EXPECT_LT(starts[3], starts[1]);
}

}  // namespace
}  // namespace nubrio
