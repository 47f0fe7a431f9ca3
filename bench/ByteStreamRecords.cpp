// Writing and reading back one million mixed saved-state records: a
// variable-length count, words in both byte orders, a few raw bytes and a
// nested block every so often, the shapes the reader's saved states take.
#include <benchmark/benchmark.h>

#include "core/stream/ByteStream.h"

namespace {

constexpr std::uint32_t kRecords = 1'000'000;

void WriteRecords(nubrio::ByteStream& stream, nubrio::ByteStream& block) {
  const std::uint8_t tag[3] = {'r', 'e', 'c'};
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    const std::uint32_t words[2] = {i, i * 7};
    stream.WriteVarUInt(i & 0x3FFF);
    stream.WriteWords(words, 2);
    stream.WriteWordsBigEndian(words + 1, 1);
    stream.WriteBytes(tag, 3);
    if (i % 64 == 0) {
      stream.AlignWrite(4);
      stream.WriteBlock(block);
    }
  }
}

std::uint64_t ReadRecords(nubrio::ByteStream& stream, nubrio::ByteStream& block) {
  std::uint64_t sum = 0;
  std::uint8_t tag[3];
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    std::uint32_t count = 0;
    std::uint32_t words[3];
    stream.ReadVarUInt(count);
    stream.ReadWords(words, 2);
    stream.ReadWordsBigEndian(words + 2, 1);
    stream.ReadBytes(tag, 3);
    if (i % 64 == 0) {
      stream.AlignRead(4);
      stream.ReadBlock(block);
    }
    sum += count + words[0] + words[2] + tag[2];
  }
  return sum;
}

// What ReadRecords sums when every record reads back as written.
std::uint64_t WrittenSum() {
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    sum += (i & 0x3FFF) + i + i * 7 + 'c';
  }
  return sum;
}

void BM_WriteThenRead(benchmark::State& state) {
  nubrio::ByteStream block;
  block.WriteBytes("a small nested block", 20);
  const std::uint64_t expected = WrittenSum();
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    nubrio::ByteStream stream;
    WriteRecords(stream, block);
    stream.SetPosition(0);
    nubrio::ByteStream inner;
    const std::uint64_t sum = ReadRecords(stream, inner);
    if (!stream.IsOk() || sum != expected || inner.Size() != block.Size()) {
      state.SkipWithError("the records did not read back");
      return;
    }
    bytes = stream.Size();
  }
  state.counters["stream_bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRecords);
}
BENCHMARK(BM_WriteThenRead)->Unit(benchmark::kMillisecond);

}  // namespace
