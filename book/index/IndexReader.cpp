/*
 * Opens an index and hands out its keys, entry data and strings as views into database records
 * that it holds by handle. Open parses the header record, whose counts place the rest: data
 * records follow the header and string records follow those. Entry reads go through
 * LoadDataRecord, which keeps a small set of slots and takes over the one used longest ago, while
 * string reads go through StringAddress and a single string slot. Pins hold handles of their own,
 * so slot changes do not touch them. Close gives every handle back while m_database is still set.
 */
#include "book/index/IndexReader.h"

#include <algorithm>

#include "book/decode/RecordBytes.h"
#include "book/decode/TrailingEntries.h"
#include "book/index/KeyCodes.h"
#include "book/index/LigatureTable.h"
#include "core/encoding/CodePage.h"
#include "core/encoding/Encoding.h"

namespace nubrio {

namespace {

// Data record numbers wrap at 16 bits: a header at 0xFFFE and data record 3 give 0x10001, which
// becomes record 1. The result is still checked against the record count before use.
constexpr uint32_t kRecordNumberMask = 0xFFFF;
constexpr uint32_t kNoValue = 0xFFFFFFFF;
// A string's length integer must take fewer bytes than this.
constexpr size_t kMaxStringLengthBytes = 4;
// Texts up to this many bytes convert without a heap buffer.
constexpr size_t kStackTextBytes = 256;

}  // namespace

IndexReader::~IndexReader() { IndexReader::Close(); }

// IsOpen tests m_database, which is set only once the header has parsed, so each failing path
// leaves the reader closed. The header handle is kept until Close because m_header refers to that
// record's bytes.
bool IndexReader::Open(PalmDatabase& database, uint32_t firstRecord) {
  if (IsOpen() || firstRecord >= database.GetRecordCount()) return false;
  RecordPtr header = database.GetRecord(static_cast<uint16_t>(firstRecord), false);
  if (!header) return false;
  if (!m_header.Parse(header->GetBytes()) || m_header.recordKind != kIndexHeaderRecord) {
    m_header.Clear();
    database.ReleaseRecord(std::move(header), false);
    return false;
  }
  // A TAGX block that is not sound leaves entries without tags.
  (void)m_tags.Parse(m_header.bytes, m_header.headerLength);
  m_database = &database;
  m_headerHandle = std::move(header);
  m_firstRecord = firstRecord & kRecordNumberMask;
  if (m_header.collation.codeForm) m_asciiCodes.Build(m_header.collation);
  return true;
}

void IndexReader::Close() {
  if (m_database != nullptr) {
    // Pins go whatever their count, so bytes from PinnedRecordBytes end here. A late UnpinRecord
    // then finds no pin and does nothing.
    for (Pin& pin : m_pins) m_database->ReleaseRecord(std::move(pin.handle), false);
    ReleaseStringRecord();
    ReleaseDataRecords();
    m_database->ReleaseRecord(std::move(m_headerHandle), false);
  }
  m_pins.clear();
  m_header.Clear();
  m_tags = TagTable();
  m_ordinals.clear();
  m_asciiCodes = AsciiCodes();
  m_database = nullptr;
  m_firstRecord = IndexPosition::kNone;
}

uint32_t IndexReader::GetHeaderCode() { return IsOpen() ? (m_header.language & 0xFFFF) : 0; }

uint32_t IndexReader::GetFirstRecord() const { return m_firstRecord; }

bool IndexReader::GetName(StringSlice& name) const {
  name.Release();
  if (!IsOpen() || m_header.name.empty()) return false;
  const int32_t codePage = m_header.codePage == kCodePageUtf16 ? kCodePageUtf8 : m_header.codePage;
  return CodePage::DecodeToText(m_header.name, codePage, name) && !name.IsEmpty();
}

void IndexReader::ReleaseDataRecords() {
  for (LoadedRecord& loaded : m_loaded) {
    if (loaded.handle) m_database->ReleaseRecord(std::move(loaded.handle), false);
    loaded = LoadedRecord();
  }
  // m_current points into m_loaded and would otherwise name an emptied slot. The use counter can
  // restart because every slot's lastUse is back at 0.
  m_current = nullptr;
  m_uses = 0;
}

void IndexReader::ReleaseStringRecord() {
  if (m_stringHandle) m_database->ReleaseRecord(std::move(m_stringHandle), false);
  m_stringRecord = IndexPosition::kNone;
}

const IndexRecordView* IndexReader::LoadDataRecord(uint32_t record) {
  // This shortcut need not renew lastUse: whichever record is current was the last to take a
  // number from m_uses, so it already holds the highest.
  if (m_current != nullptr && m_current->record == record) return &m_current->view;
  // Cleared before the search so that a failed load leaves no current record, and
  // LoadedRecordBytes gives nothing rather than the bytes of an earlier one.
  m_current = nullptr;
  if (!IsOpen()) return nullptr;
  for (LoadedRecord& loaded : m_loaded) {
    if (loaded.record == record) {
      loaded.lastUse = ++m_uses;
      m_current = &loaded;
      return &loaded.view;
    }
  }
  return LoadIntoSlot(record);
}

// Into the slot used longest ago (an empty one first); a record that does
// not load leaves that slot empty.
const IndexRecordView* IndexReader::LoadIntoSlot(uint32_t record) {
  // Eight records loaded in turn hold uses 1 to 8. If the first is then used again it gets 9, and
  // a ninth record takes the slot of the second, whose 2 is now the lowest.
  LoadedRecord& slot = *std::ranges::min_element(m_loaded, {}, &LoadedRecord::lastUse);
  if (slot.handle) m_database->ReleaseRecord(std::move(slot.handle), false);
  slot = LoadedRecord();
  // The slot is already empty here, so even a number out of range costs the oldest loaded record
  // and ends the views into it.
  if (record == 0 || record > m_header.entryCount) return nullptr;
  const uint32_t number = (m_firstRecord + record) & kRecordNumberMask;
  if (number >= m_database->GetRecordCount()) return nullptr;
  RecordPtr handle = m_database->GetRecord(static_cast<uint16_t>(number), false);
  if (!handle) return nullptr;
  if (!slot.view.ParseEntries(handle->GetBytes()) || slot.view.recordKind != kIndexDataRecord) {
    // The view refers to the record's bytes, so it is cleared before the handle goes back.
    slot.view.Clear();
    m_database->ReleaseRecord(std::move(handle), false);
    return nullptr;
  }
  slot.handle = std::move(handle);
  slot.record = record;
  slot.lastUse = ++m_uses;
  m_current = &slot;
  return &slot.view;
}

bool IndexReader::LoadStringRecord(uint32_t number) {
  // StringAddress passes at most 0xFFFF, so a number cannot equal the kNone that marks an empty
  // string slot.
  if (number == m_stringRecord) return true;
  ReleaseStringRecord();
  // With the header at 120 and 4 data records, string record 0 is 125. The sum is 64 bits wide and
  // not masked, so large counts fail the test below instead of wrapping to a low record.
  const uint64_t record = uint64_t{m_firstRecord} + m_header.entryCount + 1 + number;
  if (record >= m_database->GetRecordCount()) return false;
  m_stringHandle = m_database->GetRecord(static_cast<uint16_t>(record), false);
  if (!m_stringHandle) return false;
  // Set only after the load succeeds, so a failed record is tried again on the next call.
  m_stringRecord = number;
  return true;
}

KeyBytes IndexReader::KeyAt(uint32_t record, uint32_t entry) {
  const IndexRecordView* view = LoadDataRecord(record);
  return view != nullptr ? view->KeyOf(entry) : KeyBytes();
}

const IndexRecordView* IndexReader::DataRecordView(uint32_t record) { return LoadDataRecord(record); }

bool IndexReader::EntryDataAt(uint32_t record, uint32_t entry, std::span<const uint8_t>& data) {
  KeyBytes key;
  uint32_t afterKey = 0;
  data = {};
  const IndexRecordView* view = LoadDataRecord(record);
  if (view == nullptr || !view->EntryAt(entry, key, afterKey)) return false;
  // afterKey counts from the start of the record, not of the entry. The span runs to the record's
  // end, past this entry, and lasts only while the record keeps its slot.
  data = view->bytes.subspan(afterKey);
  return true;
}

std::span<const uint8_t> IndexReader::StringAddress(uint32_t reference) {
  // Reference 0x00020010 means string record 2, offset 16. An offset equal to the record's size
  // already counts as outside.
  const uint32_t number = reference >> 16;
  const uint32_t offset = reference & 0xFFFF;
  if (!IsOpen() || number >= m_header.stringRecordCount || !LoadStringRecord(number)) return {};
  std::span<const uint8_t> record = m_stringHandle->GetBytes();
  if (offset >= record.size()) return {};
  return record.subspan(offset);
}

bool IndexReader::ReadString(uint32_t reference, std::span<const uint8_t>& text) {
  text = {};
  std::span<const uint8_t> at = StringAddress(reference);
  uint32_t length = 0;
  const size_t used = DecodeVarint(at, length);
  // The zero test must come first, as at[used - 1] would otherwise index before the start. The
  // last length byte must carry the high bit, so a length cut off by the record's end is refused.
  if (used == 0 || used >= kMaxStringLengthBytes || (at[used - 1] & 0x80) == 0) return false;
  const RecordBytes bytes(at);
  if (!bytes.Has(used, length)) return false;
  text = at.subspan(used, length);
  return true;
}

// Text of keys and strings: code page 65002 stores strings as UTF-8. Short
// texts convert on the stack and reuse the slice's own buffer, so a walk
// over the keys does not allocate for each one.
bool IndexReader::ConvertKeyBytes(KeyBytes bytes, StringSlice& text) const {
  const int32_t codePage = m_header.codePage == kCodePageUtf16 ? kCodePageUtf8 : m_header.codePage;
  // At the limit, 256 bytes of one unit each fill the 512 bytes of the stack buffer exactly;
  // anything longer has to take the other route.
  if (bytes.empty() || bytes.size() > kStackTextBytes) {
    return CodePage::DecodeToText(bytes, codePage, text);
  }
  // A byte never becomes more than one unit in these code pages but UTF-8's
  // four-byte sequences, which become two.
  alignas(char16_t) uint8_t units[kStackTextBytes * 2];
  const size_t count = CodePage::DecodeBytes(units, bytes, codePage, false, kCodePageUtf16, nullptr, 0);
  text.Clear();
  return count > 0 && text.AppendChars(reinterpret_cast<const char16_t*>(units), static_cast<uint32_t>(count));
}

bool IndexReader::GetKeyText(const IndexPosition& position, StringSlice& text, bool attach) {
  KeyBytes key = KeyAt(position.record, position.entry);
  if (key.empty()) {
    text.Release();
    return false;
  }
  const IndexCollation& collation = m_header.collation;
  if (collation.codeForm) {
    // Code-form keys return from this branch and never reach the ligature or code page steps,
    // which work on byte keys.
    const size_t count = DecodeCodes(key, collation, m_textBuffer);
    if (attach) {
      text.Release();
      return count > 0 && text.AttachChars(m_textBuffer.data(), static_cast<uint32_t>(count));
    }
    text.Clear();
    return count > 0 && text.AppendChars(m_textBuffer.data(), static_cast<uint32_t>(count));
  }
  if (!m_header.ligatures.empty()) {
    LigatureResult restored = SubstituteLigatures(key, m_keyBuffer, m_header.ligatures, false);
    // The key now refers to m_keyBuffer instead of the record, so it must be converted before
    // anything writes that buffer again.
    key = KeyBytes(m_keyBuffer.data(), restored.size);
  }
  return ConvertKeyBytes(key, text) && !text.IsEmpty();
}

bool IndexReader::GetString(uint32_t reference, StringSlice& text) {
  std::span<const uint8_t> bytes;
  text.Release();
  return ReadString(reference, bytes) && ConvertKeyBytes(bytes, text);
}

bool IndexReader::GetKeyTextAt(uint32_t reference, uint32_t length, StringSlice& text) {
  text.Release();
  // Zero length succeeds with empty text before the reference is looked at, so it holds even for a
  // reference outside the string records.
  if (length == 0) return true;
  std::span<const uint8_t> at = StringAddress(reference);
  return length <= at.size() && ConvertKeyBytes(at.first(length), text);
}

bool IndexReader::PinRecord(uint32_t record) {
  auto pin = std::ranges::find(m_pins, record, &Pin::record);
  if (pin != m_pins.end()) {
    ++pin->count;
    return true;
  }
  const uint32_t number = (m_firstRecord + record) & kRecordNumberMask;
  // IsOpen must stay ahead of the record count, since m_database is null when closed. Only the
  // number is checked: unlike LoadIntoSlot, pinning does not parse the record or test its kind.
  if (!IsOpen() || record == 0 || record > m_header.entryCount || number >= m_database->GetRecordCount()) {
    return false;
  }
  RecordPtr handle = m_database->GetRecord(static_cast<uint16_t>(number), false);
  if (!handle) return false;
  m_pins.push_back({record, std::move(handle), 1});
  return true;
}

std::span<const uint8_t> IndexReader::PinnedRecordBytes(uint32_t record) const {
  auto pin = std::ranges::find(m_pins, record, &Pin::record);
  return pin != m_pins.end() && pin->handle ? pin->handle->GetBytes() : std::span<const uint8_t>();
}

void IndexReader::UnpinRecord(uint32_t record) {
  auto pin = std::ranges::find(m_pins, record, &Pin::record);
  // With two pins the first call lowers the count to 1 and returns; the second brings it to 0 and
  // releases the record. The count is touched only when a pin was found.
  if (pin == m_pins.end() || --pin->count > 0) return;
  m_database->ReleaseRecord(std::move(pin->handle), false);
  m_pins.erase(pin);
}

// A pair that stores 0xFFFFFFFF as its value cannot be told from a missing key.
uint32_t IndexReader::LookupValueMap(uint32_t key) const {
  for (const auto& [pairKey, value] : m_valueMap) {
    if (pairKey == key) return value;
  }
  return kNoValue;
}

}  // namespace nubrio
