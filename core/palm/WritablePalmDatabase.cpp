/*
 * Keeps a Palm database editable in memory, or reads its records straight from the file when it is
 * opened without write access. OpenFile either loads the existing file or starts an empty
 * database, and loading ends in MarkSaved, which sets the baseline for later comparisons. Changes
 * are found by comparing with that baseline: the serialized header, the digests of records handed
 * out for access, and a snapshot of the record list. That snapshot must be taken before the list
 * is altered, so the editing methods call NoteLayoutChange first. What is still unwritten at
 * destruction goes to the file or to the write-back worker.
 */
#include "core/palm/WritablePalmDatabase.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/files/FileQueries.h"
#include "core/files/OpenFlags.h"
#include "core/palm/WriteBackSibling.h"
#include "core/stream/ByteOrder.h"
#include "platform/Types.h"
#include "platform/time/Clock.h"
#include "platform/time/FileTime.h"

namespace nubrio {

namespace {

// The record count is a 16-bit number, here and in the file, so one more insertion would wrap it
// to zero.
constexpr uint32_t kMaxRecordCount = 0xFFFF;
// An id fills the three bytes behind the attributes byte of a file entry, so a wider value is cut
// down before it is stored or looked up.
constexpr uint32_t kUniqueIdMask = 0xFFFFFF;
// The most record bytes whose layout is kept to compare (a side file, a
// configuration): a millisecond's reading at the first change.
constexpr uint64_t kLayoutDigestLimit = 1 << 20;

// FNV-1a over the record's bytes: a record whose bytes are back as they
// were counts as unchanged.
uint64_t Digest(const uint8_t* bytes, uint32_t size) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (uint32_t i = 0; i < size; ++i) {
    hash = (hash ^ bytes[i]) * 0x100000001B3ull;
  }
  return hash;
}

// A record handle that owns a copy of the record's bytes.
class OwnedRecordHandle final : public PalmRecordHandle {
 public:
  // The base is built before m_copy, so copy.get() is read while copy still owns the array. The
  // move then changes the owner but not the address.
  OwnedRecordHandle(uint16_t index, std::unique_ptr<uint8_t[]> copy, uint32_t size)
      : PalmRecordHandle(index, copy.get(), size, true), m_copy(std::move(copy)) {}

 private:
  std::unique_ptr<uint8_t[]> m_copy;
};

// Zero-filled storage; at least one byte, so an empty record still has an
// address.
std::unique_ptr<uint8_t[]> AllocateRecord(uint32_t size) {
  // Running out of memory gives null instead of an exception, and callers test for it. The
  // trailing parentheses do the zero fill, which ResizeRecord relies on for the bytes a record
  // gains.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[std::max<uint32_t>(size, 1)]());
}

// The file is only ever opened as it exists. Modes that empty or create a
// file leave the disk as it is: the new database arrives whole at the
// first write-back, so a crash before then keeps the old database (or
// leaves nothing where there was none), and a reader that has the old file
// mapped never sees it shrink under its view.
uint32_t ExistingFileFlags(uint32_t flags) {
  return (flags & ~(OpenFlag::kSharedFile | OpenFlag::kCreationMask)) | OpenFlag::kOpenExisting;
}

// Lets OpenFile refuse a missing file whose folder is missing too, so the failure shows at the
// open and not only at the first write-back.
bool FolderOfPathExists(const char16_t* path) {
  std::u16string folder = DiskFile::FolderOf(path);
  return FolderExists(TextString(folder.c_str()));
}

}  // namespace

WritablePalmDatabase::~WritablePalmDatabase() {
  // Load sets m_discard when it fails, which keeps the empty database left in memory from
  // replacing a file that could not be read.
  if (m_readOnly || m_discard || m_memoryOnly) {
    return;
  }
  if (HasImageWithWorker()) {
    // The worker holds the last image, on its way or failed and kept to
    // be tried again: what changed since goes after it, so that whoever
    // waits for the worker learns how both ended. Written here, a failure
    // would go unheard, and the image it replaced would be dropped.
    if (m_deferredOwed || HasChangesSinceLastImage()) {
      (void)SubmitImage();
    }
    return;
  }
  // What is left unwritten is written as durably as any write; a file
  // last written without a sync and unchanged since (a cache) is not
  // written again only to sync it.
  const bool unwritten = m_createAtWriteBack || HasChanges();
  // Deferred changes alone are written too, without the folder's sync:
  // WriteBack takes them so.
  (void)WriteBack(unwritten ? Durability::kPowerLoss : Durability::kProcessDeath);
}

uint32_t WritablePalmDatabase::NowInSeconds() {
  platform::FILETIME now;
  platform::GetSystemTimeAsFileTime(&now);
  // Ticks are 100 ns, so dividing by 10,000 gives milliseconds. Adding 0.5 rounds to the nearest
  // second: 1,499 ms gives 1 and 1,500 ms gives 2. A clock at or before the Unix epoch gives 0.
  int64_t ticks = static_cast<int64_t>(platform::FileTimeToTicks(now)) - platform::kFileTimeUnixEpoch;
  double milliseconds = static_cast<double>(ticks / 10'000);
  return ticks <= 0 ? 0 : static_cast<uint32_t>(milliseconds / 1000.0 + 0.5);
}

// Returns null with the reason in error, or a database that is either loaded from the file or
// newly created. A new one exists only in memory until the first write-back.
std::unique_ptr<PalmDatabase> WritablePalmDatabase::OpenFile(const char16_t* path, uint32_t flags,
                                                             DatabaseCreator creator, DatabaseType type,
                                                             PalmOpenError* error) {
  std::unique_ptr<WritablePalmDatabase> database(new (std::nothrow) WritablePalmDatabase);
  std::unique_ptr<DiskFile> file(new (std::nothrow) DiskFile);
  if (database == nullptr || file == nullptr) {
    *error = PalmOpenError::kNoMemory;
    return nullptr;
  }
  // Create new, open always and create always all have bit 4.
  bool creates = (flags & OpenFlag::kCreateNew) != 0;
  bool exists = file->Open(path, ExistingFileFlags(flags), OpenFlag::kAttributeDefault);
  // The error code is read straight after the failed open, before another system call can replace
  // it.
  bool absent = !exists && platform::GetLastError() == platform::ERROR_FILE_NOT_FOUND;
  // A failed open is accepted only when the file is truly not there, the mode may create it and
  // its folder exists. Any other failure, such as denied access, could hide an existing file.
  // Plain create-new refuses a file that is already there.
  if ((!exists && !(absent && creates && FolderOfPathExists(path))) ||
      (exists && (flags & OpenFlag::kCreationMask) == OpenFlag::kCreateNew)) {
    *error = PalmOpenError::kCannotOpen;
    return nullptr;
  }
  if (exists) {
    database->m_file = std::move(file);
  }
  // Makes the destructor treat a database without a file as unwritten, even if nobody touches it
  // after the open.
  database->m_createAtWriteBack = !exists;
  // Editing needs all records in memory, while a reader fetches each one from the file when asked.
  database->m_mode = (flags & OpenFlag::kWrite) != 0 ? RecordMode::kInMemory : RecordMode::kOnDemand;
  database->m_readOnly = (flags & OpenFlag::kWrite) == 0;
  database->m_flags = flags;
  database->m_path = path;
  bool loaded = false;
  // Only modes with the open-existing bit look at the old contents. A failed load ends the open
  // unless the mode may also create or truncate, in which case an empty database takes the file's
  // place.
  if (exists && (flags & OpenFlag::kOpenExisting) != 0) {
    loaded = database->Load();
    if (!loaded && (flags & (OpenFlag::kCreateNew | OpenFlag::kTruncateExisting)) == 0) {
      // The return destroys the database, and its destructor must not write over the file that was
      // just rejected.
      database->m_discard = true;
      *error = PalmOpenError::kNotDatabase;
      return nullptr;
    }
  }
  if (!loaded) {
    // A malformed file that creation may replace.
    database->m_discard = false;
    database->Create(creator, type);
  }
  if ((flags & OpenFlag::kSharedFile) != 0) {
    database->m_file.reset();
  }
  if (!database->m_readOnly) {
    WriteBackSibling::RemoveStale(database->m_path);
  }
  *error = PalmOpenError::kNone;
  return database;
}

std::unique_ptr<PalmDatabase> WritablePalmDatabase::CreateInMemory(uint32_t flags, DatabaseCreator creator,
                                                                   DatabaseType type) {
  std::unique_ptr<WritablePalmDatabase> database(new (std::nothrow) WritablePalmDatabase);
  if (database == nullptr) {
    return nullptr;
  }
  database->Create(creator, type);
  // Stops the destructor from writing: there is no path to write to, and the records end with the
  // object.
  database->m_memoryOnly = true;
  database->m_readOnly = (flags & OpenFlag::kWrite) == 0;
  database->m_flags = flags;
  return database;
}

std::unique_ptr<WritablePalmDatabase> WritablePalmDatabase::CreateNew(const char16_t* path, uint32_t flags,
                                                                      DatabaseType type,
                                                                      DatabaseCreator creator) {
  PalmOpenError error = PalmOpenError::kNone;
  // Without the open-existing bit OpenFile skips Load, so the database starts empty even where a
  // file exists.
  uint32_t readWrite = (flags & ~OpenFlag::kOpenExisting) | OpenFlag::kRead | OpenFlag::kWrite;
  std::unique_ptr<PalmDatabase> opened = OpenFile(path, readWrite, creator, type, &error);
  // The downcast holds because OpenFile builds no other class. A failed open passes through as
  // null, and the reason is dropped.
  return std::unique_ptr<WritablePalmDatabase>(static_cast<WritablePalmDatabase*>(opened.release()));
}

std::unique_ptr<WritablePalmDatabase> WritablePalmDatabase::OpenExisting(const char16_t* path,
                                                                         uint32_t flags) {
  PalmOpenError error = PalmOpenError::kNone;
  // With open-existing as the only mode, a missing or malformed file gives null and nothing is
  // created, so the blank creator and type passed below go unused.
  uint32_t existing = (flags & ~OpenFlag::kCreationMask) | OpenFlag::kOpenExisting;
  std::unique_ptr<PalmDatabase> opened = OpenFile(path, existing, DatabaseCreator{}, DatabaseType{}, &error);
  return std::unique_ptr<WritablePalmDatabase>(static_cast<WritablePalmDatabase*>(opened.release()));
}

// Takes the digest at the first hand-out since the baseline and keeps it at later ones. Taking it
// again at a second hand-out would accept whatever the first holder wrote as the saved state.
void WritablePalmDatabase::WatchRecord(Entry& record) {
  if (!record.handedOut) {
    record.handedOut = true;
    record.savedDigest = Digest(record.data.get(), record.size);
  }
}

// Makes the present state the baseline. Handles given out earlier are no longer watched, so a
// record must be fetched again with GetRecord before more is written to it.
void WritablePalmDatabase::MarkSaved() {
  m_deferredOwed = false;
  m_layoutChanged = false;
  m_savedLayout.clear();
  m_background.reset();
  m_header.Serialize(m_savedHeader);
  for (Entry& record : m_records) {
    record.handedOut = false;
  }
}

void WritablePalmDatabase::DeferChanges() {
  // After a failed background write the marks must stay put, so that HasChanges goes on reporting
  // what the file lacks.
  if (HasBackgroundFailure()) {
    return;
  }
  // An image on its way to the disk keeps its ticket: only the marks of
  // what was last written move.
  m_deferredOwed = m_deferredOwed || HasChanges();
  m_layoutChanged = false;
  m_savedLayout.clear();
  m_header.Serialize(m_savedHeader);
  for (Entry& record : m_records) {
    record.handedOut = false;
  }
}

// Must run before the record list or a record's size, id or attributes change. Only the first call
// since the baseline takes the snapshot; later ones would record a state that is already altered.
void WritablePalmDatabase::NoteLayoutChange() {
  if (!m_layoutChanged) {
    m_savedLayout.clear();
    // Records that still hold another database's bytes have no digest
    // here, and a large database is not read whole for it: their layout
    // counts as changed.
    uint64_t total = 0;
    bool digestible = true;
    for (const Entry& record : m_records) {
      total += record.size;
      digestible = digestible && record.source == nullptr && total <= kLayoutDigestLimit;
    }
    if (digestible) {
      m_savedLayout.reserve(m_records.size());
      for (const Entry& record : m_records) {
        // A record already handed out may have been written to, so its digest from the first
        // hand-out stands for the saved bytes.
        const uint64_t digest = record.handedOut ? record.savedDigest : Digest(record.data.get(), record.size);
        m_savedLayout.push_back({digest, record.size, record.uniqueId, record.attributes});
      }
    }
  }
  m_layoutChanged = true;
}

// Tells whether edits have cancelled out. A 10-byte record resized to 12 and back to 10 keeps its
// first ten bytes, so it matches its snapshot and needs no write.
bool WritablePalmDatabase::LayoutAsSaved() const {
  // The size test also catches a snapshot that was skipped and left empty. The test for no records
  // makes a newly created database count as changed, where two empty lists would otherwise match.
  if (m_savedLayout.size() != m_records.size() || m_records.empty()) {
    return false;
  }
  for (size_t i = 0; i < m_records.size(); ++i) {
    const Entry& record = m_records[i];
    const SavedRecord& saved = m_savedLayout[i];
    if (record.source != nullptr || record.size != saved.size || record.uniqueId != saved.uniqueId ||
        record.attributes != saved.attributes || Digest(record.data.get(), record.size) != saved.digest) {
      return false;
    }
  }
  return true;
}

// An image that failed in the background never replaced the file, so it counts as a change even if
// memory has not moved since.
bool WritablePalmDatabase::HasChanges() const { return HasBackgroundFailure() || HasChangesSinceLastImage(); }

bool WritablePalmDatabase::HasChangesSinceLastImage() const {
  if (m_layoutChanged && !LayoutAsSaved()) {
    return true;
  }
  // Comparing the serialized header means that the setters need not mark anything, and a field set
  // back to its old value is no change.
  uint8_t header[kPalmHeaderFieldsSize];
  m_header.Serialize(header);
  if (std::memcmp(header, m_savedHeader, sizeof header) != 0) {
    return true;
  }
  // Records never handed out are skipped without reading their bytes, because their contents can
  // be written only through a handle. Those that were handed out own their bytes by then, so data
  // is not null.
  return std::any_of(m_records.begin(), m_records.end(), [](const Entry& record) {
    return record.handedOut && Digest(record.data.get(), record.size) != record.savedDigest;
  });
}

void WritablePalmDatabase::Create(DatabaseCreator creator, DatabaseType type) {
  // Flagged as changed with no snapshot behind it, so the new database counts as unwritten until a
  // baseline is set.
  m_layoutChanged = true;
  m_savedLayout.clear();
  m_header = PalmHeader{};
  m_header.type = type.code;
  m_header.creator = creator.code;
  m_header.creationDate = NowInSeconds();
  m_header.modificationDate = m_header.creationDate;
  m_records.clear();
  m_count = 0;
  m_idCeiling = 0;
  m_idIndex.Invalidate();
}

bool WritablePalmDatabase::Load() {
  m_idCeiling = 0;
  m_idIndex.Invalidate();
  std::vector<uint8_t> start;
  uint64_t fileSize = 0;
  // ReadStart comes first because the layout check judges the bytes it fetched.
  bool ok = ReadStart(start, &fileSize) && PalmLayoutIsSound(start, fileSize);
  if (ok) {
    m_header = PalmHeader::Parse(start.data());
    m_count = ReadBigEndian16(start.data() + 76);
  }
  // On-demand mode stops at the header and the count; its entries are read again from the file at
  // each access.
  if (ok && m_mode == RecordMode::kInMemory && m_count > 0) {
    ok = LoadEntries(start, fileSize) && LoadRecordData();
  }
  if (!ok) {
    m_records.clear();
    m_count = 0;
    m_discard = true;
  } else {
    // LoadEntries may have raised the id seed. Setting the baseline after it keeps that correction
    // from counting as a change.
    MarkSaved();
  }
  return ok;
}

bool WritablePalmDatabase::ReadStart(std::vector<uint8_t>& start, uint64_t* fileSize) {
  uint8_t head[kPalmHeaderSize];
  if (m_file == nullptr || !m_file->SeekTo(0) || m_file->Read(head, kPalmHeaderSize) != kPalmHeaderSize) {
    return false;
  }
  *fileSize = m_file->GetSize();
  // Three records make 3 * 8 = 24 bytes of entries behind the 78-byte header, so the file must
  // hold at least 102.
  uint32_t entries = static_cast<uint32_t>(kPalmEntrySize) * ReadBigEndian16(head + 76);
  // The entries must be in the file, as the mapped reader requires.
  if (*fileSize < kPalmHeaderSize + uint64_t{entries}) {
    return false;
  }
  start.assign(head, head + kPalmHeaderSize);
  start.resize(kPalmHeaderSize + entries);
  // Needs no seek: the first read left the file position just behind the header, where the entries
  // begin.
  return m_file->Read(start.data() + kPalmHeaderSize, entries) == entries;
}

// The file stores offsets but no sizes, so a record ends where the next begins and the last ends
// with the file. Offsets 200 and 260 in a 300-byte file give sizes 60 and 40; two equal offsets
// give an empty record.
bool WritablePalmDatabase::LoadEntries(const std::vector<uint8_t>& start, uint64_t fileSize) {
  m_records.clear();
  m_records.resize(m_count);
  uint32_t largestId = 0;
  for (size_t i = 0; i < m_count; ++i) {
    const uint8_t* entry = start.data() + kPalmHeaderSize + kPalmEntrySize * i;
    uint64_t own = ReadBigEndian32(entry);
    uint64_t next = i + 1 < m_count ? ReadBigEndian32(entry + kPalmEntrySize) : fileSize;
    // Offsets must not decrease.
    if (next < own) {
      return false;
    }
    Entry& record = m_records[i];
    record.fileOffset = static_cast<uint32_t>(own);
    record.attributes = entry[4];
    record.uniqueId = ReadUniqueId(entry + 5);
    record.size = static_cast<uint32_t>(next - own);
    largestId = std::max(largestId, record.uniqueId);
  }
  // A stored seed at or below an id in use would give that id out again. With a seed of 5 and a
  // largest id of 9, it becomes 10.
  m_header.uniqueIdSeed = std::max(m_header.uniqueIdSeed, largestId + 1);
  // No record holds an id at or above the ceiling, which lets NextUniqueId skip its search there.
  m_idCeiling = largestId + 1;
  return true;
}

// The records lie back to back in file order (LoadEntries checked it), so
// their bytes come in one read rather than one per record.
bool WritablePalmDatabase::LoadRecordData() {
  if (m_records.empty()) {
    return true;
  }
  uint32_t first = m_records.front().fileOffset;
  uint64_t total = uint64_t{m_records.back().fileOffset} + m_records.back().size - first;
  std::unique_ptr<uint8_t[]> bytes = AllocateRecord(static_cast<uint32_t>(total));
  if (bytes == nullptr || !m_file->SeekTo(first) ||
      m_file->Read(bytes.get(), static_cast<uint32_t>(total)) != total) {
    return false;
  }
  // Each record gets its own block, so it can later be resized or freed alone. A failure part way
  // is cleaned up by Load, which clears all records.
  for (Entry& record : m_records) {
    record.data = AllocateRecord(record.size);
    if (record.data == nullptr) {
      return false;
    }
    std::memcpy(record.data.get(), bytes.get() + (record.fileOffset - first), record.size);
  }
  return true;
}

bool WritablePalmDatabase::ReadFileEntry(uint16_t index, uint32_t* offset, uint8_t* attributes,
                                         uint32_t* uniqueId) {
  uint8_t entry[kPalmEntrySize];
  uint32_t at = static_cast<uint32_t>(kPalmHeaderSize + kPalmEntrySize * index);
  // HasFile is tested before m_file is used, and the index before the seek, so a position past the
  // entries is never read as one.
  if (!HasFile() || index >= m_count || !m_file->SeekTo(at) ||
      m_file->Read(entry, kPalmEntrySize) != kPalmEntrySize) {
    return false;
  }
  if (offset != nullptr) {
    *offset = ReadBigEndian32(entry);
  }
  if (attributes != nullptr) {
    *attributes = entry[4];
  }
  if (uniqueId != nullptr) {
    *uniqueId = ReadUniqueId(entry + 5);
  }
  return true;
}

// Finds a record from its own offset and that of the next entry, or the file's end for the last
// record. Both outputs are required.
bool WritablePalmDatabase::LocateOnDisk(uint16_t index, uint32_t* offset, uint32_t* size) {
  uint32_t next = 0;
  if (!ReadFileEntry(index, offset, nullptr, nullptr)) {
    return false;
  }
  uint32_t fileSize = m_file->GetSize();
  if (index + 1 < m_count) {
    if (!ReadFileEntry(static_cast<uint16_t>(index + 1), &next, nullptr, nullptr)) {
      return false;
    }
  } else {
    next = fileSize;
  }
  // On-demand mode does not go through LoadEntries, so order and bounds are checked here for each
  // record.
  if (*offset > fileSize || next > fileSize || next < *offset) {
    return false;
  }
  *size = next - *offset;
  return true;
}

// In memory the handle points into the record's own bytes, so resizing or deleting the record
// leaves it dangling, while inserting or sorting only moves the entries around those bytes. On
// demand it owns a copy, and what is written there never reaches the file.
RecordPtr WritablePalmDatabase::GetRecord(uint16_t index, bool /*forWrite*/) {
  if (index >= m_count) {
    return nullptr;
  }
  if (m_mode == RecordMode::kInMemory) {
    Entry& record = m_records[index];
    // Borrowed bytes must be fetched first, since WatchRecord digests them.
    if (!TakeRecordBytes(record)) {
      return nullptr;
    }
    // Every handle can write, whatever it was asked for.
    WatchRecord(record);
    return RecordPtr(new (std::nothrow) PalmRecordHandle(index, record.data.get(), record.size, true));
  }
  uint32_t offset = 0;
  uint32_t size = 0;
  if (!LocateOnDisk(index, &offset, &size)) {
    return nullptr;
  }
  std::unique_ptr<uint8_t[]> copy = AllocateRecord(size);
  if (copy == nullptr || !m_file->SeekTo(offset) || m_file->Read(copy.get(), size) != size) {
    return nullptr;
  }
  return RecordPtr(new (std::nothrow) OwnedRecordHandle(index, std::move(copy), size));
}

// Gives read access without watching the record, which is why the pointer is const. On demand
// there are no bytes to point at, so the answer is null.
const uint8_t* WritablePalmDatabase::GetRecordData(uint16_t index, uint32_t* size) {
  if (m_mode != RecordMode::kInMemory || index >= m_count || !TakeRecordBytes(m_records[index])) {
    return nullptr;
  }
  if (size != nullptr) {
    *size = m_records[index].size;
  }
  return m_records[index].data.get();
}

// Treats the records from first onward as one run of bytes. With records of 10 and 20 bytes,
// offset 8 and n 5, it takes 2 bytes from the first and 3 from the second. On false, destination
// may be partly filled.
bool WritablePalmDatabase::ReadAcrossRecords(uint16_t first, uint32_t offset, uint32_t n,
                                             uint8_t* destination) {
  if (m_mode == RecordMode::kInMemory) {
    // Straight from the records: a read gives out no handle to watch.
    uint32_t copied = 0;
    // A 32-bit index can pass 0xFFFF without wrapping, so the test against m_count ends the loop.
    for (uint32_t index = first; copied < n; ++index) {
      if (index >= m_count || !TakeRecordBytes(m_records[index])) {
        return false;
      }
      const Entry& record = m_records[index];
      if (offset < record.size) {
        const uint32_t take = std::min(record.size - offset, n - copied);
        std::memcpy(destination + copied, record.data.get() + offset, take);
        copied += take;
        offset = 0;
      } else {
        // Skips a record that ends before the offset: offset 12 past a 10-byte record becomes
        // offset 2 in the next.
        offset -= record.size;
      }
    }
    return true;
  }
  uint32_t start = 0;
  uint32_t size = 0;
  if (!LocateOnDisk(first, &start, &size)) {
    return false;
  }
  // Records lie back to back in the file, so one read spans them. The 64-bit sum cannot wrap
  // before it is compared with the file size.
  uint64_t at = uint64_t{start} + offset;
  return at + n <= m_file->GetSize() && m_file->SeekTo(at) && m_file->Read(destination, n) == n;
}

RecordPtr WritablePalmDatabase::InsertRecord(uint16_t index, uint32_t size) {
  if (m_mode != RecordMode::kInMemory || m_count >= kMaxRecordCount) {
    return nullptr;
  }
  Entry record;
  record.data = AllocateRecord(size);
  if (record.data == nullptr) {
    return nullptr;
  }
  record.size = size;
  // AddEntry may have clamped the position, so the handle is taken at the index it returns.
  return GetRecord(AddEntry(index, std::move(record)), true);
}

bool WritablePalmDatabase::InsertRecordFrom(uint16_t index, PalmDatabase& source, uint16_t sourceIndex) {
  Entry record;
  if (m_mode != RecordMode::kInMemory || m_count >= kMaxRecordCount ||
      !source.GetRecordSize(sourceIndex, &record.size)) {
    return false;
  }
  // Only the size is read now. Until TakeRecordBytes copies the bytes, source must stay alive and
  // keep the record at sourceIndex.
  record.source = &source;
  record.sourceIndex = sourceIndex;
  (void)AddEntry(index, std::move(record));
  return true;
}

// Ids are 24 bits: past the last one the seed wraps round, and an id a
// record still holds is passed over, or two records would be one to every
// lookup by id.
uint32_t WritablePalmDatabase::NextUniqueId() {
  uint32_t start = m_header.uniqueIdSeed & kUniqueIdMask;
  uint32_t id = start;
  // Ids at or above the ceiling are free without looking. Below it the held ids are sorted once
  // and searched; at most 65,535 records against 16,777,216 ids means a free one is always found.
  if (id < m_idCeiling) {
    std::vector<uint32_t> used;
    used.reserve(m_records.size());
    for (const Entry& record : m_records) {
      used.push_back(record.uniqueId);
    }
    std::sort(used.begin(), used.end());
    // At most as many steps as there are records.
    while (std::binary_search(used.begin(), used.end(), id)) {
      id = (id + 1) & kUniqueIdMask;
    }
  }
  // Moves the seed just past the id given out. With seed 5 and ids 5 and 6 held, id is 7 and the
  // seed grows by 3 to 8. The mask keeps the distance right across the wrap: from 0xFFFFFF to 0 it
  // is 1.
  m_header.uniqueIdSeed += ((id - start) & kUniqueIdMask) + 1;
  return id;
}

uint16_t WritablePalmDatabase::AddEntry(uint16_t index, Entry record) {
  // The snapshot must come before the insertion, and before NextUniqueId and the new entry change
  // anything it describes.
  NoteLayoutChange();
  record.uniqueId = NextUniqueId();
  m_idCeiling = std::max(m_idCeiling, record.uniqueId + 1);
  // A position past the end appends, so 0xFFFF always means last.
  uint16_t at = std::min(index, m_count);
  m_idIndex.Added(record.uniqueId, at);
  m_records.insert(m_records.begin() + at, std::move(record));
  ++m_count;
  return at;
}

// Turns a borrowed record into one that owns its bytes; a null source marks the latter. If memory
// or the read fails, the record stays borrowed and can be tried again.
bool WritablePalmDatabase::TakeRecordBytes(Entry& record) {
  if (record.source == nullptr) {
    return true;
  }
  std::unique_ptr<uint8_t[]> data = AllocateRecord(record.size);
  if (data == nullptr || !record.source->ReadAcrossRecords(record.sourceIndex, 0, record.size, data.get())) {
    return false;
  }
  record.data = std::move(data);
  record.source = nullptr;
  return true;
}

bool WritablePalmDatabase::DeleteRecord(uint16_t index) {
  if (m_mode != RecordMode::kInMemory || index >= m_count) {
    return false;
  }
  NoteLayoutChange();
  // Later records move down by one, so indexes held for them go stale. The id ceiling may stay, as
  // it need only be an upper bound.
  m_records.erase(m_records.begin() + index);
  --m_count;
  return true;
}

bool WritablePalmDatabase::ResizeRecord(uint16_t index, uint32_t size) {
  if (m_mode != RecordMode::kInMemory || index >= m_count) {
    return false;
  }
  Entry& record = m_records[index];
  // The same size returns before the layout is noted, so it costs no snapshot and leaves existing
  // handles valid.
  if (record.size == size) {
    return true;
  }
  if (!TakeRecordBytes(record)) {
    return false;
  }
  NoteLayoutChange();
  std::unique_ptr<uint8_t[]> data = AllocateRecord(size);
  if (data == nullptr) {
    return false;
  }
  // Growing from 10 to 16 bytes keeps the 10 and leaves 6 zeros; shrinking from 16 to 10 drops the
  // tail. The old block is freed below, so handles to it must be released before the call.
  std::memcpy(data.get(), record.data.get(), std::min(record.size, size));
  record.data = std::move(data);
  record.size = size;
  return true;
}

// Fetches no record bytes in either mode, so InsertRecordFrom can ask for the size and leave the
// contents for later.
bool WritablePalmDatabase::GetRecordSize(uint16_t index, uint32_t* size) {
  if (m_mode == RecordMode::kInMemory) {
    if (index >= m_count) {
      return false;
    }
    *size = m_records[index].size;
    return true;
  }
  uint32_t offset = 0;
  return LocateOnDisk(index, &offset, size);
}

bool WritablePalmDatabase::GetRecordInfo(uint16_t index, uint8_t* attributes, uint32_t* uniqueId) {
  if (m_mode == RecordMode::kOnDemand) {
    return ReadFileEntry(index, nullptr, attributes, uniqueId);
  }
  if (index >= m_count) {
    return false;
  }
  if (attributes != nullptr) {
    *attributes = m_records[index].attributes;
  }
  if (uniqueId != nullptr) {
    *uniqueId = m_records[index].uniqueId;
  }
  return true;
}

bool WritablePalmDatabase::SetRecordInfo(uint16_t index, const uint8_t* attributes,
                                         const uint32_t* uniqueId) {
  if (m_mode != RecordMode::kInMemory || index >= m_count) {
    return false;
  }
  // Values equal to the present ones are passed over, so writing them again neither takes a
  // snapshot nor drops the id index.
  if (attributes != nullptr && m_records[index].attributes != *attributes) {
    NoteLayoutChange();
    m_records[index].attributes = *attributes;
  }
  if (uniqueId != nullptr && m_records[index].uniqueId != (*uniqueId & kUniqueIdMask)) {
    NoteLayoutChange();
    m_idIndex.Invalidate();
    // The id is not compared with those of other records, so the caller must pass one that is
    // free. Raising the ceiling keeps NextUniqueId from giving it out again.
    m_records[index].uniqueId = *uniqueId & kUniqueIdMask;
    m_idCeiling = std::max(m_idCeiling, m_records[index].uniqueId + 1);
  }
  return true;
}

void WritablePalmDatabase::MergeSort(RecordCompare compare, void* argument) {
  // A merge sort of our own: stable, and safe with a compare function that
  // is not a consistent order (the library sorts may run past the range).
  auto before = [&](const Entry& a, const Entry& b) {
    // Rebuilds the four bytes as a file entry holds them, attributes first and then the id, since
    // compare receives them in that form.
    uint8_t infoA[4] = {a.attributes};
    uint8_t infoB[4] = {b.attributes};
    WriteUniqueId(infoA + 1, a.uniqueId);
    WriteUniqueId(infoB + 1, b.uniqueId);
    return compare(SortItem{{a.data.get(), a.size}, infoA}, SortItem{{b.data.get(), b.size}, infoB},
                   argument) < 0;
  };
  std::vector<Entry> scratch(m_records.size());
  // Merges neighbouring runs of 1, 2, 4 and so on. Five records take three passes, and min cuts
  // the last runs short at the end.
  for (size_t width = 1; width < m_records.size(); width *= 2) {
    for (size_t left = 0; left < m_records.size(); left += 2 * width) {
      size_t middle = std::min(left + width, m_records.size());
      size_t right = std::min(left + 2 * width, m_records.size());
      size_t i = left;
      size_t j = middle;
      size_t out = left;
      while (i < middle && j < right) {
        // The right record goes first only when it is strictly before the left one, so equal
        // records keep their order.
        scratch[out++] = std::move(before(m_records[j], m_records[i]) ? m_records[j++] : m_records[i++]);
      }
      while (i < middle) {
        scratch[out++] = std::move(m_records[i++]);
      }
      while (j < right) {
        scratch[out++] = std::move(m_records[j++]);
      }
    }
    // Each pass has moved every entry into scratch, so the swap makes it the current list and
    // leaves the emptied entries to be overwritten by the next pass.
    m_records.swap(scratch);
  }
}

bool WritablePalmDatabase::SortStable(RecordCompare compare, void* argument) {
  // All bytes are fetched before anything moves, because the compare function reads them. If one
  // fetch fails, the order is still untouched.
  if (m_mode != RecordMode::kInMemory || compare == nullptr ||
      !std::all_of(m_records.begin(), m_records.end(),
                   [this](Entry& record) { return TakeRecordBytes(record); })) {
    return false;
  }
  NoteLayoutChange();
  MergeSort(compare, argument);
  // Sorting changes positions, so what the index remembers about them no longer holds.
  m_idIndex.Invalidate();
  return true;
}

bool WritablePalmDatabase::Sort(RecordCompare compare, void* argument) {
  return SortStable(compare, argument);
}

bool WritablePalmDatabase::FindSortPosition(RecordCompare compare, const SortItem& key, uint16_t* index,
                                            void* argument) {
  if (m_mode != RecordMode::kInMemory) {
    *index = 0;
    return false;
  }
  return PalmDatabase::FindSortPosition(compare, key, index, argument);
}

// On demand the base class does the search. In memory the id index is used, with the id cut to 24
// bits as the stored ones are.
bool WritablePalmDatabase::FindByUniqueId(uint32_t uniqueId, uint16_t* index) {
  if (m_mode == RecordMode::kOnDemand) {
    return PalmDatabase::FindByUniqueId(uniqueId, index);
  }
  return m_idIndex.Find(
      uniqueId & kUniqueIdMask, m_count, [this](uint16_t i) { return m_records[i].uniqueId; }, index);
}

// A null argument leaves its field alone. Nothing is marked as changed here, because
// HasChangesSinceLastImage compares the whole header with the saved one.
bool WritablePalmDatabase::SetInfo(const uint16_t* attributes, const uint16_t* version,
                                   const uint32_t* modificationNumber, const DatabaseType* type,
                                   const DatabaseCreator* creator) {
  if (attributes != nullptr) {
    m_header.attributes = *attributes;
  }
  if (version != nullptr) {
    m_header.version = *version;
  }
  if (modificationNumber != nullptr) {
    m_header.modificationNumber = *modificationNumber;
  }
  if (type != nullptr) {
    m_header.type = type->code;
  }
  if (creator != nullptr) {
    m_header.creator = creator->code;
  }
  return true;
}

// Works as SetInfo does, so a new date by itself is enough to make the database need writing.
bool WritablePalmDatabase::SetDates(const uint32_t* creation, const uint32_t* modification,
                                    const uint32_t* backup) {
  if (creation != nullptr) {
    m_header.creationDate = *creation;
  }
  if (modification != nullptr) {
    m_header.modificationDate = *modification;
  }
  if (backup != nullptr) {
    m_header.backupDate = *backup;
  }
  return true;
}

}  // namespace nubrio
