#include "book/decode/SectionTable.h"

namespace nubrio {

void SectionTable::Attach(PalmDatabase* database, const BookHeader* header) {
  m_database = database;
  m_header = header;
  Forget();
}

// While the text length is not known (plain-text books and old headers)
// section 0 is left open at its end: working the length out reads every
// record, and the offset's record bounds the request anyway.
bool SectionTable::Find(uint32_t section, TextSection& out) {
  if (section == 0) {
    out = {0, m_header->textLength};
    return true;
  }
  if (section >= m_header->sectionCount || m_header->fdstRecord == kNoRecord) {
    return false;
  }
  return ReadEntry(section, out);
}

bool SectionTable::ReadEntry(uint32_t section, TextSection& out) {
  if (m_entriesPerRecord == kUnread) {
    RecordPtr first = m_database->GetRecord(m_header->fdstRecord, false);
    if (!first) return false;
    RecordBytes bytes(first->GetBytes());
    uint32_t perRecord = 0;
    bool ok =
        bytes.Size() >= 8 && bytes.HasMagic(0, "FDST") && bytes.ReadBe32(8, perRecord) && perRecord != 0;
    m_database->ReleaseRecord(std::move(first), false);
    if (!ok) return false;
    m_entriesPerRecord = perRecord;
  }
  uint64_t recordNumber = m_header->fdstRecord + uint64_t{section} / m_entriesPerRecord;
  if (recordNumber >= m_database->GetRecordCount()) return false;
  RecordPtr record = m_database->GetRecord(static_cast<uint16_t>(recordNumber), false);
  if (!record) return false;
  RecordBytes bytes(record->GetBytes());
  uint32_t entriesAt = 0;
  uint64_t at = uint64_t{section % m_entriesPerRecord} * 8;
  bool ok = bytes.ReadBe32(4, entriesAt) && bytes.ReadBe32(entriesAt + at, out.start) &&
            bytes.ReadBe32(entriesAt + at + 4, out.end) && out.start <= out.end;
  m_database->ReleaseRecord(std::move(record), false);
  return ok;
}

}  // namespace nubrio
