// Runs any text as a server-side page stored in a document, read through
// its stream as the reader reads it, with a small instruction budget so
// that loops end. The text read is whole: the stream ends, and its pieces
// join up with no gap.
#include <cstddef>
#include <cstdint>

#include "book/document/Document.h"
#include "book/document/DocumentHandlers.h"
#include "book/document/DocumentManager.h"
#include "book/serverpage/ServerContext.h"
#include "book/serverpage/ServerPageServices.h"
#include "book/stream/MemoryTextStream.h"
#include "fuzz/FuzzCheck.h"
#include "script/values/ScriptHeap.h"

namespace {

// A document that holds nothing but one text. It answers no to binary content, resources and item
// sources, so GetReader is the only way to its content. The private destructor rules out stack
// objects; one is made with new and owned through a RefPtr.
class PageText final : public nubrio::Document {
 public:
  explicit PageText(const nubrio::StringSlice& text) { (void)m_text.AppendPiece(text); }
  bool HasBinaryContent() override { return false; }
  nubrio::RefPtr<nubrio::BookResource> OpenResourceByNumber(uint32_t) override { return {}; }
  nubrio::TextStream* GetReader() override { return &m_text; }
  bool CreateItemSource(nubrio::ItemSource*& source, nubrio::Paginator**) override {
    source = nullptr;
    return false;
  }
  bool IsDatabase() override { return false; }

 private:
  ~PageText() override = default;
  nubrio::MemoryTextStream m_text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  using nubrio::fuzz::Check;
  // Only the address of this byte is used, as the module pointer given to the script context.
  static char s_module;
  InstallServerPageServices();
  ScriptHeap heap;
  DocumentManager manager;
  manager.SetScriptContext(&heap, &s_module);
  ServerContext* context = manager.GetServerContext();
  Check(context != nullptr);
  context->SetInstructionBudget(20000);
  const StringSlice text = StringSlice::FromLatin1(std::span<const uint8_t>(data, size));
  RefPtr<Document> source;
  source.Adopt(new PageText(text));
  SubpathTarget target;
  target.kind = 2;
  target.value = StringSlice(u"page.asp");
  target.start = 0;
  // FromLatin1 makes one character of each byte, so the range from 0 to Length() spans the whole
  // input.
  target.end = text.Length();
  ParsedUrl url;
  Check(url.Parse(StringSlice(u"page.asp?n=3&a=b"), true));
  url.SetKind(UrlKind::kBookLink);
  ServerPageOutcome outcome;
  RefPtr<Document> page;
  page.Adopt(GetDocumentHandlers().runServerPage(manager, *source, target, url, outcome));
  if (page) {
    TextStream& stream = *page->GetReader();
    ChunkDescriptor chunk;
    uint32_t offset = 0;
    // Each chunk must begin where the last one ended: after one at 0 with length 100, the next is
    // asked for at 100. A length above 0 keeps the loop moving.
    while (stream.GetChunk(offset, chunk, 0, false)) {
      Check(chunk.start == offset && chunk.length > 0);
      offset = chunk.start + chunk.length;
      stream.ReleaseChunk(chunk.chunkId);
    }
    Check(stream.GetTextLength() == offset);
  }
  // The page goes first, while the heap and the script context it ran with are still in place.
  page.Reset();
  manager.SetScriptContext(nullptr, nullptr);
  return 0;
}
