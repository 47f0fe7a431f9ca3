// The bookmarks of the annotation file: adding them in sort order, deleting
// them with the records they name, their fields and slots, and the walks
// over the two sort groups.
#include <array>

#include "book/sidefile/AnnotationFile.h"
#include "core/stream/ByteOrder.h"
#include "core/text/StringSlice.h"

namespace nubrio {

namespace {

constexpr StoreStatus kDone = StoreStatus::kDone;
constexpr StoreStatus kFailed = StoreStatus::kFailed;
constexpr uint32_t kHead = TaggedRecordStore::kHeaderSize;
// Offsets count from the payload, after the record header. The payload is a row of 32-bit words,
// so the flags, its sixth word, stand at 4 * 5 = 20.
constexpr uint32_t kFlagsOffset = 20;
constexpr uint32_t kPartnerOffset = 40;
constexpr uint32_t kOldTargetOffset = 44;
// The slots DeleteBookmark takes along, the target last.
constexpr uint32_t kLinkedSlots[] = {24, 28, 32, 36, 44, 48};

using BookmarkRecord = std::array<uint8_t, kHead + kBookmarkSize>;

// A payload word, 0 when the record is too short to hold it.
uint32_t PayloadWord(std::span<const uint8_t> record, uint32_t offset) {
  // The sum is made in 64 bits so that a large offset cannot wrap and pass the test.
  return record.size() >= uint64_t{kHead} + offset + 4 ? ReadBigEndian32(record.data() + kHead + offset) : 0;
}

// Compared by rank, then first, then second. The ranks put a kTagBpar record at 0, other records
// that are not bookmarks at 1, the first group of bookmarks at 2 and the second at 3.
struct SortKey {
  uint32_t rank;
  uint32_t first;
  uint32_t second;
};

SortKey SortKeyOf(std::span<const uint8_t> record) {
  uint32_t tag = record.size() >= 4 ? ReadBigEndian32(record.data()) : 0;
  if (tag == kTagBpar) {
    return {0, 0, 0};
  }
  if (tag != kTagBkmk) {
    return {1, 0, 0};
  }
  // The second group sorts by its second position and the first group by its start; in both, the
  // position word decides between equals.
  if ((PayloadWord(record, kFlagsOffset) & kBookmarkSecondGroup) != 0) {
    return {3, PayloadWord(record, 12), PayloadWord(record, 8)};
  }
  return {2, PayloadWord(record, 0), PayloadWord(record, 8)};
}

// Compares rather than subtracts: 32768 - 0 cut to 16 bits would come out negative.
int16_t Order(uint32_t a, uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

BookmarkRecord MakeBookmarkRecord(uint32_t start, uint32_t end, uint32_t position, uint32_t secondPosition,
                                  uint32_t kind, uint32_t flags) {
  BookmarkRecord record{};
  WriteBigEndian32(record.data(), kTagBkmk);
  WriteBigEndian32(record.data() + 4, kBookmarkSize);
  const uint32_t words[] = {start, end, position, secondPosition, kind, flags};
  // The words after the first six are the record slots and the partner. They begin as kNoRecord,
  // so a new bookmark links to nothing.
  for (uint32_t i = 0; i < kBookmarkSize / 4; ++i) {
    WriteBigEndian32(record.data() + kHead + 4 * i, i < 6 ? words[i] : TaggedRecordStore::kNoRecord);
  }
  return record;
}

// Group 2 is the bookmarks with the flag set, group 1 those without it.
bool InGroup(uint32_t flags, uint32_t group) { return ((flags & kBookmarkSecondGroup) != 0) == (group == 2); }

}  // namespace

int16_t AnnotationFile::CompareRecords(const SortItem& a, const SortItem& b, void* /*argument*/) {
  SortKey left = SortKeyOf(a.data);
  SortKey right = SortKeyOf(b.data);
  if (left.rank != right.rank) {
    return Order(left.rank, right.rank);
  }
  if (left.first != right.first) {
    return Order(left.first, right.first);
  }
  return Order(left.second, right.second);
}

// The first index from 1 on whose record does not sort before the probe
// (after the equal ones too when afterEqual).
uint16_t AnnotationFile::FindInsertionPlace(const uint8_t* probe, uint32_t size, bool afterEqual) {
  ReleaseRecord();
  PalmDatabase& database = *GetDatabase();
  // Record 0 stays out of the search, and a database with one record or none gives place 1. The
  // halving relies on the records from 1 on being in CompareRecords order.
  uint32_t low = 1;
  uint32_t high = std::max<uint32_t>(database.GetRecordCount(), 1);
  SortItem key{{probe, size}};
  // With keys 10, 20, 20, 30 at indexes 1 to 4, a probe of 20 ends at 2, or at 4 with afterEqual.
  while (low < high) {
    uint32_t middle = low + (high - low) / 2;
    RecordView record(database, static_cast<uint16_t>(middle));
    int16_t order = CompareRecords(SortItem{record.Bytes()}, key, nullptr);
    if (order < 0 || (afterEqual && order == 0)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return static_cast<uint16_t>(low);
}

// False when the record cannot be read or is too short for a tag. Words missing from a short
// payload read as 0, so callers test the tag before they trust the rest.
bool AnnotationFile::ReadSortWords(uint16_t index, uint32_t& tag, uint32_t& start, uint32_t& end,
                                   uint32_t& flags) {
  RecordView record(*GetDatabase(), index);
  std::span<const uint8_t> bytes = record.Bytes();
  if (!record.IsValid() || bytes.size() < 4) {
    return false;
  }
  tag = ReadBigEndian32(bytes.data());
  start = PayloadWord(bytes, 0);
  end = PayloadWord(bytes, 4);
  flags = PayloadWord(bytes, kFlagsOffset);
  return true;
}

// Moves the key to the record at index and answers its id. If the id cannot be read, both key
// fields become kNotFound, which ends the walk.
uint32_t AnnotationFile::TakeResult(BookmarkKey& key, uint16_t index) {
  uint32_t id = kNotFound;
  if (!GetDatabase()->GetRecordInfo(index, nullptr, &id)) {
    id = kNotFound;
  }
  key.id = id;
  key.index = id == kNotFound ? kNotFound : index;
  return id;
}

uint32_t AnnotationFile::AddBookmark(uint32_t start, uint32_t end, uint32_t position, uint32_t secondPosition,
                                     uint32_t kind, uint32_t flags) {
  if (!CanWrite()) {
    return kNotFound;
  }
  BookmarkRecord record = MakeBookmarkRecord(start, end, position, secondPosition, kind, flags);
  // Going in after its equals keeps bookmarks with the same key in the order they were added.
  uint16_t place = FindInsertionPlace(record.data(), static_cast<uint32_t>(record.size()), true);
  uint32_t id = kNoRecord;
  // The probe needed its header to be sorted, but WriteRecord takes tag and size as arguments, so
  // only the payload is passed.
  if (WriteRecord(&id, record.data() + kHead, kBookmarkSize, kTagBkmk, place) != kDone) {
    return kNotFound;
  }
  return id;
}

StoreStatus AnnotationFile::DeleteBookmark(uint32_t id) {
  if (!CanWrite()) {
    return kFailed;
  }
  // The linked records go first, while the slots naming them can still be read. A failed delete
  // among them does not stop the bookmark's own. The partner word at 40 is left alone, since it
  // names another bookmark and not data.
  for (uint32_t offset : kLinkedSlots) {
    uint32_t linked = kNoRecord;
    if (GetU32(id, offset, &linked, kTagBkmk) == kDone && linked != kNoRecord) {
      (void)DeleteRecord(linked, kTagData);
    }
  }
  return DeleteRecord(id, kTagBkmk);
}

StoreStatus AnnotationFile::DeleteAnnotation(uint32_t id) {
  uint32_t flags = GetBookmarkFlags(id);
  if (flags == kBookmarkUndeletable) {
    return kFailed;
  }
  // The partner's id stands only in this record as far as this call knows, so it is read and
  // followed before the record is deleted.
  if (flags == kBookmarkLinkedHalf) {
    uint32_t partner = GetBookmarkWordAt40(id);
    if (partner != kNoRecord) {
      (void)DeleteBookmark(partner);
    }
  }
  return DeleteBookmark(id);
}

// Reads the first five words, at offsets 0, 4, 8, 12 and 16, in the order MakeBookmarkRecord
// writes them. After a failure the fields before the failing one have already been filled.
StoreStatus AnnotationFile::GetBookmarkFields(uint32_t id, BookmarkFields& fields) {
  uint32_t* words[] = {&fields.start, &fields.end, &fields.position, &fields.secondPosition, &fields.kind};
  for (uint32_t i = 0; i < 5; ++i) {
    if (GetU32(id, 4 * i, words[i], kTagBkmk) != kDone) {
      return kFailed;
    }
  }
  return kDone;
}

uint32_t AnnotationFile::GetBookmarkFlags(uint32_t id) {
  uint32_t flags = 0;
  (void)GetU32(id, kFlagsOffset, &flags, kTagBkmk);
  return flags;
}

uint32_t AnnotationFile::GetBookmarkWordAt40(uint32_t id) {
  // Also the answer for a bookmark without a partner, which DeleteAnnotation tests for.
  uint32_t partner = kNoRecord;
  (void)GetU32(id, kPartnerOffset, &partner, kTagBkmk);
  return partner;
}

// The kind is no part of the sort key, so it can change in place.
StoreStatus AnnotationFile::SetBookmarkKind(uint32_t id, uint32_t kind) {
  return CanWrite() ? SetU32(id, 16, kind, kTagBkmk) : kFailed;
}

// The second-group bit is part of the sort key, and nothing here moves the record to another
// place.
StoreStatus AnnotationFile::SetBookmarkFlags(uint32_t id, uint32_t flags) {
  return CanWrite() ? SetU32(id, kFlagsOffset, flags, kTagBkmk) : kFailed;
}

StoreStatus AnnotationFile::SetBookmarkPartner(uint32_t id, uint32_t partner) {
  return CanWrite() ? SetU32(id, kPartnerOffset, partner, kTagBkmk) : kFailed;
}

StoreStatus AnnotationFile::SetBookmarkText(uint32_t id, BookmarkSlot slot, std::u16string_view text) {
  // The limit counts UTF-16 units, not bytes.
  if (text.size() > kMaxNoteLength) {
    return kFailed;
  }
  return StoreText(id, static_cast<uint32_t>(slot), kTagBkmk, kTagData, text);
}

bool AnnotationFile::HasRoomForNote(size_t length) {
  // Counts two records, the bookmark and its text, each with a header, and 2 bytes for each unit:
  // a note of 100 units needs 200 bytes for its text. The length is tested first, so the doubling
  // cannot overflow.
  return length <= kMaxNoteLength && HasRoomFor(uint64_t{kHead} + kBookmarkSize + kHead + 2 * uint64_t{length});
}

StoreStatus AnnotationFile::GetBookmarkText(uint32_t id, BookmarkSlot slot, std::u16string& text) {
  return LoadText(id, static_cast<uint32_t>(slot), kTagBkmk, kTagData, text);
}

StoreStatus AnnotationFile::SetBookmarkBlock(uint32_t id, BookmarkSlot slot, ByteStream& block) {
  return CanWrite() ? StoreLinkedTextB(id, static_cast<uint32_t>(slot), block, kTagBkmk, kTagData) : kFailed;
}

StoreStatus AnnotationFile::GetBookmarkBlock(uint32_t id, BookmarkSlot slot, ByteStream& block) {
  return LoadBlock(id, static_cast<uint32_t>(slot), kTagBkmk, block);
}

StoreStatus AnnotationFile::GetBookmarkTarget(uint32_t id, std::u16string& text) {
  if (GetBookmarkText(id, BookmarkSlot::kTarget, text) == kDone) {
    return kDone;
  }
  // Falls back to the slot at 44. Text found there is escaped before it is returned, while text
  // from the kTarget slot is returned as stored.
  if (LoadText(id, kOldTargetOffset, kTagBkmk, kTagData, text) != kDone) {
    return kFailed;
  }
  StringSlice encoded(text);
  if (!encoded.EscapeUri(true, true)) {
    // The text already holds the unescaped form, which a failed call must not hand out.
    text.clear();
    return kFailed;
  }
  text.assign(encoded.View());
  return kDone;
}

// Finds the first-group bookmark to begin a walk with: one that covers the position, else the next
// that starts at or after it. The limit is exclusive and stays in the key, where FindNextBookmark
// tests it again.
uint32_t AnnotationFile::FindBookmark(uint32_t position, uint32_t limit, BookmarkKey& key) {
  key = BookmarkKey{1, kNotFound, kNotFound, position, limit};
  if (GetDatabase() == nullptr) {
    return kNotFound;
  }
  // The probe's position word is 0, the lowest, so the search lands before all first-group
  // bookmarks that start at this position.
  BookmarkRecord probe = MakeBookmarkRecord(position, 0, 0, 0, 0, 0);
  uint16_t place = FindInsertionPlace(probe.data(), static_cast<uint32_t>(probe.size()), false);
  // A range that starts before the position and covers it comes first.
  uint16_t candidate = place;
  uint32_t tag = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t flags = 0;
  // Steps back while the record before still covers the position. With ranges 10-50, 20-60 and
  // 70-80 at indexes 1 to 3 and position 30, the place is 3 and the walk takes 2, then 1, so 10-50
  // is the answer. Record 0 is not looked at.
  for (uint16_t index = place; index > 1;) {
    --index;
    if (!ReadSortWords(index, tag, start, end, flags) || tag != kTagBkmk ||
        !(start == position || (start < position && end > position))) {
      break;
    }
    candidate = index;
  }
  // The place can lie beyond the first group, at a second-group bookmark or after the last record,
  // so the candidate is tested before it is taken.
  if (ReadSortWords(candidate, tag, start, end, flags) && tag == kTagBkmk && InGroup(flags, 1) && start < limit) {
    return TakeResult(key, candidate);
  }
  return kNotFound;
}

uint32_t AnnotationFile::FindFirstInSecondGroup(BookmarkKey& key) {
  // The highest limit leaves it to the group test to end the walk.
  key = BookmarkKey{2, kNotFound, kNotFound, 0, 0xFFFFFFFF};
  if (GetDatabase() == nullptr) {
    return kNotFound;
  }
  // The group flag with zeros in the other words makes the lowest key of the second group, so the
  // place found is where that group begins.
  BookmarkRecord probe = MakeBookmarkRecord(0, 0, 0, 0, 0, kBookmarkSecondGroup);
  uint16_t place = FindInsertionPlace(probe.data(), static_cast<uint32_t>(probe.size()), false);
  uint32_t tag = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t flags = 0;
  if (ReadSortWords(place, tag, start, end, flags) && tag == kTagBkmk && InGroup(flags, 2)) {
    return TakeResult(key, place);
  }
  return kNotFound;
}

// The stored index while the record there still has the key's id, else
// wherever the id went.
bool AnnotationFile::LocateKey(const BookmarkKey& key, uint16_t& index) {
  PalmDatabase* database = GetDatabase();
  if (database == nullptr || key.id == kNotFound) {
    return false;
  }
  uint32_t storedId = kNotFound;
  // The index is compared with the count before it is cut to 16 bits; otherwise 65537 would pass
  // for record 1.
  if (key.index < database->GetRecordCount() &&
      database->GetRecordInfo(static_cast<uint16_t>(key.index), nullptr, &storedId) && storedId == key.id) {
    index = static_cast<uint16_t>(key.index);
    return true;
  }
  return database->FindByUniqueId(key.id, &index);
}

// Steps on from where the key's record stands now, so a walk goes on after other records were
// added or deleted. It ends when the key's own record is gone, or when the next one is no
// bookmark, is in the other group or starts at or past key.upper.
uint32_t AnnotationFile::FindNextBookmark(BookmarkKey& key) {
  uint16_t index = 0;
  bool found = LocateKey(key, index);
  uint32_t tag = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t flags = 0;
  if (found && index + 1 < GetDatabase()->GetRecordCount() &&
      ReadSortWords(static_cast<uint16_t>(index + 1), tag, start, end, flags) && tag == kTagBkmk &&
      InGroup(flags, key.group) && start < key.upper) {
    return TakeResult(key, static_cast<uint16_t>(index + 1));
  }
  // LocateKey refuses an id of kNotFound, so further calls with an ended key keep answering
  // kNotFound.
  key.id = kNotFound;
  key.index = kNotFound;
  return kNotFound;
}

}  // namespace nubrio
