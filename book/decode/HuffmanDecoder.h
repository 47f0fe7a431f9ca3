#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "book/decode/RecordBytes.h"

namespace nubrio {

// The Huffman scheme of text records (compression 17480): a bit stream whose
// codes name entries of a dictionary kept in "CDIC" records; an entry is
// either final bytes or itself a bit stream in the same code. The code
// tables come from the "HUFF" record. The decoder copies the tables it needs
// and keeps spans over the dictionary records, which must outlive it.
class HuffmanDecoder {
 public:
  // Nested entries deeper than this end the record.
  static constexpr size_t kMaxDepth = 32;

  // Reads the "HUFF" record and the "CDIC" records after it. False, leaving
  // the decoder unset, when a magic, an offset or the code bits are wrong.
  [[nodiscard]] bool Setup(std::span<const uint8_t> huffRecord,
                           std::span<const std::span<const uint8_t>> cdicRecords);
  void Reset();
  [[nodiscard]] bool IsReady() const { return !m_dictionaries.empty(); }

  // Decodes one record into `output`. True when the input decoded to its end
  // without a fault, or when nesting went too deep (the text ends there);
  // false when a code or entry was out of range, the output ran out of room
  // or the work cap was reached. `outLength` is the number of bytes written
  // either way.
  [[nodiscard]] bool DecodeRecord(std::span<const uint8_t> input, std::span<uint8_t> output,
                                  size_t& outLength) const;

 private:
  struct Output;
  enum class StreamEnd { kDone, kFault, kStop };

  [[nodiscard]] StreamEnd DecodeStream(std::span<const uint8_t> input, size_t depth, Output& output) const;
  [[nodiscard]] StreamEnd ExpandEntry(uint32_t index, size_t depth, Output& output) const;

  uint32_t m_firstLevel[256] = {};
  uint32_t m_lowest[33] = {};
  uint32_t m_highest[33] = {};
  uint32_t m_codeBits = 0;
  std::vector<RecordBytes> m_dictionaries;  // each from its offset table on
};

}  // namespace nubrio
