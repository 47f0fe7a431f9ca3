// The mark-up reader's item stream over a generated 13 MB HTML book, in
// bytes of the book's UTF-8 text per second, beside xmllint's HTML parser
// (--html --noout) over the same file when xmllint is on PATH. The reader
// reads the text through the block cache in blocks of 4096 characters, as
// it reads a document.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/support/Figures.h"
#include "core/text/MemoryTextBlockProvider.h"
#include "layout/markup/MarkupReader.h"
#include "tests/fixtures/gen/BookFixture.h"

namespace {

// 13 631 488 bytes, the size asked of the sample text; the notes and tables come on top.
constexpr size_t kBookBytes = 13u << 20;

// The book: the sample text with links, entities and a table now and then.
const std::string& BookHtml() {
  // Built once and shared, so both benchmarks parse the same bytes.
  static const std::string kHtml = [] {
    std::string sample = nubrio::test::SampleBookHtml(kBookBytes, 7);
    std::string html;
    html.reserve(kBookBytes + kBookBytes / 8);
    size_t paragraphs = 0;
    for (size_t at = 0; at < sample.size();) {
      // The search starts one past at, or it would find the tag that opens the current piece and
      // never move on. Without a further tag the piece runs to the end and the loop stops.
      const size_t next = sample.find("<p>", at + 1);
      const size_t end = next == std::string::npos ? sample.size() : next;
      html.append(sample, at, end - at);
      // Pieces 7, 14, 21 and so on get a note and each fiftieth a table; piece 350 gets both.
      if (++paragraphs % 7 == 0) {
        html += "<p class=\"note\">See <a href=\"#n" + std::to_string(paragraphs) +
                "\">the note</a> &amp; <i>its</i> source&hellip;</p>\n";
      }
      if (paragraphs % 50 == 0) {
        html += "<table border=1><tr><td>one</td><td align=right>two</td></tr></table>\n";
      }
      at = end;
    }
    html += "</body></html>\n";
    return html;
  }();
  return kHtml;
}

std::u16string Utf16(const std::string& utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the lead byte's payload bits. For C3 A9 the length is 2 and the mask 1F, giving 3; the
    // next byte adds 29 hex, and 3 * 64 + 29 hex is E9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += length;
    // One unit per character, which holds up to U+FFFF.
    out.push_back(static_cast<char16_t>(c));
  }
  return out;
}

void BM_MarkupItemStream(benchmark::State& state) {
  const std::string& html = BookHtml();
  nubrio::MemoryTextBlockProvider provider(nubrio::StringSlice(Utf16(html)), 4096);
  size_t items = 0;
  for (auto _ : state) {
    nubrio::MarkupReader reader(true);
    reader.SetTableOptions(true, false);
    reader.SetProvider(&provider, 0);
    (void)reader.Restart(0, false);
    // Reset for each pass, so the counter shows the items of one reading of the book.
    items = 0;
    while (reader.Next() != nubrio::ItemResult::kEnd) {
      ++items;
    }
    benchmark::DoNotOptimize(items);
  }
  // Counts UTF-8 bytes, not the UTF-16 units the reader gets, so the rate compares with xmllint's.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_MarkupItemStream)->Unit(benchmark::kMillisecond);

void BM_XmllintHtmlNoout(benchmark::State& state) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
    state.SkipWithError("xmllint is not on PATH");
    return;
  }
  const std::string path = (nubrio::bench::RunRoot() / "nubrio-bench-markup.html").string();
  {
    // The inner scope closes the stream, so the whole file is written before xmllint opens it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << BookHtml();
  }
  const std::string command = "xmllint --html --noout " + path + " 2>/dev/null";
  for (auto _ : state) {
    // Timed by the clock because the work is done in a child process; starting the shell and
    // xmllint is included.
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const auto stop = std::chrono::steady_clock::now();
    // Only a failure to start a child counts; xmllint's own exit status is not looked at.
    if (status == -1) {
      state.SkipWithError("xmllint could not be run");
      // Leaves the loop rather than the function, so the file is still removed below.
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BookHtml().size()));
}
BENCHMARK(BM_XmllintHtmlNoout)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
