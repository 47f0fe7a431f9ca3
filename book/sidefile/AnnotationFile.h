#pragma once

// AnnotationFile: the side file of one book ("BOOK.vrp", a Palm database of
// type "BPAR" and creator "XELO"), holding what the reader adds to the
// book: reading positions, the saved view state, the last-opened time, the
// open count, the rating, categories, cached metadata texts and every
// bookmark, note, highlight and mark. The book file itself is never
// written. One file per book path is shared by counted references between
// the views and the library; when the last reference goes, the file tells
// its owner before it dies.
//
// Record 0 is the header ("BPAR"); then come the linked records ("DATA",
// "CATE" and the metadata tags), then the bookmarks ("BKMK") sorted by
// CompareRecords. Changes are made in memory; Flush writes the whole file
// beside the old one and renames it over, so the file on disk is always the
// old or the new one. Which file is the book's: AnnotationFileNames.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/sidefile/AnnotationFileNames.h"
#include "book/sidefile/SideFileLayout.h"
#include "core/files/OpenFlags.h"
#include "core/palm/TaggedRecordStore.h"
#include "core/stream/ByteStream.h"
#include "core/text/DocumentKey.h"
#include "core/text/TextString.h"

namespace nubrio {

class AnnotationFile;
class CategorySet;

class AnnotationFileOwner {
 public:
  // The file is about to be deleted.
  virtual void ForgetAnnotationFile(AnnotationFile& file) = 0;
  // The annotations are about to go (they belong to another text of the
  // book); the file as found was first kept at GetDamagedCopyPath.
  virtual void AnnotationsKeptAside(AnnotationFile& file) = 0;

 protected:
  ~AnnotationFileOwner() = default;
};

// The plain words of the header.
enum class AnnotationWord : uint32_t {
  kReserved0 = 0,
  kReserved20 = 20,
  kIdentityStamp = 24,
  kSecondPositionCurrent = 48,
  kRating = 52,
  kOpenCount = 76,
  kReserved80 = 80,
};

enum class ReadingPosition : uint32_t { kFirst, kSecond };

// The cached metadata texts, each in a record of its own tag.
enum class MetadataText : uint32_t { kAuthor, kGenre, kPublisher, kAbstract, kIsbn, kCover, kTitle };

// Payload offsets of the bookmark slots that name a record.
enum class BookmarkSlot : uint32_t {
  kText24 = 24,
  kNote = 28,
  kBlock32 = 32,
  kBlock36 = 36,
  kTarget = 48,
};

// Flag values of a bookmark.
inline constexpr uint32_t kBookmarkSecondGroup = 64;
inline constexpr uint32_t kBookmarkLinkedHalf = 32;
inline constexpr uint32_t kBookmarkUndeletable = 16384;

struct BookmarkFields {
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t position = 0;
  uint32_t secondPosition = 0;
  uint32_t kind = 0;
};

// Where a walk over one sort group of bookmarks stands.
struct BookmarkKey {
  uint32_t group = 1;  // 1 or 2
  uint32_t id = TaggedRecordStore::kNoRecord;
  uint32_t index = TaggedRecordStore::kNoRecord;
  uint32_t lower = 0;
  uint32_t upper = 0xFFFFFFFF;
};

// When changes reach the disk without a write-back schedule: at once,
// after each change, or only when the last holder lets the file go (for
// tools that make many changes in a row and need only their end on disk).
// On a schedule (the running reader's way) every flush waits for it.
enum class SideFileWriteBack { kAtOnce, kWhenReleased };

class AnnotationFile : public TaggedRecordStore {
 public:
  static constexpr uint32_t kNotFound = kNoRecord;
  // What OpenOrCreate passes to the database layer for the extra option:
  // others may read and write the file while it is open.
  static constexpr uint32_t kExtraOpenFlags = OpenFlag::kShareRead | OpenFlag::kShareWrite;
  // A note's text (UTF-16 units) and the whole file have caps, whatever a
  // page adds: the file stays quick to open, and the disk is not filled.
  static constexpr uint32_t kMaxNoteLength = 32768;
  static constexpr uint64_t kMaxFileBytes = uint64_t{16} << 20;

  AnnotationFile();

  void AddReference() { ++m_referenceCount; }
  // At zero the owner forgets the file, then it is deleted; true then.
  bool Release();
  [[nodiscard]] uint32_t ReferenceCount() const { return m_referenceCount; }
  void SetOwner(AnnotationFileOwner* owner) { m_owner = owner; }
  // Back to kAtOnce, what waits is written at once.
  void SetWriteBack(SideFileWriteBack when);
  // At once: writes the file back. When released: notes that a write is
  // owed and answers true.
  [[nodiscard]] bool Flush() override;

  // The side file path of a book: its extension replaced by ".vrp" (".vrp"
  // added when it has none). Where the file of a book that shares its base
  // name with another is, the next opening finds (AnnotationFileNames.h).
  static void BuildPath(const TextString& bookPath, TextString& path);
  // The book the next Open or OpenOrCreate (deriving the path) is for: its
  // file is the one stamped for it, and a new file is stamped at once.
  // Without it, a file stamped for any text is taken unless another book
  // of the folder could claim it.
  void SetBookIdentity(BookIdentity identity) { m_identity = std::move(identity); }
  // How the next Open or OpenOrCreate (deriving the path) tells that a file
  // is there: the library, which listed the folder already, answers from
  // its listing.
  void SetFileExistsCheck(AnnotationFileExists exists) { m_exists = std::move(exists); }
  // The database name for a book's: cut to 27 characters when it would not
  // fit with "_PAR" and its terminator, then "_PAR".
  [[nodiscard]] static std::string BuildDatabaseName(std::string_view bookName);

  // Opens the existing side file of the book; 0 on success, 1 when it
  // cannot be opened or has no header. Read-only, the file is read as
  // OpenOrCreate reads it, so every reader of it reads the same records:
  // what Repair would mend is mended in a copy in memory, and nothing is
  // set aside, made or written. Read-write, a file that holds a record id
  // twice (a damaged file that only OpenOrCreate repairs) fails.
  [[nodiscard]] int Open(const TextString& bookPath, bool readOnly);
  // Opens path (the book's path when derivePath) read-write, creating it
  // when missing; a damaged file is set aside first (GetSetAsidePath), and
  // one read only in part is copied first (GetDamagedCopyPath). A file set
  // aside that can still be read record by record is read so: the new file
  // starts with its records, and it counts as kept (GetDamagedCopyPath). With a
  // name, the database is named after it. Older records are repaired;
  // with reopenReadOnly the file is then opened again read-only. 0 on
  // success, 1 on failure.
  [[nodiscard]] virtual int OpenOrCreate(const TextString& path, std::string_view name, bool reopenReadOnly,
                                         bool derivePath, bool extraOption);
  // The book path it was opened for.
  [[nodiscard]] virtual const TextString& GetPath() const { return m_bookPath; }
  // The stamp of the side file open at path in this process, if one is (a
  // new file is on disk only after its first write-back).
  [[nodiscard]] static std::optional<uint32_t> FindOpenStamp(std::u16string_view path);
  // The path of the side file itself; empty when none is open.
  [[nodiscard]] const TextString& GetFilePath() const { return m_filePath; }
  // Where the last open put a damaged file; empty when it did not.
  [[nodiscard]] const TextString& GetSetAsidePath() const { return m_setAsidePath; }
  // Whether the last open read every record as the file holds it. Records
  // that cannot be read (a changed tag, length or id, a lost link) are
  // left out and what named them mended, as Repair does.
  [[nodiscard]] bool WasReadWhole() const { return m_readWhole; }
  // Where OpenOrCreate kept the file as it found it when it could not read
  // it whole: a copy made then, or one of the same bytes kept before.
  // Empty when no copy could be had: the file is then open read-only, so
  // that nothing is written over it.
  [[nodiscard]] const TextString& GetDamagedCopyPath() const { return m_damagedCopyPath; }
  // Whether the last open found damage that no earlier open kept a copy
  // of: the person is to hear of it, once.
  [[nodiscard]] bool FoundNewDamage() const { return m_newDamage; }
  // Gives records that share an id ids of their own, grows older, shorter
  // headers and bookmarks field by field and restores the sort order that
  // other copies may have broken; true when anything changed.
  virtual bool Repair();
  // Reads the file again from disk.
  [[nodiscard]] bool Reload();

  // The store's slots: the book path opened read-only, the book path kept,
  // repair.
  [[nodiscard]] bool OpenFromPath(const TextString& bookPath) override { return Open(bookPath, true) == 0; }
  [[nodiscard]] bool Open() override { return Open(TextString(m_bookPath), IsReadOnly()) == 0; }
  [[nodiscard]] bool UpgradeRecords() override { return Repair(); }

  // Header words; a get gives the creation value when the field cannot be
  // read.
  [[nodiscard]] uint32_t GetWord(AnnotationWord field);
  [[nodiscard]] StoreStatus SetWord(AnnotationWord field, uint32_t value);
  [[nodiscard]] virtual uint32_t GetIdentityStamp() { return GetWord(AnnotationWord::kIdentityStamp); }
  [[nodiscard]] virtual StoreStatus SetIdentityStamp(uint32_t value) {
    return SetWord(AnnotationWord::kIdentityStamp, value);
  }
  // Minutes since 1970, stored masked.
  [[nodiscard]] uint32_t GetReadingTime();
  [[nodiscard]] StoreStatus SetReadingTime(uint32_t minutes);
  // Notes an opening of the book at minutes, counted when countOpening is
  // set. That bookkeeping alone is not worth a synced write: it reaches the
  // disk with the next change that is written, or at the close without a
  // sync of its own.
  void NoteOpening(uint32_t minutes, bool countOpening);

  [[nodiscard]] StoreStatus SetReadingPosition(ReadingPosition which, uint32_t a, uint32_t b, ByteStream& block);
  [[nodiscard]] StoreStatus GetReadingPosition(ReadingPosition which, uint32_t& a, uint32_t& b, ByteStream& block);
  [[nodiscard]] StoreStatus SetViewState(ByteStream& state);
  [[nodiscard]] StoreStatus GetViewState(ByteStream& state);
  [[nodiscard]] StoreStatus SetMetadataText(MetadataText which, std::u16string_view text);
  [[nodiscard]] StoreStatus GetMetadataText(MetadataText which, std::u16string& text);

  // The category names, separated by U+0000, in one "CATE" record.
  [[nodiscard]] StoreStatus SetCategoryText(std::u16string_view text);
  [[nodiscard]] StoreStatus GetCategoryText(std::u16string& text);
  [[nodiscard]] StoreStatus DeleteCategories();
  // Empties the set, then adds every non-empty name; how many went in.
  uint32_t LoadCategories(CategorySet& categories);
  [[nodiscard]] StoreStatus SaveCategories(const CategorySet& categories);

  // The book's identity value for its text: kept when the stamp equals it
  // directly or byte-swapped, and stored over a stamp still at its creation
  // value; otherwise the annotations belong to another text (or the stamp
  // was damaged), so the file as found is kept as a damaged one is, then
  // they are reset and the value stored. True when reset; when no copy can
  // be had, nothing is reset.
  bool AttachIdentity(uint32_t value);
  // The same, and a stamp of the book's former key is kept too: it is
  // rewritten once under the present key.
  virtual bool AttachIdentity(BookIdentity& identity);
  // Clears the first reading position, the last-opened time and every
  // bookmark; true when all of it went.
  [[nodiscard]] virtual bool Reset();

  // Bookmarks (AnnotationBookmarks.cpp).
  // The new record's id, kNotFound on failure.
  [[nodiscard]] uint32_t AddBookmark(uint32_t start, uint32_t end, uint32_t position, uint32_t secondPosition,
                                     uint32_t kind, uint32_t flags);
  // The bookmark and the records it names.
  StoreStatus DeleteBookmark(uint32_t id);
  // Refuses a record flagged undeletable; takes a linked partner along.
  StoreStatus DeleteAnnotation(uint32_t id);
  [[nodiscard]] virtual StoreStatus GetBookmarkFields(uint32_t id, BookmarkFields& fields);
  [[nodiscard]] virtual uint32_t GetBookmarkFlags(uint32_t id);
  [[nodiscard]] virtual uint32_t GetBookmarkWordAt40(uint32_t id);
  [[nodiscard]] StoreStatus SetBookmarkKind(uint32_t id, uint32_t kind);
  [[nodiscard]] StoreStatus SetBookmarkFlags(uint32_t id, uint32_t flags);
  [[nodiscard]] StoreStatus SetBookmarkPartner(uint32_t id, uint32_t partner);
  // Refuses a text past kMaxNoteLength.
  [[nodiscard]] StoreStatus SetBookmarkText(uint32_t id, BookmarkSlot slot, std::u16string_view text);
  // Whether a new bookmark with a note of that length fits the caps.
  [[nodiscard]] bool HasRoomForNote(size_t length);
  [[nodiscard]] StoreStatus GetBookmarkText(uint32_t id, BookmarkSlot slot, std::u16string& text);
  [[nodiscard]] StoreStatus SetBookmarkBlock(uint32_t id, BookmarkSlot slot, ByteStream& block);
  [[nodiscard]] StoreStatus GetBookmarkBlock(uint32_t id, BookmarkSlot slot, ByteStream& block);
  [[nodiscard]] virtual StoreStatus GetBookmarkDataAt28(uint32_t id, std::u16string& text) {
    return GetBookmarkText(id, BookmarkSlot::kNote, text);
  }
  // The target text, or the older plain form percent-encoded.
  [[nodiscard]] StoreStatus GetBookmarkTarget(uint32_t id, std::u16string& text);

  // Walks over one sort group; each gives the id found (also in the key),
  // or kNotFound.
  // The first-group bookmark that starts at or covers position and starts
  // below limit.
  [[nodiscard]] virtual uint32_t FindBookmark(uint32_t position, uint32_t limit, BookmarkKey& key);
  [[nodiscard]] uint32_t FindFirstInSecondGroup(BookmarkKey& key);
  [[nodiscard]] virtual uint32_t FindNextBookmark(BookmarkKey& key);

  // The record order: the header, then every other record but bookmarks
  // (equal among themselves), then the first group by start and position,
  // then the second group by second position and position.
  [[nodiscard]] static int16_t CompareRecords(const SortItem& a, const SortItem& b, void* argument);

 protected:
  // Deleted through Release only.
  ~AnnotationFile() override;

 private:
  [[nodiscard]] bool CanWrite() const { return GetDatabase() != nullptr && !IsReadOnly(); }
  [[nodiscard]] static std::vector<AnnotationFile*>& LiveFiles();
  // Where the book's side file is, by the identity given for this opening.
  [[nodiscard]] TextString FindPath(const TextString& bookPath, BookIdentity& identity, AnnotationLookup lookup,
                                    const AnnotationFileExists& exists);
  [[nodiscard]] StoreStatus SetHeaderWord(uint32_t offset, uint32_t value);
  [[nodiscard]] uint32_t GetHeaderWord(uint32_t offset);
  [[nodiscard]] StoreStatus StoreText(uint32_t id, uint32_t offset, uint32_t recordTag, uint32_t linkedTag,
                                      std::u16string_view text);
  [[nodiscard]] StoreStatus LoadText(uint32_t id, uint32_t offset, uint32_t recordTag, uint32_t linkedTag,
                                     std::u16string& text);
  [[nodiscard]] StoreStatus LoadBlock(uint32_t id, uint32_t offset, uint32_t recordTag, ByteStream& block);
  [[nodiscard]] StoreStatus WriteFreshHeader();
  // True when the name changed.
  bool RenameDatabase(std::string_view name, bool derive);
  // What Repair mends, on any database of the file: the damaged records,
  // ids held twice, older records, the order.
  static bool MendRecords(PalmDatabase& database, bool* foundDamage = nullptr);
  static bool RestoreSortOrder(PalmDatabase& database);
  // The side file as found, open read-only and mended in memory.
  void TakeMendedReadOnly(std::unique_ptr<PalmDatabase> database);
  // The side file at path opened as it is (read-only unless extraFlags ask
  // for more); null when it does not open or is no side file of its kind.
  [[nodiscard]] static std::unique_ptr<PalmDatabase> OpenFound(const std::u16string& path,
                                                               uint32_t extraFlags = 0);
  // Copies the records of a file set aside into a new one; true when they
  // came.
  [[nodiscard]] static bool Salvage(const TextString& setAside, PalmDatabase& into);
  // Before a reset: true when the file holds no bookmark or a copy of it
  // as found is kept.
  [[nodiscard]] bool KeepFileBeforeReset();
  void ForgetLastOpening();
  // Bookmark search (AnnotationBookmarks.cpp).
  [[nodiscard]] uint16_t FindInsertionPlace(const uint8_t* probe, uint32_t size, bool afterEqual);
  [[nodiscard]] bool ReadSortWords(uint16_t index, uint32_t& tag, uint32_t& start, uint32_t& end,
                                   uint32_t& flags);
  [[nodiscard]] uint32_t TakeResult(BookmarkKey& key, uint16_t index);
  [[nodiscard]] bool LocateKey(const BookmarkKey& key, uint16_t& index);

  uint32_t m_referenceCount = 1;
  AnnotationFileOwner* m_owner = nullptr;
  SideFileWriteBack m_writeBack = SideFileWriteBack::kAtOnce;
  bool m_writeBackOwed = false;
  TextString m_bookPath;
  TextString m_filePath;
  TextString m_setAsidePath;
  TextString m_damagedCopyPath;
  bool m_readWhole = true;
  bool m_newDamage = false;
  BookIdentity m_identity;
  AnnotationFileExists m_exists;
};

}  // namespace nubrio
