#include "book/writer/BookWriter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/encoding/Encoding.h"
#include "core/encoding/LanguageTable.h"
#include "core/files/OpenFlags.h"
#include "core/stream/ByteOrder.h"

namespace nubrio {

namespace {

constexpr DatabaseType kBookType{FourCc("BOOK")};
constexpr DatabaseCreator kBookCreator{FourCc("XELO")};

// Record 0: the text header, the "XELO" header of version 4 (208 bytes,
// no extended header), then the title.
constexpr uint32_t kXeloOffset = 16;
constexpr uint32_t kXeloLength = 208;
constexpr uint32_t kHeaderSize = kXeloOffset + kXeloLength;
constexpr uint32_t kVersion = 4;
constexpr uint16_t kNoCompression = 1;
constexpr uint32_t kNone = 0xFFFFFFFF;
// A UTF-8 trailer holds at most this many continuation bytes (its count's
// low 4 bits), and the writer looks back this far for a character's start.
constexpr uint32_t kMaxContinuation = 15;
constexpr uint32_t kLookBack = 6;
// A title longer than this is refused rather than stored.
constexpr uint64_t kMaxHeaderRecord = 0x10000;

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// How many bytes of the character that ends the record stand in the next
// one: 0 when it is whole, or when no character starts in the look-back.
uint32_t MissingContinuation(std::span<const uint8_t> record) {
  const size_t stop = record.size() > kLookBack ? record.size() - kLookBack : 0;
  for (size_t i = record.size(); i > stop; --i) {
    const uint8_t byte = record[i - 1];
    if (IsContinuation(byte)) continue;
    const size_t have = record.size() - (i - 1);
    const uint32_t length = byte < 0x80 ? 1 : Utf8SequenceLength(byte);
    return length > have ? std::min<uint32_t>(static_cast<uint32_t>(length - have), kMaxContinuation) : 0;
  }
  return 0;
}

void Put32(uint8_t* header, uint32_t offset, uint32_t value) { WriteBigEndian32(header + offset, value); }

// The database is named after the title, in printable ASCII.
std::array<char, kPalmNameSize> NameOfTitle(std::span<const uint8_t> title) {
  std::array<char, kPalmNameSize> name{};
  for (size_t i = 0; i < title.size() && i + 1 < name.size(); ++i) {
    name[i] = title[i] >= 0x20 && title[i] < 0x7F ? static_cast<char>(title[i]) : '_';
  }
  return name;
}

}  // namespace

BookWriter::~BookWriter() { Discard(); }

void BookWriter::Discard() {
  if (m_database != nullptr) m_database->DiscardChanges();
  m_database.reset();
  m_writable = nullptr;
}

bool BookWriter::Create(const char16_t* path, int32_t codePage) {
  Discard();
  m_error = false;
  m_linksPatched = false;
  m_headerWritten = false;
  m_codePage = codePage;
  m_unitBytes = codePage == kCodePageUtf16 ? 2 : 1;
  m_record.clear();
  m_record.reserve(kRecordBytes);
  m_pending = PendingRecord();
  m_recordCount = 0;
  m_textBytes = 0;
  m_placeholders.clear();
  m_targets.clear();
  m_inMemory = path == nullptr || path[0] == 0;
  if (m_inMemory) {
    m_database = WritablePalmDatabase::CreateInMemory(OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kMemoryOnly,
                                                      kBookCreator, kBookType);
  } else {
    std::unique_ptr<WritablePalmDatabase> file =
        WritablePalmDatabase::CreateNew(path, OpenFlag::kCreateAlways, kBookType, kBookCreator);
    m_database = std::move(file);
  }
  m_writable = static_cast<WritablePalmDatabase*>(m_database.get());
  // Record 0 is filled in last.
  RecordPtr header = m_database != nullptr ? m_database->InsertRecord(0, 0) : nullptr;
  if (header == nullptr || codePage <= 0) {
    Discard();
    Fail();
    return false;
  }
  m_database->ReleaseRecord(std::move(header), true);
  return true;
}

void BookWriter::WriteEncoded(std::span<const uint8_t> bytes) {
  if (m_error || m_database == nullptr || m_linksPatched || bytes.size() % m_unitBytes != 0) {
    Fail();
    return;
  }
  CopyText(bytes);
}

void BookWriter::WriteText(std::u16string_view text) {
  if (m_error || text.empty()) return;
  std::vector<uint8_t> bytes;
  if (!EncodeText(text, bytes)) {
    Fail();
    return;
  }
  WriteEncoded(bytes);
}

bool BookWriter::EncodeText(std::u16string_view text, std::vector<uint8_t>& bytes) const {
  bytes.clear();
  if (text.empty()) return true;
  if (m_codePage == kCodePageUtf16) {
    bytes.resize(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) WriteLittleEndian16(&bytes[i * 2], text[i]);
    return true;
  }
  bytes.resize(text.size() * MaxBytesPerChar(m_codePage) + 4);
  size_t size = bytes.size();
  if (!ConvertFromWide(text, m_codePage, bytes.data(), size, nullptr)) {
    bytes.clear();
    return false;
  }
  bytes.resize(size);
  return true;
}

uint32_t BookWriter::NewUniqueId() { return m_random.Next(); }

void BookWriter::WriteResourceString(uint32_t id) {
  const char16_t* text = GetStringResource(id);
  if (text == nullptr) {
    Fail();
    return;
  }
  WriteText(text);
}

// Text fills the current record; each full record is stored, and in UTF-8
// the bytes that follow a record first complete its last character.
void BookWriter::CopyText(std::span<const uint8_t> bytes) {
  while (!bytes.empty() && !m_error) {
    const size_t n = std::min<size_t>(kRecordBytes - m_record.size(), bytes.size());
    m_record.insert(m_record.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    m_textBytes += n;
    bytes = bytes.subspan(n);
    if (!m_pending.bytes.empty()) StorePending(false);
    if (m_record.size() == kRecordBytes) FinishRecord(false);
  }
}

// The pending record takes the continuation bytes that begin the current
// one, once they are all there, a byte that is none ends them, or the text
// ends (last).
void BookWriter::StorePending(bool last) {
  size_t have = 0;
  while (have < m_pending.missing && have < m_record.size() && IsContinuation(m_record[have])) ++have;
  if (have < m_pending.missing && have == m_record.size() && !last) return;
  std::vector<uint8_t> bytes = std::move(m_pending.bytes);
  m_pending = PendingRecord();
  bytes.insert(bytes.end(), m_record.begin(), m_record.begin() + static_cast<std::ptrdiff_t>(have));
  bytes.push_back(static_cast<uint8_t>(have));
  if (!StoreRecord(bytes)) Fail();
}

// A full record, or the last one cut to its length. UTF-8 records end in
// their trailer: the bytes that complete their last character and a count
// of them (0 when it is whole).
void BookWriter::FinishRecord(bool last) {
  if (!m_pending.bytes.empty()) StorePending(true);
  if (m_error || (last && m_record.empty())) return;
  if (m_codePage != kCodePageUtf8) {
    if (!StoreRecord(m_record)) Fail();
  } else {
    const uint32_t missing = last ? 0 : MissingContinuation(m_record);
    if (missing == 0) {
      m_record.push_back(0);
      if (!StoreRecord(m_record)) Fail();
    } else {
      m_pending.bytes = m_record;
      m_pending.missing = missing;
    }
  }
  m_record.clear();
}

bool BookWriter::StoreRecord(std::span<const uint8_t> bytes) {
  if (m_recordCount == 0xFFFF - 1) return false;
  RecordPtr record =
      m_database->InsertRecord(static_cast<uint16_t>(m_recordCount + 1), static_cast<uint32_t>(bytes.size()));
  if (record == nullptr) return false;
  const bool written = bytes.empty() || record->Write(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
  m_database->ReleaseRecord(std::move(record), true);
  ++m_recordCount;
  return written;
}

void BookWriter::AddLinkTarget(uint32_t linkId) {
  if (m_error) return;
  if (!m_targets.emplace(linkId, GetPosition()).second) Fail();
}

void BookWriter::AddLinkPlaceholder(uint32_t linkId, uint32_t position) {
  if (m_error) return;
  m_placeholders.push_back({position, linkId});
}

void BookWriter::WriteLinkPlaceholder(uint32_t linkId) {
  const uint32_t position = GetPosition();
  WriteText(kPlaceholder);
  AddLinkPlaceholder(linkId, position);
}

void BookWriter::PatchLinks() {
  if (m_linksPatched || m_database == nullptr) return;
  m_linksPatched = true;
  FinishRecord(true);
  for (const Placeholder& placeholder : m_placeholders) {
    if (m_error) return;
    if (!PatchLink(placeholder)) Fail();
  }
}

// The target's eight digits, zeros leading, over the placeholder.
bool BookWriter::PatchLink(const Placeholder& placeholder) {
  const auto found = m_targets.find(placeholder.linkId);
  if (found == m_targets.end() || found->second > kMaxTarget ||
      uint64_t{placeholder.position} + kPlaceholderUnits > GetPosition()) {
    return false;
  }
  std::array<uint8_t, kPlaceholderUnits * 2> digits{};
  uint32_t value = found->second;
  for (uint32_t i = kPlaceholderUnits; i-- > 0; value /= 10) {
    digits[i * m_unitBytes] = static_cast<uint8_t>('0' + value % 10);
  }
  return WriteTextAt(uint64_t{placeholder.position} * m_unitBytes, {digits.data(), kPlaceholderUnits * m_unitBytes});
}

// Writes over text already stored, across a record end when it must.
bool BookWriter::WriteTextAt(uint64_t offset, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const auto index = static_cast<uint16_t>(offset / kRecordBytes + 1);
    const auto into = static_cast<uint32_t>(offset % kRecordBytes);
    const size_t n = std::min<size_t>(kRecordBytes - into, bytes.size());
    RecordPtr record = m_database->GetRecord(index, true);
    const bool written = record != nullptr && record->Write(into, bytes.data(), static_cast<uint32_t>(n));
    if (record != nullptr) m_database->ReleaseRecord(std::move(record), true);
    if (!written) return false;
    offset += n;
    bytes = bytes.subspan(n);
  }
  return true;
}

bool BookWriter::WriteHeader(const BookWriterHeader& header) {
  PatchLinks();
  if (m_error || m_database == nullptr || m_headerWritten || m_textBytes / m_unitBytes > kNone - 1) {
    Fail();
    return false;
  }
  const uint64_t size = uint64_t{kHeaderSize} + header.title.size();
  if (size > kMaxHeaderRecord || !m_database->ResizeRecord(0, static_cast<uint32_t>(size))) {
    Fail();
    return false;
  }
  std::vector<uint8_t> bytes(size, 0);
  uint8_t* h = bytes.data();
  WriteBigEndian16(h, kNoCompression);
  Put32(h, 4, GetPosition());
  WriteBigEndian16(h + 8, m_recordCount);
  WriteBigEndian16(h + 10, static_cast<uint16_t>(kRecordBytes / m_unitBytes));
  std::memcpy(h + kXeloOffset, "XELO", 4);
  Put32(h, 20, kXeloLength);
  Put32(h, 24, header.bookType);
  Put32(h, 28, static_cast<uint32_t>(m_codePage));
  Put32(h, 32, header.uniqueId);
  Put32(h, 36, kVersion);
  std::fill(h + 40, h + 80, 0xFF);  // no index records
  Put32(h, 84, header.title.empty() ? kNone : kHeaderSize);
  Put32(h, 88, static_cast<uint32_t>(header.title.size()));
  Put32(h, 92, header.language);
  Put32(h, 104, 1);
  Put32(h, 108, uint32_t{m_recordCount} + 1u);
  Put32(h, 164, kNone);
  Put32(h, 168, kNone);
  Put32(h, 192, kNone);  // no section table
  Put32(h, 196, 1);      // one section
  if (!header.title.empty()) std::memcpy(h + kHeaderSize, header.title.data(), header.title.size());
  RecordPtr record = m_database->GetRecord(0, true);
  const bool written = record != nullptr && record->Write(0, h, static_cast<uint32_t>(size));
  if (record != nullptr) m_database->ReleaseRecord(std::move(record), true);
  m_headerWritten = written;
  if (!written) Fail();
  m_database->SetName(NameOfTitle(header.title).data());
  return written;
}

bool BookWriter::Close() {
  const bool good = m_database != nullptr && !m_error && m_headerWritten;
  if (m_inMemory) {
    if (!good) Discard();
    return good;
  }
  const bool written = good && m_writable->WriteBack();
  Discard();
  return written;
}

std::unique_ptr<PalmDatabase> BookWriter::TakeDatabase() {
  if (!m_inMemory || m_error || !m_headerWritten) return nullptr;
  m_writable = nullptr;
  return std::move(m_database);
}

}  // namespace nubrio
