// Appending ten million words to a paged array against std::vector. The
// paged array never moves what it holds; the vector doubles and copies.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/containers/TypedPagedArray.h"

namespace {

constexpr std::uint32_t kWords = 10'000'000;

// Each pass starts with an empty array, so the cost of growing it and of freeing it is part of the
// figure.
void BM_WordArrayAppend(benchmark::State& state) {
  const auto pageShift = static_cast<std::uint8_t>(state.range(0));
  for (auto _ : state) {
    nubrio::WordArray array(pageShift);
    for (std::uint32_t i = 0; i < kWords; ++i) {
      if (array.Append(i) == nubrio::PagedArray::kNoIndex) {
        state.SkipWithError("out of memory");
        return;
      }
    }
    // Every word equals its index, so the last one must read back as 9,999,999.
    if (array.Count() != kWords || array.Get(kWords - 1) != kWords - 1) {
      state.SkipWithError("the array does not hold what was appended");
      return;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWords);
}
// Runs the benchmark twice, with page shifts 4 and 10, to show what the page size costs.
BENCHMARK(BM_WordArrayAppend)->Arg(4)->Arg(10)->ArgName("page_shift")->Unit(benchmark::kMillisecond);

void BM_VectorPushBack(benchmark::State& state) {
  for (auto _ : state) {
    // Nothing is reserved, as the regrowth is what gets compared.
    std::vector<std::uint32_t> vector;
    for (std::uint32_t i = 0; i < kWords; ++i) {
      vector.push_back(i);
    }
    // Keeps the compiler from dropping the appends as unused work.
    benchmark::DoNotOptimize(vector.back());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWords);
}
BENCHMARK(BM_VectorPushBack)->Unit(benchmark::kMillisecond);

}  // namespace
