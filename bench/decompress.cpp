// Decoding speed of the two text compressions, in bytes of decoded text per
// second, over 4096-byte records of prose.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "book/decode/HuffmanDecoder.h"
#include "book/decode/Lz77Decoder.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/HuffmanEncoder.h"
#include "tests/fixtures/gen/Lz77Encoder.h"

namespace {

constexpr size_t kRecordSize = 4096;
constexpr size_t kRecordCount = 256;

// Real prose where the system has it (the licence texts every Debian system
// carries), else the generated sample, whose small vocabulary packs better.
std::string SampleText() {
  std::string text;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/common-licenses", error)) {
    std::ifstream in(entry.path(), std::ios::binary);
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (text.size() < kRecordSize * 16) {
    return nubrio::test::SampleBookHtml(kRecordSize * kRecordCount, 11);
  }
  return text;
}

std::vector<std::vector<uint8_t>> SampleRecords() {
  std::string html = SampleText();
  std::vector<std::vector<uint8_t>> records;
  for (size_t at = 0; at + kRecordSize <= html.size(); at += kRecordSize) {
    records.emplace_back(html.begin() + static_cast<std::ptrdiff_t>(at),
                         html.begin() + static_cast<std::ptrdiff_t>(at + kRecordSize));
  }
  return records;
}

void BM_Lz77Decode(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> packed;
  size_t total = 0;
  for (const auto& record : SampleRecords()) {
    packed.push_back(nubrio::test::EncodeLz77(record));
    total += record.size();
  }
  std::vector<uint8_t> output(kRecordSize + 16);
  for (auto _ : state) {
    for (const auto& record : packed) {
      size_t length = 0;
      bool ok = nubrio::DecodeLz77Record(record, output, length);
      benchmark::DoNotOptimize(ok);
      benchmark::DoNotOptimize(output.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(BM_Lz77Decode);

void BM_HuffmanDecode(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> records = SampleRecords();
  nubrio::test::HuffmanEncoder encoder(records, {});
  std::vector<uint8_t> huff = encoder.HuffRecord();
  std::vector<std::vector<uint8_t>> cdics = encoder.CdicRecords();
  std::vector<std::span<const uint8_t>> cdicSpans(cdics.begin(), cdics.end());
  nubrio::HuffmanDecoder decoder;
  if (!decoder.Setup(huff, cdicSpans)) {
    state.SkipWithError("tables refused");
    return;
  }
  std::vector<std::vector<uint8_t>> packed;
  size_t total = 0;
  for (const auto& record : records) {
    packed.push_back(encoder.Encode(record));
    total += record.size();
  }
  std::vector<uint8_t> output(kRecordSize + 16);
  for (auto _ : state) {
    for (const auto& record : packed) {
      size_t length = 0;
      bool ok = decoder.DecodeRecord(record, output, length);
      benchmark::DoNotOptimize(ok);
      benchmark::DoNotOptimize(output.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(BM_HuffmanDecode);

}  // namespace
