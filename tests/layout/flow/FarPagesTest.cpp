// Texts of any size: what a page and a move far into a text read is
// bounded by the page, not by the text. The last page of a text of line
// breaks, the end of a large plain text and a page far into it are laid out
// from near where they stand; a mark-up book, whose states must be read
// from its start, is read in bounded steps; and the numbers of pages gone
// to are estimates until the pages are counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "book/stream/FileTextStream.h"
#include "core/files/DiskFile.h"
#include "core/files/OpenFlags.h"
#include "layout/dump/PageDump.h"
#include "layout/flow/Paginator.h"
#include "tests/fixtures/gen/NovelFixture.h"
#include "tests/layout/support/PagedText.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio::test {
namespace {

// The items page 1 reads, when the text after it is count line breaks.
std::uint64_t ItemsReadForFirstPage(const std::string& lineBreak, std::size_t count) {
  std::string text = "a page of text\n";
  text.reserve(text.size() + lineBreak.size() * count);
  for (std::size_t i = 0; i < count; ++i) {
    text += lineBreak;
  }
  PagedText paged(text, ReaderKind::kPlain);
  EXPECT_TRUE(paged.IsLaidOut());
  const PageSlot* slot = paged.GetPaginator().LayOutCurrentPage();
  EXPECT_NE(slot, nullptr);
  EXPECT_TRUE(slot != nullptr && !slot->last);
  return paged.GetPaginator().ItemsRead();
}

TEST(FarPages, WhatFollowsAPageIsLookedAtInABoundedNumberOfItems) {
  struct Case {
    const char* lineBreak;
    std::size_t count;
  };
  const Case cases[] = {{"\n", 100000}, {"\n", 10000000}, {"\r", 10000000}, {"\r\n", 1000000}};
  for (const Case& c : cases) {
    EXPECT_EQ(ItemsReadForFirstPage(c.lineBreak, c.count), ItemsReadForFirstPage(c.lineBreak, 10000))
        << c.count << " of " << (c.lineBreak[0] == '\n' ? "LF" : c.lineBreak[1] == 0 ? "CR" : "CR LF");
  }
}

// A sparse file under the device root: all zeros, which read as blanks,
// with no line break anywhere.
class SparseText {
 public:
  explicit SparseText(std::uintmax_t length) {
    WriteFileText(m_root / "sparse.txt", "");
    std::filesystem::resize_file(m_root / "sparse.txt", length);
    auto file = std::make_unique<DiskFile>(u"\\sparse.txt", OpenFlag::kRead | OpenFlag::kOpenExisting, 0);
    m_opened = m_stream.Open(std::move(file), u"\\sparse.txt", 1252, 65002);
  }
  [[nodiscard]] bool IsOpen() const { return m_opened; }
  [[nodiscard]] TextStream* Stream() { return &m_stream; }

 private:
  TempDeviceRoot m_root;
  FileTextStream m_stream;
  bool m_opened = false;
};

struct LastPage {
  std::uint64_t itemsRead = 0;
  std::uint32_t end = 0;
  bool numberEstimated = false;
};

LastPage GoToLastPageOfSparseText(std::uintmax_t length) {
  SparseText sparse(length);
  EXPECT_TRUE(sparse.IsOpen());
  PageSetup setup;
  setup.stream = sparse.Stream();
  PagedText paged("", ReaderKind::kPlain, setup);
  Paginator& paginator = paged.GetPaginator();
  EXPECT_TRUE(paged.IsLaidOut());
  const std::uint64_t before = paginator.ItemsRead();
  EXPECT_TRUE(paginator.GoToPage(kNoPage));
  const PageSlot* slot = paginator.LayOutCurrentPage();
  EXPECT_NE(slot, nullptr);
  return LastPage{paginator.ItemsRead() - before, slot != nullptr ? slot->end : 0,
                  paginator.IsCurrentNumberEstimated()};
}

TEST(FarPages, TheLastPageOfALargeSparseTextReadsAsLittleAsThatOfASmallOne) {
  const LastPage small = GoToLastPageOfSparseText(std::uintmax_t{1} << 20);
  const LastPage large = GoToLastPageOfSparseText(std::uintmax_t{1} << 28);
  EXPECT_EQ(small.end, 1u << 20);
  EXPECT_EQ(large.end, 1u << 28);
  EXPECT_LT(large.itemsRead, 2 * small.itemsRead) << small.itemsRead;
  EXPECT_TRUE(large.numberEstimated);
}

// Lines of words ended by every kind of line break, a line longer than a
// far page reads back, and a run of CR LF pairs. No tabs: a page
// turned to takes its tab stops from the column where the page before it
// stopped reading, not from where its line began.
std::string MixedPlainText() {
  static const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  static const char* const kBreaks[] = {"\n", "\r\n", "\r", "\n\r", "\n\n"};
  std::mt19937 random(7);
  std::string text;
  auto lines = [&](int count) {
    for (int line = 0; line < count; ++line) {
      const int words = static_cast<int>(random() % 12);
      for (int word = 0; word < words; ++word) {
        text += word == 0 ? "" : random() % 9 == 0 ? "   " : " ";
        text += kWords[random() % 8];
      }
      text += kBreaks[random() % 5];
    }
  };
  lines(4000);
  for (int i = 0; i < 12000; ++i) {
    text += kWords[random() % 8];
    text += ' ';
  }
  text += '\n';
  lines(2000);
  for (int i = 0; i < 20000; ++i) {
    text += "\r\n";
  }
  lines(3000);
  return text;
}

std::string LinesOf(Paginator& paginator, const PageSlot& slot) {
  std::ostringstream out;
  WritePage(paginator, slot, true, out);
  const std::string page = out.str();
  // The number of a page gone to is an estimate.
  return page.substr(page.find(" start "));
}

TEST(FarPages, APlainTextPageGoneToIsReadFromANearLineStartAndLooksAsTurnedTo) {
  const std::string text = MixedPlainText();
  PagedText turned(text, ReaderKind::kPlain);
  Paginator& pages = turned.GetPaginator();
  ASSERT_NE(pages.LayOutCurrentPage(), nullptr);
  std::vector<std::pair<std::uint32_t, std::string>> far;
  std::uint32_t near = 0;
  for (int page = 1; pages.CanMove(2) && pages.Move(pages.GetPageStartPosition(), 2); ++page) {
    const PageSlot* slot = pages.LayOutCurrentPage();
    ASSERT_NE(slot, nullptr);
    near = near == 0 && slot->start > 49152 ? slot->start : near;
    if (slot->start > 4 * near && near != 0 && page % 7 == 0) {
      far.emplace_back(slot->start, LinesOf(pages, *slot));
    }
  }
  ASSERT_GT(far.size(), 50u);
  // What a page gone to reads: about what one 48 KB in reads from the
  // text's start, wherever it stands.
  auto goTo = [&text](std::uint32_t start, std::string& lines) {
    PagedText gone(text, ReaderKind::kPlain);
    Paginator& paginator = gone.GetPaginator();
    EXPECT_TRUE(paginator.GoToSourcePosition(start));
    const PageSlot* slot = paginator.LayOutCurrentPage();
    lines = slot != nullptr ? LinesOf(paginator, *slot) : "";
    return paginator.ItemsRead();
  };
  std::string lines;
  const std::uint64_t nearItems = goTo(near, lines);
  for (const auto& [start, turnedLines] : far) {
    EXPECT_LT(goTo(start, lines), 3 * nearItems) << start;
    EXPECT_EQ(lines, turnedLines) << start;
  }
}

TEST(FarPages, APageGoneToInAPlainTextTakesItsNumberWhenItsPagesAreCounted) {
  const std::string text = MixedPlainText();
  PagedText listed(text, ReaderKind::kPlain);
  const std::string list = listed.Pages(false, false);
  PagedText paged(text, ReaderKind::kPlain);
  Paginator& paginator = paged.GetPaginator();
  ASSERT_TRUE(paginator.GoToPage(kNoPage));
  EXPECT_TRUE(paginator.IsCurrentNumberEstimated());
  EXPECT_TRUE(paginator.Numbers().IsCountEstimated());
  const std::uint32_t start = paginator.GetPageStartPosition();
  int steps = 0;
  while (paginator.HasBackgroundWork() && steps < 1000) {
    (void)paginator.ContinueInBackground();
    ++steps;
  }
  EXPECT_FALSE(paginator.HasBackgroundWork());
  EXPECT_GT(steps, 1);
  // The counted page that holds the start gives the number; the last
  // counted page, the count.
  std::istringstream lines(list);
  std::string line;
  std::uint32_t holding = 0;
  std::uint32_t number = 0;
  std::uint32_t pageStart = 0;
  std::uint32_t lastStart = 0;
  while (std::getline(lines, line)) {
    ASSERT_EQ(std::sscanf(line.c_str(), "page %u start %u", &number, &pageStart), 2) << line;
    holding = pageStart <= start ? number : holding;
    lastStart = pageStart;
  }
  EXPECT_EQ(paginator.GetCurrentPageNumber(), holding);
  EXPECT_FALSE(paginator.IsCurrentNumberEstimated());
  EXPECT_EQ(paginator.Numbers().KnownCount(), number);
  EXPECT_FALSE(paginator.Numbers().IsCountEstimated());
  // The last page is now the counted one, and a page gone to on it does not
  // make the count an estimate again.
  ASSERT_TRUE(paginator.GoToPage(1));
  ASSERT_TRUE(paginator.GoToPage(kNoPage));
  EXPECT_EQ(paginator.GetPageStartPosition(), lastStart);
  EXPECT_EQ(paginator.GetCurrentPageNumber(), number);
  ASSERT_TRUE(paginator.GoToSourcePosition(lastStart + 1));
  ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
  EXPECT_TRUE(paginator.IsCurrentNumberEstimated());
  EXPECT_FALSE(paginator.Numbers().IsCountEstimated());
}

TEST(FarPages, AMarkupBookIsReadToItsEndInBoundedStepsBeforeTheMoveIsMade) {
  const std::string html = NovelHtml(6u << 20);
  PagedText direct(html, ReaderKind::kMarkup);
  ASSERT_TRUE(direct.GetPaginator().GoToPage(kNoPage));
  const std::uint32_t lastStart = direct.GetPaginator().GetPageStartPosition();
  const std::uint64_t directItems = direct.GetPaginator().ItemsRead();

  PagedText paged(html, ReaderKind::kMarkup);
  Paginator& paginator = paged.GetPaginator();
  const std::uint32_t first = paginator.GetPageStartPosition();
  paginator.SetFarReadsInSteps(true);
  EXPECT_FALSE(paginator.GoToPage(kNoPage));
  EXPECT_TRUE(paginator.HasPendingWalk());
  EXPECT_EQ(paginator.GetPageStartPosition(), first);
  int steps = 0;
  std::uint64_t largestStep = 0;
  Paginator::BackgroundStep step = Paginator::BackgroundStep::kWorking;
  while (step == Paginator::BackgroundStep::kWorking && steps < 100) {
    const std::uint64_t before = paginator.ItemsRead();
    step = paginator.ContinueInBackground();
    largestStep = std::max(largestStep, paginator.ItemsRead() - before);
    ++steps;
  }
  ASSERT_EQ(step, Paginator::BackgroundStep::kWalkDone);
  EXPECT_GT(steps, 2);
  EXPECT_LT(largestStep * 2, directItems);
  // Made again, the move finds the states at hand.
  const std::uint64_t walked = paginator.ItemsRead();
  EXPECT_TRUE(paginator.GoToPage(kNoPage));
  EXPECT_FALSE(paginator.HasPendingWalk());
  EXPECT_EQ(paginator.GetPageStartPosition(), lastStart);
  EXPECT_LT((paginator.ItemsRead() - walked) * 20, directItems);

  // Given up, a walk leaves the page where it was.
  PagedText stopped(html, ReaderKind::kMarkup);
  stopped.GetPaginator().SetFarReadsInSteps(true);
  EXPECT_FALSE(stopped.GetPaginator().GoToSourcePosition(static_cast<std::uint32_t>(html.size() / 2)));
  EXPECT_EQ(stopped.GetPaginator().ContinueInBackground(), Paginator::BackgroundStep::kWorking);
  stopped.GetPaginator().StopWalk();
  EXPECT_EQ(stopped.GetPaginator().ContinueInBackground(), Paginator::BackgroundStep::kIdle);
  EXPECT_EQ(stopped.GetPaginator().GetPageStartPosition(), first);
}

}  // namespace
}  // namespace nubrio::test
