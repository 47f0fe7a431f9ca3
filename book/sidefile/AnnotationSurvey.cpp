/*
 * Checks the records of an annotation database against one another and repairs what does not fit.
 * The survey only reads: one pass gathers ids, lengths, order and links, and a second resolves the
 * links once the ids are known. Its result names records by index, so mending must run on the same
 * database before records are added, removed or moved. The copy functions carry records over with
 * their ids and attributes, so links by id still resolve in the copy.
 */
#include "book/sidefile/AnnotationSurvey.h"

#include <algorithm>
#include <span>

#include "book/sidefile/SideFileLayout.h"
#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "core/stream/ByteOrder.h"

namespace nubrio {

namespace {

constexpr uint32_t kHead = 8;
// Record ids and link words are both cut to their low 24 bits before they are compared.
constexpr uint32_t kIdMask = 0xFFFFFF;
// Tested on the whole word, before kIdMask is applied; masked, it would look like the id 0xFFFFFF.
constexpr uint32_t kNoLink = 0xFFFFFFFF;
// Records are padded to whole words: a length word that leaves less than a
// word of the record unsaid is the writer's padding.
constexpr uint32_t kPadding = 3;

struct LinkField {
  uint32_t offset;
  uint32_t tag;
};

// The fields of a layout that name a record.
std::vector<LinkField> LinkFieldsOf(std::span<const LayoutField> layout) {
  std::vector<LinkField> fields;
  for (const LayoutField& field : layout) {
    if (field.linkedTag != 0) {
      fields.push_back({field.offset, field.linkedTag});
    }
  }
  return fields;
}

const std::vector<LinkField>& HeaderLinks() {
  static const std::vector<LinkField> fields = LinkFieldsOf(AnnotationHeaderLayout());
  return fields;
}

const std::vector<LinkField>& BookmarkLinks() {
  static const std::vector<LinkField> fields = LinkFieldsOf(BookmarkLayout());
  return fields;
}

bool IsLinkedTag(uint32_t tag) {
  const auto names = [tag](const LinkField& field) { return field.tag == tag; };
  return std::any_of(BookmarkLinks().begin(), BookmarkLinks().end(), names) ||
         std::any_of(HeaderLinks().begin(), HeaderLinks().end(), names);
}

struct Link {
  uint32_t id;
  uint32_t tag;
  AnnotationSurvey::Field field;
};

// The links of a header or bookmark payload that it holds whole.
void CollectLinks(uint16_t index, std::span<const uint8_t> payload, const std::vector<LinkField>& fields,
                  std::vector<Link>& links) {
  for (const LinkField& field : fields) {
    // A payload may end before the later fields, and those count as no link. The sum is taken in
    // 64 bits so that it cannot wrap.
    if (uint64_t{field.offset} + 4 > payload.size()) {
      continue;
    }
    const uint32_t id = ReadBigEndian32(payload.data() + field.offset);
    if (id != kNoLink) {
      links.push_back({id & kIdMask, field.tag, {index, static_cast<uint16_t>(field.offset)}});
    }
  }
}

// Writes a big-endian word at a byte offset of the record; true when done.
bool WriteWord(PalmDatabase& database, uint16_t index, uint32_t at, uint32_t value) {
  RecordPtr record = database.GetRecord(index, true);
  // The record is locked only when the word lies wholly inside it; release then reports a change
  // only if the word was written.
  uint8_t* bytes =
      record != nullptr && uint64_t{at} + 4 <= record->GetSize() ? record->LockForWrite() : nullptr;
  if (bytes != nullptr) {
    WriteBigEndian32(bytes + at, value);
  }
  if (record != nullptr) {
    database.ReleaseRecord(std::move(record), bytes != nullptr);
  }
  return bytes != nullptr;
}

// The first record that holds each id, in a table of open addressing: a
// file of ten thousand bookmarks is surveyed at each opening, without a
// sort or an allocation per record.
class FirstHolders {
 public:
  explicit FirstHolders(size_t count) {
    // The size is a power of two, so the mask can stand for a modulo, and at least twice the
    // count, so a free slot remains to end a probe. Ten records get 32 slots, eight get 16.
    size_t size = 16;
    while (size < 2 * count) {
      size *= 2;
    }
    m_slots.assign(size, Slot{});
    m_mask = size - 1;
  }

  // False when the id has a holder already.
  bool Add(uint32_t id, uint16_t index) {
    Slot& slot = Find(id);
    if (slot.used) {
      return false;
    }
    slot = {id, index, true};
    return true;
  }

  // The first holder's index, or -1.
  [[nodiscard]] int32_t IndexOf(uint32_t id) {
    const Slot& slot = Find(id);
    return slot.used ? slot.index : -1;
  }

 private:
  struct Slot {
    uint32_t id = 0;
    uint16_t index = 0;
    bool used = false;
  };

  // Gives the slot that holds the id, or the free one where it belongs. The product wraps in 32
  // bits, and a slot taken by another id sends the probe to the next, round the end of the table.
  Slot& Find(uint32_t id) {
    size_t at = (id * 2654435761u) & m_mask;
    while (m_slots[at].used && m_slots[at].id != id) {
      at = (at + 1) & m_mask;
    }
    return m_slots[at];
  }

  std::vector<Slot> m_slots;
  size_t m_mask = 0;
};

// What the first pass learns of a record: linked says that its tag is one a link field can name,
// while named, set in the second pass, says that a link really leads to it.
struct RecordFacts {
  uint32_t tag = 0;
  bool hasHead = false;
  bool linked = false;
  bool named = false;
};

}  // namespace

AnnotationSurvey SurveyAnnotationRecords(PalmDatabase& database, RecordCompare compare) {
  AnnotationSurvey survey;
  const uint16_t count = database.GetRecordCount();
  std::vector<RecordFacts> facts(count);
  std::vector<Link> links;
  // A look-up by id finds the first record that holds it.
  FirstHolders holders(count);
  for (uint16_t index = 0; index < count; ++index) {
    uint32_t id = 0;
    // Add keeps the earlier record when an id comes twice, so links resolve to the first.
    if (database.GetRecordInfo(index, nullptr, &id) && !holders.Add(id & kIdMask, index)) {
      survey.idsRepeated = true;
    }
    RecordView record(database, index);
    const std::span<const uint8_t> bytes = record.Bytes();
    RecordFacts& fact = facts[index];
    fact.hasHead = record.IsValid() && bytes.size() >= kHead;
    if (!fact.hasHead) {
      continue;
    }
    fact.tag = ReadBigEndian32(bytes.data());
    const uint64_t held = bytes.size() - kHead;
    const uint32_t lengthWord = ReadBigEndian32(bytes.data() + 4);
    // A record of 20 bytes holds 12 after its head: length words 9 to 12 pass, while 8 leaves four
    // bytes over and 13 runs past the end.
    if (lengthWord > held || held - lengthWord > kPadding) {
      survey.misstated.push_back(index);
    }
    // The shorter of the stated and the held length bounds the payload, so links are read neither
    // from padding nor past the end.
    const std::span<const uint8_t> payload = bytes.subspan(kHead, std::min<uint64_t>(lengthWord, held));
    const bool header = index == 0;
    if (header || fact.tag == kTagBkmk) {
      const uint32_t size = header ? kAnnotationHeaderSize : kBookmarkSize;
      survey.olderRecords = survey.olderRecords || payload.size() < size;
      CollectLinks(index, payload, header ? HeaderLinks() : BookmarkLinks(), links);
    }
    fact.linked = !header && fact.tag != kTagBkmk && IsLinkedTag(fact.tag);
    // Neighbours are compared from record 1 on, because the header at 0 has no part in the sort
    // order.
    if (compare != nullptr && index > 0 && index + 1 < count) {
      RecordView next(database, static_cast<uint16_t>(index + 1));
      survey.outOfOrder = survey.outOfOrder ||
                          (next.IsValid() && compare(SortItem{bytes}, SortItem{next.Bytes()}, nullptr) > 0);
    }
  }
  for (const Link& link : links) {
    const int32_t holder = holders.IndexOf(link.id);
    // A link must find a record of the tag its field expects; a record of another tag under that
    // id leaves it dangling.
    if (holder < 0 || facts[static_cast<size_t>(holder)].tag != link.tag) {
      survey.danglingLinks.push_back(link.field);
      continue;
    }
    RecordFacts& named = facts[static_cast<size_t>(holder)];
    // The first link in record order keeps the record, and later ones to it are listed as shared.
    if (named.named) {
      survey.sharedLinks.push_back(link.field);
    }
    named.named = true;
  }
  // The header is never listed here, so mending does not delete it. A record that is no bookmark
  // stays only if a fitting link names it.
  for (uint16_t index = 1; index < count; ++index) {
    const RecordFacts& fact = facts[index];
    if (!fact.hasHead || (fact.tag != kTagBkmk && !(fact.linked && fact.named))) {
      survey.unreadable.push_back(index);
    }
  }
  return survey;
}

bool MendSurveyedRecords(PalmDatabase& database, const AnnotationSurvey& survey) {
  bool changed = false;
  // Links are cleared and lengths corrected while the surveyed indexes still hold; deletions come
  // last because they shift them. Field offsets count from the payload, hence kHead.
  for (const std::vector<AnnotationSurvey::Field>* fields : {&survey.sharedLinks, &survey.danglingLinks}) {
    for (const AnnotationSurvey::Field& field : *fields) {
      changed |= WriteWord(database, field.index, kHead + field.offset, kNoLink);
    }
  }
  for (uint16_t index : survey.misstated) {
    uint32_t size = 0;
    RecordHead head;
    if (!database.GetRecordSize(index, &size) || !ReadRecordHead(database, index, head)) {
      continue;
    }
    // What the record holds is what it is taken for: a length word past
    // its end is cut to it, and bytes past the length word go.
    if (head.lengthWord < size - kHead && !database.ResizeRecord(index, kHead + head.lengthWord)) {
      continue;
    }
    changed |= WriteWord(database, index, 4, head.available);
  }
  // Going from the highest index down, a deletion leaves the indexes still to come unchanged.
  for (auto index = survey.unreadable.rbegin(); index != survey.unreadable.rend(); ++index) {
    changed |= database.DeleteRecord(*index);
  }
  return changed;
}

std::unique_ptr<PalmDatabase> CopyIntoMemory(PalmDatabase& database) {
  const PalmHeader& header = database.GetHeader();
  std::unique_ptr<PalmDatabase> copy =
      WritablePalmDatabase::CreateInMemory(OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kMemoryOnly,
                                           DatabaseCreator{header.creator}, DatabaseType{header.type});
  if (copy == nullptr) {
    return nullptr;
  }
  copy->SetName(header.name);
  // A copy that fails part way is dropped whole, and the caller gets null.
  return CopyRecords(database, *copy) ? std::move(copy) : nullptr;
}

// Appends to what the target already holds, so the header lands at index 0 only in an empty one.
// On failure the records copied so far stay there.
bool CopyRecords(PalmDatabase& from, PalmDatabase& into) {
  for (uint16_t index = 0; index < from.GetRecordCount(); ++index) {
    RecordView record(from, index);
    uint8_t attributes = 0;
    uint32_t id = 0;
    if (!from.GetRecordInfo(index, &attributes, &id)) {
      return false;
    }
    // A record with no bytes stays one: the survey finds it unreadable.
    const std::span<const uint8_t> bytes = record.IsValid() ? record.Bytes() : std::span<const uint8_t>();
    const uint16_t at = into.GetRecordCount();
    RecordPtr made = into.InsertRecord(at, static_cast<uint32_t>(bytes.size()));
    const bool written = made != nullptr &&
                         (bytes.empty() || made->Write(0, bytes.data(), static_cast<uint32_t>(bytes.size())));
    // The new record is released even when its write failed, and before its id and attributes are
    // set.
    if (made != nullptr) {
      into.ReleaseRecord(std::move(made), true);
    }
    if (!written || !into.SetRecordInfo(at, &attributes, &id)) {
      return false;
    }
  }
  return true;
}

}  // namespace nubrio
