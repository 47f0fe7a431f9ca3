/*
 * Opens script pages out of a generated book and checks their text, urls and life span. The
 * fixture writes shop.prc to a temporary device root, installs the page services and gives the
 * manager a script heap and module. A url then goes through GetDocument, and TextOf reads the
 * returned page chunk by chunk. A long page comes back while its script is still running, and the
 * script has ended once the text has been read through.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "book/document/DocumentManager.h"
#include "book/document/MessageReporter.h"
#include "book/serverpage/ServerPageDocument.h"
#include "book/serverpage/ServerPageServices.h"
#include "core/stream/ByteStream.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/program/ScriptProgram.h"
#include "script/search/TextSearcher.h"
#include "script/values/ScriptHeap.h"
#include "tests/fixtures/gen/ServerPageFixtures.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

std::vector<uint8_t> StoredProgram(const char16_t* text) {
  ScriptCompiler engine;
  ScriptProgramRef program(ScriptProgram::Create());
  ScriptCompileError error;
  EXPECT_TRUE(engine.CompileText(StringSlice(text), *program.Get(), error));
  ByteStream stream;
  EXPECT_TRUE(program->Save(stream, 65001));
  std::vector<uint8_t> bytes(stream.Size());
  // Reading goes on from the stream's position, so it returns to 0 after Save; otherwise the copy
  // would not begin at the program's first byte.
  stream.SetPosition(0);
  stream.TakeBytesRaw(bytes.data(), stream.Size());
  return bytes;
}

std::u16string TextOf(Document& document) {
  std::u16string text;
  TextStream& stream = *document.GetReader();
  ChunkDescriptor chunk;
  // The next offset comes from the chunk itself: one with start 0 and length 100 leads to 100. The
  // first GetChunk that fails ends the text.
  for (uint32_t offset = 0; stream.GetChunk(offset, chunk, 0, false); offset = chunk.start + chunk.length) {
    text.append(chunk.Units(), chunk.length);
    stream.ReleaseChunk(chunk.chunkId);
  }
  return text;
}

ParsedUrl Url(const std::u16string& text) {
  ParsedUrl url;
  EXPECT_TRUE(url.SetText(StringSlice(text), nullptr));
  return url;
}

class ServerPageBook : public ::testing::Test {
 protected:
  void SetUp() override {
    test::BuildServerPageBook(StoredProgram(u"Response.Write('stored ' + Request('n'));"), 5)
        .WriteTo(m_root / "shop.prc");
    InstallServerPageServices();
    m_manager.SetParameters(&m_reporter, nullptr, nullptr, nullptr);
    m_manager.SetScriptContext(&m_heap, &m_module);
  }
  void TearDown() override {
    m_manager.SetScriptContext(nullptr, nullptr);
    RemoveServerPageServices();
  }

  // Members are destroyed from the last to the first, so the manager goes before the reporter,
  // module and heap whose addresses it was given, and the device root goes last.
  test::TempDeviceRoot m_root;
  ScriptHeap m_heap;
  char m_module = 0;
  RecordingMessageReporter m_reporter;
  DocumentManager m_manager;
};

TEST_F(ServerPageBook, OpensThePagesItsPathsLeadTo) {
  ParsedUrl rows = Url(u"\\shop.prc\\shop\\list.asp?n=2");
  RefPtr<Document> page = m_manager.GetDocument(rows);
  ASSERT_TRUE(page);
  EXPECT_EQ(TextOf(*page), u"<table><tr><td>0</td></tr><tr><td>1</td></tr></table>");
  EXPECT_EQ(page->GetUrl().GetText().View(), u"\\shop.prc\\shop\\list.asp?n=2")
      << "a book's path entry has no value: the page keeps its path, with the query";
  EXPECT_EQ(page->GetUrl().GetKind(), UrlKind::kBookLink);

  ParsedUrl other = Url(u"\\shop.prc\\shop\\list.asp?n=1");
  RefPtr<Document> second = m_manager.GetDocument(other);
  ASSERT_TRUE(second);
  EXPECT_NE(second.Get(), page.Get()) << "another query is another page";
  EXPECT_EQ(TextOf(*second), u"<table><tr><td>0</td></tr></table>");

  // This path leads to the program compiled in SetUp, which joins its fixed word and the query's
  // n.
  ParsedUrl stored = Url(u"\\shop.prc\\shop\\stored?n=7");
  RefPtr<Document> program = m_manager.GetDocument(stored);
  ASSERT_TRUE(program);
  EXPECT_EQ(TextOf(*program), u"stored 7");
  EXPECT_TRUE(m_reporter.GetShown().empty());
}

TEST_F(ServerPageBook, ShowsALongPageWhileItsScriptRuns) {
  ParsedUrl rows = Url(u"\\shop.prc\\shop\\list.asp?n=500");
  RefPtr<Document> page = m_manager.GetDocument(rows);
  ASSERT_TRUE(page);
  auto* served = dynamic_cast<ServerPageDocument*>(page.Get());
  ASSERT_NE(served, nullptr);
  EXPECT_TRUE(served->GetServer().IsRunning()) << "the opening stops at the first yield";
  EXPECT_EQ(page->GetReader()->GetTextLength(), TextStream::kUnknownLength);
  // Reading to the end lets the script finish, so the running state and the unknown length are
  // checked before this line and the final ones after it.
  const std::u16string text = TextOf(*page);
  EXPECT_FALSE(served->GetServer().IsRunning());
  EXPECT_TRUE(text.ends_with(u"<tr><td>499</td></tr></table>"));
  EXPECT_EQ(page->GetReader()->GetTextLength(), text.size());

  // The page's text is searched as mark-up: tags are passed over, and a
  // table cell's tags end its words.
  std::unique_ptr<TextSearcher> searcher(page->CreateTextSearcher());
  ASSERT_TRUE(searcher);
  for (const uint32_t flags : {SearchFlag::kWholeWord, 0u}) {
    uint32_t position = 0;
    SearchMatch match;
    SearchDirection direction = SearchDirection::kLast;
    ASSERT_TRUE(searcher->FindNext(StringSlice(u"499"), position, match, flags, direction)) << flags;
    EXPECT_EQ(direction, SearchDirection::kPrevious);
    // The match counts units of the marked-up text, tags included, so it cuts the number straight
    // out of text.
    EXPECT_EQ(text.substr(match.start, match.end - match.start), u"499");
  }
}

TEST_F(ServerPageBook, AClosedPageDropsItsPendingRun) {
  ParsedUrl rows = Url(u"\\shop.prc\\shop\\list.asp?n=5000");
  RefPtr<Document> page = m_manager.GetDocument(rows);
  ASSERT_TRUE(page);
  // The test's one reference goes before any text is read; the count of 0 shows that the page does
  // not stay cached for its script.
  page.Reset();
  EXPECT_EQ(m_manager.GetCachedDocumentCount(), 0u);
}

TEST_F(ServerPageBook, NoPageOpensWithoutAScriptContext) {
  m_manager.SetScriptContext(nullptr, nullptr);
  ParsedUrl rows = Url(u"\\shop.prc\\shop\\list.asp?n=2");
  EXPECT_FALSE(m_manager.GetDocument(rows));
  EXPECT_TRUE(m_reporter.GetShown().empty());
  ParsedUrl missing = Url(u"\\shop.prc\\shop\\nosuch.asp");
  // The context is back before this opening, so it fails for the missing page and not for want of
  // a context.
  m_manager.SetScriptContext(&m_heap, &m_module);
  EXPECT_FALSE(m_manager.GetDocument(missing));
}

}  // namespace
}  // namespace nubrio
