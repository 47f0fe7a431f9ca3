// The reading log's anchors of a page: the log hosts of the head, the
// named anchors shown, and the anchors each page keeps, which its saved
// place carries into the book's side file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "core/stream/ByteStream.h"
#include "core/text/TextString.h"
#include "layout/flow/AnchorList.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kPageStateMagic = 0x45425653;

std::string Paragraphs(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "<p>Some words of a paragraph that take a line or two of the page.</p>";
  }
  return text;
}

std::uint32_t WordAt(const ByteStream& stream, std::uint32_t at) {
  std::uint32_t word = 0;
  for (std::uint32_t i = 0; i < 4; ++i) {
    word = word << 8 | stream.ByteAt(at + i);
  }
  return word;
}

// The anchors of the page state record in the first reading position of
// the book's side file: {position, host, key} each; none when there is no
// record.
std::vector<std::vector<std::uint32_t>> SavedAnchors(const char16_t* book) {
  std::vector<std::vector<std::uint32_t>> anchors;
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  std::uint32_t page = 0;
  std::uint32_t position = 0;
  ByteStream block;
  if (file->Open(TextString(book), true) != 0 ||
      file->GetReadingPosition(ReadingPosition::kFirst, page, position, block) != StoreStatus::kDone) {
    return anchors;
  }
  for (std::uint32_t at = 0; at + 28 <= block.Size(); at += 4) {
    if (WordAt(block, at) != kPageStateMagic) {
      continue;
    }
    const std::uint32_t count = WordAt(block, at + 24);
    for (std::uint32_t i = 0; i < count && at + 40 + 12 * i <= block.Size(); ++i) {
      const std::uint32_t entry = at + 28 + 12 * i;
      anchors.push_back({WordAt(block, entry), WordAt(block, entry + 4), WordAt(block, entry + 8)});
    }
    break;
  }
  return anchors;
}

TEST(PageAnchors, ThePageKeepsItsAnchorsAndItsSavedPlaceCarriesThem) {
  test::ReaderRun run;
  const auto page = run.Root() / "books" / "logged.html";
  std::filesystem::create_directories(page.parent_path());
  test::WriteFileText(page,
                      "<html><head><loghost url=\"http://log.example/\" prefix=\"ch-\" encoding=xml></head><body>"
                      "<p><a logas=\"ch-1\">One</a> opens.</p><p><a logas=\"aside\">Two</a> follows.</p>" +
                          Paragraphs(40) + "<p><a logas=\"ch-2\">Far</a> away.</p></body></html>");
  const std::string key1 = [] {
    char text[16];
    std::snprintf(text, sizeof text, "%x", AnchorList::NameKey(StringSlice(u"ch-1")));
    return std::string(text);
  }();
  ASSERT_EQ(run.Run({page.string()}, "print anchors\n"), RunResult::kLoopEnded);
  const std::vector<std::string> printed = test::LinesStartingWith(run.TakeOutput(), {"anchor", "host "});
  ASSERT_EQ(printed.size(), 4u);
  EXPECT_EQ(printed[0], "anchors hosts=1 shown=\"ch-1,aside\"");
  EXPECT_EQ(printed[1], "host 0 url=\"http://log.example/\" prefix=\"ch-\" encoding=0");
  EXPECT_EQ(printed[2].substr(0, 10), "anchor at=");
  EXPECT_NE(printed[2].find(" host=0 key=" + key1), std::string::npos) << printed[2];
  EXPECT_NE(printed[3].find(" host=-1 key="), std::string::npos) << printed[3];

  const std::vector<std::vector<std::uint32_t>> saved = SavedAnchors(u"\\books\\logged.html");
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(printed[2], "anchor at=" + std::to_string(saved[0][0]) + " host=0 key=" + key1);
  EXPECT_EQ(saved[0][1], 0u);
  EXPECT_EQ(saved[0][2], AnchorList::NameKey(StringSlice(u"ch-1")));
  EXPECT_EQ(saved[1][1], AnchorList::kNoHost);

  // Reopened at its place, the page shows the same anchors; the far one
  // stands on a page of its own.
  ASSERT_EQ(run.Run({page.string()}, "print anchors\nkey End\nprint anchors\n"), RunResult::kLoopEnded);
  const std::vector<std::string> again = test::LinesStartingWith(run.TakeOutput(), "anchor at=");
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[0], printed[2]);
  EXPECT_EQ(again[1], printed[3]);
  EXPECT_NE(again[2].find(" host=0 "), std::string::npos) << again[2];
}

}  // namespace
}  // namespace nubrio
