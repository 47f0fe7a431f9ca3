/*
 * Fills a summary from record 0 alone: the record is recognised as a book's first, which also
 * yields the code page its texts are decoded with.
 */
#include "book/document/BookSummary.h"

#include "book/decode/BookHeader.h"
#include "core/encoding/CodePage.h"
#include "core/encoding/Encoding.h"

namespace nubrio {

bool ReadBookSummary(PalmDatabase& database, BookSummary& summary) {
  summary = BookSummary();
  RecordPtr record0 = database.GetRecord(0, false);
  if (!record0) return false;
  std::span<const uint8_t> bytes = record0->GetBytes();
  int32_t codePage = kCodePageUnset;
  const PalmHeader& header = database.GetHeader();
  bool book = IsBook(bytes, header.type, header.creator, &codePage);
  if (book) {
    for (size_t i = 0; i < BookSummary::kTextTypes.size(); ++i) {
      std::optional<std::span<const uint8_t>> text = FindExthRecord(BookSummary::kTextTypes[i], bytes);
      // A text that fails to decode does not fail the summary.
      if (text) (void)CodePage::DecodeToText(*text, codePage, summary.texts[i]);
    }
    summary.value201 = FindExthNumber(201, bytes).value_or(BookSummary::kAbsent);
    summary.value202 = FindExthNumber(202, bytes).value_or(BookSummary::kAbsent);
    // An absent number and a stored 0 both give false.
    summary.value203 = FindExthNumber(203, bytes).value_or(0) > 0;
  }
  // The spans above point into record 0, so it is released only after the last field is read.
  database.ReleaseRecord(std::move(record0), false);
  return book;
}

}  // namespace nubrio
