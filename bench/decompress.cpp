// Decoding speed of the two text compressions, in bytes of decoded text per
// second, over 4096-byte records of prose.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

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

// Whether every packed record decodes, within its output, back to its
// original; checked once before timing, so that a fast figure is never one
// of a decoder that produces the wrong text.
template <typename Decode>
bool DecodesBack(const std::vector<std::vector<uint8_t>>& originals,
                 const std::vector<std::vector<uint8_t>>& packed, Decode decode) {
  std::vector<uint8_t> output(kRecordSize + 16);
  for (size_t i = 0; i < packed.size(); ++i) {
    size_t length = 0;
    if (!decode(packed[i], output, length) || length != originals[i].size() ||
        !std::equal(originals[i].begin(), originals[i].end(), output.begin())) {
      return false;
    }
  }
  return true;
}

// Decodes every packed record into output once; false when one fails or
// comes out at another length (each record holds kRecordSize bytes).
template <typename Decode>
bool DecodeAll(const std::vector<std::vector<uint8_t>>& packed, std::vector<uint8_t>& output, Decode decode) {
  bool good = true;
  for (const auto& record : packed) {
    size_t length = 0;
    good = decode(record, output, length) && length == kRecordSize && good;
    benchmark::DoNotOptimize(output.data());
  }
  return good;
}

void BM_Lz77Decode(benchmark::State& state) {
  const std::vector<std::vector<uint8_t>> records = SampleRecords();
  std::vector<std::vector<uint8_t>> packed;
  size_t total = 0;
  for (const auto& record : records) {
    packed.push_back(nubrio::test::EncodeLz77(record));
    total += record.size();
  }
  const auto decode = [](std::span<const uint8_t> input, std::span<uint8_t> output, size_t& length) {
    return nubrio::DecodeLz77Record(input, output, length);
  };
  if (!DecodesBack(records, packed, decode)) {
    state.SkipWithError("a record does not decode back to its text");
    return;
  }
  std::vector<uint8_t> output(kRecordSize + 16);
  for (auto _ : state) {
    if (!DecodeAll(packed, output, decode)) {
      state.SkipWithError("a record failed to decode");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(BM_Lz77Decode);

void BM_HuffmanDecode(benchmark::State& state) {
  const std::vector<std::vector<uint8_t>> records = SampleRecords();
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
  const auto decode = [&decoder](std::span<const uint8_t> input, std::span<uint8_t> output, size_t& length) {
    return decoder.DecodeRecord(input, output, length);
  };
  if (!DecodesBack(records, packed, decode)) {
    state.SkipWithError("a record does not decode back to its text");
    return;
  }
  std::vector<uint8_t> output(kRecordSize + 16);
  for (auto _ : state) {
    if (!DecodeAll(packed, output, decode)) {
      state.SkipWithError("a record failed to decode");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(BM_HuffmanDecode);

}  // namespace
