// The book periphery's targets:
// - the head metadata of a 64 MB HTML file: at most 1 ms (only its head is
//   read);
// - a 16 MB book written in 1 KB pieces with a link per KB, in memory (the
//   cart's way) and to a file: at least 200 MB/s;
// - the input log of 2 000 texts: a new text, written back (with its
//   fsync), at most 10 ms; a known one at most 20 us.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/Figures.h"
#include "book/log/LogDatabase.h"
#include "book/stream/FileTextStream.h"
#include "book/writer/BookWriter.h"
#include "core/files/OpenFlags.h"
#include "layout/LayoutHandlers.h"
#include "platform/fs/DevicePath.h"

namespace {

using namespace nubrio;

constexpr size_t kHtmlBytes = 64u << 20;
constexpr size_t kBookBytes = 16u << 20;
constexpr size_t kPieceBytes = 1024;
constexpr uint32_t kLogTexts = 2000;

// The run's folder is the device root; it stays on the disk of /tmp, so
// the log's write-backs pay a real fsync.
void WriteHtmlOnce() {
  static const bool written = [] {
    std::ofstream out(bench::RunRoot() / "big.html", std::ios::binary);
    out << "<html><head><dc:title>A big book</dc:title><dc:language>en-us</dc:language><guide>"
           "<reference type=\"toc\" title=\"Contents\" filepos=0000123 /></guide></head><body>";
    const std::string paragraph = "<p>" + std::string(1016, 'w') + "</p>\n";
    for (size_t written = 0; written < kHtmlBytes; written += paragraph.size()) out << paragraph;
    out << "</body></html>";
    return out.good();
  }();
  if (!written) std::abort();
}

void HeadMetadataOf64MbHtml(benchmark::State& state) {
  InstallLayoutHandlers();
  WriteHtmlOnce();
  for (auto _ : state) {
    FileTextStream stream;
    auto file = std::make_unique<DiskFile>(u"\\big.html", OpenFlag::kRead | OpenFlag::kOpenExisting, 0);
    if (!stream.Open(std::move(file), u"\\big.html", 1252, 65002)) std::abort();
    stream.SetDocumentKind(TextStream::kMarkupDocument);
    benchmark::DoNotOptimize(stream.GetMetadataCount(TextStream::kMetadataItems));
    StringSlice title;
    if (!stream.GetTitle(title) || title.View() != u"A big book") std::abort();
  }
}
BENCHMARK(HeadMetadataOf64MbHtml)->Unit(benchmark::kMicrosecond);

// Each piece holds a link to the start of the next piece.
void WriteBook(benchmark::State& state, const char16_t* path) {
  std::string piece = "<a filepos=00000000>next</a>";
  piece += std::string(kPieceBytes - piece.size(), 'x');
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
  const std::span<const uint8_t> before = bytes.first(11);
  const std::span<const uint8_t> after = bytes.subspan(19);
  for (auto _ : state) {
    BookWriter writer;
    if (!writer.Create(path, 1252)) std::abort();
    for (uint32_t i = 0; i < kBookBytes / kPieceBytes; ++i) {
      if (i > 0) writer.AddLinkTarget(i - 1);
      writer.WriteEncoded(before);
      writer.AddLinkPlaceholder(i, writer.GetPosition());
      writer.WriteEncoded(bytes.subspan(11, 8));
      writer.WriteEncoded(after);
    }
    writer.AddLinkTarget(kBookBytes / kPieceBytes - 1);
    if (!writer.WriteHeader({}) || !writer.Close()) std::abort();
    benchmark::DoNotOptimize(writer.TakeDatabase());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBookBytes));
}

void Write16MbBookInMemory(benchmark::State& state) { WriteBook(state, nullptr); }
BENCHMARK(Write16MbBookInMemory)->Unit(benchmark::kMillisecond);

void Write16MbBookToFile(benchmark::State& state) {
  (void)bench::RunRoot();
  WriteBook(state, u"\\book.pdb");
}
BENCHMARK(Write16MbBookToFile)->Unit(benchmark::kMillisecond);

std::u16string TextOf(uint32_t n) {
  std::u16string text = u"typed text 000000";
  for (size_t i = text.size(); n > 0; n /= 10) text[--i] = static_cast<char16_t>(u'0' + n % 10);
  return text;
}

std::unique_ptr<LogDatabase> LogOf2000Texts() {
  (void)bench::RunRoot();
  std::filesystem::remove(bench::RunRoot() / "log.vrp");
  std::unique_ptr<LogDatabase> log = LogDatabase::OpenFile(TextString(u"\\log.vrp"));
  // Every other number, so that new texts go in between.
  for (uint32_t i = 0; log != nullptr && i < kLogTexts; ++i) {
    if (!log->AddEntry(TextOf(2 * i))) std::abort();
  }
  if (log == nullptr) std::abort();
  return log;
}

void LogNewText(benchmark::State& state) {
  std::unique_ptr<LogDatabase> log = LogOf2000Texts();
  uint32_t next = 1;
  for (auto _ : state) {
    if (!log->AddEntry(TextOf(next))) std::abort();
    next += 2;
  }
}
BENCHMARK(LogNewText)->Unit(benchmark::kMillisecond);

void LogKnownText(benchmark::State& state) {
  std::unique_ptr<LogDatabase> log = LogOf2000Texts();
  uint32_t n = 0;
  for (auto _ : state) {
    if (!log->AddEntry(TextOf(2 * (n++ % kLogTexts)))) std::abort();
  }
}
BENCHMARK(LogKnownText)->Unit(benchmark::kMicrosecond);

}  // namespace
