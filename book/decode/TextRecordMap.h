#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "book/decode/BookHeader.h"
#include "core/palm/PalmDatabase.h"

namespace nubrio {

// The text record that holds a text offset, with its place in the text.
struct RecordSpan {
  uint16_t record = 0;
  uint32_t start = 0;
  uint32_t length = 0;
};

// Maps text offsets to text records. Most books have records of one size,
// so the record follows from a division; plain-text books may have records
// of any size and are walked from a cursor; Huffman books with "DATP"
// records look the record up in the lengths those records tell.
class TextRecordMap {
 public:
  TextRecordMap() = default;
  TextRecordMap(const TextRecordMap&) = delete;
  TextRecordMap& operator=(const TextRecordMap&) = delete;

  void Attach(PalmDatabase* database, const BookHeader* header);
  // Gives the "DATP" records back; they are read again on their next use.
  void DropTables();

  [[nodiscard]] bool Map(uint32_t offset, RecordSpan& span);
  // Reads the "DATP" blocks of a Huffman book that names them; true when
  // there are none. A record that does not hold what it announces refuses
  // the book's text.
  [[nodiscard]] bool LoadDatpBlocks();
  // The decoded size of one text record, in units; a record that holds
  // more than kMaxTextRecordUnits answers more, without being read whole.
  [[nodiscard]] uint32_t MeasureRecord(uint16_t record);

 private:
  struct DatpBlock {
    std::span<const uint8_t> starts;   // big-endian u32
    std::span<const uint8_t> lengths;  // big-endian u16
    uint32_t end = 0;
    uint32_t firstRecord = 0;
    uint32_t shift = 0;
  };

  [[nodiscard]] bool WalkPlainText(uint32_t offset, RecordSpan& span);
  [[nodiscard]] bool MapThroughDatp(uint32_t offset, RecordSpan& span) const;

  PalmDatabase* m_database = nullptr;
  const BookHeader* m_header = nullptr;
  RecordSpan m_walk;
  std::vector<DatpBlock> m_datp;
  std::vector<RecordPtr> m_datpRecords;  // open while the blocks point into them
};

}  // namespace nubrio
