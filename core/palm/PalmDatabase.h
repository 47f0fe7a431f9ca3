#pragma once

// PalmDatabase: a file of numbered records with a 78-byte big-endian header
// (name, attributes, version, dates, type, creator, unique-id seed, count),
// an 8-byte entry per record (offset, attributes, 24-bit unique id) and the
// records' bytes. Every database the reader keeps or reads is one. Two
// implementations stand behind this interface: MappedPalmDatabase (read
// only, over a mapped file) and WritablePalmDatabase (loaded, changed and
// written back; or in memory only). Open chooses between them.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/palm/Durability.h"

namespace nubrio {

// Four-character codes are their characters in file order, read as a
// big-endian number: FourCc("BOOK") == 0x424F4F4B.
[[nodiscard]] constexpr uint32_t FourCc(const char (&text)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) | static_cast<uint8_t>(text[3]);
}

// Type and creator travel as distinct types, so swapped arguments do not
// compile. 0 stands for any.
struct DatabaseType {
  uint32_t code = 0;
};
struct DatabaseCreator {
  uint32_t code = 0;
};

enum class PalmOpenError : uint32_t {
  kNone = 0,
  kNotDatabase = 10,
  kNoMemory = 12,
  kCannotOpen = 14,
};

inline constexpr size_t kPalmHeaderSize = 78;
inline constexpr size_t kPalmHeaderFieldsSize = 72;  // the header before the seed's successor and the count
inline constexpr size_t kPalmEntrySize = 8;
inline constexpr size_t kPalmNameSize = 32;

// Whether a file of fileSize bytes that starts with these bytes (its
// header, then as much of its entry list as was read) is laid out as a
// database: its entries are in the file, every record starts after them and
// inside the file, and a file without records, application info or sort
// info holds nothing after its entries but the two bytes that pad them.
[[nodiscard]] bool PalmLayoutIsSound(std::span<const uint8_t> start, uint64_t fileSize);

// The header fields before the entry list, in the processor's order.
struct PalmHeader {
  char name[kPalmNameSize] = {};
  uint16_t attributes = 0;
  uint16_t version = 0;
  uint32_t creationDate = 0;
  uint32_t modificationDate = 0;
  uint32_t backupDate = 0;
  uint32_t modificationNumber = 0;
  uint32_t appInfoId = 0;
  uint32_t sortInfoId = 0;
  uint32_t type = 0;
  uint32_t creator = 0;
  uint32_t uniqueIdSeed = 0;

  [[nodiscard]] static PalmHeader Parse(const uint8_t* bytes);  // 72 bytes
  void Serialize(uint8_t* bytes) const;                         // 72 bytes
  // At most 31 bytes of text and a terminator.
  void SetName(const char* text);
};

// A record taken from a database: its bytes while the handle lives. Give it
// back with PalmDatabase::ReleaseRecord.
class PalmRecordHandle {
 public:
  PalmRecordHandle(uint16_t index, uint8_t* data, uint32_t size, bool writable)
      : m_index(index), m_data(data), m_size(size), m_writable(writable) {}
  PalmRecordHandle(const PalmRecordHandle&) = delete;
  PalmRecordHandle& operator=(const PalmRecordHandle&) = delete;
  virtual ~PalmRecordHandle() = default;

  [[nodiscard]] const uint8_t* Lock() const { return m_data; }
  void Unlock() {}
  // Null when the record cannot be written.
  [[nodiscard]] uint8_t* LockForWrite() { return m_writable ? m_data : nullptr; }
  // Copies n bytes into the record at offset; false (nothing written) when
  // they do not fit or the record cannot be written.
  [[nodiscard]] bool Write(uint32_t offset, const void* source, uint32_t n);
  [[nodiscard]] uint16_t GetIndex() const { return m_index; }
  [[nodiscard]] uint32_t GetSize() const { return m_size; }
  [[nodiscard]] std::span<const uint8_t> GetBytes() const { return {m_data, m_size}; }

 private:
  uint16_t m_index;
  uint8_t* m_data;
  uint32_t m_size;
  bool m_writable;
};

using RecordPtr = std::unique_ptr<PalmRecordHandle>;

// What a sort compare function sees of a record: its bytes and its
// attribute byte followed by its 3-byte unique id.
struct SortItem {
  std::span<const uint8_t> data;
  const uint8_t* info = nullptr;
};
// Negative when a sorts before b, 0 when equal.
using RecordCompare = int16_t (*)(const SortItem& a, const SortItem& b, void* argument);

class PalmDatabase {
 public:
  PalmDatabase() = default;
  PalmDatabase(const PalmDatabase&) = delete;
  PalmDatabase& operator=(const PalmDatabase&) = delete;
  virtual ~PalmDatabase() = default;

  // Opens the database at path: mapped when no write access is asked,
  // else (or when mapping fails other than for a bad format) writable.
  // type and creator are used when a database is created.
  [[nodiscard]] static std::unique_ptr<PalmDatabase> Open(const char16_t* path, uint32_t flags,
                                                          DatabaseCreator creator, DatabaseType type,
                                                          PalmOpenError* error);

  [[nodiscard]] virtual bool Flush(Durability /*durability*/ = Durability::kPowerLoss) { return false; }
  // Flush, leaving the writing of the file to another thread where the
  // database can (WritablePalmDatabase).
  [[nodiscard]] virtual bool WriteBackInBackground() { return Flush(); }
  // Whether the file still holds what the database last read from it or
  // wrote to it (WritablePalmDatabase); false when another writer has
  // changed it since.
  [[nodiscard]] virtual bool IsFileAsLastSeen() { return true; }
  virtual void DiscardChanges() {}
  // Whether there are changes a write-back would write (WritablePalmDatabase).
  [[nodiscard]] virtual bool HasChanges() const { return false; }
  // The changes made since the last write-back are bookkeeping: they are
  // written with the next change, as durably as it asks, or at the last
  // write-back without waiting on the disk for them alone.
  virtual void DeferChanges() {}
  // True for the mapped reader.
  [[nodiscard]] virtual bool IsMemoryMapped() const { return false; }
  // True when records can be inserted, resized, deleted and sorted.
  [[nodiscard]] virtual bool CanChangeRecords() const { return false; }

  // Null past the count; forWrite asks for a handle that can write.
  [[nodiscard]] virtual RecordPtr GetRecord(uint16_t index, bool forWrite) = 0;
  [[nodiscard]] virtual RecordPtr GetRecordDefault(uint16_t index) { return GetRecord(index, false); }
  // The record's bytes in place, when the implementation keeps them.
  [[nodiscard]] virtual const uint8_t* GetRecordData(uint16_t /*index*/, uint32_t* /*size*/) {
    return nullptr;
  }
  // Copies n bytes of the records first, first + 1, ... as if they were one,
  // starting offset bytes into record first.
  [[nodiscard]] virtual bool ReadAcrossRecords(uint16_t first, uint32_t offset, uint32_t n,
                                               uint8_t* destination);
  [[nodiscard]] virtual bool GetRecords(uint16_t first, uint16_t n, bool forWrite,
                                        std::vector<RecordPtr>& out);
  [[nodiscard]] virtual RecordPtr InsertRecord(uint16_t /*index*/, uint32_t /*size*/) { return nullptr; }
  virtual void ReleaseRecord(RecordPtr handle, bool /*dirty*/) { handle.reset(); }
  [[nodiscard]] virtual bool DeleteRecord(uint16_t /*index*/) { return false; }
  [[nodiscard]] virtual bool ResizeRecord(uint16_t /*index*/, uint32_t /*size*/) { return false; }
  [[nodiscard]] virtual bool GetRecordSize(uint16_t index, uint32_t* size) = 0;
  [[nodiscard]] virtual bool GetRecordSizes(uint16_t first, uint16_t n, uint32_t* sizes);
  [[nodiscard]] virtual bool SumRecordSizes(uint16_t first, uint16_t n, uint64_t* total);
  // Either output may be null.
  [[nodiscard]] virtual bool GetRecordInfo(uint16_t index, uint8_t* attributes, uint32_t* uniqueId) = 0;
  [[nodiscard]] virtual bool SetRecordInfo(uint16_t /*index*/, const uint8_t* /*attributes*/,
                                           const uint32_t* /*uniqueId*/) {
    return false;
  }
  [[nodiscard]] virtual bool SortStable(RecordCompare /*compare*/, void* /*argument*/) { return false; }
  [[nodiscard]] virtual bool Sort(RecordCompare /*compare*/, void* /*argument*/) { return false; }
  // Binary search over records sorted by compare (a is the record, b the
  // key). True and its index when found; else false and where it belongs.
  [[nodiscard]] virtual bool FindSortPosition(RecordCompare compare, const SortItem& key, uint16_t* index,
                                              void* argument);
  [[nodiscard]] virtual bool FindByUniqueId(uint32_t uniqueId, uint16_t* index);

  virtual void SetName(const char* /*name*/) {}
  [[nodiscard]] const char* GetName() const { return m_header.name; }
  // Each pointer may be null.
  [[nodiscard]] virtual bool SetInfo(const uint16_t* /*attributes*/, const uint16_t* /*version*/,
                                     const uint32_t* /*modificationNumber*/, const DatabaseType* /*type*/,
                                     const DatabaseCreator* /*creator*/) {
    return false;
  }
  bool GetInfo(uint16_t* attributes, uint16_t* version, uint32_t* modificationNumber, DatabaseType* type,
               DatabaseCreator* creator) const;
  [[nodiscard]] virtual bool SetDates(const uint32_t* /*creation*/, const uint32_t* /*modification*/,
                                      const uint32_t* /*backup*/) {
    return false;
  }
  bool GetDates(uint32_t* creation, uint32_t* modification, uint32_t* backup) const;
  [[nodiscard]] virtual uint16_t GetRecordCount() const = 0;
  [[nodiscard]] virtual bool HasFile() const = 0;
  [[nodiscard]] virtual bool Reopen() { return false; }
  [[nodiscard]] virtual bool ReloadIfChanged(bool /*closeAfter*/) { return false; }

  [[nodiscard]] const PalmHeader& GetHeader() const { return m_header; }

  [[nodiscard]] static uint32_t ReadUniqueId(const uint8_t* bytes);
  static void WriteUniqueId(uint8_t* bytes, uint32_t uniqueId);

 protected:
  PalmHeader m_header;
};

}  // namespace nubrio
