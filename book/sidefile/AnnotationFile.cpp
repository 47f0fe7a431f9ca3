/*
 * Finds, opens, mends and resets the annotation database of one book, and reads and writes its
 * header fields. SetBookIdentity and SetFileExistsCheck come before an opening, which uses them up
 * to find the path; the records are then surveyed and, where needed, mended before the database is
 * handed to the base store. The getters and setters work on record zero, either on a word in it or
 * on a linked record that a word names. AttachIdentity needs an open file, since it compares the
 * stamp in the header with the book's key and may reset the annotations. A process-wide list of
 * live objects lets a path search see stamps that are not on disk yet.
 */
#include "book/sidefile/AnnotationFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "book/sidefile/AnnotationFileNames.h"
#include "book/sidefile/AnnotationSurvey.h"
#include "book/sidefile/CategorySet.h"
#include "book/sidefile/SideFileOpener.h"
#include "core/files/FileQueries.h"
#include "core/stream/ByteOrder.h"
#include "platform/fs/HostName.h"

namespace nubrio {

namespace {

constexpr StoreStatus kDone = StoreStatus::kDone;
constexpr StoreStatus kFailed = StoreStatus::kFailed;
constexpr SideFileKind kAnnotationKind{DatabaseType{kTagBpar}, kTagBpar};
// Palm names take 32 bytes with their terminator: 27 characters, the four of "_PAR" and one zero
// byte fill them exactly.
constexpr size_t kNameCut = 27;

// These are payload offsets in the header, not the values stored there; block is the slot that
// names the linked record.
struct PositionFields {
  uint32_t a;
  uint32_t b;
  uint32_t block;
};

PositionFields FieldsOf(ReadingPosition which) {
  return which == ReadingPosition::kFirst ? PositionFields{4, 8, 12} : PositionFields{36, 40, 44};
}

struct MetadataField {
  uint32_t offset;
  uint32_t tag;
};

MetadataField FieldOf(MetadataText which) {
  // Indexed by the enum value, so the order must match MetadataText: kIsbn is 4 and gives 72,
  // kCover is 5 and gives 84. The step from 72 to 84 leaves out 76 and 80, which are plain words
  // in AnnotationWord.
  constexpr uint32_t kOffsets[] = {56, 60, 64, 68, 72, 84, 88};
  const uint32_t offset = kOffsets[static_cast<uint32_t>(which)];
  return {offset, LinkedTagAt(AnnotationHeaderLayout(), offset)};
}

// These three slots are not in AnnotationWord because a plain word access does not suit them: two
// name linked records, and the last-opened time is masked.
constexpr uint32_t kCategoriesOffset = 16;
constexpr uint32_t kLastOpenedOffset = 28;
constexpr uint32_t kViewStateOffset = 32;

}  // namespace

// After a true result the object is gone, and the caller must not touch its pointer again.
bool AnnotationFile::Release() {
  if (--m_referenceCount > 0) {
    return false;
  }
  // Calls the base class directly: this class's own Flush would still see kWhenReleased and could
  // only note the debt again.
  if (m_writeBackOwed) {
    (void)TaggedRecordStore::Flush();
  }
  // The owner is told after the last write and before the delete, so the reference it gets is
  // still a live object.
  if (m_owner != nullptr) {
    m_owner->ForgetAnnotationFile(*this);
  }
  delete this;
  return true;
}

void AnnotationFile::SetWriteBack(SideFileWriteBack when) {
  m_writeBack = when;
  // m_writeBack is already changed at this point, so Flush goes through to the base class instead
  // of deferring once more.
  if (when == SideFileWriteBack::kAtOnce && m_writeBackOwed) {
    (void)Flush();
  }
}

// Defers only when all three conditions hold. A file that cannot be written, or one with a
// schedule, goes to the base class even under kWhenReleased.
bool AnnotationFile::Flush() {
  // A schedule defers every flush already.
  if (m_writeBack == SideFileWriteBack::kWhenReleased && CanWrite() && GetWriteBackSchedule() == nullptr) {
    m_writeBackOwed = true;
    return true;
  }
  m_writeBackOwed = false;
  return TaggedRecordStore::Flush();
}

void AnnotationFile::BuildPath(const TextString& bookPath, TextString& path) {
  const std::u16string wide = WidePath(bookPath);
  path = TextString(wide.empty() ? u"" : AnnotationPathOf(wide).c_str());
}

// Every annotation file of the process, open or not: a new one reaches the
// disk at its first write-back, and until then only this list shows that
// its name is taken.
std::vector<AnnotationFile*>& AnnotationFile::LiveFiles() {
  // Made at the first call, so the list exists before the first constructor adds to it.
  static std::vector<AnnotationFile*> files;
  return files;
}

AnnotationFile::AnnotationFile() {
  LiveFiles().push_back(this);
  SetSizeCap(kMaxFileBytes);
}

// Without this, the next FindOpenStamp would follow a pointer to a deleted object.
AnnotationFile::~AnnotationFile() { std::erase(LiveFiles(), this); }

std::optional<uint32_t> AnnotationFile::FindOpenStamp(std::u16string_view path) {
  for (AnnotationFile* file : LiveFiles()) {
    // An object counts only with a database and a file path. The openings set m_filePath as their
    // last step and clear it at their start, so a file in the middle of being opened never answers
    // for its own earlier path.
    if (file->GetDatabase() != nullptr && !file->m_filePath.IsEmpty() &&
        platform::NamesEqualIgnoringCase(WidePath(file->m_filePath), path)) {
      return file->GetIdentityStamp();
    }
  }
  return std::nullopt;
}

// FindOpenStamp goes along so that the search can ask for the stamp of a file this process holds
// open. An empty book path gives an empty result without a search.
TextString AnnotationFile::FindPath(const TextString& bookPath, BookIdentity& identity, AnnotationLookup lookup,
                                    const AnnotationFileExists& exists) {
  const std::u16string wide = WidePath(bookPath);
  const std::u16string found =
      wide.empty() ? std::u16string()
                   : FindAnnotationPath(wide, identity, lookup, &AnnotationFile::FindOpenStamp, exists);
  return TextString(found.c_str());
}

std::string AnnotationFile::BuildDatabaseName(std::string_view bookName) {
  std::string name(bookName.substr(0, bookName.find('\0')));
  // With a 32-byte name, 27 characters pass (27 + 4 = 31) and 28 are cut (28 + 4 = 32 leaves no
  // room for the terminator).
  if (name.size() + 4 >= kPalmNameSize) {
    name.resize(kNameCut);
  }
  return name + "_PAR";
}

// Puts every result of an earlier opening back to its start value, so a failed opening leaves no
// old path behind. It also clears m_bookPath, so an opening must not be given a reference to that
// member; the Open without arguments passes a copy for this reason.
void AnnotationFile::ForgetLastOpening() {
  Close();
  m_setAsidePath.Clear();
  m_damagedCopyPath.Clear();
  m_readWhole = true;
  m_newDamage = false;
  m_bookPath.Clear();
  m_filePath.Clear();
}

int AnnotationFile::Open(const TextString& bookPath, bool readOnly) {
  // The identity is the caller's for this opening only: it may read the
  // book, which need not outlive it.
  BookIdentity identity = std::exchange(m_identity, BookIdentity());
  // Taken before any check can return, so a failed opening uses up the identity and the check as
  // well; they must be set again before the next try.
  const AnnotationFileExists exists = std::exchange(m_exists, AnnotationFileExists());
  ForgetLastOpening();
  if (!bookPath.IsOk() || bookPath.IsEmpty()) {
    return 1;
  }
  TextString path = FindPath(bookPath, identity, AnnotationLookup::kReading, exists);
  std::unique_ptr<PalmDatabase> database = OpenFound(WidePath(path), readOnly ? 0 : OpenFlag::kWrite);
  if (database == nullptr) {
    return 1;
  }
  // The record order is passed in here because a plain Open does not run RestoreSortOrder on the
  // file; MendRecords does, and surveys without it.
  const AnnotationSurvey survey = SurveyAnnotationRecords(*database, &AnnotationFile::CompareRecords);
  if (!readOnly && survey.idsRepeated) {
    database->DiscardChanges();
    return 1;
  }
  // Describes the file as found, so it is set before any mending and stays false when a mended
  // copy is shown.
  m_readWhole = !survey.FoundDamage();
  // Mending changes records, so it is done on a copy in memory while the database opened from the
  // file stays as it is. A read-write opening does not mend here; that is left to Repair.
  if (readOnly && survey.NeedsMending()) {
    std::unique_ptr<PalmDatabase> copy = CopyIntoMemory(*database);
    if (copy == nullptr) {
      return 1;
    }
    TakeMendedReadOnly(std::move(copy));
  } else {
    SetDatabase(std::move(database), !readOnly);
  }
  m_bookPath = bookPath;
  m_filePath = path;
  return 0;
}

// An empty path, a failed open, a database without records and one of another kind all end as
// null, so callers have one case to check.
std::unique_ptr<PalmDatabase> AnnotationFile::OpenFound(const std::u16string& path, uint32_t extraFlags) {
  std::unique_ptr<PalmDatabase> database =
      path.empty() ? nullptr
                   : PalmDatabase::Open(path.c_str(), OpenFlag::kRead | OpenFlag::kOpenExisting | extraFlags,
                                        DatabaseCreator{kTagXelo}, kAnnotationKind.type, nullptr);
  if (database != nullptr &&
      (database->GetRecordCount() == 0 || !IsSideFileOfKind(*database, kAnnotationKind))) {
    // Said before the database is destroyed, so that turning a file down never writes to it.
    database->DiscardChanges();
    database.reset();
  }
  return database;
}

// A file the database layer cannot load for writing may still be read
// record by record, as a read-only opening reads it: the new file starts
// with what it holds, for mending like any other.
bool AnnotationFile::Salvage(const TextString& setAside, PalmDatabase& into) {
  std::unique_ptr<PalmDatabase> found = OpenFound(WidePath(setAside));
  if (found == nullptr) {
    return false;
  }
  if (!CopyRecords(*found, into)) {
    // A partial copy is taken out again, always at index 0 as the rest move up. OpenOrCreate then
    // finds no records and writes a fresh header, as for any new file.
    while (into.GetRecordCount() > 0) {
      (void)into.DeleteRecord(0);
    }
    return false;
  }
  return true;
}

void AnnotationFile::TakeMendedReadOnly(std::unique_ptr<PalmDatabase> database) {
  // Nothing of it goes back to the file.
  database->DiscardChanges();
  (void)MendRecords(*database);
  SetDatabase(std::move(database), false);
}

// The steps depend on their order: find the path, open or create, salvage, name, header, stamp,
// repair, keep a copy of a damaged file, and only then reopen read-only. The paths are stored
// last, on success alone.
int AnnotationFile::OpenOrCreate(const TextString& path, std::string_view name, bool reopenReadOnly,
                                 bool derivePath, bool extraOption) {
  BookIdentity identity = std::exchange(m_identity, BookIdentity());
  const AnnotationFileExists exists = std::exchange(m_exists, AnnotationFileExists());
  ForgetLastOpening();
  if (!path.IsOk()) {
    return 1;
  }
  TextString filePath = derivePath ? FindPath(path, identity, AnnotationLookup::kWriting, exists) : path;
  SideFileOpening opening = OpenSideFileForWriting(filePath, kAnnotationKind, extraOption ? kExtraOpenFlags : 0);
  // Stored before the null check, so the caller can learn where a damaged file went even when the
  // opening fails.
  m_setAsidePath = opening.setAsidePath;
  if (opening.database == nullptr) {
    return 1;
  }
  if (opening.created && !m_setAsidePath.IsEmpty() && Salvage(m_setAsidePath, *opening.database)) {
    // The file set aside now serves as the kept copy, so its path moves over and GetSetAsidePath
    // is empty again.
    m_damagedCopyPath = std::exchange(m_setAsidePath, TextString());
    m_readWhole = false;
    m_newDamage = true;
  }
  // Asked after Salvage, whose records bring their own header, and before the database is moved
  // away on the next line.
  bool headerNeeded = opening.database->GetRecordCount() == 0;
  SetDatabase(std::move(opening.database), true);
  bool renamed = !name.empty() && RenameDatabase(name, derivePath);
  if (headerNeeded && WriteFreshHeader() != kDone) {
    GetDatabase()->DiscardChanges();
    Close();
    return 1;
  }
  // A new file is the book's from the start, so that a book of the same
  // base name opened before this one's first page never takes it.
  if (headerNeeded && derivePath && identity.IsKnown()) {
    (void)SetIdentityStamp(identity.Key());
  }
  // Repair stands first because || stops at the first true value: behind headerNeeded it would be
  // skipped for a new file. It also updates m_readWhole, which the next condition reads.
  bool changed = Repair() || headerNeeded || renamed;
  if (!opening.created && !m_readWhole) {
    // What could not be read is mended away at the first save: the file
    // as found (still on disk) is kept first, and when it cannot be,
    // nothing is written over it.
    bool madeNew = false;
    const bool kept = KeepDamagedCopy(filePath, m_damagedCopyPath, madeNew);
    // False only when a copy from an earlier opening already holds this damage. A new copy, or
    // none at all, counts as news.
    m_newDamage = !kept || madeNew;
    if (!kept) {
      m_damagedCopyPath.Clear();
      // The mended records must not reach the file, because no copy of its present state exists.
      GetDatabase()->DiscardChanges();
      Close();
      std::unique_ptr<PalmDatabase> found = OpenFound(WidePath(filePath));
      std::unique_ptr<PalmDatabase> copy = found != nullptr ? CopyIntoMemory(*found) : nullptr;
      if (copy == nullptr) {
        return 1;
      }
      TakeMendedReadOnly(std::move(copy));
      // The mended copy in memory is read-only already; reopening from disk would replace it with
      // the unmended file.
      reopenReadOnly = false;
    }
  }
  if (reopenReadOnly) {
    // The read-only file is the one on disk: a new or mended one is written
    // first. Otherwise the changes wait in memory for the next flush; until
    // then the file on disk is the old one, or empty when just made, which
    // the next open takes for no file.
    if (!changed || FlushNow()) {
      GetDatabase()->DiscardChanges();
    }
    Close();
    std::u16string wide = WidePath(filePath);
    std::unique_ptr<PalmDatabase> database = PalmDatabase::Open(
        wide.c_str(), OpenFlag::kRead | OpenFlag::kOpenExisting, DatabaseCreator{kTagXelo}, kAnnotationKind.type, nullptr);
    if (database == nullptr) {
      return 1;
    }
    SetDatabase(std::move(database), false);
  }
  // Without derivePath the path names the side file itself, so m_bookPath stays empty and the Open
  // without arguments then fails.
  if (derivePath) {
    m_bookPath = path;
  }
  m_filePath = filePath;
  return 0;
}

bool AnnotationFile::RenameDatabase(std::string_view name, bool derive) {
  std::string wanted = derive ? BuildDatabaseName(name) : std::string(name.substr(0, name.find('\0')));
  char padded[kPalmNameSize] = {};
  // Copies one byte less than the buffer holds, so the last zero stays as terminator. The zero
  // padding matters too, since the comparison below covers the whole field and not just the text.
  std::memcpy(padded, wanted.data(), std::min(wanted.size(), kPalmNameSize - 1));
  if (std::memcmp(padded, GetDatabase()->GetName(), kPalmNameSize) == 0) {
    return false;
  }
  GetDatabase()->SetName(padded);
  return true;
}

StoreStatus AnnotationFile::WriteFreshHeader() {
  std::vector<uint8_t> header = BuildCreationPayload(AnnotationHeaderLayout(), kAnnotationHeaderSize);
  uint32_t id = kRecordZero;
  return WriteRecord(&id, header.data(), kAnnotationHeaderSize, kTagBpar, 0);
}

bool AnnotationFile::Repair() {
  if (!CanWrite()) {
    return false;
  }
  // Mending can rewrite and reorder records, so no record may still be held from an earlier read.
  ReleaseRecord();
  bool damaged = false;
  const bool changed = MendRecords(*GetDatabase(), &damaged);
  // Can only turn true into false: damage seen earlier in the same opening is not forgotten when a
  // later repair finds none.
  m_readWhole = m_readWhole && !damaged;
  return changed;
}

// Works on the database it is given, so Repair uses it on the open file and TakeMendedReadOnly on
// a copy. Damage is noted from the survey, before the steps below remove its traces. Each step is
// joined with |=, which runs it even when an earlier one has already changed something.
bool AnnotationFile::MendRecords(PalmDatabase& database, bool* foundDamage) {
  const AnnotationSurvey survey = SurveyAnnotationRecords(database);
  if (foundDamage != nullptr) {
    *foundDamage = survey.FoundDamage();
  }
  bool changed = survey.idsRepeated && GiveRecordsTheirOwnIds(database);
  changed |= MendSurveyedRecords(database, survey);
  changed |= GrowToLayout(database, 0, kTagBpar, AnnotationHeaderLayout(), kAnnotationHeaderSize);
  for (uint32_t index = 1; index < database.GetRecordCount(); ++index) {
    changed |= GrowToLayout(database, static_cast<uint16_t>(index), kTagBkmk, BookmarkLayout(), kBookmarkSize);
  }
  // Comes last, so that the order is judged on the records as the steps above leave them.
  changed |= RestoreSortOrder(database);
  return changed;
}

// Other copies of the reader append linked records after the bookmarks;
// the searches need them before, so a broken order is sorted again, stably
// and with every record keeping its id.
bool AnnotationFile::RestoreSortOrder(PalmDatabase& database) {
  uint32_t count = database.GetRecordCount();
  // Comparing neighbours is enough to find a broken order. The header at 0 is left out: with four
  // records the pairs are 1-2 and 2-3, and with two or fewer there is nothing to compare.
  for (uint32_t index = 1; index + 1 < count; ++index) {
    RecordView left(database, static_cast<uint16_t>(index));
    RecordView right(database, static_cast<uint16_t>(index + 1));
    if (left.IsValid() && right.IsValid() &&
        CompareRecords(SortItem{left.Bytes()}, SortItem{right.Bytes()}, nullptr) > 0) {
      return database.SortStable(&AnnotationFile::CompareRecords, nullptr);
    }
  }
  return false;
}

bool AnnotationFile::Reload() {
  ReleaseRecord();
  return GetDatabase() != nullptr && GetDatabase()->ReloadIfChanged(false);
}

// The creation value from the layout is put in first and the read's status is ignored, so an
// unreadable field yields that default. An offset the layout does not list starts from 0.
uint32_t AnnotationFile::GetHeaderWord(uint32_t offset) {
  uint32_t value = 0;
  for (const LayoutField& field : AnnotationHeaderLayout()) {
    if (field.offset == offset) {
      value = field.creation;
    }
  }
  (void)GetU32(kRecordZero, offset, &value, kTagBpar);
  return value;
}

StoreStatus AnnotationFile::SetHeaderWord(uint32_t offset, uint32_t value) {
  return CanWrite() ? SetU32(kRecordZero, offset, value, kTagBpar) : kFailed;
}

uint32_t AnnotationFile::GetWord(AnnotationWord field) {
  uint32_t value = GetHeaderWord(static_cast<uint32_t>(field));
  // Only the lowest bit counts for this field: a stored 3 reads as 1, a stored 2 as 0.
  return field == AnnotationWord::kSecondPositionCurrent ? value & 1 : value;
}

StoreStatus AnnotationFile::SetWord(AnnotationWord field, uint32_t value) {
  return SetHeaderWord(static_cast<uint32_t>(field), value);
}

uint32_t AnnotationFile::GetReadingTime() { return UnmaskMinutes(GetHeaderWord(kLastOpenedOffset)); }

StoreStatus AnnotationFile::SetReadingTime(uint32_t minutes) {
  return SetHeaderWord(kLastOpenedOffset, MaskMinutes(minutes));
}

void AnnotationFile::NoteOpening(uint32_t minutes, bool countOpening) {
  // Must be asked before the two changes below, which leave unwritten changes themselves. Earlier
  // changes that still wait keep their normal write; only the bookkeeping on its own is deferred.
  const bool owed = HasUnwrittenChanges();
  if (countOpening) {
    (void)SetWord(AnnotationWord::kOpenCount, GetWord(AnnotationWord::kOpenCount) + 1);
  }
  (void)SetReadingTime(minutes);
  if (!owed) {
    DeferUnwrittenChanges();
  }
}

StoreStatus AnnotationFile::StoreText(uint32_t id, uint32_t offset, uint32_t recordTag, uint32_t linkedTag,
                                      std::u16string_view text) {
  // The length limit also keeps the cast to uint32_t below from losing bits.
  if (!CanWrite() || text.size() > 0x7FFFFFF0) {
    return kFailed;
  }
  return StoreLinkedTextC(id, offset, text.data(), static_cast<uint32_t>(text.size()), recordTag, linkedTag);
}

StoreStatus AnnotationFile::LoadText(uint32_t id, uint32_t offset, uint32_t recordTag, uint32_t linkedTag,
                                     std::u16string& text) {
  uint32_t count = 0;
  const char16_t* units = LoadLinkedTextC(id, &count, offset, recordTag, linkedTag);
  // On failure the caller's string is emptied rather than left with its old text; LoadCategories
  // relies on this when it ignores the status.
  text.assign(units != nullptr ? units : u"", units != nullptr ? count : 0);
  return units != nullptr ? kDone : kFailed;
}

// A linked record that cannot be locked is not an error: the block comes back empty with kDone. It
// fails only when the slot cannot be read or the bytes cannot be copied.
StoreStatus AnnotationFile::LoadBlock(uint32_t id, uint32_t offset, uint32_t recordTag, ByteStream& block) {
  block.Clear();
  uint32_t linked = kNoRecord;
  if (GetU32(id, offset, &linked, recordTag) != kDone) {
    return kFailed;
  }
  uint32_t length = 0;
  const uint8_t* bytes = LockRecord(linked, &length, kTagData);
  bool copied = bytes == nullptr || block.WriteBytes(bytes, length);
  // Writing moved the position to the end; the caller reads from the start.
  block.SetPosition(0);
  return copied ? kDone : kFailed;
}

StoreStatus AnnotationFile::SetReadingPosition(ReadingPosition which, uint32_t a, uint32_t b, ByteStream& block) {
  PositionFields fields = FieldsOf(which);
  // SetHeaderWord refuses a file that cannot be written, so the block below needs no check of its
  // own, unlike in SetViewState.
  if (SetHeaderWord(fields.a, a) != kDone || SetHeaderWord(fields.b, b) != kDone) {
    return kFailed;
  }
  return StoreLinkedTextB(kRecordZero, fields.block, block, kTagBpar, kTagData);
}

StoreStatus AnnotationFile::GetReadingPosition(ReadingPosition which, uint32_t& a, uint32_t& b, ByteStream& block) {
  PositionFields fields = FieldsOf(which);
  // Reads with GetU32 rather than GetHeaderWord, so an unreadable field is reported as a failure
  // and not passed off as its creation value.
  if (GetU32(kRecordZero, fields.a, &a, kTagBpar) != kDone || GetU32(kRecordZero, fields.b, &b, kTagBpar) != kDone) {
    return kFailed;
  }
  return LoadBlock(kRecordZero, fields.block, kTagBpar, block);
}

StoreStatus AnnotationFile::SetViewState(ByteStream& state) {
  return CanWrite() ? StoreLinkedTextB(kRecordZero, kViewStateOffset, state, kTagBpar, kTagData) : kFailed;
}

StoreStatus AnnotationFile::GetViewState(ByteStream& state) {
  return LoadBlock(kRecordZero, kViewStateOffset, kTagBpar, state);
}

StoreStatus AnnotationFile::SetMetadataText(MetadataText which, std::u16string_view text) {
  MetadataField field = FieldOf(which);
  return StoreText(kRecordZero, field.offset, kTagBpar, field.tag, text);
}

StoreStatus AnnotationFile::GetMetadataText(MetadataText which, std::u16string& text) {
  MetadataField field = FieldOf(which);
  return LoadText(kRecordZero, field.offset, kTagBpar, field.tag, text);
}

StoreStatus AnnotationFile::SetCategoryText(std::u16string_view text) {
  return StoreText(kRecordZero, kCategoriesOffset, kTagBpar, kTagCate, text);
}

StoreStatus AnnotationFile::GetCategoryText(std::u16string& text) {
  return LoadText(kRecordZero, kCategoriesOffset, kTagBpar, kTagCate, text);
}

// Deleting means storing an empty text in the same slot, so a later load adds no names.
StoreStatus AnnotationFile::DeleteCategories() { return SetCategoryText({}); }

uint32_t AnnotationFile::LoadCategories(CategorySet& categories) {
  std::u16string text;
  (void)GetCategoryText(text);
  return categories.LoadFromText(text);
}

StoreStatus AnnotationFile::SaveCategories(const CategorySet& categories) {
  return SetCategoryText(categories.JoinToText());
}

// Three outcomes: a matching stamp changes nothing, an unset one is filled in, and a foreign one
// leads to a kept copy, a reset and the new stamp, in that order. When the copy fails, the old
// stamp stays, so the next call meets the same mismatch and tries again.
bool AnnotationFile::AttachIdentity(uint32_t value) {
  const uint32_t stamp = GetIdentityStamp();
  if (StampHolds(stamp, value)) {
    return false;
  }
  // A file never stamped (one of an older version, or one written before
  // its book was read) holds annotations of no other text: they are the
  // book's.
  if (stamp == kNoDocumentKey) {
    (void)SetIdentityStamp(value);
    return false;
  }
  if (!KeepFileBeforeReset()) {
    return false;
  }
  (void)Reset();
  (void)SetIdentityStamp(value);
  return true;
}

bool AnnotationFile::KeepFileBeforeReset() {
  BookmarkKey key;
  const bool holdsBookmarks =
      FindBookmark(0, 0xFFFFFFFF, key) != kNotFound || FindFirstInSecondGroup(key) != kNotFound;
  // In these cases no copy is needed or possible, and the reset may go on; a new file that was
  // never written back, for example, has nothing on disk to copy.
  if (!CanWrite() || !holdsBookmarks || m_filePath.IsEmpty() || !FileExists(m_filePath)) {
    return true;
  }
  bool madeNew = false;
  if (!KeepDamagedCopy(m_filePath, m_damagedCopyPath, madeNew)) {
    return false;
  }
  // The owner hears of it only when a copy was made now, not when an equal one was there before.
  // The call comes ahead of the reset, while the bookmarks are still in the file.
  if (madeNew && m_owner != nullptr) {
    m_owner->AnnotationsKeptAside(*this);
  }
  return true;
}

bool AnnotationFile::AttachIdentity(BookIdentity& identity) {
  const uint32_t stamp = GetIdentityStamp();
  // The former key is checked first: the overload for a plain value knows only the present key and
  // would take such a stamp for another text's and reset the file.
  if (!identity.HoldsFormerKey(stamp)) {
    return AttachIdentity(identity.Key());
  }
  (void)SetIdentityStamp(identity.Key());
  return false;
}

// Every bookmark goes, found by walking the records rather than the two
// sort groups, so that one whose start lies at the very end of the number
// range goes too.
bool AnnotationFile::Reset() {
  if (!CanWrite()) {
    return false;
  }
  ByteStream empty;
  // The second reading position, view state, categories, metadata texts, rating and open count are
  // left as they are.
  bool done = SetReadingPosition(ReadingPosition::kFirst, 0, 0, empty) == kDone && SetReadingTime(0) == kDone;
  ReleaseRecord();
  // Ids are gathered first and deleted afterwards, because a deletion shifts the indexes of later
  // records and would upset the walk, while ids stay the same.
  std::vector<uint32_t> bookmarks;
  PalmDatabase& database = *GetDatabase();
  for (uint32_t index = 1; index < database.GetRecordCount(); ++index) {
    RecordHead head;
    uint32_t id = kNoRecord;
    if (ReadRecordHead(database, static_cast<uint16_t>(index), head) && head.tag == kTagBkmk &&
        database.GetRecordInfo(static_cast<uint16_t>(index), nullptr, &id)) {
      bookmarks.push_back(id);
    }
  }
  for (uint32_t id : bookmarks) {
    // The deletion stands left of && so that it runs for each bookmark, even after one has failed.
    done = DeleteBookmark(id) == kDone && done;
  }
  return done;
}

}  // namespace nubrio
