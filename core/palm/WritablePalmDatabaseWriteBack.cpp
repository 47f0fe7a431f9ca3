// The write-back of a WritablePalmDatabase: the whole file written into a
// sibling, synced and renamed over the old one.
#include <algorithm>
#include <vector>

#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "core/palm/WriteBackSibling.h"
#include "core/stream/ByteOrder.h"
#include "platform/Types.h"

namespace nubrio {

namespace {

constexpr size_t kWriteBufferSize = 64 * 1024;

// Collects the output in a buffer and writes it in large pieces; the first
// failed or short write, or failed read of a copied record, sticks.
class BufferedWriter {
 public:
  explicit BufferedWriter(DiskFile& file) : m_file(file) { m_buffer.reserve(kWriteBufferSize); }

  void Put(const uint8_t* bytes, uint32_t n) {
    // A large piece goes out in one write of its own, without a copy.
    if (n >= kWriteBufferSize) {
      Drain();
      m_ok = m_ok && m_file.Write(bytes, n) == n;
      return;
    }
    while (n > 0 && m_ok) {
      uint32_t take = std::min<uint32_t>(n, static_cast<uint32_t>(kWriteBufferSize - m_buffer.size()));
      m_buffer.insert(m_buffer.end(), bytes, bytes + take);
      bytes += take;
      n -= take;
      DrainWhenFull();
    }
  }

  // Copies a record of another database through the buffer, a buffer's
  // worth at a time.
  void Copy(PalmDatabase& source, uint16_t index, uint32_t n) {
    for (uint32_t done = 0; done < n && m_ok;) {
      size_t at = m_buffer.size();
      uint32_t take = std::min<uint32_t>(n - done, static_cast<uint32_t>(kWriteBufferSize - at));
      m_buffer.resize(at + take);
      m_ok = source.ReadAcrossRecords(index, done, take, m_buffer.data() + at);
      done += take;
      DrainWhenFull();
    }
  }

  [[nodiscard]] bool Finish() {
    Drain();
    return m_ok;
  }

 private:
  void DrainWhenFull() {
    if (m_buffer.size() == kWriteBufferSize) {
      Drain();
    }
  }

  void Drain() {
    if (m_ok && !m_buffer.empty()) {
      auto size = static_cast<uint32_t>(m_buffer.size());
      m_ok = m_file.Write(m_buffer.data(), size) == size;
    }
    m_buffer.clear();
  }

  DiskFile& m_file;
  std::vector<uint8_t> m_buffer;
  bool m_ok = true;
};

uint32_t WithoutCreationMode(uint32_t flags) {
  return (flags & ~(OpenFlag::kCreationMask | OpenFlag::kDeleteOnClose)) | OpenFlag::kOpenExisting;
}

}  // namespace

bool WritablePalmDatabase::ReopenFile(bool /*forLoading*/) {
  if (m_path.empty()) {
    return false;
  }
  auto file = std::unique_ptr<DiskFile>(new (std::nothrow) DiskFile);
  if (file == nullptr || !file->Open(m_path.c_str(), WithoutCreationMode(m_flags & ~OpenFlag::kSharedFile),
                                     OpenFlag::kAttributeDefault)) {
    return false;
  }
  m_file = std::move(file);
  return true;
}

bool WritablePalmDatabase::Reopen() { return ReopenFile(false); }

bool WritablePalmDatabase::ReloadIfChanged(bool closeAfter) {
  if ((m_flags & OpenFlag::kSharedFile) == 0 || !ReopenFile(true)) {
    return false;
  }
  uint8_t head[kPalmHeaderFieldsSize];
  bool read = m_file->Read(head, kPalmHeaderFieldsSize) == kPalmHeaderFieldsSize;
  bool changed = read && PalmHeader::Parse(head).modificationDate != m_header.modificationDate;
  bool reloaded = false;
  if (changed) {
    m_records.clear();
    m_count = 0;
    reloaded = Load();
  }
  if (changed || closeAfter) {
    m_file.reset();
  }
  return reloaded;
}

bool WritablePalmDatabase::WriteImage(DiskFile& target) {
  uint64_t dataStart = kPalmHeaderSize + uint64_t{kPalmEntrySize} * m_count + 2;
  uint64_t total = dataStart;
  for (const Entry& record : m_records) {
    total += record.size;
  }
  if (total > 0xFFFFFFFF || target.Seek(0, 0) != 0) {
    return false;
  }
  std::vector<uint8_t> head(static_cast<size_t>(dataStart), 0);
  m_header.Serialize(head.data());
  WriteBigEndian16(head.data() + 76, m_count);
  uint64_t offset = dataStart;
  for (size_t i = 0; i < m_records.size(); ++i) {
    uint8_t* entry = head.data() + kPalmHeaderSize + kPalmEntrySize * i;
    WriteBigEndian32(entry, static_cast<uint32_t>(offset));
    entry[4] = m_records[i].attributes;
    WriteUniqueId(entry + 5, m_records[i].uniqueId);
    offset += m_records[i].size;
  }
  BufferedWriter writer(target);
  writer.Put(head.data(), static_cast<uint32_t>(head.size()));
  for (const Entry& record : m_records) {
    if (record.source != nullptr) {
      writer.Copy(*record.source, record.sourceIndex, record.size);
    } else {
      writer.Put(record.data.get(), record.size);
    }
  }
  return writer.Finish() && target.SetSize(static_cast<uint32_t>(total)) && target.Flush();
}

bool WritablePalmDatabase::WriteToFile(DiskFile& target) {
  return m_mode == RecordMode::kInMemory && target.IsOpen() && WriteImage(target);
}

bool WritablePalmDatabase::WriteSibling() {
  WriteBackSibling sibling;
  return sibling.Create(m_path) && WriteImage(sibling.File()) && sibling.ReplaceDatabase();
}

bool WritablePalmDatabase::WriteBack() {
  if (m_mode != RecordMode::kInMemory) {
    return false;
  }
  bool shared = (m_flags & OpenFlag::kSharedFile) != 0;
  if (shared && ReloadIfChanged(false)) {
    return true;
  }
  if (m_memoryOnly || (!HasFile() && !m_createAtWriteBack)) {
    if (shared) {
      m_file.reset();
    }
    return false;
  }
  // The writable open removed the stale siblings there were; a shared file
  // is other writers' between write-backs, so they are looked for again.
  if (shared) {
    WriteBackSibling::RemoveStale(m_path);
  }
  if (!m_createAtWriteBack && !HasChanges()) {
    if (shared) {
      m_file.reset();
    }
    return true;
  }
  uint32_t heldDate = m_header.modificationDate;
  m_header.modificationDate = NowInSeconds();
  bool written = WriteSibling();
  platform::DWORD cause = platform::GetLastError();
  if (written) {
    m_createAtWriteBack = false;
    MarkSaved();
  } else {
    // The file on disk is still the one this database read: its date stays
    // the one held, or the next write-back of a shared file would take it
    // for another writer's and reload over the changes.
    m_header.modificationDate = heldDate;
  }
  // The file now on disk is the new one: the handle follows it.
  if (shared) {
    m_file.reset();
  } else if (written && !ReopenFile(false)) {
    m_file.reset();
  }
  if (!written) {
    platform::SetLastError(cause);
  }
  return written;
}

}  // namespace nubrio
