/*
 * Keeps typed texts, counts of their use and stored forms as sorted records of one Palm database,
 * and writes it back after a change. Use and form records name their text by record index, so
 * inserting a text means shifting the indexes held in records and in the recent entries.
 * FindRecord is a binary search and needs the order CompareLogRecords defines; opening a file
 * restores that order before anything is looked up. Suggest works from the recent entries, which
 * AddEntry fills and which last as long as the log is open. Form writers are tracked so that
 * closing the log can detach them.
 */
#include "book/log/LogDatabase.h"

#include <algorithm>

#include "book/log/FormHistoryWriter.h"
#include "book/log/LogRecords.h"
#include "book/sidefile/SideFileOpener.h"
#include "core/encoding/Encoding.h"
#include "core/files/ApplicationPaths.h"
#include "core/files/FileQueries.h"
#include "core/files/OpenFlags.h"
#include "core/stream/ByteOrder.h"

namespace nubrio {

namespace {

constexpr DatabaseType kLogType{FourCc("LogF")};
constexpr DatabaseCreator kLogCreator{FourCc("XELO")};
constexpr uint32_t kOpenMode = OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kOpenAlways;
// A file that is there must load as it is: opened "always", a file that
// does not load would be taken for a new one and written over.
constexpr uint32_t kExistingMode = OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kOpenExisting;
constexpr uint16_t kBackupAttribute = 0x0008;
constexpr char16_t kSetAsideSuffix[] = u".bad";
constexpr std::u16string_view kBlanks = u" \t\r\n";
constexpr uint32_t kNoText = 0xFFFFFFFF;

std::vector<uint8_t> Utf8Of(std::u16string_view text) {
  // A UTF-16 unit takes at most three UTF-8 bytes (a surrogate pair takes four for its two units),
  // so the buffer cannot be too small. size goes in as the room and comes back as the length; a
  // failed conversion gives an empty result.
  std::vector<uint8_t> bytes(text.size() * 3);
  size_t size = bytes.size();
  if (!ConvertToUtf8({reinterpret_cast<const uint8_t*>(text.data()), text.size() * 2}, kCodePageUtf16, bytes.data(),
                     size)) {
    return {};
  }
  bytes.resize(size);
  return bytes;
}

std::u16string_view Trim(std::u16string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

int16_t CompareItems(const SortItem& a, const SortItem& b, void* /*argument*/) {
  return static_cast<int16_t>(CompareLogRecords(a.data, b.data));
}

bool IsSoundRecord(std::span<const uint8_t> record) {
  LogText text;
  LogUse use;
  LogFormHeader form;
  return ParseLogText(record, text) || ParseLogUse(record, use) || ParseLogFormHeader(record, form);
}

}  // namespace

std::unique_ptr<LogDatabase> LogDatabase::Open(const ApplicationPaths& paths) {
  TextString path;
  paths.GetLogFilePath(path);
  return OpenFile(path);
}

std::unique_ptr<LogDatabase> LogDatabase::OpenFile(const TextString& path) {
  std::unique_ptr<LogDatabase> log(new (std::nothrow) LogDatabase);
  if (log == nullptr || !log->OpenPath(path)) return nullptr;
  return log;
}

LogDatabase::~LogDatabase() { Close(); }

// A file that does not load as a log is kept aside, never written over.
bool LogDatabase::OpenPath(const TextString& path) {
  const std::u16string wide = WidePath(path);
  if (wide.empty()) return false;
  PalmOpenError error = PalmOpenError::kNone;
  if (FileExists(path)) {
    m_database = PalmDatabase::Open(wide.c_str(), kExistingMode, kLogCreator, kLogType, &error);
    const PalmHeader* header = m_database != nullptr ? &m_database->GetHeader() : nullptr;
    // A database of another type or creator is handled like a file that is no database: it is let
    // go here and set aside below. After a different error the file stays where it is and the open
    // fails.
    if (header != nullptr && (header->type != kLogType.code || header->creator != kLogCreator.code)) {
      m_database->DiscardChanges();
      m_database.reset();
      error = PalmOpenError::kNotDatabase;
    }
    if (m_database == nullptr &&
        (error != PalmOpenError::kNotDatabase || !SetFileAside(path, kSetAsideSuffix, m_setAsidePath))) {
      return false;
    }
  }
  if (m_database == nullptr) {
    m_database = PalmDatabase::Open(wide.c_str(), kOpenMode, kLogCreator, kLogType, &error);
    if (m_database == nullptr) return false;
  }
  if (!m_database->CanChangeRecords()) {
    m_database.reset();
    return false;
  }
  uint16_t attributes = 0;
  m_database->GetInfo(&attributes, nullptr, nullptr, nullptr, nullptr);
  attributes = static_cast<uint16_t>(attributes & ~kBackupAttribute);
  (void)m_database->SetInfo(&attributes, nullptr, nullptr, nullptr, nullptr);
  return PutInOrder();
}

// A log whose records are out of order is sorted again; its texts move,
// so every index that names one is given the text's new place first.
bool LogDatabase::PutInOrder() {
  const uint16_t count = m_database->GetRecordCount();
  bool sorted = true;
  for (uint16_t i = 1; i < count && sorted; ++i) {
    sorted = CompareLogRecords(RecordAt(static_cast<uint16_t>(i - 1)), RecordAt(i)) <= 0;
  }
  if (sorted) return true;
  std::vector<uint16_t> texts;
  for (uint16_t i = 0; i < count; ++i) {
    const std::span<const uint8_t> record = RecordAt(i);
    if (!record.empty() && record[0] == static_cast<uint8_t>(LogRecordKind::kText)) texts.push_back(i);
  }
  // Equal texts must get the same places here as in the final sort; both are stable and use the
  // same comparison, so they do.
  std::stable_sort(texts.begin(), texts.end(),
                   [this](uint16_t a, uint16_t b) { return CompareLogRecords(RecordAt(a), RecordAt(b)) < 0; });
  // Maps a text's old index to its new one: with "b" at 0 and "a" at 1, texts becomes {1, 0}, so
  // sortedIndex[1] is 0 and sortedIndex[0] is 1. A rank serves as a record index because text
  // records are expected to stand before the other kinds.
  std::vector<uint32_t> sortedIndex(count, kNoText);
  for (uint32_t rank = 0; rank < texts.size(); ++rank) sortedIndex[texts[rank]] = rank;
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t textIndex = 0;
    uint32_t offset = 0;
    if (!FindLogTextReference(RecordAt(i), textIndex, offset) || textIndex >= count ||
        sortedIndex[textIndex] == kNoText) {
      continue;
    }
    uint8_t moved[4];
    WriteBigEndian32(moved, sortedIndex[textIndex]);
    RecordPtr record = m_database->GetRecord(i, true);
    if (record == nullptr) return false;
    (void)record->Write(offset, moved, sizeof moved);
    m_database->ReleaseRecord(std::move(record), true);
  }
  // The sort comes after the rewriting: sortedIndex goes by old positions, and the rewritten
  // indexes themselves take part in the order.
  return m_database->SortStable(&CompareItems, nullptr) && WriteBack();
}

void LogDatabase::Close() {
  // A writer may outlive the log; once detached, its destructor no longer calls back into it.
  for (FormHistoryWriter* writer : m_writers) writer->Detach();
  m_writers.clear();
  if (m_database != nullptr) {
    // Every change was written back when it was made.
    m_database->DiscardChanges();
    m_database.reset();
  }
  m_recent.clear();
  m_lists = NamedLists();
}

std::span<const uint8_t> LogDatabase::RecordAt(uint16_t index) const {
  uint32_t size = 0;
  const uint8_t* data = m_database->GetRecordData(index, &size);
  return data != nullptr ? std::span<const uint8_t>(data, size) : std::span<const uint8_t>();
}

// The first record not before key; found when a sound record equal to it
// stands there or among the equal ones after it (a damaged record is
// passed over).
bool LogDatabase::FindRecord(std::span<const uint8_t> key, uint16_t& index) const {
  // A lower-bound search; the sum of two 16-bit positions can pass 65535, hence 32 bits.
  uint32_t low = 0;
  uint32_t high = m_database->GetRecordCount();
  while (low < high) {
    const uint32_t middle = (low + high) / 2;
    if (CompareLogRecords(RecordAt(static_cast<uint16_t>(middle)), key) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  index = static_cast<uint16_t>(low);
  // A damaged record can still compare equal, such as a text with extra bytes after its stated
  // length. Without a sound match index stays at the first place not before the key, where the key
  // can be inserted.
  for (uint32_t i = low; i < m_database->GetRecordCount(); ++i) {
    const std::span<const uint8_t> record = RecordAt(static_cast<uint16_t>(i));
    if (CompareLogRecords(record, key) != 0) break;
    if (IsSoundRecord(record)) {
      index = static_cast<uint16_t>(i);
      return true;
    }
  }
  return false;
}

bool LogDatabase::InsertRecord(uint16_t index, std::span<const uint8_t> bytes) {
  RecordPtr record = m_database->InsertRecord(index, static_cast<uint32_t>(bytes.size()));
  if (record == nullptr) return false;
  const bool written = bytes.empty() || record->Write(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
  m_database->ReleaseRecord(std::move(record), true);
  // A record that could not be written would stand in the order with wrong contents, so it is
  // taken out again.
  if (!written) (void)m_database->DeleteRecord(index);
  return written;
}

// Use and form records name their text by index, and the recent entries
// too: a text inserted before others moves them up by one.
void LogDatabase::RaiseTextIndexes(uint32_t from) {
  // The new text already stands at from, so the scan begins behind it. After an insertion at 2, a
  // record naming text 2 is changed to 3 and one naming text 1 is left alone.
  for (uint32_t i = from + 1; i < m_database->GetRecordCount(); ++i) {
    uint32_t textIndex = 0;
    uint32_t offset = 0;
    if (!FindLogTextReference(RecordAt(static_cast<uint16_t>(i)), textIndex, offset) || textIndex < from) continue;
    RecordPtr record = m_database->GetRecord(static_cast<uint16_t>(i), true);
    uint8_t raised[4];
    WriteBigEndian32(raised, textIndex + 1);
    if (record != nullptr) {
      (void)record->Write(offset, raised, sizeof raised);
      m_database->ReleaseRecord(std::move(record), true);
    }
  }
  for (RecentEntry& entry : m_recent) {
    if (entry.textIndex >= from) ++entry.textIndex;
  }
  KeepInOrder(from);
}

// Raising indexes keeps the order of the records that hold them whole; a
// damaged record that holds only part of one may fall out of it.
void LogDatabase::KeepInOrder(uint32_t from) {
  for (uint32_t i = from + 1; i + 1 < m_database->GetRecordCount(); ++i) {
    if (CompareLogRecords(RecordAt(static_cast<uint16_t>(i)), RecordAt(static_cast<uint16_t>(i + 1))) > 0) {
      (void)m_database->SortStable(&CompareItems, nullptr);
      return;
    }
  }
}

bool LogDatabase::FindOrAddText(std::span<const uint8_t> record, uint32_t& index) {
  uint16_t at = 0;
  if (record.empty() || m_database == nullptr) return false;
  // When nothing is found, at is the place that keeps the order. The indexes are raised before the
  // write-back, so that the file gets the new text and the shifted references together.
  if (!FindRecord(record, at)) {
    if (!InsertRecord(at, record)) return false;
    RaiseTextIndexes(at);
    if (!WriteBack()) return false;
  }
  index = at;
  return true;
}

bool LogDatabase::WriteBack() { return m_database->Flush(); }

bool LogDatabase::AddEntry(std::u16string_view text) {
  if (m_database == nullptr || text.empty()) return false;
  uint32_t index = 0;
  if (!FindOrAddText(MakeLogText(Utf8Of(text), 0, 0), index)) return false;
  // At the limit the oldest entry makes way. The new entry joins after its text was stored, so the
  // raising of indexes does not touch its already final index.
  if (m_recent.size() == kRecentLimit) m_recent.erase(m_recent.begin());
  m_recent.push_back({std::u16string(text.substr(0, kRecentCharacters)), index});
  return true;
}

void LogDatabase::Suggest(std::u16string_view text) {
  const std::u16string_view trimmed = Trim(text);
  if (m_database == nullptr || trimmed.empty()) return;
  const RecentEntry* best = nullptr;
  for (const RecentEntry& entry : m_recent) {
    // The longest matching start wins, and among equal lengths the oldest: with "new" and "new
    // york" remembered, "new york city" counts for "new york".
    if (!entry.start.empty() && trimmed.substr(0, entry.start.size()) == entry.start &&
        (best == nullptr || entry.start.size() > best->start.size())) {
      best = &entry;
    }
  }
  if (best == nullptr) return;
  // The count is not part of the comparison, so a key with 0 finds the record whatever it has
  // counted.
  std::vector<uint8_t> key = MakeLogUse(Utf8Of(trimmed), best->textIndex, 0);
  uint16_t at = 0;
  if (FindRecord(key, at)) {
    LogUse use;
    RecordPtr record = m_database->GetRecord(at, true);
    // A count at its maximum stays there instead of wrapping to 0.
    if (record == nullptr || !ParseLogUse(record->GetBytes(), use) || use.count == 0xFFFFFFFF) {
      if (record != nullptr) m_database->ReleaseRecord(std::move(record), false);
      return;
    }
    // use.text points into the record itself, so the new bytes are built apart before they are
    // written over it.
    std::vector<uint8_t> counted = MakeLogUse(use.text, use.textIndex, use.count + 1);
    (void)record->Write(0, counted.data(), static_cast<uint32_t>(counted.size()));
    m_database->ReleaseRecord(std::move(record), true);
  } else {
    key = MakeLogUse(Utf8Of(trimmed), best->textIndex, 1);
    if (!InsertRecord(at, key)) return;
  }
  (void)WriteBack();
}

std::unique_ptr<FormHistoryWriter> LogDatabase::FindText(std::u16string_view text, uint8_t form1, uint8_t form2) {
  // The form bytes are part of the record's identity: the same action with another method or
  // encoding gets a text record of its own. That record is stored at once, even if the form is not
  // committed later.
  std::vector<uint8_t> record = MakeLogText(Utf8Of(text), form1, form2);
  uint32_t index = 0;
  if (!FindOrAddText(record, index)) return nullptr;
  std::unique_ptr<FormHistoryWriter> writer(new (std::nothrow) FormHistoryWriter(*this, std::move(record)));
  if (writer != nullptr) m_writers.push_back(writer.get());
  return writer;
}

void LogDatabase::Forget(FormHistoryWriter& writer) {
  m_writers.erase(std::remove(m_writers.begin(), m_writers.end(), &writer), m_writers.end());
}

bool LogDatabase::NextFormSequence(uint32_t textIndex, uint32_t& sequence) {
  // The key for the next text with sequence 0 lands just behind this text's forms. If their last
  // sound one has sequence 2, the new form starts at 3; damaged form records on the way back are
  // skipped.
  uint16_t at = 0;
  (void)FindRecord(MakeLogFormHeader(textIndex + 1, 0), at);
  sequence = 0;
  for (uint32_t i = at; i-- > 0;) {
    LogFormHeader header;
    const std::span<const uint8_t> record = RecordAt(static_cast<uint16_t>(i));
    if (record.empty() || record[0] != static_cast<uint8_t>(LogRecordKind::kForm)) break;
    if (!ParseLogFormHeader(record, header)) continue;
    if (header.textIndex != textIndex) break;
    if (header.sequence == 0xFFFFFFFF) return false;
    sequence = header.sequence + 1;
    break;
  }
  return true;
}

bool LogDatabase::StoreForm(std::span<const uint8_t> textRecord, std::vector<std::vector<uint8_t>>& records) {
  uint32_t textIndex = 0;
  uint32_t sequence = 0;
  // The sequence numbers of the whole form must fit: with 2 records, a start at 0xFFFFFFFE is
  // refused because it exceeds 0xFFFFFFFD.
  if (!FindOrAddText(textRecord, textIndex) || !NextFormSequence(textIndex, sequence) ||
      sequence > 0xFFFFFFFF - records.size()) {
    return false;
  }
  // The form's records follow each other: a record that cannot be stored
  // takes those before it back out.
  uint16_t first = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const std::vector<uint8_t> header = MakeLogFormHeader(textIndex, sequence++);
    // The header goes in before the lookup, because form records are ordered by their header
    // alone.
    std::copy(header.begin(), header.end(), records[i].begin());
    uint16_t at = 0;
    (void)FindRecord(records[i], at);
    if (i == 0) first = at;
    if (!InsertRecord(at, records[i])) {
      // Deleting from the last to the first keeps the remaining positions right: when the third
      // record fails, first + 1 goes, then first.
      for (size_t stored = i; stored-- > 0;) (void)m_database->DeleteRecord(static_cast<uint16_t>(first + stored));
      return false;
    }
  }
  return WriteBack();
}

}  // namespace nubrio
