// Text searchers' targets, over 16 MB of generated ASCII text and an absent
// 8-letter word: plain, folded and whole-word, at least 150 MB/s; mark-up
// (the same text as HTML) at least 50 MB/s. "grep -c -F -i" of the same
// text is timed beside them, for reference.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "book/stream/MemoryTextStream.h"
#include "script/search/MarkupTextSearcher.h"
#include "script/search/PlainTextSearcher.h"

namespace {

using namespace nubrio;

constexpr size_t kTextBytes = 16u << 20;
constexpr size_t kPieceUnits = 4096;

std::string GeneratedText(bool html) {
  std::mt19937 random(11);
  const char* words[] = {"reader", "page", "book", "the", "of", "a", "night", "river", "light", "and"};
  std::string text;
  while (text.size() < kTextBytes) {
    if (html && random() % 12 == 0) text += random() % 2 ? "<p>" : "</p>\n";
    text += words[random() % 10];
    text += random() % 9 == 0 ? ". " : " ";
  }
  text.resize(kTextBytes);
  return text;
}

void Fill(MemoryTextStream& stream, const std::string& text) {
  for (size_t at = 0; at < text.size(); at += kPieceUnits) {
    const size_t n = std::min(kPieceUnits, text.size() - at);
    (void)stream.AppendPiece(
        StringSlice::FromLatin1(std::span(reinterpret_cast<const uint8_t*>(text.data() + at), n)));
  }
}

template <class Searcher>
void Run(benchmark::State& state, bool html, uint32_t flags) {
  const std::string text = GeneratedText(html);
  MemoryTextStream stream;
  Fill(stream, text);
  Searcher searcher;
  searcher.SetSource(stream);
  for (auto _ : state) {
    SearchDirection direction = SearchDirection::kFirst;
    uint32_t position = 0;
    SearchMatch match;
    // The word is in no generated text: the search reads it all.
    if (searcher.FindNext(StringSlice(u"absentia"), position, match, flags, direction)) {
      state.SkipWithError("a word the text does not hold was found");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_PlainFolded(benchmark::State& state) { Run<PlainTextSearcher>(state, false, SearchFlag::kFoldCase); }
void BM_PlainWholeWord(benchmark::State& state) {
  Run<PlainTextSearcher>(state, false, SearchFlag::kFoldCase | SearchFlag::kWholeWord);
}
void BM_Markup(benchmark::State& state) { Run<MarkupTextSearcher>(state, true, SearchFlag::kFoldCase); }

// Debian's grep over the same text, as a reference.
void BM_GrepFixedIgnoreCase(benchmark::State& state) {
  char path[] = "/tmp/nubrio-bench-search-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no scratch file");
    return;
  }
  ::close(fd);
  std::ofstream(path, std::ios::binary) << GeneratedText(false);
  const std::string command = std::string("grep -c -F -i absentia ") + path + " > /dev/null";
  for (auto _ : state) {
    // grep answers 1 when it read everything and found nothing.
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 1) {
      state.SkipWithError("grep failed or found the absent word");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextBytes));
  std::remove(path);
}

BENCHMARK(BM_PlainFolded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWholeWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Markup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepFixedIgnoreCase)->Unit(benchmark::kMillisecond);

}  // namespace
