// A sequential GetChunk/ReleaseChunk walk of a 64 MB book, converted to
// UTF-16, in bytes of book text per second; the counter peak_heap_bytes is
// the most heap in use beyond what was in use before the walk began. And
// the time to the first chunk of a small book beside the 64 MB one and one
// of nearly as many records as a database holds.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "bench/support/Figures.h"
#include "book/decode/BookReader.h"
#include "core/files/OpenFlags.h"
#include "tests/fixtures/gen/BookFixture.h"

namespace {

constexpr size_t kDistinctBytes = 1 << 20;
constexpr size_t kRepeats = 64;
constexpr size_t kSmallBookBytes = 16 << 10;
// 65 280 records of 4 KB, near the 65 535 a database holds.
constexpr size_t kMostRecordsRepeats = 255;

// Distinct LZ77 records repeated to the size asked for: records are
// compressed one by one, so repeating them makes a valid book without
// encoding all of it. UTF-8 books carry the multibyte trailer.
std::string WriteBook(int32_t codePage, size_t distinctBytes, size_t repeats) {
  std::string html = nubrio::test::SampleBookHtml(distinctBytes, 21);
  if (codePage == 1252) {
    for (char& c : html) {
      if (static_cast<uint8_t>(c) >= 0x80) c = 'e';
    }
  }
  html.resize(distinctBytes, ' ');
  std::vector<uint8_t> text(html.begin(), html.end());
  nubrio::test::BookFixture small = nubrio::test::BuildBook(
      text, {.codePage = static_cast<uint32_t>(codePage), .compression = nubrio::test::FixtureCompression::kLz77,
             .trailingFlags = codePage == 65001 ? 3u : 2u});
  nubrio::test::PalmDatabaseFixture big;
  big.type = "BOOK";
  big.creator = "XELO";
  std::vector<uint8_t> record0 = small.database.records[0].data;
  size_t textRecords = small.recordStarts.size();
  nubrio::test::PutBigEndian32(record0, 4, static_cast<uint32_t>(distinctBytes * repeats));
  nubrio::test::PutBigEndian16(record0, 8, static_cast<uint32_t>(textRecords * repeats));
  nubrio::test::PutBigEndian32(record0, 16 + 92, static_cast<uint32_t>(textRecords * repeats + 1));
  big.AddRecord(record0);
  for (size_t r = 0; r < repeats; ++r) {
    for (size_t i = 1; i <= textRecords; ++i) big.records.push_back(small.database.records[i]);
  }
  // The device root is the temporary folder, so the book has a device path.
  (void)nubrio::bench::RunRoot();
  std::string name = "nubrio-bench-book-" + std::to_string(codePage) + "-" +
                     std::to_string(distinctBytes * repeats) + ".pdb";
  big.WriteTo(nubrio::bench::RunRoot() / name);
  return name;
}

std::string WriteBigBook(int32_t codePage) { return WriteBook(codePage, kDistinctBytes, kRepeats); }

void WalkBook(benchmark::State& state, int32_t codePage) {
  std::string host = WriteBigBook(codePage);
  std::u16string path = u"\\" + std::u16string(host.begin(), host.end());
  size_t peak = 0;
  uint64_t total = 0;
  for (auto _ : state) {
    nubrio::PalmOpenError error = nubrio::PalmOpenError::kNone;
    nubrio::BookReader book;
    size_t before = mallinfo2().uordblks;
    if (book.Open(nubrio::PalmDatabase::Open(path.c_str(), 41, {}, {}, &error), 1252, 65002) !=
        nubrio::BookError::kNone) {
      state.SkipWithError("book refused");
      return;
    }
    uint32_t length = book.GetTextLength();
    uint32_t offset = 0;
    nubrio::ChunkDescriptor chunk;
    while (offset < length && book.GetChunk(offset, chunk, 0, false)) {
      benchmark::DoNotOptimize(chunk.data);
      if ((offset & 0xFFFFF) == 0) peak = std::max(peak, mallinfo2().uordblks - before);
      book.ReleaseChunk(chunk.chunkId);
      offset = chunk.recordStart + chunk.decodedLength;
    }
    if (length == 0 || offset < length) {
      state.SkipWithError("the walk stopped before the end of the text");
      return;
    }
    total += length;
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  std::filesystem::remove(nubrio::bench::RunRoot() / host);
}

void BM_WalkBook1252(benchmark::State& state) { WalkBook(state, 1252); }
void BM_WalkBookUtf8(benchmark::State& state) { WalkBook(state, 65001); }
BENCHMARK(BM_WalkBook1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkBookUtf8)->Unit(benchmark::kMillisecond);

// Time to the first chunk (opening the book included), for a 16 KB book
// (argument 0), the 64 MB one (argument 1) and one of 65 280 records
// (argument 2): only the database open's check of every record's place
// grows with the book.
std::string WriteFirstChunkBook(int64_t which) {
  switch (which) {
    case 0: return WriteBook(1252, kSmallBookBytes, 1);
    case 1: return WriteBigBook(1252);
    default: return WriteBook(1252, kDistinctBytes, kMostRecordsRepeats);
  }
}

size_t FirstChunkBookBytes(int64_t which) {
  switch (which) {
    case 0: return kSmallBookBytes;
    case 1: return kDistinctBytes * kRepeats;
    default: return kDistinctBytes * kMostRecordsRepeats;
  }
}

void BM_FirstChunk(benchmark::State& state) {
  std::string host = WriteFirstChunkBook(state.range(0));
  std::u16string path = u"\\" + std::u16string(host.begin(), host.end());
  for (auto _ : state) {
    nubrio::PalmOpenError error = nubrio::PalmOpenError::kNone;
    nubrio::BookReader book;
    (void)book.Open(nubrio::PalmDatabase::Open(path.c_str(), 41, {}, {}, &error), 1252, 65002);
    nubrio::ChunkDescriptor chunk;
    if (!book.GetChunk(0, chunk, 0, false)) {
      state.SkipWithError("no first chunk");
      break;
    }
    book.ReleaseChunk(chunk.chunkId);
  }
  state.counters["book_bytes"] = static_cast<double>(FirstChunkBookBytes(state.range(0)));
  std::filesystem::remove(nubrio::bench::RunRoot() / host);
}
BENCHMARK(BM_FirstChunk)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
