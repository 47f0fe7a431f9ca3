#include "layout/BookFormatter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "book/document/DocumentManager.h"
#include "book/writer/BookWriter.h"
#include "core/encoding/Encoding.h"
#include "layout/LayoutHandlers.h"
#include "layout/dump/MeasuringSurface.h"
#include "layout/markup/MarkupReader.h"
#include "tests/book/decode/BookReading.h"
#include "tests/fixtures/gen/BookFixture.h"

namespace nubrio {
namespace {

constexpr uint32_t kNoKey = 0xFFFFFFFF;

// Lays the paginator out over its source and answers the key it took.
uint32_t LaidOutKey(Paginator& paginator, ItemSource& source) {
  MeasuringSurface surface(MeasuringSurface::Faces::kTest, 240, 320);
  paginator.SetMeasurer(&surface.Measurer());
  paginator.AttachReader(&source);
  const bool laidOut = paginator.ApplyLayout();
  paginator.DetachReader();
  paginator.SetMeasurer(nullptr);
  EXPECT_TRUE(laidOut);
  return laidOut ? paginator.Identity().GetDocumentKey() : kNoKey;
}

// The header's value at XELO offset 88 and its unique id decide the
// formatter's two answers; a version 1 book ("TEXt"/"REAd" mark-up) answers
// false whatever it holds, and a book without an id of its own keeps the key
// the paginator takes from its text.
TEST(BookFormatter, AnswersFromTheBooksHeader) {
  InstallLayoutHandlers();
  const std::string html = test::SampleBookHtml(6000, 3);
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(html.data()), html.size());
  struct Case {
    const char* what;
    uint32_t version;  // 1: a "TEXt"/"REAd" mark-up book
    uint32_t value88;
    uint32_t uniqueId;
    bool flag;
    uint32_t key;  // kNoKey: the plain paginator's key of the text
  };
  const Case cases[] = {
      {"version 1", 1, 0, 0, false, kNoKey},
      {"version 2, value not read", 2, 7, 5, true, 5},
      {"version 3, value 0 takes the version", 3, 0, 0x12345678, true, 0x12345678},
      {"version 4, value 1 (as our writer)", 4, 1, 77, false, 77},
      {"version 6, value 2", 6, 2, 0, true, 0},
      {"version 6, value 0 takes the version", 6, 0, 1, true, 1},
      {"an id of all ones", 4, 1, 0xFFFFFFFF, false, kNoKey},
      {"an id of all ones but one", 4, 3, 0xFFFFFFFE, true, kNoKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::PalmDatabaseFixture database;
    if (c.version == 1) {
      database = test::BuildPlainBook(bytes, false);
      std::vector<uint8_t>& record0 = database.records[0].data;
      record0.resize(168, 0);
      record0[150] = 14;
    } else {
      database = test::BuildBook(bytes, {.version = c.version}).database;
      std::vector<uint8_t>& record0 = database.records[0].data;
      test::PutBigEndian32(record0, test::kXeloAt + 16, c.uniqueId);
      if (test::kXeloAt + 92 <= record0.size()) {
        test::PutBigEndian32(record0, test::kXeloAt + 88, c.value88);
      }
    }
    test::TempDeviceRoot root;
    BookReader book;
    ASSERT_EQ(book.Open(test::WriteAndOpen(root, database), 1252, 65002), BookError::kNone);
    ASSERT_EQ(book.GetVersion(), c.version);

    BookFormatter formatter;
    formatter.SetBook(&book);
    EXPECT_EQ(formatter.QuerySettingsFlag(DisplaySettings()), c.flag);
    formatter.SetDisplaySettings(DisplaySettings());
    EXPECT_EQ(formatter.Identity().GetSettingsFlag(), c.flag);

    MarkupReader source(true);
    source.SetSource(&book, 0);
    ASSERT_TRUE(source.Restart(0, false));
    Paginator plain;
    const uint32_t textKey = LaidOutKey(plain, source);
    const uint32_t key = LaidOutKey(formatter, source);
    EXPECT_EQ(key, c.key == kNoKey ? textKey : c.key);
    EXPECT_LT(key, 0xFFFFFFFEu);
  }
}

// Without a book the formatter is the paginator.
TEST(BookFormatter, WithoutABookAnswersAsThePaginator) {
  BookFormatter formatter;
  EXPECT_TRUE(formatter.QuerySettingsFlag(DisplaySettings()));
  formatter.SetDisplaySettings(DisplaySettings());
  EXPECT_TRUE(formatter.Identity().GetSettingsFlag());
}

using PageSpans = std::vector<std::pair<uint32_t, uint32_t>>;

// Every page from the first to the last, as {start, end}.
PageSpans TurnThrough(Paginator& paginator) {
  MeasuringSurface surface(MeasuringSurface::Faces::kTest, 240, 320);
  paginator.SetMeasurer(&surface.Measurer());
  (void)paginator.SetPageRect(Rect{0, 0, 240, 320});
  PageSpans pages;
  if (!paginator.ApplyLayout()) {
    ADD_FAILURE() << "no layout";
    return pages;
  }
  const PageSlot* slot = paginator.LayOutCurrentPage();
  while (slot != nullptr && pages.size() < 1000) {
    pages.emplace_back(slot->start, slot->end);
    if (!paginator.CanMove(2) || !paginator.Move(paginator.GetPageStartPosition(), 2)) {
      break;
    }
    slot = paginator.LayOutCurrentPage();
  }
  paginator.SetMeasurer(nullptr);
  return pages;
}

// A book of our own writer opened as a document gets the formatter, which
// pages it as the plain paginator does and keys it by the book's id.
TEST(BookFormatter, PagesAWrittenBookAsThePaginator) {
  InstallLayoutHandlers();
  test::TempDeviceRoot root;
  const std::string html = test::SampleBookHtml(24000, 5);
  BookWriter writer;
  ASSERT_TRUE(writer.Create(u"\\written.pdb", kCodePageUtf8));
  writer.WriteEncoded(std::span(reinterpret_cast<const uint8_t*>(html.data()), html.size()));
  BookWriterHeader header;
  header.uniqueId = 77;
  ASSERT_TRUE(writer.WriteHeader(header));
  ASSERT_TRUE(writer.Close());

  DocumentManager manager;
  ParsedUrl url;
  ASSERT_TRUE(url.Parse(StringSlice(u"\\written.pdb"), false));
  RefPtr<Document> document = manager.GetDocument(url);
  ASSERT_TRUE(document);
  ItemSource* source = nullptr;
  Paginator* paginator = nullptr;
  ASSERT_TRUE(document->CreateItemSource(source, &paginator));
  auto* formatter = dynamic_cast<BookFormatter*>(paginator);
  ASSERT_NE(formatter, nullptr);
  EXPECT_EQ(formatter->GetBook(), document->GetReader());
  formatter->SetDisplaySettings(DisplaySettings());
  EXPECT_FALSE(formatter->Identity().GetSettingsFlag());
  const PageSpans formatted = TurnThrough(*formatter);
  EXPECT_EQ(formatter->Identity().GetDocumentKey(), 77u);

  ItemSource* plainSource = nullptr;
  ASSERT_TRUE(document->CreateItemSource(plainSource, nullptr));
  Paginator plain;
  plain.AttachReader(plainSource);
  plain.SetDisplaySettings(DisplaySettings());
  const PageSpans paged = TurnThrough(plain);
  EXPECT_NE(plain.Identity().GetDocumentKey(), 77u);
  plain.DetachReader();
  document->ReleaseItemSource(plainSource, nullptr);

  ASSERT_GT(formatted.size(), 3u);
  EXPECT_EQ(formatted, paged);
  EXPECT_EQ(formatted.back().second, formatter->GetSourceLength());
  document->ReleaseItemSource(source, paginator);
}

}  // namespace
}  // namespace nubrio
