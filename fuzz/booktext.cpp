// Any bytes as a whole book: records framed as [u16 size][bytes]..., in an
// in-memory database of type "BOOK"/"XELO" or "TEXt"/"REAd" (first byte),
// opened as a book and walked through every section, decoded and raw, with
// the trailing entries of each record; and read for the library's summary.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "book/decode/BookReader.h"
#include "book/document/BookSummary.h"
#include "core/palm/WritablePalmDatabase.h"

namespace {

std::unique_ptr<nubrio::PalmDatabase> BuildDatabase(const uint8_t* data, size_t size) {
  if (size < 1) return nullptr;
  bool textBook = (data[0] & 1) != 0;
  auto database = nubrio::WritablePalmDatabase::CreateInMemory(
      151, nubrio::DatabaseCreator{textBook ? nubrio::kCreatorRead : nubrio::kCreatorXelo},
      nubrio::DatabaseType{textBook ? nubrio::kTypeText : nubrio::kTypeBook});
  size_t at = 1;
  for (uint16_t index = 0; database && at + 2 <= size && index < 64; ++index) {
    size_t length = std::min<size_t>(static_cast<size_t>(data[at] << 8 | data[at + 1]), size - at - 2);
    nubrio::RecordPtr record = database->InsertRecord(index, static_cast<uint32_t>(length));
    if (!record) return nullptr;
    if (length > 0) std::memcpy(record->LockForWrite(), data + at + 2, length);
    database->ReleaseRecord(std::move(record), true);
    at += 2 + length;
  }
  return database;
}

// Text decoded per input, over all walks: a few records of any size reach
// every path, and a book of 64 records of 32 KB each would only repeat
// them, slowly.
constexpr uint64_t kDecodedBudget = 1 << 16;

void Walk(nubrio::BookReader& book, uint32_t section, bool raw, uint64_t& budget) {
  nubrio::ChunkDescriptor chunk;
  uint32_t offset = 0;
  for (int steps = 0; steps < 256 && budget > 0 && book.GetChunk(offset, chunk, section, raw); ++steps) {
    budget -= std::min<uint64_t>(budget, chunk.decodedLength);
    volatile uint8_t sink = 0;
    size_t bytes = size_t{chunk.length} * (raw ? 1 : 2);
    for (size_t i = 0; i < bytes; i += 97) sink = sink + chunk.Bytes()[i];
    (void)book.ChunkToSectionOffset(chunk.recordStart, chunk.length / 2, section);
    if (section == 0) {
      std::span<const uint8_t> entries = book.AcquireTrailingEntries(chunk.recordStart);
      for (size_t i = 0; i < entries.size(); i += 7) sink = sink + entries[i];
      book.ReleaseTrailingEntries(entries);
    }
    book.ReleaseChunk(chunk.chunkId);
    uint64_t next = uint64_t{chunk.recordStart} + chunk.decodedLength;
    if (next <= offset || next > 0xFFFFFFFF) break;
    offset = static_cast<uint32_t>(next);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<nubrio::PalmDatabase> database = BuildDatabase(data, size);
  if (!database) return 0;
  nubrio::BookSummary summary;
  (void)nubrio::ReadBookSummary(*database, summary);
  nubrio::BookReader book;
  if (book.Open(*database, 1252, 65002) != nubrio::BookError::kNone) return 0;
  (void)book.GetTextLength();
  uint64_t budget = kDecodedBudget;
  for (uint32_t section = 0; section < 3; ++section) {
    Walk(book, section, false, budget);
    Walk(book, section, true, budget);
  }
  if (book.GetCachedChunkCount() != 0 || book.GetTrailingCacheSize() > 2) std::abort();
  nubrio::StringSlice title;
  (void)book.GetTitle(title);
  return 0;
}
