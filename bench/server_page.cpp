// Server-side pages' targets:
// - the rows page with n=20000 (about 450 000 characters) read through its
//   stream to the end: at most 80 ms, peak resident under 16 MB (the
//   "peak_rss_mb" counter);
// - translation of a 4 MB page: at least 50 MB/s.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "book/document/Document.h"
#include "book/document/DocumentHandlers.h"
#include "book/document/DocumentManager.h"
#include "book/serverpage/ServerPageServices.h"
#include "book/stream/MemoryTextStream.h"
#include "core/text/MemoryTextBlockProvider.h"
#include "script/server/ServerPageTranslator.h"
#include "script/values/ScriptHeap.h"
#include "tests/fixtures/gen/ServerPageFixtures.h"

namespace {

using namespace nubrio;

// Times running a server page and, separately, translating a large one. PageText presents a text
// in memory as the Document that the rows page is run from, and offers no resources or item
// source. BM_RowsPage sets up the services and the script context, then in each iteration runs the
// page and reads the resulting document's stream to the end, chunk by chunk. The translation
// benchmark needs none of that set-up and feeds the translator straight from a text provider.
class PageText final : public Document {
 public:
  explicit PageText(const StringSlice& text) { (void)m_text.AppendPiece(text); }
  bool HasBinaryContent() override { return false; }
  RefPtr<BookResource> OpenResourceByNumber(uint32_t) override { return {}; }
  TextStream* GetReader() override { return &m_text; }
  bool CreateItemSource(ItemSource*& source, Paginator**) override {
    source = nullptr;
    return false;
  }
  bool IsDatabase() override { return false; }

 private:
  // Private, so a PageText can be neither a local variable nor deleted from outside; it lives on
  // the heap and is held through RefPtr.
  ~PageText() override = default;
  MemoryTextStream m_text;
};

StringSlice Latin1(const std::string& text) {
  return StringSlice::FromLatin1(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Linux reports kilobytes. The peak covers the whole life of the process, so a benchmark run
// earlier can raise this figure.
double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RowsPage(benchmark::State& state) {
  // Only the address is used, as the module handed to the script context.
  static char s_module;
  InstallServerPageServices();
  // Declared before the manager and so destroyed after it, as the manager is given a pointer to
  // it.
  ScriptHeap heap;
  DocumentManager manager;
  manager.SetScriptContext(&heap, &s_module);
  const StringSlice text = Latin1(test::ServerPageText("rows"));
  RefPtr<Document> source;
  source.Adopt(new PageText(text));
  SubpathTarget target;
  target.kind = 2;
  target.value = StringSlice(u"page.asp");
  target.start = 0;
  target.end = text.Length();
  ParsedUrl url;
  (void)url.Parse(StringSlice(u"page.asp?n=20000"), true);
  url.SetKind(UrlKind::kBookLink);
  uint64_t characters = 0;
  for (auto _ : state) {
    ServerPageOutcome outcome;
    // Made inside the loop, so each page is released before the next run and its release is part
    // of the time.
    RefPtr<Document> page;
    page.Adopt(GetDocumentHandlers().runServerPage(manager, *source, target, url, outcome));
    TextStream& stream = *page->GetReader();
    ChunkDescriptor chunk;
    uint32_t offset = 0;
    while (stream.GetChunk(offset, chunk, 0, false)) {
      // The next offset is where this chunk ends: one that starts at 4096 and holds 1000
      // characters leads to 5096. The last offset is therefore the number of characters read.
      offset = chunk.start + chunk.length;
      // Each chunk is given back before the next is asked for, so the reader never holds two at
      // once.
      stream.ReleaseChunk(chunk.chunkId);
    }
    characters = offset;
  }
  state.counters["characters"] = static_cast<double>(characters);
  state.counters["peak_rss_mb"] = PeakResidentMegabytes();
  // The set-up is undone in reverse order, and only after the loop, when its last page has been
  // released.
  manager.SetScriptContext(nullptr, nullptr);
  RemoveServerPageServices();
}
BENCHMARK(BM_RowsPage)->Unit(benchmark::kMillisecond);

void BM_TranslateFourMegabytes(benchmark::State& state) {
  std::string page = "<%@Language=Javascript%>";
  while (page.size() < (4u << 20)) {
    // Each round mixes literal text, a statement block and an expression, and whole rounds are
    // added until the page reaches 4194304 bytes.
    page += "<p>Some literal text of a page, line after line.</p>\n<% var x = 1; %><%= x + 1 %>\n";
  }
  const StringSlice text = Latin1(page);
  for (auto _ : state) {
    MemoryTextBlockProvider provider(text);
    ServerPageTranslator translator;
    translator.SetSource(&provider, 0);
    benchmark::DoNotOptimize(translator.Fill());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_TranslateFourMegabytes)->Unit(benchmark::kMillisecond);

}  // namespace
