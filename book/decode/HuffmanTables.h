#pragma once

#include <vector>

#include "book/decode/BookHeader.h"
#include "book/decode/HuffmanDecoder.h"
#include "core/palm/PalmDatabase.h"

namespace nubrio {

// The "HUFF" record and the "CDIC" records after it, set up as a decoder.
// The decoder reads the dictionary records in place, so they stay open
// while the tables are loaded.
class HuffmanTables {
 public:
  HuffmanTables() = default;
  HuffmanTables(const HuffmanTables&) = delete;
  HuffmanTables& operator=(const HuffmanTables&) = delete;

  // False, leaving the tables unset, when the records are missing or wrong.
  [[nodiscard]] bool Load(PalmDatabase& database, const BookHeader& header);
  // Gives the records back and unsets the decoder.
  void Drop(PalmDatabase& database);

  [[nodiscard]] const HuffmanDecoder& GetDecoder() const { return m_decoder; }

 private:
  HuffmanDecoder m_decoder;
  std::vector<RecordPtr> m_records;
};

}  // namespace nubrio
