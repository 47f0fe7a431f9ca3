#pragma once

#include <cstdint>
#include <span>

#include "book/decode/BookHeader.h"
#include "book/decode/HuffmanDecoder.h"
#include "book/decode/SplitCharacters.h"
#include "book/decode/TextRecordMap.h"
#include "core/containers/WorkBuffer.h"
#include "core/palm/PalmDatabase.h"

namespace nubrio {

// The text of one text record in the book's code page: stripped of its
// trailing entries and multibyte trailer, decompressed, and for UTF-8 and
// the double-byte code pages completed with the rest of a character that
// continues into the next record. The text lies in the record itself or in
// a staging buffer, valid until the next call.
class TextRecordDecoder {
 public:
  // Room beyond a record's text for the rest of a character carried over
  // from the next record, and for a decoder that runs a little long.
  static constexpr uint32_t kRecordSlack = 32;

  void Attach(PalmDatabase* database, const BookHeader* header, const HuffmanDecoder* huffman);
  // Forgets what was learnt of the records.
  void Forget() { m_splits.Forget(); }
  void ReleaseBuffers();

  // The most bytes of text the record may decode to, slack included: from
  // the header's record size and the record's place in the text, never
  // more than kMaxTextRecordUnits, whatever the record's own size or the
  // stored text length claim. Its text converted to UTF-16 fits twice this.
  [[nodiscard]] size_t GetTextCapacity(const RecordSpan& span) const;

  // The text of the record, whose bytes are `source`; false when it cannot
  // be read or holds more than its capacity. Raw requests get the record's
  // own bytes, without a carried character. leadSkip tells how many bytes
  // at the start end a character of the record before.
  [[nodiscard]] bool ExtractText(const RecordSpan& span, std::span<const uint8_t> source,
                                 std::span<const uint8_t>& text, bool raw, uint32_t& leadSkip);
  // The text of a record other than the one being decoded, in the second
  // staging buffer: decompressed there, or copied out before the record
  // goes back to the database.
  [[nodiscard]] bool ReadOtherRecordText(uint16_t record, std::span<const uint8_t>& text);

 private:
  [[nodiscard]] bool StripTrailingEntries(std::span<const uint8_t> source,
                                          std::span<const uint8_t>& body) const;
  [[nodiscard]] bool DecodeText(std::span<const uint8_t> packed, WorkBuffer& buffer, size_t capacity,
                                std::span<const uint8_t>& text);

  PalmDatabase* m_database = nullptr;
  const BookHeader* m_header = nullptr;
  const HuffmanDecoder* m_huffman = nullptr;
  WorkBuffer m_staging;
  WorkBuffer m_nextStaging;  // another record's text, for a character cut by a record's end
  SplitCharacters m_splits;
};

}  // namespace nubrio
