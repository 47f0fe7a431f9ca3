// What the reader makes of the file it is started with: a file that does
// not exist or a folder is told by the name typed, over the library; only a
// folder a document opened from stays a storage card for later starts; a
// book opened from any folder is listed in the library afterwards, by its
// title.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/PngFile.h"
#include "platform/fs/DevicePath.h"
#include "platform/process/CommandLine.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// The cards a later start finds.
std::vector<fs::path> CardsOfTheNextStart() {
  platform::SetStorageCards({});
  platform::RestoreMountedStorageCards();
  return platform::GetStorageCards();
}

void WriteNovel(const fs::path& file) {
  const std::string text = "<html><body><p>Chapter one of a novel kept far from the reader.</p></body></html>";
  test::BookFixtureOptions options;
  options.title = "A Novel From Afar";
  test::BuildBook(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), options)
      .database.WriteTo(file);
}

TEST(StartFile, WhatCannotBeOpenedIsToldAndLeavesNoCard) {
  test::ReaderRun run;
  test::TempDir away;
  fs::create_directories(away / "shelf");
  test::WriteFileText(away / "passwd", "root:x:0:0:root:/root:/bin/bash\n");
  WriteNovel(away / "novel.pdb");
  struct Case {
    std::string argument;
    std::string message;  // empty: none
    bool opens;
  };
  const std::string folder = (away / "shelf").string();
  const Case cases[] = {
      {"no/such/book.pdb", "message \"\" \"Could not open no/such/book.pdb: there is no such file.\" -> ok", false},
      {folder, "message \"\" \"Could not open " + folder + ": it is a folder, not a book file.\" -> ok", false},
      {(away / "passwd").string(), "message \"\" \"Could not open: " + (away / "passwd").string() + "\" -> ok", false},
      {(away / "novel.pdb").string(), "", true},
  };
  for (const Case& c : cases) {
    platform::SetStorageCards({});
    ASSERT_EQ(run.Run({c.argument}, "print listwindow\n"), RunResult::kLoopEnded) << c.argument;
    const std::string output = run.TakeOutput();
    const std::vector<std::string> messages = test::LinesStartingWith(output, "message ");
    EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
        << output;
    // The library shows when nothing opened.
    EXPECT_EQ(output.find("list 10000") != std::string::npos, !c.opens) << output;
    const std::vector<fs::path> cards = CardsOfTheNextStart();
    EXPECT_EQ(cards.size(), c.opens ? 1u : 0u) << c.argument;
  }
}

// The message about a file that is not a book stands over the library,
// drawn behind it.
TEST(StartFile, AFileThatIsNoBookIsToldOverTheLibrary) {
  test::ReaderRun run;
  test::TempDir away;
  test::WriteFileText(away / "passwd", "root:x:0:0:root:/root:/bin/bash\n");
  const fs::path shot = away / "box.png";
  ASSERT_EQ(run.Run({(away / "passwd").string()}, "answer wait\nshot " + shot.string() + "\nkey Enter\n"),
            RunResult::kLoopEnded);
  EXPECT_EQ(test::LinesStartingWith(run.TakeOutput(), "message "),
            std::vector<std::string>{"message \"\" \"Could not open: " + (away / "passwd").string() + "\" -> ok"});
  platform::XrgbImage image;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile(shot.string(), image, error)) << error;
  // Below the box: the library's white rows, not a window never painted.
  const auto width = static_cast<std::size_t>(image.width);
  const std::size_t below = static_cast<std::size_t>(image.height) * 4 / 5 * width + width / 2;
  ASSERT_LT(below, image.pixels.size());
  EXPECT_EQ(image.pixels[below] & 0xFFFFFF, 0xFFFFFFu);
}

// The library's rows: the welcome book's files by the titles of their
// heads, and a book opened from another folder by its header's title, in
// this start and the next.
TEST(StartFile, ABookOpenedFromAnyFolderIsListedByItsTitle) {
  test::ReaderRun run;
  test::TempDir away;
  WriteNovel(away / "novel.pdb");
  test::WriteFileText(away / "notes.html",
                      "<html><head><title>\n  Notes kept\n  elsewhere </title></head><body><p>n</p></body></html>");
  const std::vector<std::string> rows = {
      "row \"A Novel From Afar\" icon=0 rating=0",
      "row \"More about Nubrio Reader\" icon=5 rating=0",
      "row \"Notes kept elsewhere\" icon=5 rating=0",
      "row \"Welcome to Nubrio Reader\" icon=5 rating=0",
  };
  auto listed = [&run](const std::vector<std::string>& arguments) {
    EXPECT_EQ(run.Run(arguments, "action 0\nprint listwindow\n"), RunResult::kLoopEnded);
    std::vector<std::string> lines = test::LinesStartingWith(run.TakeOutput(), "row ");
    for (std::string& line : lines) {
      line = line.substr(0, line.find(" sel"));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  (void)listed({(away / "notes.html").string()});
  EXPECT_EQ(listed({(away / "novel.pdb").string()}), rows);
  (void)CardsOfTheNextStart();
  EXPECT_EQ(listed({}), rows);
}

// A page without a byte-order mark in UTF-8 shows its accents (here in the
// window's title, from the page's head), whatever the locale.
TEST(StartFile, AUtf8PageWithoutAMarkShowsItsAccents) {
  for (const char* name : {"C", "C.UTF-8"}) {
    test::ScopedCharacterLocale locale(name);
    test::ReaderRun run;
    test::TempDir away;
    test::WriteFileText(away / "guide.html",
                        "<html><head><dc:title>D\xC3\xA9marrage rapide \xC2\xA9</dc:title></head><body><p>\xC3\xA9t\xC3\xA9</p>"
                        "</body></html>");
    ASSERT_EQ(run.Run({(away / "guide.html").string()}, "print state\n"), RunResult::kLoopEnded);
    const std::vector<std::string> states = run.TakeStates();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_NE(states[0].find("title=\"D\xC3\xA9marrage rapide \xC2\xA9 - Nubrio Reader\""), std::string::npos)
        << name << ": " << states[0];
  }
}

// A link to a file that does not open is named as the path it resolves to,
// not in its escaped form.
TEST(StartFile, AFailedLinkNamesItsTargetAsAPath) {
  test::ReaderRun run;
  test::TempDir away;
  test::WriteFileText(away / "page.html",
                      "<html><body><p><a href=\"second%20part/the%20lost%20chapter.xhtml\">the lost chapter</a></p>"
                      "</body></html>");
  ASSERT_EQ(run.Run({(away / "page.html").string()}, "tap 30 20\n"), RunResult::kLoopEnded);
  EXPECT_EQ(test::LinesStartingWith(run.TakeOutput(), "message "),
            std::vector<std::string>{
                "message \"\" \"Could not open: \\Storage Card\\second part\\the lost chapter.xhtml\" -> ok"});
}

}  // namespace
}  // namespace nubrio
