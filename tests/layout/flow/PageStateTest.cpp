#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/stream/ByteStream.h"
#include "layout/dump/PageDump.h"
#include "layout/flow/AnchorList.h"
#include "layout/flow/Paginator.h"
#include "tests/layout/support/PagedText.h"

namespace nubrio::test {
namespace {

std::string Story() {
  std::string html = "<html><head><title>T</title></head><body>";
  for (int i = 0; i < 40; ++i) {
    html += "<p>Paragraph " + std::to_string(i) + " has <b>bold words that run over the end of a line</b> and " +
            "<i>italic</i> ones.</p>";
  }
  return html + "</body></html>";
}

std::vector<std::uint8_t> Bytes(const ByteStream& stream) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t i = 0; i < stream.Size(); ++i) {
    bytes.push_back(stream.ByteAt(i));
  }
  return bytes;
}

void ReadInto(const std::vector<std::uint8_t>& bytes, ByteStream& stream) {
  stream.Clear();
  (void)stream.WriteBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  stream.SetPosition(0);
}

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<std::uint8_t>(word >> (24 - 8 * i));
  }
}

std::string CurrentPage(Paginator& paginator) {
  std::ostringstream out;
  const PageSlot* slot = paginator.LayOutCurrentPage();
  if (slot != nullptr) {
    WritePage(paginator, *slot, true, out);
  }
  return out.str();
}

// The third page of the story, saved, and what it shows.
struct SavedPage {
  SavedPage() {
    PagedText text(Story(), ReaderKind::kMarkup);
    Paginator& paginator = text.GetPaginator();
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(paginator.Move(paginator.GetPageStartPosition(), 2));
    }
    shown = CurrentPage(paginator);
    ByteStream stream;
    EXPECT_TRUE(paginator.SavePagePosition(position, stream));
    bytes = Bytes(stream);
  }
  PagePosition position;
  std::vector<std::uint8_t> bytes;
  std::string shown;
};

TEST(PageState, ARestoredPageShowsTheSameLines) {
  const SavedPage saved;
  EXPECT_EQ(saved.position.number, 3u);
  PagedText text(Story(), ReaderKind::kMarkup);
  ByteStream stream;
  ReadInto(saved.bytes, stream);
  ASSERT_TRUE(text.GetPaginator().RestorePagePosition(saved.position, stream));
  EXPECT_EQ(CurrentPage(text.GetPaginator()), saved.shown);
  // The key may come byte-swapped, as other devices stored it.
  std::vector<std::uint8_t> swapped = saved.bytes;
  std::swap(swapped[8], swapped[11]);
  std::swap(swapped[9], swapped[10]);
  PagedText again(Story(), ReaderKind::kMarkup);
  ReadInto(swapped, stream);
  ASSERT_TRUE(again.GetPaginator().RestorePagePosition(saved.position, stream));
  EXPECT_EQ(CurrentPage(again.GetPaginator()), saved.shown);
}

TEST(PageState, RecordsThatDoNotHoldAreRefusedAndTheCurrentPageStays) {
  const SavedPage saved;
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t word;
  };
  const Case cases[] = {
      {"bad magic", 0, 0x45425654},
      {"a foreign key", 8, 0x12345678},
      {"states flag 2", 12, 2},
      {"anchors past the block", 24, 1000},
      // 8 + 12 x count is 4 in 32 bits.
      {"an anchor count that wraps", 24, 0x15555555},
  };
  for (const Case& c : cases) {
    PagedText text(Story(), ReaderKind::kMarkup);
    Paginator& paginator = text.GetPaginator();
    ASSERT_TRUE(paginator.Move(paginator.GetPageStartPosition(), 2));
    const std::uint32_t before = paginator.GetPageStartPosition();
    std::vector<std::uint8_t> bytes = saved.bytes;
    PutWord(bytes, c.at, c.word);
    ByteStream stream;
    ReadInto(bytes, stream);
    EXPECT_FALSE(paginator.RestorePagePosition(saved.position, stream)) << c.what;
    EXPECT_EQ(paginator.GetPageStartPosition(), before) << c.what;
  }
}

TEST(PageState, WithoutStatesThePageIsLaidOutAtItsStart) {
  const SavedPage saved;
  std::vector<std::uint8_t> bytes(saved.bytes.begin(), saved.bytes.begin() + 28);
  PutWord(bytes, 12, 0);
  PagedText text(Story(), ReaderKind::kMarkup);
  ByteStream stream;
  ReadInto(bytes, stream);
  ASSERT_TRUE(text.GetPaginator().RestorePagePosition(saved.position, stream));
  // The reader steps on to where an item can begin.
  EXPECT_GE(text.GetPaginator().GetPageStartPosition(), saved.position.start);
  EXPECT_LT(text.GetPaginator().GetPageStartPosition(), saved.position.start + 16);
  // Too short a record to say anything: the page is laid out at the start.
  PagedText other(Story(), ReaderKind::kMarkup);
  ReadInto({0x45, 0x42}, stream);
  ASSERT_TRUE(other.GetPaginator().RestorePagePosition(saved.position, stream));
  EXPECT_NE(other.GetPaginator().LayOutCurrentPage(), nullptr);
  // No page starts at the end of the text.
  PagePosition end{4, other.GetPaginator().GetSourceLength()};
  ReadInto(bytes, stream);
  EXPECT_FALSE(other.GetPaginator().RestorePagePosition(end, stream));
}

}  // namespace
}  // namespace nubrio::test

namespace nubrio::test {
namespace {

// A page that begins inside a table, saved and restored in a fresh
// paginator, lays its rows out as rows again: the open table is rebuilt
// from the saved style stack.
TEST(PageState, APageInsideATableIsRestoredWithItsTable) {
  std::string rows;
  for (int i = 10; i < 40; ++i) {
    rows += "<tr><td>r" + std::to_string(i) + "</td><td>cell</td></tr>";
  }
  const std::string html = "<html><body><table border=1>" + rows + "</table></body></html>";
  PagedText text(html, ReaderKind::kMarkup);
  Paginator& paginator = text.GetPaginator();
  ASSERT_TRUE(paginator.Move(paginator.GetPageStartPosition(), 2));
  std::ostringstream shown;
  const PageSlot* slot = paginator.LayOutCurrentPage();
  ASSERT_NE(slot, nullptr);
  WritePage(paginator, *slot, true, shown);
  WriteTables(paginator, *slot, shown);
  PagePosition position;
  ByteStream stream;
  ASSERT_TRUE(paginator.SavePagePosition(position, stream));
  stream.SetPosition(0);
  PagedText again(html, ReaderKind::kMarkup);
  ASSERT_TRUE(again.GetPaginator().RestorePagePosition(position, stream));
  std::ostringstream restored;
  const PageSlot* other = again.GetPaginator().LayOutCurrentPage();
  ASSERT_NE(other, nullptr);
  WritePage(again.GetPaginator(), *other, true, restored);
  WriteTables(again.GetPaginator(), *other, restored);
  EXPECT_EQ(restored.str(), shown.str());
  EXPECT_NE(shown.str().find("cell 0,0 "), std::string::npos) << shown.str();
}

}  // namespace
}  // namespace nubrio::test

namespace nubrio::test {
namespace {

// A page keeps the named anchors (LOGAS) it holds: their positions, the log
// host their names go to and the names' keys. Its page state carries them,
// and a paginator that reads the state back holds them, laid out or not;
// without an anchor list of its own it keeps them as they came.
TEST(PageState, APagesAnchorsAreKeptInItsSavedState) {
  std::string html = "<html><head><loghost url=\"http://log.example/\" prefix=\"ch-\"></head><body>";
  for (int i = 0; i < 40; ++i) {
    html += "<p>Paragraph <a logas=\"" + std::string(i % 2 == 0 ? "ch-" : "aside-") + std::to_string(i) +
            "\">" + std::to_string(i) + "</a> has words that run over the end of a line.</p>";
  }
  html += "</body></html>";
  AnchorList anchors;
  PageSetup setup;
  setup.anchors = &anchors;
  PagedText text(html, ReaderKind::kMarkup, setup);
  Paginator& paginator = text.GetPaginator();
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(paginator.Move(paginator.GetPageStartPosition(), 2));
  }
  const PageSlot* slot = paginator.LayOutCurrentPage();
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(anchors.HostCount(), 1u);
  EXPECT_EQ(anchors.GetHost(0).prefix.View(), u"ch-");
  EXPECT_EQ(anchors.GetHost(0).encoding, AnchorList::kDefaultEncoding);
  const TypedPagedArray<AnchorEntry>* kept = paginator.GetPageAnchors();
  ASSERT_NE(kept, nullptr);
  ASSERT_GE(kept->Count(), 2u);
  for (std::uint32_t i = 0; i < kept->Count(); ++i) {
    const AnchorEntry& entry = kept->Get(i);
    EXPECT_GE(entry.position, slot->start);
    EXPECT_LT(entry.position, slot->end);
    EXPECT_EQ(html.compare(entry.position, 10, "<a logas=\""), 0) << entry.position;
    const bool chapter = html.compare(entry.position + 10, 3, "ch-") == 0;
    EXPECT_EQ(entry.words[0], chapter ? 0u : AnchorList::kNoHost) << entry.position;
  }

  PagePosition position;
  ByteStream stream;
  ASSERT_TRUE(paginator.SavePagePosition(position, stream));
  ASSERT_GE(stream.Size(), 28u);
  EXPECT_EQ(stream.ByteAt(27), kept->Count()) << "the record counts the page's anchors";

  // Read back by a paginator that keeps no anchor list of its own, the
  // anchors stay as they came, laid out or not.
  stream.SetPosition(0);
  PagedText again(html, ReaderKind::kMarkup);
  ASSERT_TRUE(again.GetPaginator().RestorePagePosition(position, stream));
  for (bool laidOut : {false, true}) {
    if (laidOut) {
      ASSERT_NE(again.GetPaginator().LayOutCurrentPage(), nullptr);
    }
    const TypedPagedArray<AnchorEntry>* restored = again.GetPaginator().GetPageAnchors();
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->Count(), kept->Count());
    for (std::uint32_t i = 0; i < kept->Count(); ++i) {
      EXPECT_EQ(restored->Get(i).position, kept->Get(i).position);
      EXPECT_EQ(restored->Get(i).words[0], kept->Get(i).words[0]);
      EXPECT_EQ(restored->Get(i).words[1], kept->Get(i).words[1]);
    }
  }
}

}  // namespace
}  // namespace nubrio::test
