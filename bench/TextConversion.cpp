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

// The text as glibc's iconv converts it; empty when it cannot.
std::u16string IconvUtf16(const std::string& input, const char* from) {
  iconv_t descriptor = iconv_open("UTF-16LE", from);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    return {};
  }
  std::u16string output(input.size() + 1, u'\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* out = reinterpret_cast<char*>(output.data());
  size_t outLeft = output.size() * sizeof(char16_t);
  const size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
  iconv_close(descriptor);
  if (result == static_cast<size_t>(-1)) {
    return {};
  }
  output.resize(output.size() - outLeft / sizeof(char16_t));
  return output;
}

// The text as TextString converts it; empty when it cannot.
std::u16string TextStringUtf16(const std::string& input, int32_t codePage) {
  nubrio::TextString text;
  text.AssignBytes(input.data(), input.size(), codePage);
  if (!text.ConvertToUtf16() || text.GetWide() == nullptr) {
    return {};
  }
  return std::u16string(text.GetWide(), text.GetViewCharCount());
}

void ThroughTextString(benchmark::State& state, const std::string& input, int32_t codePage,
                       const char* from) {
  // Both ways must give the same characters, or the figures compare unlike
  // work.
  const std::u16string expected = IconvUtf16(input, from);
  if (expected.empty() || TextStringUtf16(input, codePage) != expected) {
    state.SkipWithError("TextString and iconv convert the text differently");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    nubrio::TextString text;
    text.AssignBytes(input.data(), input.size(), codePage);
    state.ResumeTiming();
    if (!text.ConvertToUtf16()) {
      state.SkipWithError("the text did not convert");
      return;
    }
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
    if (result == static_cast<size_t>(-1) || inLeft != 0) {
      state.SkipWithError("iconv stopped before the end of the text");
      break;
    }
    benchmark::DoNotOptimize(output.data());
  }
  iconv_close(descriptor);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void Utf8ToUtf16_TextString(benchmark::State& state) {
  ThroughTextString(state, Utf8Text(), nubrio::kCodePageUtf8, "UTF-8");
}
void Utf8ToUtf16_Iconv(benchmark::State& state) { ThroughIconv(state, Utf8Text(), "UTF-8"); }
void Cp1252ToUtf16_TextString(benchmark::State& state) {
  ThroughTextString(state, Cp1252Text(), nubrio::kCodePageWindows1252, "CP1252");
}
void Cp1252ToUtf16_Iconv(benchmark::State& state) { ThroughIconv(state, Cp1252Text(), "CP1252"); }

BENCHMARK(Utf8ToUtf16_TextString)->Unit(benchmark::kMicrosecond);
BENCHMARK(Utf8ToUtf16_Iconv)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cp1252ToUtf16_TextString)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cp1252ToUtf16_Iconv)->Unit(benchmark::kMicrosecond);

}  // namespace
