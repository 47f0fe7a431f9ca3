#pragma once

// The Palm database that can change: loaded from its file into memory
// (records held in memory), read from its file record by record (a
// read-only file that could not be mapped), or held in memory only. Changes
// are written back in one pass, into a new file beside the old one that is
// then renamed over it: a crash or a full disk leaves the old or the new
// database, never a torn one, and mapped readers of the old file keep it.
// A write-back with nothing changed since the file was read or last written
// leaves the file alone: no write, no sync, no new modification date.

#include <memory>
#include <string>
#include <vector>

#include "core/files/DiskFile.h"
#include "core/palm/PalmDatabase.h"
#include "core/palm/RecordIdIndex.h"
#include "core/palm/WriteBackWorker.h"

namespace nubrio {

class WritablePalmDatabase final : public PalmDatabase {
 public:
  enum class RecordMode { kInMemory = 0, kOnDemand = 1 };

  ~WritablePalmDatabase() override;

  // The file-backed database of PalmDatabase::Open.
  [[nodiscard]] static std::unique_ptr<PalmDatabase> OpenFile(const char16_t* path, uint32_t flags,
                                                              DatabaseCreator creator, DatabaseType type,
                                                              PalmOpenError* error);
  [[nodiscard]] static std::unique_ptr<PalmDatabase> CreateInMemory(uint32_t flags, DatabaseCreator creator,
                                                                    DatabaseType type);
  // Opens read-write and creates a new database.
  [[nodiscard]] static std::unique_ptr<WritablePalmDatabase> CreateNew(const char16_t* path, uint32_t flags,
                                                                       DatabaseType type,
                                                                       DatabaseCreator creator);
  // Opens an existing file and loads it; a shared file is closed again.
  [[nodiscard]] static std::unique_ptr<WritablePalmDatabase> OpenExisting(const char16_t* path,
                                                                          uint32_t flags);

  [[nodiscard]] bool Flush(Durability durability = Durability::kPowerLoss) override { return WriteBack(durability); }
  void DiscardChanges() override { m_discard = true; }
  [[nodiscard]] bool CanChangeRecords() const override { return true; }

  [[nodiscard]] RecordPtr GetRecord(uint16_t index, bool forWrite) override;
  [[nodiscard]] RecordPtr GetRecordDefault(uint16_t index) override { return GetRecord(index, !m_readOnly); }
  [[nodiscard]] const uint8_t* GetRecordData(uint16_t index, uint32_t* size) override;
  [[nodiscard]] bool ReadAcrossRecords(uint16_t first, uint32_t offset, uint32_t n,
                                       uint8_t* destination) override;
  [[nodiscard]] RecordPtr InsertRecord(uint16_t index, uint32_t size) override;
  // Inserts a record that holds the bytes of record sourceIndex of source.
  // They are not held here: each write-back copies them from source in
  // pieces, so a record of any size costs no more memory than a piece, and
  // source must stay open while this database lives. Reading or changing
  // the record first takes a copy of it.
  [[nodiscard]] bool InsertRecordFrom(uint16_t index, PalmDatabase& source, uint16_t sourceIndex);
  [[nodiscard]] bool DeleteRecord(uint16_t index) override;
  [[nodiscard]] bool ResizeRecord(uint16_t index, uint32_t size) override;
  [[nodiscard]] bool GetRecordSize(uint16_t index, uint32_t* size) override;
  [[nodiscard]] bool GetRecordInfo(uint16_t index, uint8_t* attributes, uint32_t* uniqueId) override;
  [[nodiscard]] bool SetRecordInfo(uint16_t index, const uint8_t* attributes,
                                   const uint32_t* uniqueId) override;
  [[nodiscard]] bool SortStable(RecordCompare compare, void* argument) override;
  [[nodiscard]] bool Sort(RecordCompare compare, void* argument) override;
  [[nodiscard]] bool FindSortPosition(RecordCompare compare, const SortItem& key, uint16_t* index,
                                      void* argument) override;
  [[nodiscard]] bool FindByUniqueId(uint32_t uniqueId, uint16_t* index) override;
  void SetName(const char* name) override { m_header.SetName(name); }
  [[nodiscard]] bool SetInfo(const uint16_t* attributes, const uint16_t* version,
                             const uint32_t* modificationNumber, const DatabaseType* type,
                             const DatabaseCreator* creator) override;
  [[nodiscard]] bool SetDates(const uint32_t* creation, const uint32_t* modification,
                              const uint32_t* backup) override;
  [[nodiscard]] uint16_t GetRecordCount() const override { return m_count; }
  [[nodiscard]] bool HasFile() const override { return m_file != nullptr && m_file->IsOpen(); }
  [[nodiscard]] bool Reopen() override;
  [[nodiscard]] bool ReloadIfChanged(bool closeAfter) override;

  // A new database: the header holds type, creator and the current time.
  void Create(DatabaseCreator creator, DatabaseType type);
  // Reads the file from its start. A malformed file (error 10 to Open)
  // leaves an empty database that is never written back.
  [[nodiscard]] bool Load();
  // On failure the database's file is as it was, and the platform's last
  // error says why (ERROR_DISK_FULL for a full disk). True without writing
  // when the file already holds the database as it is and has reached the
  // disk as durability asks.
  [[nodiscard]] bool WriteBack(Durability durability = Durability::kPowerLoss);
  // The image of the database as it is now goes to the worker thread
  // (WriteBackWorker), which writes it back as WriteBack does; the database
  // counts as saved from here on, unless that write fails, when it counts
  // as changed again. A shared file is written back at once. True when
  // nothing needed writing or the image was handed over.
  [[nodiscard]] bool WriteBackInBackground() override;
  // Compares the header on disk with the one last read or written; true
  // without looking while an image of the path is on its way to the disk.
  [[nodiscard]] bool IsFileAsLastSeen() override;
  // Whether the database differs from what its file held when it was read
  // or last written: records added, removed, resized, reordered, given
  // other attributes or ids, written through a handle, or a header field;
  // or the last write-back in the background failed.
  [[nodiscard]] bool HasChanges() const override;
  // Not after a failed write-back in the background: its changes stay owed
  // as they were.
  void DeferChanges() override;
  // Writes the database into another open file, from its start.
  [[nodiscard]] bool WriteToFile(DiskFile& target);

  [[nodiscard]] RecordMode GetRecordMode() const { return m_mode; }

 private:
  struct Entry {
    uint32_t fileOffset = 0;
    uint8_t attributes = 0;
    uint32_t uniqueId = 0;
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    // Set while the bytes are those of a record of another database (see
    // InsertRecordFrom); data is then null.
    PalmDatabase* source = nullptr;
    uint16_t sourceIndex = 0;
    // Handles write into the bytes directly: a record that has given one
    // out keeps the digest of the bytes the file holds, to compare with at
    // the write-back.
    bool handedOut = false;
    uint64_t savedDigest = 0;
  };

  WritablePalmDatabase() = default;

  // The header and the entry list, read from the file.
  [[nodiscard]] bool ReadStart(std::vector<uint8_t>& start, uint64_t* fileSize);
  [[nodiscard]] bool LoadEntries(const std::vector<uint8_t>& start, uint64_t fileSize);
  [[nodiscard]] bool LoadRecordData();
  [[nodiscard]] bool ReadFileEntry(uint16_t index, uint32_t* offset, uint8_t* attributes, uint32_t* uniqueId);
  [[nodiscard]] bool LocateOnDisk(uint16_t index, uint32_t* offset, uint32_t* size);
  // Gives a record that holds another database's bytes a copy of its own.
  [[nodiscard]] bool TakeRecordBytes(Entry& record);
  [[nodiscard]] uint16_t AddEntry(uint16_t index, Entry record);
  [[nodiscard]] uint32_t NextUniqueId();
  // The image, from the target's start; not synced.
  [[nodiscard]] bool WriteImage(DiskFile& target);
  // The header and entry list of the image, and the image's whole size.
  [[nodiscard]] bool BuildImageHead(std::vector<uint8_t>& head, uint64_t& total) const;
  // The whole image in memory.
  [[nodiscard]] bool BuildImage(std::vector<uint8_t>& image);
  [[nodiscard]] bool HasBackgroundFailure() const;
  // The last image handed to the worker is on its way or failed.
  [[nodiscard]] bool HasImageWithWorker() const;
  // HasChanges, leaving out a failed image.
  [[nodiscard]] bool HasChangesSinceLastImage() const;
  // The image as it is now goes to the worker; deferred changes go with it.
  [[nodiscard]] bool SubmitImage();
  // A file is open, or the first write-back makes one, or an image of the
  // database is on its way to it.
  [[nodiscard]] bool HasFileOrWillHave() const {
    return HasFile() || m_createAtWriteBack || m_background != nullptr;
  }
  // Writes the image into a new file beside the database's and renames it
  // over the old one; on failure the old file is untouched.
  [[nodiscard]] bool WriteSibling(Durability durability);
  [[nodiscard]] bool ReopenFile(bool forLoading);
  void MergeSort(RecordCompare compare, void* argument);
  // Records a handle given out for the record.
  void WatchRecord(Entry& record);
  // What the file holds is the database as it is now.
  void MarkSaved();
  // Called before each change of the records' layout (added, removed,
  // resized, reordered, given other attributes or ids): the first since the
  // file was written keeps what the records were.
  void NoteLayoutChange();
  // Whether the records are back as the file holds them.
  [[nodiscard]] bool LayoutAsSaved() const;
  [[nodiscard]] static uint32_t NowInSeconds();

  std::unique_ptr<DiskFile> m_file;
  std::vector<Entry> m_records;
  uint16_t m_count = 0;
  // Above every id a record holds: ids from here on are free.
  uint32_t m_idCeiling = 0;
  RecordIdIndex m_idIndex;
  RecordMode m_mode = RecordMode::kInMemory;
  bool m_readOnly = false;
  bool m_discard = false;
  bool m_memoryOnly = false;
  // A database whose file does not exist yet: the first write-back makes
  // it, whole, so that nothing appears at the path before then.
  bool m_createAtWriteBack = false;
  // The records as the file holds them, taken at the first change of the
  // layout since it was written (empty when they could not be taken): a
  // record resized and then given back its old bytes is no change.
  struct SavedRecord {
    uint64_t digest = 0;
    uint32_t size = 0;
    uint32_t uniqueId = 0;
    uint8_t attributes = 0;
  };
  std::vector<SavedRecord> m_savedLayout;
  // The file was last written without reaching the disk as power loss
  // asks: a write-back that must survive power loss writes it again even
  // when nothing changed.
  bool m_syncOwed = false;
  // Changes taken as written (DeferChanges) that the file still lacks: the
  // next write-back writes them, without waiting on the disk when they are
  // all it has to write.
  bool m_deferredOwed = false;
  uint32_t m_flags = 0;
  std::u16string m_path;
  // A change that a record's digest does not show: records added, removed,
  // resized or reordered, attributes or ids set, a new or emptied database.
  bool m_layoutChanged = true;
  // The header as the file holds it.
  uint8_t m_savedHeader[kPalmHeaderFieldsSize] = {};
  // How the last write-back handed to the worker thread ended.
  std::shared_ptr<WriteBackWorker::Ticket> m_background;
};

}  // namespace nubrio
