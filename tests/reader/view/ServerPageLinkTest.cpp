// The server-side pages inside a book, as the reader opens them: its core
// gives the document manager the script heap they run with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "book/document/Document.h"
#include "core/text/TextString.h"
#include "platform/backend/Utf8.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/ServerPageFixtures.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// Follows a link from an HTML page to a server-side page stored inside a book, then checks the
// address, text and content kind the view ends up with. The checks run in the callback given to
// the reader run, while the view exists. The program's output is read once the run is over and
// must hold no message line. Two helpers turn the view's URL and the document's text into plain
// strings for the comparisons.
std::string UrlOf(const DocumentView& view) {
  TextString path;
  if (!view.HasDocument() || !view.GetUrl().Format(path) || !path.ConvertToUtf16() ||
      path.GetWide() == nullptr) {
    return "-";
  }
  return platform::Utf16ToUtf8(std::u16string_view(path.GetWide(), path.GetViewCharCount()));
}

std::u16string TextOf(Document& document) {
  std::u16string text;
  TextStream& stream = *document.GetReader();
  ChunkDescriptor chunk;
  // The next offset comes from the chunk's own start and length, so the walk has no gaps or
  // repeats and ends when no chunk is found there.
  for (std::uint32_t offset = 0; stream.GetChunk(offset, chunk, 0, false); offset = chunk.start + chunk.length) {
    text.append(chunk.Units(), chunk.length);
    // The units are copied into text first, because the chunk's memory is not to be read once it
    // is released.
    stream.ReleaseChunk(chunk.chunkId);
  }
  return text;
}

TEST(ServerPageLink, ALinkToAPageInsideABookOpensIt) {
  test::ReaderRun run;
  std::filesystem::create_directories(run.Root() / "books");
  test::WriteFileText(run.Root() / "books" / "links.html",
                      "<html><body><p><a href=\"shop.prc/shop/list.asp?n=2\">the rows</a></p></body></html>");
  test::BuildServerPageBook({}).WriteTo(run.Root() / "books" / "shop.prc");
  ASSERT_EQ(run.Run({(run.Root() / "books" / "links.html").string()}, "",
                    [](Application& application) {
                      ReaderView& view = *application.GetDocumentWindow()->GetView();
                      ASSERT_GT(view.Areas().Count(), 0);
                      view.Areas().Focus(0);
                      ASSERT_TRUE(view.Areas().ActivateFocused());
                      // The expected path has no ?n=2, although the link carries it.
                      EXPECT_EQ(UrlOf(view), "\\books\\shop.prc\\shop\\list.asp");
                      ASSERT_NE(view.GetOpenDocument(), nullptr);
                      EXPECT_EQ(TextOf(*view.GetOpenDocument()),
                                u"<table><tr><td>0</td></tr><tr><td>1</td></tr></table>");
                      EXPECT_EQ(view.GetContentKind(), ContentKind::kPage);
                    }),
            RunResult::kLoopEnded);
  const std::string output = run.TakeOutput();
  EXPECT_EQ(output.find("message "), std::string::npos) << output;
}

}  // namespace
}  // namespace nubrio
