// Real documents paged from the first page to the last and back: the fixture
// books, HTML made by pandoc and the HTML of the Debian reference. Every
// page starts where the page before ended, starts only grow, the last page
// ends at the end of the text, every H1 (outside tables) starts a page (an
// HR's rule before it may share it), and the page after a previous page is
// the page it was turned from.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "book/document/DocumentManager.h"
#include "core/keywords/MarkupName.h"
#include "layout/LayoutHandlers.h"
#include "layout/dump/MeasuringSurface.h"
#include "layout/flow/HorizontalRule.h"
#include "layout/flow/Paginator.h"
#include "layout/markup/MarkupReader.h"
#include "layout/markup/TagTable.h"
#include "tests/fixtures/gen/FixtureBooks.h"
#include "tests/fixtures/gen/NovelFixture.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio::test {
namespace {

// Where H1 start tags stand in a mark-up text, but for those in tables.
std::set<std::uint32_t> HeadingPositions(TextStream& stream) {
  MarkupReader reader(true);
  reader.SetTableOptions(true, false);
  reader.SetSource(&stream, 0);
  std::set<std::uint32_t> positions;
  if (!reader.Restart(0, false)) {
    return positions;
  }
  int tables = 0;
  for (;;) {
    std::uint32_t position = 0;
    (void)reader.GetPosition(position);
    const ItemResult result = reader.Next();
    if (result == ItemResult::kEnd) {
      return positions;
    }
    if (result != ItemResult::kTag) {
      continue;
    }
    bool closing = false;
    bool empty = false;
    const std::uint32_t code = reader.GetCurrentTag(closing, empty);
    if (code == ToCode(MarkupName::Table) && !empty) {
      tables += closing ? -1 : 1;
    } else if (code == ToCode(MarkupName::H1) && !closing && tables <= 0) {
      positions.insert(position);
    }
  }
}

// Where the page shows its first text or object other than a rule (the
// line of an HR, whose page break the heading after it shares); its end
// when it shows none.
std::uint32_t FirstContent(const PageSlot& slot) {
  FlowCursor at;
  at.Init(slot.flow, true);
  for (; !at.AtEnd(); at.Advance()) {
    const bool rule = at.Kind() == FlowKind::kInlineObject &&
                      dynamic_cast<const HorizontalRule*>(slot.flow.GetInlineObject(at.records[9]).object.Get()) !=
                          nullptr;
    if (at.Kind() == FlowKind::kTextRun || (at.Kind() == FlowKind::kInlineObject && !rule)) {
      return at.Position();
    }
  }
  return slot.end;
}

void ExpectPagesChain(const std::filesystem::path& file, bool markup) {
  SCOPED_TRACE(file.string());
  DocumentManager manager;
  ParsedUrl url;
  const std::u16string device = u"\\" + file.filename().u16string();
  ASSERT_TRUE(url.Parse(StringSlice(device), false));
  RefPtr<Document> document = manager.GetDocument(url);
  ASSERT_TRUE(document);
  ItemSource* source = nullptr;
  Paginator* paginator = nullptr;
  ASSERT_TRUE(document->CreateItemSource(source, &paginator));
  ASSERT_NE(paginator, nullptr);
  MeasuringSurface surface(MeasuringSurface::Faces::kTest, 480, 640);
  paginator->SetMeasurer(&surface.Measurer());
  (void)paginator->SetPageRect(Rect{0, 0, 480, 640});
  ASSERT_TRUE(paginator->ApplyLayout());
  const std::set<std::uint32_t> headings =
      markup ? HeadingPositions(*document->GetReader()) : std::set<std::uint32_t>();
  // Each page's start and where its content begins.
  std::map<std::uint32_t, std::uint32_t> starts;
  const PageSlot* slot = paginator->LayOutCurrentPage();
  ASSERT_NE(slot, nullptr);
  starts[slot->start] = FirstContent(*slot);
  std::uint32_t end = slot->end;
  while (paginator->CanMove(2) && paginator->Move(paginator->GetPageStartPosition(), 2)) {
    slot = paginator->LayOutCurrentPage();
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->start, end);
    ASSERT_GT(slot->end, slot->start);
    starts[slot->start] = FirstContent(*slot);
    end = slot->end;
  }
  EXPECT_EQ(end, paginator->GetSourceLength());
  // A heading starts its page: nothing the page shows comes before it.
  for (std::uint32_t heading : headings) {
    auto page = starts.upper_bound(heading);
    ASSERT_NE(page, starts.begin());
    --page;
    EXPECT_TRUE(page->first == heading || page->second >= heading) << "H1 at " << heading;
  }
  while (paginator->CanMove(-2)) {
    const std::uint32_t start = paginator->GetPageStartPosition();
    ASSERT_TRUE(paginator->Move(start, -2));
    ASSERT_LT(paginator->GetPageStartPosition(), start);
    ASSERT_NE(paginator->LayOutCurrentPage(), nullptr);
    ASSERT_TRUE(paginator->Move(paginator->GetPageStartPosition(), 2));
    ASSERT_EQ(paginator->GetPageStartPosition(), start);
    ASSERT_TRUE(paginator->Move(start, -2));
  }
  EXPECT_EQ(paginator->GetPageStartPosition(), paginator->GetHomeStart());
  document->ReleaseItemSource(source, paginator);
}

TEST(PageChain, FixtureBooksAndANovel) {
  InstallLayoutHandlers();
  TempDeviceRoot root;
  for (const FixtureBookFile& book : WriteFixtureBooks(root.Path())) {
    ExpectPagesChain(root / book.name, true);
  }
  ASSERT_TRUE(WriteNovel(root.Path(), "novel", 96 << 10));
  ExpectPagesChain(root / "novel.html", true);
  ExpectPagesChain(root / "novel.pdb", true);
  WriteFileText(root / "plain.txt", "A plain text\n\nof lines\tand tabs\n" + std::string(3000, 'x') + "\nend");
  ExpectPagesChain(root / "plain.txt", false);
}

TEST(PageChain, PandocDocuments) {
  if (!HostProgramExists("pandoc")) {
    GTEST_SKIP() << "pandoc is not installed";
  }
  InstallLayoutHandlers();
  TempDeviceRoot root;
  for (const char* source : {"README.md", "docs/tool.md"}) {
    const std::filesystem::path html = root / (std::filesystem::path(source).stem().string() + ".html");
    ASSERT_EQ(RunCommand("pandoc -s --metadata title=T -f markdown -t html5 '" + SourcePath(source).string() +
                         "' -o '" + html.string() + "'")
                  .exitCode,
              0);
    ExpectPagesChain(html, true);
  }
}

TEST(PageChain, DebianReference) {
  const std::filesystem::path folder = "/usr/share/debian-reference";
  if (!std::filesystem::is_directory(folder)) {
    GTEST_SKIP() << "debian-reference-en is not installed";
  }
  InstallLayoutHandlers();
  TempDeviceRoot root;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().string().ends_with(".en.html")) {
      std::filesystem::copy_file(entry.path(), root.Path() / entry.path().filename());
      ExpectPagesChain(root.Path() / entry.path().filename(), true);
      ++files;
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace nubrio::test
