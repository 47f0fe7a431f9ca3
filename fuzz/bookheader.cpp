// Any bytes as record 0 of a book, of each kind of book database: the probe,
// the full header parse (with the same bytes as the first text record) and
// the extended-header walk.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "book/decode/BookHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> record0(data, size);
  for (auto [type, creator] : {std::pair{nubrio::kTypeBook, nubrio::kCreatorXelo},
                               std::pair{nubrio::kTypeText, nubrio::kCreatorRead}}) {
    nubrio::BookHeader header;
    (void)header.Parse(type, creator, record0, &record0);
    if (header.title.size() > size || header.exthData.size() > size) std::abort();
  }
  nubrio::ExthCursor cursor(nubrio::GetExthBlock(record0));
  uint32_t recordType = 0;
  std::span<const uint8_t> recordData;
  while (cursor.Next(recordType, recordData)) {
    if (recordData.data() < data || recordData.data() + recordData.size() > data + size) std::abort();
  }
  int32_t codePage = 0;
  (void)nubrio::IsBook(record0, 0, 0, &codePage);
  return 0;
}
