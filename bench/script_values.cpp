// The script engine's values: number cells made and released (the
// executor's temporaries), numbers written as text and texts read as
// numbers, script text cut into tokens through the block cache, and member
// lookup in a dynamic object of 100 members.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/text/MemoryTextBlockProvider.h"
#include "script/objects/DynamicScriptObject.h"
#include "script/source/ScriptScanner.h"
#include "script/source/ScriptSource.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptNumberReader.h"
#include "script/values/ScriptNumberText.h"

namespace {

using namespace nubrio;

// Times single operations of the script values and the scanner, with the inputs prepared before
// each timed loop. Where inputs vary, a running index cycles through a fixed table, so the figure
// is an average over the mix and not the cost of one value. The scanner benchmark instead goes
// through a whole text in each iteration. Here each cell is released before the next is made, so
// the loop holds one cell at a time and measures reuse, not growth.
void BM_NumberCellNewAndRelease(benchmark::State& state) {
  ScriptHeap heap;
  double x = 0;
  for (auto _ : state) {
    ScriptValue value;
    if (IsError(heap.NewNumber(x, value))) {
      state.SkipWithError("out of memory");
      break;
    }
    x += 1;
    benchmark::DoNotOptimize(value);
    heap.Release(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberCellNewAndRelease);

// Every fourth value is the integer i, the others come from a growing series that restarts at 1/7
// once past 1e25. The list begins 0, 0.1004551, about 0.4717, about 1.845, 4. The series also
// advances on the integer rounds.
std::vector<double> SampleNumbers() {
  std::vector<double> numbers;
  double x = 0.000123;
  for (int i = 0; i < 1024; ++i) {
    numbers.push_back(i % 4 == 0 ? i : x);
    x = x * 3.7 + 0.1;
    if (x > 1e25) {
      x = 1.0 / 7;
    }
  }
  return numbers;
}

void BM_NumberToText(benchmark::State& state) {
  const std::vector<double> numbers = SampleNumbers();
  std::size_t i = 0;
  for (auto _ : state) {
    char16_t text[kScriptNumberTextSize];
    // The mask wraps the index only because SampleNumbers returns 1024 values, a power of two.
    benchmark::DoNotOptimize(FormatScriptNumber(numbers[i++ & 1023], text));
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberToText);

void BM_TextToNumber(benchmark::State& state) {
  // The mask 7 below needs exactly eight texts; a change in their number has to change the mask as
  // well.
  const std::u16string_view texts[] = {u"12", u"-3.5", u"1e3", u"0,75", u" 42 ", u"3.14159", u"-0.001", u"100000"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ScriptTextToNumber(texts[i++ & 7]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToNumber);

// Repeats four lines in turn and stops after the line that reaches the wanted length, so the text
// may be slightly longer than asked. Line ends of both kinds, escaped quotes and several number
// forms are mixed in.
std::u16string ScriptText(std::size_t characters) {
  const std::u16string lines[] = {
      u"var total = 0, count = 12;\r\n",
      u"function average(list, n) { for (i = 0; i < n; i++) { total = total + list[i] * 1.5e2; } return total / n; }\n",
      u"if (document.title != 'Dictionary \\'A\\'') { window.alert(\"Done: \" + count); }\n",
      u"    x = 0x1F + 010 - .5; y = x >= 3 && !flag || z <= 7;\n",
  };
  std::u16string text;
  for (std::size_t i = 0; text.size() < characters; ++i) {
    text += lines[i % 4];
  }
  return text;
}

// Characters are counted as bytes.
void BM_ScriptSourceTokens(benchmark::State& state) {
  const std::u16string text = ScriptText(1 << 20);
  MemoryTextBlockProvider provider(StringSlice(text), 4096);
  ScriptSource source(GetScriptScannerDescriptor());
  source.SetSource(&provider, 0);
  std::size_t tokens = 0;
  for (auto _ : state) {
    // Without going back to the start, every iteration after the first would meet the end of the
    // text at once.
    source.Rewind(0);
    std::int32_t token = -1;
    while (source.ReadText(token, ScriptSource::kNoMaximum) != ReadTextResult::kEndOfText) {
      ++tokens;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // The count runs over all iterations, and kIsRate divides it by the elapsed time, giving tokens
  // per second.
  state.counters["tokens"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptSourceTokens)->Unit(benchmark::kMillisecond);

void BM_DynamicMemberLookup(benchmark::State& state) {
  DynamicScriptObject object;
  // The names are built in advance, so that the loop times the lookup and not the making of text.
  std::vector<ScriptName> names(100);
  for (int i = 0; i < 100; ++i) {
    const std::string text = "member" + std::to_string(i);
    if (!names[i].SetText(std::u16string(text.begin(), text.end())) || !object.AddMember(names[i].View())) {
      state.SkipWithError("out of memory");
      return;
    }
  }
  std::size_t i = 0;
  for (auto _ : state) {
    // A new reference is needed each time, since resolving may change the one passed in. Every
    // name was added above, so only lookups of existing members are timed.
    MemberRef reference{&object, MemberRef::kNoIndex, 0, 0};
    benchmark::DoNotOptimize(object.ResolveMember(names[i++ % 100], reference, false));
    benchmark::DoNotOptimize(reference);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DynamicMemberLookup);

}  // namespace
