#pragma once

// TaggedRecordStore: the base of the reader's settings and side files. Every
// record of its Palm database is tagged: a four-character tag, a big-endian
// payload length L and the payload. Records are named by unique id, with
// kRecordZero for record 0 whatever its stored id; every access names the
// tag it expects, and a record with another tag counts as absent. At most
// one record is locked at a time. Status results: kDone or kFailed.

#include <cstdint>
#include <memory>
#include <string>

#include "core/palm/Durability.h"
#include "core/palm/PalmDatabase.h"
#include "core/palm/WriteBackSchedule.h"
#include "core/stream/ByteStream.h"
#include "core/text/TextString.h"

namespace nubrio {

enum class StoreStatus { kDone = 0, kFailed = 1 };

class TaggedRecordStore {
 public:
  static constexpr uint32_t kRecordZero = 0xEFFFFFFF;
  static constexpr uint32_t kNoRecord = 0xFFFFFFFF;
  // A new record at this position goes to index 1 (after record 0), or to 0
  // in an empty database.
  static constexpr uint16_t kDefaultPosition = 0xFFFF;
  static constexpr uint32_t kHeaderSize = 8;

  TaggedRecordStore() = default;
  TaggedRecordStore(const TaggedRecordStore&) = delete;
  TaggedRecordStore& operator=(const TaggedRecordStore&) = delete;
  virtual ~TaggedRecordStore();

  // What each derived store provides.
  [[nodiscard]] virtual bool OpenFromPath(const TextString& path) = 0;
  [[nodiscard]] virtual bool Open() = 0;
  [[nodiscard]] virtual bool UpgradeRecords() = 0;
  // Writes the database back when it is writable; on a schedule, only
  // notes that the changes are owed (true then).
  [[nodiscard]] virtual bool Flush();
  // Writes the database back now, whatever the schedule.
  [[nodiscard]] bool FlushNow(Durability durability = Durability::kPowerLoss);
  // Whether the store holds changes that its file lacks.
  [[nodiscard]] bool HasUnwrittenChanges();
  // The changes made since the last write-back go to the file with the
  // next change that is written, or at the close without a sync of their
  // own.
  void DeferUnwrittenChanges();
  // Hands the changes to the write-back worker's thread; true when nothing
  // needed writing or they were handed over.
  [[nodiscard]] bool FlushInBackground();
  // The schedule that flushes go to from now on (null: none, flushes write
  // at once); it must outlive the store. A store on a schedule that closes
  // hands what it holds to the worker instead of writing it itself.
  void SetWriteBackSchedule(WriteBackSchedule* schedule) { m_schedule = schedule; }
  [[nodiscard]] WriteBackSchedule* GetWriteBackSchedule() const { return m_schedule; }
  virtual void Close();

  void ReleaseRecord();
  // Takes record index and answers its tag word; all ones when nothing was
  // taken. The record stays locked.
  uint32_t SelectRecord(uint16_t index, bool forWrite);
  // On kDone the record stays locked with the field inside its payload.
  [[nodiscard]] StoreStatus LockField(uint32_t id, uint32_t offset, uint32_t width, bool forWrite,
                                      uint32_t tag);

  [[nodiscard]] StoreStatus GetU32(uint32_t id, uint32_t offset, uint32_t* value, uint32_t tag);
  [[nodiscard]] StoreStatus GetU16(uint32_t id, uint32_t offset, uint16_t* value, uint32_t tag);
  [[nodiscard]] StoreStatus GetByte(uint32_t id, uint32_t offset, uint8_t* value, uint32_t tag);
  [[nodiscard]] StoreStatus GetBytes32(uint32_t id, uint32_t offset, uint8_t* value, uint32_t tag);
  StoreStatus SetU32(uint32_t id, uint32_t offset, uint32_t value, uint32_t tag);
  StoreStatus SetU16(uint32_t id, uint32_t offset, uint16_t value, uint32_t tag);
  StoreStatus SetU8(uint32_t id, uint32_t offset, uint8_t value, uint32_t tag);
  StoreStatus SetBytes32(uint32_t id, uint32_t offset, const uint8_t* value, uint32_t tag);

  // Brings record index, which must carry expected, to a payload of at least
  // wanted bytes; true when it had to grow. stored and tag report what was
  // there.
  [[nodiscard]] bool GrowRecord(uint16_t index, uint32_t wanted, uint32_t* stored, uint32_t* tag,
                                uint32_t expected);
  // Leaves the record (new when *id is kNoRecord) locked for writing with
  // its tag and a payload length of length; length 0 deletes it.
  StoreStatus PrepareRecord(uint32_t* id, uint32_t length, uint32_t tag, uint16_t position);
  StoreStatus WriteRecord(uint32_t* id, const void* data, uint32_t length, uint32_t tag, uint16_t position);
  StoreStatus WriteStream(uint32_t* id, ByteStream& stream, uint32_t tag, uint16_t position);
  // UTF-16 stored big-endian; no text deletes the record.
  StoreStatus WriteText(uint32_t* id, const char16_t* text, uint32_t count, uint32_t tag, uint16_t position);
  StoreStatus DeleteRecord(uint32_t id, uint32_t tag);
  // The payload and L, or null and 0.
  [[nodiscard]] const uint8_t* LockRecordAt(uint16_t index, uint32_t* length, uint32_t tag);
  [[nodiscard]] const uint8_t* LockRecord(uint32_t id, uint32_t* length, uint32_t tag);
  // The payload as UTF-16 text, held until the next release; count = L / 2.
  [[nodiscard]] const char16_t* ReadText(uint32_t id, uint32_t* count, uint32_t tag);

  // A 32-bit field of one record names another record that holds a value.
  StoreStatus StoreLinkedTextA(uint32_t id, uint32_t offset, const void* data, uint32_t length, uint32_t tag,
                               uint32_t linkedTag);
  StoreStatus StoreLinkedTextB(uint32_t id, uint32_t offset, ByteStream& stream, uint32_t tag,
                               uint32_t linkedTag);
  StoreStatus StoreLinkedTextC(uint32_t id, uint32_t offset, const char16_t* text, uint32_t count,
                               uint32_t tag, uint32_t linkedTag);
  [[nodiscard]] const uint8_t* LoadLinkedTextB(uint32_t id, uint32_t* length, uint32_t offset, uint32_t tag,
                                               uint32_t linkedTag);
  [[nodiscard]] const char16_t* LoadLinkedTextC(uint32_t id, uint32_t* count, uint32_t offset, uint32_t tag,
                                                uint32_t linkedTag);

  [[nodiscard]] PalmDatabase* GetDatabase() const { return m_database.get(); }
  [[nodiscard]] bool IsReadOnly() const { return m_readOnly; }

  // The most the records may hold together (0, the default: no cap). A
  // write that would take the database past it fails and changes nothing,
  // so a store that pages write to keeps its file, and the time it takes
  // to open, bounded.
  void SetSizeCap(uint64_t bytes) { m_sizeCap = bytes; }
  // Whether the records may grow by bytes within the cap.
  [[nodiscard]] bool HasRoomFor(uint64_t bytes);

 protected:
  // The derived stores open their database into the store.
  void SetDatabase(std::unique_ptr<PalmDatabase> database, bool writable);

 private:
  [[nodiscard]] bool FindIndex(uint32_t id, uint16_t* index);
  [[nodiscard]] bool TakeRecord(uint16_t index, bool forWrite);
  [[nodiscard]] StoreStatus SetField(uint32_t id, uint32_t offset, const uint8_t* bytes, uint32_t width,
                                     uint32_t tag);
  [[nodiscard]] StoreStatus GetField(uint32_t id, uint32_t offset, uint8_t* bytes, uint32_t width,
                                     uint32_t tag);
  // Writes the linked record through `writeLinked` (given the id the field
  // holds, or none when that is not a linkedTag record; updated to the
  // record written) and stores its id in the field.
  template <typename WriteLinked>
  StoreStatus StoreLinked(uint32_t id, uint32_t offset, uint32_t tag, uint32_t linkedTag, WriteLinked writeLinked);
  // HasRoomFor, and the bytes counted as taken when there is room.
  [[nodiscard]] bool TakeRoom(uint64_t bytes);

  uint32_t m_currentId = kNoRecord;
  uint32_t m_currentIndex = kNoRecord;
  uint32_t m_currentTag = kNoRecord;
  std::unique_ptr<PalmDatabase> m_database;
  WriteBackSchedule* m_schedule = nullptr;
  RecordPtr m_handle;
  std::u16string m_text;
  bool m_readOnly = true;
  bool m_handleForReading = true;
  uint64_t m_sizeCap = 0;
  // The records' bytes as the writes since the last count have grown them;
  // deletions are not counted, so it errs high and is counted again from
  // the records whenever it says there is no room.
  uint64_t m_sizeEstimate = 0;
  bool m_sizeCounted = false;
};

}  // namespace nubrio
