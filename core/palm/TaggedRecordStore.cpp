/*
 * Keeps typed payloads in the records of a PalmDatabase: a record starts with a big-endian tag and
 * payload length, and the payload follows. Callers name a record by unique id, or by kRecordZero
 * for whichever stands first, and an access by id fails when the tag is not the one expected. At
 * most one record is held at a time, in m_handle with its id, index and tag; most operations
 * release it before taking another, which ends the life of pointers handed out earlier. Writes
 * pass through PrepareRecord, which creates, resizes or deletes, and growth is charged against an
 * optional size cap. Linked values live in their own record, whose id sits in a field of the
 * owner.
 */
#include "core/palm/TaggedRecordStore.h"

#include <algorithm>
#include <vector>

#include "core/stream/ByteOrder.h"

namespace nubrio {

namespace {

constexpr StoreStatus kDone = StoreStatus::kDone;
constexpr StoreStatus kFailed = StoreStatus::kFailed;

// (length + 8) rounded up to 4, or 0 when that does not fit 32 bits.
uint32_t RecordSizeFor(uint32_t length) {
  // The sum is made in 64 bits so that it cannot wrap. Length 5 gives 5 + 8 + 3 = 16, already a
  // multiple of 4; length 6 gives 17, cut down to 16. Lengths above 0xFFFFFFF4 give 0.
  uint64_t size = (uint64_t{length} + TaggedRecordStore::kHeaderSize + 3) & ~uint64_t{3};
  return size > 0xFFFFFFFF ? 0 : static_cast<uint32_t>(size);
}

// Hands a stream's bytes to a record at an offset.
class RecordSink : public ByteStreamSink {
 public:
  explicit RecordSink(PalmRecordHandle& record) : m_record(record) {}
  bool WriteAt(uint64_t offset, const uint8_t* bytes, uint32_t length) override {
    // Offsets count from the start of the record, header included. One beyond 32 bits is refused
    // before the cast could wrap it onto the record's first bytes; Write checks the rest of the
    // range.
    return offset <= 0xFFFFFFFF && m_record.Write(static_cast<uint32_t>(offset), bytes, length);
  }

 private:
  PalmRecordHandle& m_record;
};

}  // namespace

TaggedRecordStore::~TaggedRecordStore() { Close(); }

// Close must run first: it writes back the old database according to the old m_readOnly. The count
// belongs to that database too, so the next check against a cap sums the sizes afresh.
void TaggedRecordStore::SetDatabase(std::unique_ptr<PalmDatabase> database, bool writable) {
  Close();
  m_database = std::move(database);
  m_readOnly = !writable;
  m_sizeCounted = false;
}

// Answers from a running estimate and sums the real sizes only when the estimate says no. Deleting
// or shrinking does not lower the estimate, so it may be too high: with a cap of 1000, an estimate
// of 900 and 200 bytes asked, a recount finding 700 still makes room. A cap of 0 means no limit.
bool TaggedRecordStore::HasRoomFor(uint64_t bytes) {
  if (m_sizeCap == 0) {
    return true;
  }
  if (m_database == nullptr) {
    return false;
  }
  // Testing bytes against the cap first keeps m_sizeCap - bytes from wrapping below zero.
  if (!m_sizeCounted || bytes > m_sizeCap || m_sizeEstimate > m_sizeCap - bytes) {
    uint64_t total = 0;
    if (!m_database->SumRecordSizes(0, m_database->GetRecordCount(), &total)) {
      return false;
    }
    m_sizeEstimate = total;
    m_sizeCounted = true;
  }
  return bytes <= m_sizeCap && m_sizeEstimate <= m_sizeCap - bytes;
}

// Charges the bytes before the database is changed. If the change then fails the estimate stays
// too high, which the next recount corrects.
bool TaggedRecordStore::TakeRoom(uint64_t bytes) {
  if (!HasRoomFor(bytes)) {
    return false;
  }
  m_sizeEstimate += bytes;
  return true;
}

// With a schedule, true means only that the write is owed, not that it has happened. FlushNow
// reports on the write itself.
bool TaggedRecordStore::Flush() {
  if (m_schedule != nullptr && m_database != nullptr && !m_readOnly) {
    m_schedule->Owe(*this);
    return true;
  }
  return FlushNow();
}

bool TaggedRecordStore::FlushNow(Durability durability) {
  return m_database != nullptr && !m_readOnly && m_database->Flush(durability);
}

bool TaggedRecordStore::HasUnwrittenChanges() {
  // A record still locked may be written through after the question.
  ReleaseRecord();
  return m_database != nullptr && !m_readOnly && m_database->HasChanges();
}

// The held record goes back first, so that a change made through it is among those deferred.
void TaggedRecordStore::DeferUnwrittenChanges() {
  ReleaseRecord();
  if (m_database != nullptr) {
    m_database->DeferChanges();
  }
}

bool TaggedRecordStore::FlushInBackground() {
  ReleaseRecord();
  return m_database != nullptr && !m_readOnly && m_database->WriteBackInBackground();
}

// Forget comes first so that the schedule no longer refers to this store. The write-back is
// started here only when there is a schedule, and its result is dropped. The record must be handed
// back while the database still exists, hence the reset at the end.
void TaggedRecordStore::Close() {
  if (m_schedule != nullptr) {
    m_schedule->Forget(*this);
    if (m_database != nullptr && !m_readOnly) {
      (void)FlushInBackground();
    }
  }
  ReleaseRecord();
  m_database.reset();
}

// Ends the life of the pointers given by LockRecord, LockRecordAt and ReadText. A record taken for
// writing is reported as dirty whether or not bytes were written to it. It may be called with
// nothing held.
void TaggedRecordStore::ReleaseRecord() {
  if (m_handle != nullptr && m_database != nullptr) {
    m_database->ReleaseRecord(std::move(m_handle), !m_handleForReading);
  }
  m_handle.reset();
  m_text.clear();
  m_currentId = kNoRecord;
  m_currentIndex = kNoRecord;
  m_currentTag = kNoRecord;
}

// kRecordZero gives index 0 without asking whether a record is there; in an empty database it is
// the caller's next step that fails. The database must not be null.
bool TaggedRecordStore::FindIndex(uint32_t id, uint16_t* index) {
  if (id == kRecordZero) {
    *index = 0;
    return true;
  }
  return m_database->FindByUniqueId(id, index);
}

// On success the record stays held until the next ReleaseRecord. Index 0 is remembered as
// kRecordZero, not by its unique id, so callers that came with another id set m_currentId
// afterwards. A record under 4 bytes has no tag and gets kNoRecord.
bool TaggedRecordStore::TakeRecord(uint16_t index, bool forWrite) {
  ReleaseRecord();
  m_handle = m_database->GetRecord(index, forWrite);
  if (m_handle == nullptr) {
    return false;
  }
  uint32_t uniqueId = kNoRecord;
  (void)m_database->GetRecordInfo(index, nullptr, &uniqueId);
  m_currentId = index == 0 ? kRecordZero : uniqueId;
  m_currentIndex = index;
  m_currentTag = m_handle->GetSize() >= 4 ? ReadBigEndian32(m_handle->Lock()) : kNoRecord;
  m_handleForReading = !forWrite;
  return true;
}

// Returns the record's tag and keeps it held. kNoRecord can mean failure or a record too short for
// a tag; m_handle tells the two apart.
uint32_t TaggedRecordStore::SelectRecord(uint16_t index, bool forWrite) {
  if (m_database == nullptr || !TakeRecord(index, forWrite)) {
    ReleaseRecord();
    return kNoRecord;
  }
  return m_currentTag;
}

// Leaves the record held with the whole field inside its payload, or fails with nothing held. The
// field must fit the stored length, not just the record, which may end in padding: in a 16-byte
// record with a 5-byte payload, offset 4 and width 4 end at 8, which fits the record but not the
// payload, and is refused.
StoreStatus TaggedRecordStore::LockField(uint32_t id, uint32_t offset, uint32_t width, bool forWrite,
                                         uint32_t tag) {
  if (m_database == nullptr) {
    return kFailed;
  }
  uint64_t fieldEnd = uint64_t{offset} + width;
  // Reading several fields of one record takes it only once. A record held for reading is not
  // reused for writing, nor the reverse, as the handle's write access and the dirty flag are fixed
  // when it is taken.
  if (m_handle != nullptr && id != kNoRecord && id == m_currentId && m_currentTag == tag &&
      forWrite == !m_handleForReading && m_handle->GetSize() >= kHeaderSize &&
      fieldEnd <= ReadBigEndian32(m_handle->Lock() + 4) && fieldEnd + kHeaderSize <= m_handle->GetSize()) {
    return kDone;
  }
  ReleaseRecord();
  uint16_t index = 0;
  uint32_t size = 0;
  // This check also guarantees that the 8 header bytes exist before the stored length is read
  // below.
  if (!FindIndex(id, &index) || !m_database->GetRecordSize(index, &size) || fieldEnd + kHeaderSize > size) {
    return kFailed;
  }
  if (!TakeRecord(index, forWrite)) {
    return kFailed;
  }
  // Remembers the id the caller used, so that record 0 asked for by its unique id is also
  // recognised next time.
  m_currentId = id;
  if (m_currentTag != tag || ReadBigEndian32(m_handle->Lock() + 4) < fieldEnd) {
    ReleaseRecord();
    return kFailed;
  }
  return kDone;
}

// The record stays held after the copy, ready for the next field. On failure the output bytes are
// untouched.
StoreStatus TaggedRecordStore::GetField(uint32_t id, uint32_t offset, uint8_t* bytes, uint32_t width,
                                        uint32_t tag) {
  if (LockField(id, offset, width, false, tag) != kDone) {
    return kFailed;
  }
  std::copy_n(m_handle->Lock() + kHeaderSize + offset, width, bytes);
  return kDone;
}

StoreStatus TaggedRecordStore::GetU32(uint32_t id, uint32_t offset, uint32_t* value, uint32_t tag) {
  uint8_t bytes[4];
  StoreStatus status = GetField(id, offset, bytes, 4, tag);
  if (status == kDone) {
    *value = ReadBigEndian32(bytes);
  }
  return status;
}

StoreStatus TaggedRecordStore::GetU16(uint32_t id, uint32_t offset, uint16_t* value, uint32_t tag) {
  uint8_t bytes[2];
  StoreStatus status = GetField(id, offset, bytes, 2, tag);
  if (status == kDone) {
    *value = ReadBigEndian16(bytes);
  }
  return status;
}

StoreStatus TaggedRecordStore::GetByte(uint32_t id, uint32_t offset, uint8_t* value, uint32_t tag) {
  return GetField(id, offset, value, 1, tag);
}

StoreStatus TaggedRecordStore::GetBytes32(uint32_t id, uint32_t offset, uint8_t* value, uint32_t tag) {
  // 32 is a number of bytes here, not of bits.
  return GetField(id, offset, value, 32, tag);
}

// Releases the record after each write, so the database learns of the change at once and a later
// read takes the record anew.
StoreStatus TaggedRecordStore::SetField(uint32_t id, uint32_t offset, const uint8_t* bytes, uint32_t width,
                                        uint32_t tag) {
  if (LockField(id, offset, width, true, tag) != kDone) {
    return kFailed;
  }
  bool written = m_handle->Write(kHeaderSize + offset, bytes, width);
  ReleaseRecord();
  return written ? kDone : kFailed;
}

StoreStatus TaggedRecordStore::SetU32(uint32_t id, uint32_t offset, uint32_t value, uint32_t tag) {
  uint8_t bytes[4];
  WriteBigEndian32(bytes, value);
  return SetField(id, offset, bytes, 4, tag);
}

StoreStatus TaggedRecordStore::SetU16(uint32_t id, uint32_t offset, uint16_t value, uint32_t tag) {
  uint8_t bytes[2];
  WriteBigEndian16(bytes, value);
  return SetField(id, offset, bytes, 2, tag);
}

StoreStatus TaggedRecordStore::SetU8(uint32_t id, uint32_t offset, uint8_t value, uint32_t tag) {
  return SetField(id, offset, &value, 1, tag);
}

StoreStatus TaggedRecordStore::SetBytes32(uint32_t id, uint32_t offset, const uint8_t* value, uint32_t tag) {
  return SetField(id, offset, value, 32, tag);
}

// Lengthens a payload and never shortens it. False covers both a failure and a record already long
// enough; when the tag matched, a caller can compare wanted with *stored, the length before the
// change. Going from 20 to 32 charges 12 bytes, resizes the record to 40 without rounding, and
// stores 32.
bool TaggedRecordStore::GrowRecord(uint16_t index, uint32_t wanted, uint32_t* stored, uint32_t* tag,
                                   uint32_t expected) {
  uint32_t found = SelectRecord(index, true);
  if (tag != nullptr) {
    *tag = found;
  }
  // The null test matters when expected is itself kNoRecord, which SelectRecord also returns on
  // failure.
  if (found != expected || m_handle == nullptr || m_handle->GetSize() < kHeaderSize) {
    ReleaseRecord();
    return false;
  }
  uint32_t length = ReadBigEndian32(m_handle->Lock() + 4);
  if (stored != nullptr) {
    *stored = length;
  }
  bool grows = wanted > length;
  if (grows) {
    uint64_t size = uint64_t{wanted} + kHeaderSize;
    // The handle keeps the data pointer and size it was taken with, so it is given back before the
    // resize and taken again after it.
    ReleaseRecord();
    if (size > 0xFFFFFFFF || !TakeRoom(wanted - length) ||
        !m_database->ResizeRecord(index, static_cast<uint32_t>(size)) ||
        !TakeRecord(index, true)) {
      ReleaseRecord();
      return false;
    }
    uint8_t field[4];
    WriteBigEndian32(field, wanted);
    (void)m_handle->Write(4, field, 4);
  }
  ReleaseRecord();
  return grows;
}

// Leaves the record held for writing with its header filled in, ready for the payload. Length 0
// deletes the record instead and holds nothing, which is why callers test the length before using
// m_handle. *id is kNoRecord to ask for a new record, and then receives its unique id.
StoreStatus TaggedRecordStore::PrepareRecord(uint32_t* id, uint32_t length, uint32_t tag, uint16_t position) {
  if (m_database == nullptr) {
    return kFailed;
  }
  ReleaseRecord();
  if (length == 0) {
    StoreStatus status = DeleteRecord(*id, tag);
    *id = kNoRecord;
    return status;
  }
  uint32_t size = RecordSizeFor(length);
  if (size == 0) {
    return kFailed;
  }
  uint16_t index = 0;
  if (*id == kNoRecord) {
    // By default a new record goes in at index 1, so the record kRecordZero names keeps its place;
    // only in an empty database does it become the first.
    index = position != kDefaultPosition ? position : m_database->GetRecordCount() > 0 ? 1 : 0;
    if (!TakeRoom(size)) {
      return kFailed;
    }
    RecordPtr inserted = m_database->InsertRecord(index, size);
    if (inserted == nullptr) {
      return kFailed;
    }
    index = inserted->GetIndex();
    m_database->ReleaseRecord(std::move(inserted), true);
    uint32_t uniqueId = kNoRecord;
    (void)m_database->GetRecordInfo(index, nullptr, &uniqueId);
    *id = uniqueId;
  } else {
    // Record zero is created on demand. Its tag is written at once because the check below refuses
    // a record whose tag differs.
    if (*id == kRecordZero && m_database->GetRecordCount() == 0) {
      if (!TakeRoom(size)) {
        return kFailed;
      }
      RecordPtr inserted = m_database->InsertRecord(0, size);
      uint8_t tagBytes[4];
      WriteBigEndian32(tagBytes, tag);
      if (inserted == nullptr || !inserted->Write(0, tagBytes, 4)) {
        return kFailed;
      }
      m_database->ReleaseRecord(std::move(inserted), true);
    }
    if (!FindIndex(*id, &index) || SelectRecord(index, false) != tag) {
      ReleaseRecord();
      return kFailed;
    }
    ReleaseRecord();
    uint32_t held = 0;
    // Only growth is charged: a 16-byte record given a 20-byte payload needs 28 bytes and takes
    // room for 12.
    if (!m_database->GetRecordSize(index, &held) || (size > held && !TakeRoom(size - held)) ||
        !m_database->ResizeRecord(index, size)) {
      return kFailed;
    }
  }
  if (!TakeRecord(index, true)) {
    return kFailed;
  }
  uint8_t header[kHeaderSize];
  WriteBigEndian32(header, tag);
  // The exact length is stored, not the rounded one, so readers can tell payload from padding.
  WriteBigEndian32(header + 4, length);
  if (!m_handle->Write(0, header, kHeaderSize)) {
    ReleaseRecord();
    return kFailed;
  }
  // TakeRecord has set kRecordZero if the index is 0; the caller's id replaces it.
  m_currentId = *id;
  m_currentTag = tag;
  return kDone;
}

// data must not point into a record this store holds, since PrepareRecord releases that record
// before the copy.
StoreStatus TaggedRecordStore::WriteRecord(uint32_t* id, const void* data, uint32_t length, uint32_t tag,
                                           uint16_t position) {
  StoreStatus status = PrepareRecord(id, length, tag, position);
  if (status == kDone && length > 0) {
    status = m_handle->Write(kHeaderSize, data, length) ? kDone : kFailed;
  }
  ReleaseRecord();
  return status;
}

StoreStatus TaggedRecordStore::WriteStream(uint32_t* id, ByteStream& stream, uint32_t tag,
                                           uint16_t position) {
  uint32_t length = stream.Size();
  StoreStatus status = PrepareRecord(id, length, tag, position);
  if (status == kDone && length > 0) {
    // The whole stream is copied, wherever its position was.
    stream.SetPosition(0);
    RecordSink sink(*m_handle);
    status = stream.CopyToSink(sink, kHeaderSize, length) ? kDone : kFailed;
  }
  ReleaseRecord();
  return status;
}

// Stores the text as big-endian 16-bit units; null or empty text deletes the record. The
// conversion is done before WriteRecord releases anything, so text may be what ReadText returned.
StoreStatus TaggedRecordStore::WriteText(uint32_t* id, const char16_t* text, uint32_t count, uint32_t tag,
                                         uint16_t position) {
  if (text == nullptr || count == 0) {
    return WriteRecord(id, nullptr, 0, tag, position);
  }
  // Keeps count * 2 plus the header within 32 bits: 0x7FFFFFF0 units are 0xFFFFFFE0 bytes.
  if (count > 0x7FFFFFF0) {
    return kFailed;
  }
  std::vector<uint8_t> bigEndian(size_t{count} * 2);
  for (uint32_t i = 0; i < count; ++i) {
    WriteBigEndian16(bigEndian.data() + 2 * i, text[i]);
  }
  return WriteRecord(id, bigEndian.data(), count * 2, tag, position);
}

StoreStatus TaggedRecordStore::DeleteRecord(uint32_t id, uint32_t tag) {
  if (m_database == nullptr) {
    return kFailed;
  }
  // No record to delete counts as success, so storing an empty value where none was stored
  // succeeds.
  if (id == kNoRecord) {
    return kDone;
  }
  ReleaseRecord();
  uint16_t index = 0;
  if (!FindIndex(id, &index) || SelectRecord(index, false) != tag) {
    // A record with another tag stays locked until the next operation.
    return kFailed;
  }
  ReleaseRecord();
  return m_database->DeleteRecord(index) ? kDone : kFailed;
}

// The pointer holds until the record is released. An empty payload gives a pointer and length 0,
// so only null means failure. The stored length is checked against the record's real size before
// it is handed out.
const uint8_t* TaggedRecordStore::LockRecordAt(uint16_t index, uint32_t* length, uint32_t tag) {
  *length = 0;
  if (m_database == nullptr || !TakeRecord(index, false)) {
    ReleaseRecord();
    return nullptr;
  }
  uint64_t size = m_handle->GetSize();
  const uint8_t* bytes = m_handle->Lock();
  uint64_t stored = size >= kHeaderSize ? ReadBigEndian32(bytes + 4) : 0;
  if (size < kHeaderSize || stored + kHeaderSize > size || m_currentTag != tag) {
    ReleaseRecord();
    return nullptr;
  }
  *length = static_cast<uint32_t>(stored);
  return bytes + kHeaderSize;
}

const uint8_t* TaggedRecordStore::LockRecord(uint32_t id, uint32_t* length, uint32_t tag) {
  *length = 0;
  uint16_t index = 0;
  if (m_database == nullptr || id == kNoRecord) {
    return nullptr;
  }
  ReleaseRecord();
  if (!FindIndex(id, &index)) {
    return nullptr;
  }
  const uint8_t* payload = LockRecordAt(index, length, tag);
  // Lets a following GetField with the same id reuse the held record, even when it is record 0
  // asked for by its unique id.
  if (payload != nullptr) {
    m_currentId = id;
  }
  return payload;
}

// Converts into m_text, which the next release clears. An odd last byte is dropped: 5 bytes give 2
// units.
const char16_t* TaggedRecordStore::ReadText(uint32_t id, uint32_t* count, uint32_t tag) {
  uint32_t length = 0;
  const uint8_t* payload = LockRecord(id, &length, tag);
  *count = length / 2;
  if (payload == nullptr) {
    return nullptr;
  }
  m_text.resize(*count);
  for (uint32_t i = 0; i < *count; ++i) {
    m_text[i] = static_cast<char16_t>(ReadBigEndian16(payload + 2 * i));
  }
  return m_text.c_str();
}

// Reads the linked id from the owner's field, lets writeLinked write that record, then stores the
// resulting id back. The field is set last, so it does not name a new record before its content is
// written. Empty content turns the id into kNoRecord, and the field with it. Held records are
// released before writeLinked runs, so the content must not come from this store's LockRecord or
// ReadText.
template <typename WriteLinked>
StoreStatus TaggedRecordStore::StoreLinked(uint32_t id, uint32_t offset, uint32_t tag, uint32_t linkedTag,
                                           WriteLinked writeLinked) {
  uint32_t linked = kNoRecord;
  if (GetU32(id, offset, &linked, tag) != kDone) {
    return kFailed;
  }
  // A field that names a record gone or of another tag gets a new record:
  // that record is never overwritten, and the value can still be stored.
  uint16_t index = 0;
  if (linked != kNoRecord && (!FindIndex(linked, &index) || SelectRecord(index, false) != linkedTag)) {
    linked = kNoRecord;
  }
  ReleaseRecord();
  if (writeLinked(&linked) != kDone) {
    return kFailed;
  }
  return SetU32(id, offset, linked, tag);
}

StoreStatus TaggedRecordStore::StoreLinkedTextA(uint32_t id, uint32_t offset, const void* data,
                                                uint32_t length, uint32_t tag, uint32_t linkedTag) {
  return StoreLinked(id, offset, tag, linkedTag, [&](uint32_t* linked) {
    return WriteRecord(linked, data, length, linkedTag, kDefaultPosition);
  });
}

StoreStatus TaggedRecordStore::StoreLinkedTextB(uint32_t id, uint32_t offset, ByteStream& stream,
                                                uint32_t tag, uint32_t linkedTag) {
  return StoreLinked(id, offset, tag, linkedTag, [&](uint32_t* linked) {
    return WriteStream(linked, stream, linkedTag, kDefaultPosition);
  });
}

StoreStatus TaggedRecordStore::StoreLinkedTextC(uint32_t id, uint32_t offset, const char16_t* text,
                                                uint32_t count, uint32_t tag, uint32_t linkedTag) {
  return StoreLinked(id, offset, tag, linkedTag, [&](uint32_t* linked) {
    return WriteText(linked, text, count, linkedTag, kDefaultPosition);
  });
}

const uint8_t* TaggedRecordStore::LoadLinkedTextB(uint32_t id, uint32_t* length, uint32_t offset,
                                                  uint32_t tag, uint32_t linkedTag) {
  uint32_t linked = kNoRecord;
  *length = 0;
  // Taking the linked record releases the owner, so the pointer belongs to the linked one. A field
  // holding kNoRecord gives null and length 0, as does a failure.
  return GetU32(id, offset, &linked, tag) == kDone ? LockRecord(linked, length, linkedTag) : nullptr;
}

const char16_t* TaggedRecordStore::LoadLinkedTextC(uint32_t id, uint32_t* count, uint32_t offset,
                                                   uint32_t tag, uint32_t linkedTag) {
  uint32_t linked = kNoRecord;
  *count = 0;
  return GetU32(id, offset, &linked, tag) == kDone ? ReadText(linked, count, linkedTag) : nullptr;
}

}  // namespace nubrio
