// Converting a 1 MB book text to the reader's UTF-16 form, from UTF-8 and
// from Windows-1252, through TextString, side by side with glibc's iconv on
// the same bytes. The text is mostly ASCII prose with accented letters,
// typographic quotes and dashes, and (in UTF-8) a few CJK and emoji, as
// books are.
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <string>
#include <vector>

#include "core/text/TextString.h"

namespace {

constexpr size_t kTextBytes = 1 << 20;

std::string RepeatTo(const std::string& paragraph) {
  std::string text;
  text.reserve(kTextBytes + paragraph.size());
  while (text.size() < kTextBytes + paragraph.size()) {
    text += paragraph;
  }
  // Whole paragraphs only, so that no character is cut in two.
  text.resize(kTextBytes - kTextBytes % paragraph.size());
  return text;
}

const std::string& Utf8Text() {
  static const std::string text = RepeatTo(
      "Il \xC3\xA9tait une fois, dans une for\xC3\xAAt tr\xC3\xA8s ancienne, un lecteur qui "
      "aimait les livres \xE2\x80\x94 \xE2\x80\x9C" "beaucoup\xE2\x80\x9D, disait-il. The reader "
      "turned the page and found a note: \xE6\x97\xA5\xE6\x9C\xAC, \xC3\xA7" "a va? \xF0\x9F\x93\x96\n");
  return text;
}

const std::string& Cp1252Text() {
  static const std::string text = RepeatTo(
      "Il \xE9tait une fois, dans une for\xEAt tr\xE8s ancienne, un lecteur qui aimait les "
      "livres \x97 \x93" "beaucoup\x94, disait-il. The reader turned the page: \xE7" "a va? \x85\n");
  return text;
}

void ThroughTextString(benchmark::State& state, const std::string& input, int32_t codePage) {
  for (auto _ : state) {
    state.PauseTiming();
    nubrio::TextString text;
    text.AssignBytes(input.data(), input.size(), codePage);
    state.ResumeTiming();
    bool converted = text.ConvertToUtf16();
    benchmark::DoNotOptimize(converted);
    benchmark::DoNotOptimize(text.GetData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void ThroughIconv(benchmark::State& state, const std::string& input, const char* from) {
  iconv_t descriptor = iconv_open("UTF-16LE", from);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv cannot convert this code page");
    return;
  }
  for (auto _ : state) {
    std::vector<char16_t> output(input.size() + 1);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* out = reinterpret_cast<char*>(output.data());
    size_t outLeft = output.size() * sizeof(char16_t);
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
    if (result == static_cast<size_t>(-1)) {
      state.SkipWithError("iconv stopped before the end of the text");
      break;
    }
    benchmark::DoNotOptimize(output.data());
  }
  iconv_close(descriptor);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void Utf8ToUtf16_TextString(benchmark::State& state) { ThroughTextString(state, Utf8Text(), nubrio::kCodePageUtf8); }
void Utf8ToUtf16_Iconv(benchmark::State& state) { ThroughIconv(state, Utf8Text(), "UTF-8"); }
void Cp1252ToUtf16_TextString(benchmark::State& state) {
  ThroughTextString(state, Cp1252Text(), nubrio::kCodePageWindows1252);
}
void Cp1252ToUtf16_Iconv(benchmark::State& state) { ThroughIconv(state, Cp1252Text(), "CP1252"); }

BENCHMARK(Utf8ToUtf16_TextString)->Unit(benchmark::kMicrosecond);
BENCHMARK(Utf8ToUtf16_Iconv)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cp1252ToUtf16_TextString)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cp1252ToUtf16_Iconv)->Unit(benchmark::kMicrosecond);

}  // namespace
