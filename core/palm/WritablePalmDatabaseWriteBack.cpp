// The write-back of a WritablePalmDatabase: the whole file written into a
// sibling, synced and renamed over the old one.
#include <algorithm>
#include <vector>

#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "core/palm/WriteBackSibling.h"
#include "core/palm/WriteBackWorker.h"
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

bool WritablePalmDatabase::BuildImageHead(std::vector<uint8_t>& head, uint64_t& total) const {
  uint64_t dataStart = kPalmHeaderSize + uint64_t{kPalmEntrySize} * m_count + 2;
  total = dataStart;
  for (const Entry& record : m_records) {
    total += record.size;
  }
  if (total > 0xFFFFFFFF) {
    return false;
  }
  head.assign(static_cast<size_t>(dataStart), 0);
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
  return true;
}

bool WritablePalmDatabase::WriteImage(DiskFile& target) {
  std::vector<uint8_t> head;
  uint64_t total = 0;
  if (!BuildImageHead(head, total) || target.Seek(0, 0) != 0) {
    return false;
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
  return writer.Finish() && target.SetSize(static_cast<uint32_t>(total));
}

bool WritablePalmDatabase::BuildImage(std::vector<uint8_t>& image) {
  uint64_t total = 0;
  if (!BuildImageHead(image, total)) {
    return false;
  }
  image.reserve(static_cast<size_t>(total));
  for (const Entry& record : m_records) {
    const size_t at = image.size();
    if (record.source != nullptr) {
      image.resize(at + record.size);
      if (!record.source->ReadAcrossRecords(record.sourceIndex, 0, record.size, image.data() + at)) {
        return false;
      }
    } else {
      image.insert(image.end(), record.data.get(), record.data.get() + record.size);
    }
  }
  return true;
}

bool WritablePalmDatabase::WriteToFile(DiskFile& target) {
  return m_mode == RecordMode::kInMemory && target.IsOpen() && WriteImage(target) && target.Flush();
}

bool WritablePalmDatabase::WriteSibling(Durability durability) {
  // An image still on its way from an earlier background write-back must
  // not land over this one.
  WriteBackWorker::Shared().TakeOver(m_path);
  WriteBackSibling sibling;
  return sibling.Create(m_path) && WriteImage(sibling.File()) && sibling.ReplaceDatabase(durability);
}

bool WritablePalmDatabase::HasBackgroundFailure() const { return m_background != nullptr && m_background->Failed(); }

bool WritablePalmDatabase::HasImageWithWorker() const {
  if (m_background == nullptr) {
    return false;
  }
  const WriteBackWorker::Outcome outcome = m_background->Get();
  return outcome == WriteBackWorker::Outcome::kPending || outcome == WriteBackWorker::Outcome::kFailed;
}

bool WritablePalmDatabase::WriteBackInBackground() {
  if (m_mode != RecordMode::kInMemory || m_discard || (m_flags & OpenFlag::kSharedFile) != 0) {
    // A shared file's write-back first looks for other writers' changes on
    // disk: it stays on this thread.
    return m_discard || WriteBack();
  }
  if (m_memoryOnly || !HasFileOrWillHave()) {
    return false;
  }
  if (!m_createAtWriteBack && !m_syncOwed && !HasChanges()) {
    return true;
  }
  return SubmitImage();
}

bool WritablePalmDatabase::SubmitImage() {
  const uint32_t heldDate = m_header.modificationDate;
  m_header.modificationDate = NowInSeconds();
  std::vector<uint8_t> image;
  if (!BuildImage(image)) {
    m_header.modificationDate = heldDate;
    return false;
  }
  m_createAtWriteBack = false;
  m_syncOwed = false;
  MarkSaved();
  m_background = WriteBackWorker::Shared().Submit(m_path, std::move(image));
  return true;
}

bool WritablePalmDatabase::WriteBack(Durability durability) {
  if (m_mode != RecordMode::kInMemory) {
    return false;
  }
  bool shared = (m_flags & OpenFlag::kSharedFile) != 0;
  if (shared && ReloadIfChanged(false)) {
    return true;
  }
  if (m_memoryOnly || !HasFileOrWillHave()) {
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
  const bool changed = m_createAtWriteBack || HasChanges();
  const bool syncOwed = m_syncOwed && durability == Durability::kPowerLoss;
  if (!changed && !syncOwed && !m_deferredOwed) {
    if (shared) {
      m_file.reset();
    }
    return true;
  }
  // What was deferred is written with any later change, as that change
  // asks; alone it need only outlive this process, and leaves no sync
  // owed. It still replaces a file that holds what a person made, so that
  // file is never left torn.
  const bool onlyDeferred = !changed && !syncOwed;
  if (onlyDeferred) {
    durability = Durability::kWholeOnPowerLoss;
  }
  uint32_t heldDate = m_header.modificationDate;
  m_header.modificationDate = NowInSeconds();
  bool written = WriteSibling(durability);
  platform::DWORD cause = platform::GetLastError();
  if (written) {
    m_createAtWriteBack = false;
    m_syncOwed = durability != Durability::kPowerLoss && !onlyDeferred;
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

bool WritablePalmDatabase::IsFileAsLastSeen() {
  if (m_memoryOnly || m_mode != RecordMode::kInMemory || m_path.empty()) {
    return true;
  }
  // The image on its way lands over whatever another writer put there:
  // the file will be as this database last wrote it, and waiting for the
  // disk to say so would put a sync in the caller's path.
  if (WriteBackWorker::Shared().IsPending(m_path)) {
    return true;
  }
  DiskFile file;
  const bool opened = file.Open(m_path.c_str(), OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead |
                                                    OpenFlag::kShareWrite,
                                OpenFlag::kAttributeDefault);
  if (m_createAtWriteBack && m_background == nullptr) {
    // Never written: nothing of this database's is on disk yet.
    return !opened;
  }
  uint8_t head[kPalmHeaderFieldsSize];
  return opened && file.Read(head, kPalmHeaderFieldsSize) == kPalmHeaderFieldsSize &&
         std::equal(head, head + kPalmHeaderFieldsSize, m_savedHeader);
}

}  // namespace nubrio
