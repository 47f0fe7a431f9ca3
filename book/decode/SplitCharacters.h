#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "book/decode/BookHeader.h"

namespace nubrio {

class TextRecordDecoder;

// Characters that a record's end cuts in two, in books without the
// multibyte trailer: the rest of the character opens the next record (UTF-8:
// as continuation bytes; double-byte: the trail byte, which nothing marks).
// The character belongs to the record where it starts, so that record
// borrows the bytes from the next one, and the next one leaves them out.
// What is learnt of double-byte records is kept, so that a walk through the
// book reads each record once.
class SplitCharacters {
 public:
  void Attach(const BookHeader* header) { m_header = header; }
  // Forgets what was learnt of the records.
  void Forget() { m_leadSkips.clear(); }

  // How many bytes at the start of a record end a character of the record
  // before (double-byte books; 0 for any other).
  [[nodiscard]] uint32_t FindLeadSkip(uint16_t record, TextRecordDecoder& reader);
  // The bytes that complete the record's last character, from the start of
  // the next record; empty when it ends whole.
  [[nodiscard]] std::span<const uint8_t> BorrowCharacterEnd(uint16_t record, std::span<const uint8_t> text,
                                                            uint32_t leadSkip, TextRecordDecoder& reader);

 private:
  [[nodiscard]] size_t MissingCharacterBytes(std::span<const uint8_t> text, uint32_t leadSkip) const;
  void RememberLeadSkip(uint32_t record, size_t skip);

  const BookHeader* m_header = nullptr;
  // Per text record of a double-byte book: how many bytes at its start end
  // a character of the record before (kLeadSkipUnknown: not known yet).
  std::vector<uint8_t> m_leadSkips;
};

}  // namespace nubrio
