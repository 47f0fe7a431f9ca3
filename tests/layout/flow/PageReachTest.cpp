// A page looks the same however it is reached: turned to from the first
// page, gone to by its start position (as Find, a link or a go-to does) in
// a reader that has seen no page before it, or restored from its saved
// state at the next start. Every page of each book, at two page sizes,
// must give the same lines, tables and pixels every way.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/stream/ByteStream.h"
#include "gui/surface/DrawingSurface.h"
#include "layout/dump/PageDump.h"
#include "layout/flow/Paginator.h"
#include "platform/backend/HeadlessBackend.h"
#include "tests/fixtures/gen/StructuredFixture.h"
#include "tests/layout/support/PagedText.h"
#include "tests/support/TestSupport.h"

namespace nubrio::test {
namespace {

struct BookCase {
  const char* name;
  std::string (*html)();
  // Pages it has at the smaller size at least, so that pages are compared.
  std::size_t minimumPages;
};

void PrintTo(const BookCase& book, std::ostream* out) { *out << book.name; }

struct SizeCase {
  const char* name;
  int width;
  int height;
  int fontSize;
};

void PrintTo(const SizeCase& size, std::ostream* out) { *out << size.width << 'x' << size.height; }

std::string SampleFile(const char* name) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(SourcePath(std::string("sample/") + name));
  return std::string(bytes.begin(), bytes.end());
}

// Long enough that reading the states before a far page keeps states on
// the way, which later go-tos start from.
std::string StructuredLong() {
  const std::string one = StructuredHtml();
  const std::size_t bodyStart = one.find("<body>") + 6;
  const std::size_t bodyEnd = one.rfind("</body>");
  std::string out = one.substr(0, bodyEnd);
  for (int copy = 1; copy < 8; ++copy) {
    out += one.substr(bodyStart, bodyEnd - bodyStart);
  }
  return out + "</body></html>";
}

std::string Welcome() { return SampleFile("welcome.html"); }
std::string WelcomeMore() { return SampleFile("welcome-more.html"); }

const BookCase kBooks[] = {
    {"Structured", StructuredHtml, 20},
    {"Welcome", Welcome, 6},
    {"WelcomeMore", WelcomeMore, 1},
    {"StructuredLong", StructuredLong, 160},
};

const SizeCase kSizes[] = {
    {"Small", 240, 320, 16},
    {"Wide", 400, 300, 12},
};

// What a page shows: its lines and tables (the number, which a page gone
// to only estimates, left out) and its pixels.
struct ShownPage {
  std::uint32_t start = 0;
  std::string dump;
  std::vector<std::uint32_t> pixels;
};

PageSetup SetupOf(const SizeCase& size) {
  PageSetup setup;
  setup.width = size.width;
  setup.height = size.height;
  setup.fontSize = size.fontSize;
  setup.margins[0] = setup.margins[2] = 6;
  setup.margins[1] = setup.margins[3] = 4;
  return setup;
}

void MakeVisible(PagedText& text) {
  (void)text.GetSurface().Surface().SetVisible(true);
  (void)text.GetSurface().Backend().RunUntilIdle();
}

bool Show(PagedText& text, ShownPage& shown) {
  Paginator& paginator = text.GetPaginator();
  const PageSlot* slot = paginator.LayOutCurrentPage();
  if (slot == nullptr || !paginator.PaintCurrentPage()) {
    return false;
  }
  std::ostringstream out;
  WritePage(paginator, *slot, true, out);
  WriteTables(paginator, *slot, out);
  shown.start = paginator.GetPageStartPosition();
  shown.dump = out.str();
  shown.dump.erase(0, shown.dump.find(" start "));
  std::string error;
  return text.GetSurface().Backend().CaptureScreen(shown.pixels, error);
}

// The first pixel that differs, as "x,y", or empty when none does.
std::string FirstDifference(const ShownPage& expected, const ShownPage& actual, int width) {
  if (expected.pixels.size() != actual.pixels.size()) {
    return "the screen's size";
  }
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    if ((expected.pixels[i] & 0xFFFFFF) != (actual.pixels[i] & 0xFFFFFF)) {
      return std::to_string(i % static_cast<std::size_t>(width)) + "," +
             std::to_string(i / static_cast<std::size_t>(width));
    }
  }
  return "";
}

class PageReach : public ::testing::TestWithParam<std::tuple<BookCase, SizeCase>> {};

struct TurnedPages {
  std::vector<ShownPage> pages;
  std::vector<PagePosition> positions;
  std::vector<std::vector<std::uint8_t>> states;
};

// Every page of the book turned to from the first, with its saved state.
void TurnThrough(const std::string& html, const PageSetup& setup, TurnedPages& out) {
  PagedText turned(html, ReaderKind::kMarkup, setup);
  ASSERT_TRUE(turned.IsLaidOut());
  MakeVisible(turned);
  Paginator& paginator = turned.GetPaginator();
  std::vector<ShownPage>& pages = out.pages;
  std::vector<PagePosition>& positions = out.positions;
  std::vector<std::vector<std::uint8_t>>& states = out.states;
  for (;;) {
    ShownPage shown;
    ASSERT_TRUE(Show(turned, shown)) << "page " << pages.size() + 1;
    pages.push_back(shown);
    PagePosition position;
    ByteStream stream;
    ASSERT_TRUE(paginator.SavePagePosition(position, stream));
    positions.push_back(position);
    states.emplace_back();
    for (std::uint32_t i = 0; i < stream.Size(); ++i) {
      states.back().push_back(stream.ByteAt(i));
    }
    if (!paginator.CanMove(2) || !paginator.Move(paginator.GetPageStartPosition(), 2)) {
      break;
    }
  }
}

TEST_P(PageReach, EveryPageLooksTheSameGoneToRestoredOrTurnedTo) {
  const auto& [book, size] = GetParam();
  const std::string html = book.html();
  const PageSetup setup = SetupOf(size);
  TurnedPages turned;
  ASSERT_NO_FATAL_FAILURE(TurnThrough(html, setup, turned));
  const std::vector<ShownPage>& pages = turned.pages;
  const std::vector<PagePosition>& positions = turned.positions;
  const std::vector<std::vector<std::uint8_t>>& states = turned.states;
  ASSERT_GE(pages.size(), size.width == kSizes[0].width ? book.minimumPages : 1u);
  // A few pages that differ tell the fault; the rest would repeat it.
  for (std::size_t i = 0; i < pages.size() && !HasFailure(); ++i) {
    const ShownPage& expected = pages[i];
    {
      PagedText reached(html, ReaderKind::kMarkup, setup);
      MakeVisible(reached);
      ShownPage shown;
      ASSERT_TRUE(reached.GetPaginator().GoToSourcePosition(expected.start)) << "page " << i + 1;
      ASSERT_TRUE(Show(reached, shown));
      EXPECT_EQ(shown.dump, expected.dump) << "page " << i + 1 << " gone to";
      EXPECT_EQ(FirstDifference(expected, shown, size.width), "") << "page " << i + 1 << " gone to";
    }
    {
      PagedText restored(html, ReaderKind::kMarkup, setup);
      MakeVisible(restored);
      ByteStream stream;
      (void)stream.WriteBytes(states[i].data(), static_cast<std::uint32_t>(states[i].size()));
      stream.SetPosition(0);
      ShownPage shown;
      ASSERT_TRUE(restored.GetPaginator().RestorePagePosition(positions[i], stream)) << "page " << i + 1;
      ASSERT_TRUE(Show(restored, shown));
      EXPECT_EQ(shown.dump, expected.dump) << "page " << i + 1 << " restored";
      EXPECT_EQ(FirstDifference(expected, shown, size.width), "") << "page " << i + 1 << " restored";
    }
  }
}

// One reader going to every page from the last to the first: each go-to
// reads the states before its page starting from what the earlier ones
// passed on their way.
TEST_P(PageReach, OneReaderGoingBackFromTheEndShowsEveryPageAsTurnedTo) {
  const auto& [book, size] = GetParam();
  const std::string html = book.html();
  const PageSetup setup = SetupOf(size);
  TurnedPages turned;
  ASSERT_NO_FATAL_FAILURE(TurnThrough(html, setup, turned));
  PagedText reached(html, ReaderKind::kMarkup, setup);
  MakeVisible(reached);
  for (std::size_t i = turned.pages.size(); i-- > 0 && !HasFailure();) {
    const ShownPage& expected = turned.pages[i];
    ShownPage shown;
    ASSERT_TRUE(reached.GetPaginator().GoToSourcePosition(expected.start)) << "page " << i + 1;
    ASSERT_TRUE(Show(reached, shown));
    EXPECT_EQ(shown.dump, expected.dump) << "page " << i + 1;
    EXPECT_EQ(FirstDifference(expected, shown, size.width), "") << "page " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Books, PageReach, ::testing::Combine(::testing::ValuesIn(kBooks), ::testing::ValuesIn(kSizes)),
                         [](const ::testing::TestParamInfo<PageReach::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace nubrio::test
