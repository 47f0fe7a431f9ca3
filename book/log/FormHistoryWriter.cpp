/*
 * Collects the fields of one form in memory as records of limited size and hands them to the log
 * on closing. AddPair turns a field into a length word and UTF-16 text, and AppendBytes spreads
 * those bytes over the records. Close passes the records to StoreForm, provided Commit was called
 * first and no field overflowed. The log may close earlier: it then detaches the writer, whose
 * later Close stores nothing.
 */
#include "book/log/FormHistoryWriter.h"

#include <algorithm>

#include "book/log/LogDatabase.h"
#include "book/log/LogRecords.h"
#include "core/stream/ByteOrder.h"

namespace nubrio {

FormHistoryWriter::FormHistoryWriter(LogDatabase& log, std::vector<uint8_t> textRecord)
    : m_log(&log), m_textRecord(std::move(textRecord)) {
  // The header's bytes are reserved as zeros; StoreForm fills them in once the sequence number is
  // known.
  m_records.emplace_back(kLogFormHeader, 0);
}

FormHistoryWriter::~FormHistoryWriter() {
  Close();
  if (m_log != nullptr) m_log->Forget(*this);
}

// Entries run on from one record into the next: a record is filled to its
// size before the next one begins.
void FormHistoryWriter::AppendBytes(const uint8_t* bytes, size_t n) {
  while (n > 0 && !m_full) {
    std::vector<uint8_t>& record = m_records.back();
    if (record.size() == kLogFormRecordSize) {
      if (m_records.size() == kMaxRecords) {
        m_full = true;
        return;
      }
      m_records.emplace_back(kLogFormHeader, 0);
      continue;
    }
    const size_t part = std::min(n, kLogFormRecordSize - record.size());
    record.insert(record.end(), bytes, bytes + part);
    bytes += part;
    n -= part;
  }
}

bool FormHistoryWriter::AddPair(std::u16string_view name, std::u16string_view value) {
  if (m_closed || m_full) return false;
  const uint64_t units = uint64_t{name.size()} + 1 + value.size();
  const uint64_t room = uint64_t{kMaxRecords} * (kLogFormRecordSize - kLogFormHeader);
  // Checked in 64 bits, before the length is narrowed to 32; the 4 is the length word.
  if (units * 2 + 4 > room) {
    m_full = true;
    return false;
  }
  uint8_t length[4];
  WriteBigEndian32(length, static_cast<uint32_t>(units * 2));
  AppendBytes(length, sizeof length);
  auto appendUnits = [this](std::u16string_view text) {
    for (char16_t c : text) {
      uint8_t unit[2];
      WriteBigEndian16(unit, c);
      AppendBytes(unit, sizeof unit);
    }
  };
  appendUnits(name);
  appendUnits(u"=");
  appendUnits(value);
  return !m_full;
}

bool FormHistoryWriter::Close() {
  if (m_closed) return false;
  m_closed = true;
  // A form that overflowed may end in half an entry, so m_full bars it even after a commit.
  const bool stored = m_committed && !m_full && m_log != nullptr && m_log->StoreForm(m_textRecord, m_records);
  m_records.clear();
  return stored;
}

}  // namespace nubrio
