/*
 * Exercises a book's annotation side file through its public calls and compares the outcome with
 * the bytes on disk. A typical test opens the file with OpenBook in a temporary device root, where
 * the book b.pdb has its side file in b.vrp, changes it and lists the bookmarks with Walk. To see
 * what was stored, it releases or flushes the file first, then reads a record raw with
 * PayloadOnDisk or opens the file again. Other tests start from a prepared or damaged file and
 * check what opening mends, sets aside or leaves alone. The last one ties the fuzz seeds to the
 * fixture generator.
 */
#include <TestPaths.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "book/sidefile/AnnotationFile.h"
#include "book/sidefile/AnnotationListing.h"
#include "book/sidefile/CategorySet.h"
#include "core/containers/RefCounted.h"
#include "core/stream/ByteOrder.h"
#include "platform/fs/FileApi.h"
#include "tests/fixtures/gen/SideFileFixtures.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

// The word with all bits set serves in several roles here: the creation value of many fields, a
// link that names no record, and the upper limit of a walk over the bookmarks.
constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr StoreStatus kDone = StoreStatus::kDone;

// Opens the book's side file for writing and makes it when there is none. A failed opening is only
// recorded as a test failure: the object is returned all the same, so the pointer is never null.
RefPtr<AnnotationFile> OpenBook(const char16_t* bookPath, std::string_view name = "Book") {
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  EXPECT_EQ(file->OpenOrCreate(TextString(bookPath), name, false, true, true), 0);
  return file;
}

// The payload of record index as the file on disk holds it.
std::vector<uint8_t> PayloadOnDisk(const std::filesystem::path& path, uint16_t index) {
  std::vector<uint8_t> bytes = test::ReadFileBytes(path);
  uint16_t count = ReadBigEndian16(bytes.data() + 76);
  // The record count is the two bytes at 76, and the list of 8-byte entries starts at 78, each
  // beginning with its record's offset. Record 1 thus has its entry at 86.
  size_t entry = 78 + 8 * size_t{index};
  size_t start = ReadBigEndian32(bytes.data() + entry);
  // A record ends where the next one starts, and the last one ends with the file.
  size_t end = index + 1 < count ? ReadBigEndian32(bytes.data() + entry + 8) : bytes.size();
  // A record opens with 8 bytes of its own, the payload's length in the second four, so the
  // payload starts at 8 and may be shorter than the room up to the next record.
  uint32_t length = ReadBigEndian32(bytes.data() + start + 4);
  EXPECT_LE(start + 8 + length, end);
  return {bytes.begin() + static_cast<ptrdiff_t>(start) + 8, bytes.begin() + static_cast<ptrdiff_t>(start + 8 + length)};
}

// Reads the payload as big-endian words. Bytes at the end that do not fill a word are left out: 30
// bytes give 7 words.
std::vector<uint32_t> WordsOf(const std::vector<uint8_t>& payload) {
  std::vector<uint32_t> words;
  for (size_t i = 0; i + 4 <= payload.size(); i += 4) {
    words.push_back(ReadBigEndian32(payload.data() + i));
  }
  return words;
}

// Gives one row per bookmark in the file's order: start, end, position, second position, kind,
// flags. The key filled by the first find carries the place from one step to the next, so the same
// key must go into each FindNextBookmark. Group 1 is walked from position 0; any other number
// means the second group.
std::vector<std::vector<uint32_t>> Walk(AnnotationFile& file, uint32_t group) {
  std::vector<std::vector<uint32_t>> rows;
  BookmarkKey key;
  uint32_t id = group == 1 ? file.FindBookmark(0, kNone, key) : file.FindFirstInSecondGroup(key);
  for (; id != AnnotationFile::kNotFound; id = file.FindNextBookmark(key)) {
    BookmarkFields f;
    EXPECT_EQ(file.GetBookmarkFields(id, f), kDone);
    rows.push_back({f.start, f.end, f.position, f.secondPosition, f.kind, file.GetBookmarkFlags(id)});
  }
  return rows;
}

// The stored name keeps at most 27 characters of the book's name, so that with the four of _PAR it
// has 31. A name of 27 fits whole, and one of 28 loses its last character.
TEST(AnnotationFile, NewFileHoldsTheCreationHeaderAndTheCutName) {
  test::TempDeviceRoot root;
  const struct {
    std::string bookName;
    const char* stored;
  } cases[] = {
      {"A very long database name 12345", "A very long database name 1_PAR"},
      {std::string(27, 'n'), "nnnnnnnnnnnnnnnnnnnnnnnnnnn_PAR"},
      {std::string(28, 'n'), "nnnnnnnnnnnnnnnnnnnnnnnnnnn_PAR"},
      {"Short", "Short_PAR"},
  };
  for (const auto& c : cases) {
    // Without this the second round would open the first round's file and find the name stored
    // there.
    std::filesystem::remove(root / "b.vrp");
    RefPtr<AnnotationFile> file = OpenBook(u"\\b.pdb", c.bookName);
    ASSERT_TRUE(file);
    EXPECT_STREQ(file->GetDatabase()->GetName(), c.stored);
    // The file is released before its bytes are read, so that the check sees what is left on disk.
    file.Reset();
    std::vector<uint32_t> header = WordsOf(PayloadOnDisk(root / "b.vrp", 0));
    // The 23 words make up the 92 bytes of a full header. The eighth word holds its zero in masked
    // form, so the expected value goes through MaskMinutes too.
    EXPECT_EQ(header, (std::vector<uint32_t>{kNone, 0, 0, kNone, kNone, 127, kNone, MaskMinutes(0), kNone, kNone,
                                             kNone, kNone, 0, 0, kNone, kNone, kNone, kNone, kNone, 0, 0, kNone,
                                             kNone}));
  }
}

// Every field that an older header held whole is kept; every other field
// gets its creation value, whether it begins inside the old length or not.
TEST(AnnotationFile, RepairGrowsOlderRecordsFieldByField) {
  test::TempDeviceRoot root;
  // A length of 30 ends inside the word at 28: 28 + 4 is more than 30, so that word takes its
  // creation value although two of its bytes were there. With 88 only the last word is new.
  for (uint32_t length : {28u, 30u, 44u, 60u, 84u, 88u}) {
    test::WriteFileBytes(root / "b.vrp", test::AnnotationFixture({test::TaggedRecord("BPAR", test::MarkedPayload(length))}).Build());
    RefPtr<AnnotationFile> file = OpenBook(u"\\b.pdb");
    file.Reset();
    std::vector<uint8_t> grown = PayloadOnDisk(root / "b.vrp", 0);
    ASSERT_EQ(grown.size(), 92u);
    // Two full-length payloads serve as the reference: creation values for the fields that were
    // added or cleared, marked ones for those that must come through unchanged.
    std::vector<uint8_t> fresh = BuildCreationPayload(AnnotationHeaderLayout(), 92);
    std::vector<uint8_t> marked = test::MarkedPayload(92);
    for (uint32_t offset = 0; offset < 92; offset += 4) {
      // The marked words that name a record name none: they are cleared.
      const bool kept = offset + 4 <= length && LinkedTagAt(AnnotationHeaderLayout(), offset) == 0;
      const std::vector<uint8_t>& expected = kept ? marked : fresh;
      EXPECT_EQ(ReadBigEndian32(grown.data() + offset), ReadBigEndian32(expected.data() + offset))
          << "length " << length << ", offset " << offset;
    }
  }
}

TEST(AnnotationFile, OldHeaderAndShortBookmarkAreGrownAndListed) {
  test::TempDeviceRoot root;
  test::WriteFileBytes(root / "b.vrp", test::StandardSideFile("old-header"));
  RefPtr<AnnotationFile> file = OpenBook(u"\\b.pdb");
  EXPECT_EQ(Walk(*file, 1), (std::vector<std::vector<uint32_t>>{{10, 20, 10, 0, 0, 1}}));
  std::u16string note;
  // Bookmark 2 has no note, since its word at 28, the eighth in the payload below, is kNone.
  // Reading the note then fails instead of giving an empty text.
  EXPECT_NE(file->GetBookmarkDataAt28(2, note), kDone);
  EXPECT_EQ(file->GetIdentityStamp(), 0x11223344u) << "the words inside the old header stay";
  file.Reset();
  // The word at 36 named no record: it is cleared, so that no record made
  // later is read through it.
  EXPECT_EQ(WordsOf(PayloadOnDisk(root / "b.vrp", 1)),
            (std::vector<uint32_t>{10, 20, 10, 0, 0, 1, kNone, kNone, kNone, kNone, kNone, kNone, kNone}));
  EXPECT_EQ(PayloadOnDisk(root / "b.vrp", 0).size(), 92u);
}

TEST(AnnotationFile, BookmarksKeepTheirSortOrder) {
  test::TempDeviceRoot root;
  RefPtr<AnnotationFile> file = OpenBook(u"\\b.pdb");
  (void)file->AddBookmark(500, 520, 500, 0, 32, 2);
  (void)file->AddBookmark(0, 0, 0, 7, 0, 64);
  (void)file->AddBookmark(100, 200, 100, 0, 15, 4);
  (void)file->AddBookmark(900, 900, 900, 3, 0, 65);
  // This one is added last but sorts second: it shares start 100 with the highlight and has the
  // later position, 150 after 100.
  uint32_t mark = file->AddBookmark(100, 100, 150, 0, 0, 1);
  ASSERT_EQ(file->SetBookmarkText(mark, BookmarkSlot::kNote, u"mark"), kDone);
  EXPECT_EQ(Walk(*file, 1), (std::vector<std::vector<uint32_t>>{
                                {100, 200, 100, 0, 15, 4}, {100, 100, 150, 0, 0, 1}, {500, 520, 500, 0, 32, 2}}));
  // Flags 64 and 65 put a bookmark in the second group, which is ordered by second position and
  // not by start: 3 comes before 7 although the starts are 900 and 0.
  EXPECT_EQ(Walk(*file, 2), (std::vector<std::vector<uint32_t>>{{900, 900, 900, 3, 0, 65}, {0, 0, 0, 7, 0, 64}}));
  std::u16string note;
  // The id handed out by AddBookmark still leads to the bookmark's note, whatever place the
  // sorting gave it.
  ASSERT_EQ(file->GetBookmarkDataAt28(mark, note), kDone);
  EXPECT_EQ(note, u"mark");
}

TEST(AnnotationFile, FindBookmarkFindsTheHighlightThatCoversAPosition) {
  test::TempDeviceRoot root;
  RefPtr<AnnotationFile> file = OpenBook(u"\\b.pdb");
  // The highlight covers 100 to 200. It is the only range a search should find from a position
  // past its start.
  uint32_t highlight = file->AddBookmark(100, 200, 100, 0, 0, 4);
  uint32_t later = file->AddBookmark(300, 310, 300, 0, 0, 1);
  (void)file->AddBookmark(50, 60, 50, 0, 0, 1);
  BookmarkKey key;
  EXPECT_EQ(file->FindBookmark(150, 1000, key), highlight) << "inside the range";
  EXPECT_EQ(file->FindNextBookmark(key), later);
  EXPECT_EQ(file->FindBookmark(100, 1000, key), highlight) << "at its start";
  EXPECT_EQ(file->FindBookmark(250, 1000, key), later) << "the next one after a gap";
  // The limit is exclusive. From 250 the highlight has ended, and the next bookmark starts at
  // exactly 300, so a limit of 300 leaves nothing to find.
  EXPECT_EQ(file->FindBookmark(250, 300, key), AnnotationFile::kNotFound) << "it starts at the limit";
  // A search that finds nothing also leaves kNotFound in the key, so no id from the search before
  // stays in it.
  EXPECT_EQ(key.id, AnnotationFile::kNotFound);
  EXPECT_EQ(file->FindBookmark(400, 1000, key), AnnotationFile::kNotFound);
}

TEST(AnnotationFile, DeleteAnnotationRefusesTheUndeletableAndTakesThePartner) {
  test::TempDeviceRoot root;
  RefPtr<AnnotationFile> file = OpenBook(u"\\b.pdb");
  uint32_t fixed = file->AddBookmark(10, 10, 10, 0, 0, kBookmarkUndeletable);
  EXPECT_NE(file->DeleteAnnotation(fixed), kDone);
  // The refusal must leave the bookmark as it was, flags included.
  EXPECT_EQ(file->GetBookmarkFlags(fixed), kBookmarkUndeletable);

  uint32_t first = file->AddBookmark(20, 30, 20, 0, 0, kBookmarkLinkedHalf);
  uint32_t second = file->AddBookmark(40, 50, 40, 0, 0, kBookmarkLinkedHalf);
  // The halves are tied together by this one call, and the note hangs on the second half, so
  // deleting the first must follow the link to reach it.
  ASSERT_EQ(file->SetBookmarkPartner(first, second), kDone);
  ASSERT_EQ(file->SetBookmarkText(second, BookmarkSlot::kNote, u"partner's note"), kDone);
  uint16_t before = file->GetDatabase()->GetRecordCount();
  EXPECT_EQ(file->DeleteAnnotation(first), kDone);
  // The count goes from 5 records, namely the header, three bookmarks and one note, to 2: the
  // header and the undeletable bookmark.
  EXPECT_EQ(file->GetDatabase()->GetRecordCount(), before - 3) << "both halves and the partner's note";
  EXPECT_EQ(Walk(*file, 1), (std::vector<std::vector<uint32_t>>{{10, 10, 10, 0, 0, kBookmarkUndeletable}}));
}

// A file never stamped is the book's: its stamp at the creation value
// takes the identity and the annotations stay.
TEST(AnnotationFile, AnotherIdentityResetsTheAnnotations) {
  test::TempDeviceRoot root;
  RefPtr<AnnotationFile> file = OpenBook(u"\\b.pdb");
  EXPECT_EQ(file->GetIdentityStamp(), kNone);
  (void)file->AddBookmark(5, 6, 5, 0, 0, 1);
  EXPECT_FALSE(file->AttachIdentity(0x11223344));
  EXPECT_EQ(file->GetIdentityStamp(), 0x11223344u);
  (void)file->AddBookmark(0, 0, 0, 0xFFFFFFFF, 0, 64);
  // This bookmark starts at the highest value there is. A walk limited by kNone leaves it out, as
  // the limit is exclusive, so a reset that relied on such a walk would leave it and its note
  // behind.
  uint32_t edge = file->AddBookmark(kNone, kNone, kNone, 0, 0, 1);
  ASSERT_EQ(file->SetBookmarkText(edge, BookmarkSlot::kNote, u"at the end"), kDone);
  ByteStream block;
  ASSERT_TRUE(block.WriteBytes("place", 5));
  ASSERT_EQ(file->SetReadingPosition(ReadingPosition::kFirst, 7, 8, block), kDone);
  ASSERT_EQ(file->SetReadingTime(123456), kDone);
  EXPECT_EQ(file->GetReadingTime(), 123456u);

  // The bytes 11 22 33 44 read in the other order are taken as the same identity, so nothing is
  // reset.
  EXPECT_FALSE(file->AttachIdentity(0x44332211)) << "the same value byte-swapped";
  // The six are the header, three bookmarks, the note and the position block. The reading time
  // adds no record.
  EXPECT_EQ(file->GetDatabase()->GetRecordCount(), 6);
  EXPECT_TRUE(file->AttachIdentity(0x01020304));
  EXPECT_EQ(file->GetIdentityStamp(), 0x01020304u);
  EXPECT_EQ(file->GetDatabase()->GetRecordCount(), 1) << "bookmarks, their notes and the position block go";
  // Both start at 1 so that the zeros checked below must have been written by GetReadingPosition,
  // which succeeds even with no stored position.
  uint32_t a = 1;
  uint32_t b = 1;
  EXPECT_EQ(file->GetReadingPosition(ReadingPosition::kFirst, a, b, block), kDone);
  EXPECT_EQ(a + b + block.Size(), 0u);
  EXPECT_EQ(file->GetReadingTime(), 0u);
}

TEST(AnnotationFile, CategoriesSplitAtZeroAndSkipEmptyNames) {
  test::TempDeviceRoot root;
  RefPtr<AnnotationFile> file = OpenBook(u"\\b.pdb");
  // The zeros are part of the text, so it is passed on with its length of 4; read up to the first
  // zero it would hold only the first name.
  const char16_t text[] = {u'a', 0, 0, u'b'};
  ASSERT_EQ(file->SetCategoryText(std::u16string_view(text, 4)), kDone);
  CategorySet set;
  // The two zeros in a row enclose an empty name, which is not counted: 2 names come out of what
  // would be 3 pieces.
  EXPECT_EQ(file->LoadCategories(set), 2u);
  EXPECT_TRUE(set.Contains(u"a") && set.Contains(u"b"));
  EXPECT_FALSE(set.Insert(u"a")) << "a name is in the set once";
  ASSERT_EQ(file->SaveCategories(set), kDone);
  std::u16string stored;
  ASSERT_EQ(file->GetCategoryText(stored), kDone);
  // Saving joins the names with a single zero, so the two one-letter names take 3 units where the
  // text set above had 4.
  EXPECT_EQ(stored.size(), 3u);
  EXPECT_EQ(file->DeleteCategories(), kDone);
  EXPECT_NE(file->GetCategoryText(stored), kDone);
  // The record that held the names is gone too, and only the header is left.
  EXPECT_EQ(file->GetDatabase()->GetRecordCount(), 1);
}

// Other copies append linked records after the bookmarks; opening puts them
// back before, every record keeping its id.
TEST(AnnotationFile, RepairSortsAppendedRecordsBeforeTheBookmarks) {
  test::TempDeviceRoot root;
  test::WriteFileBytes(root / "b.vrp", test::StandardSideFile("appended"));
  RefPtr<AnnotationFile> file = OpenBook(u"\\b.pdb");
  uint32_t id = 0;
  // GetRecordInfo takes a place in the file, while notes and bookmarks are addressed by id. Moving
  // a record changes the first and must not change the second, because links name ids.
  ASSERT_TRUE(file->GetDatabase()->GetRecordInfo(1, nullptr, &id));
  EXPECT_EQ(id, 3u) << "the note now comes first";
  BookmarkKey key;
  EXPECT_EQ(file->FindBookmark(150, kNone, key), 2u);
  std::u16string note;
  ASSERT_EQ(file->GetBookmarkDataAt28(2, note), kDone);
  EXPECT_EQ(note, u"appended note");
  uint32_t added = file->AddBookmark(10, 20, 10, 0, 0, 1);
  // The new bookmark starts at 10, before the old one, yet stands at place 2: the header is at 0
  // and the note at 1, ahead of all bookmarks.
  ASSERT_TRUE(file->GetDatabase()->GetRecordInfo(2, nullptr, &id));
  EXPECT_EQ(id, added);
}

TEST(AnnotationFile, DamagedFilesAreKeptAsideAndANewOneStarts) {
  for (const char* name : {"no-database", "wrong-type", "other-tag", "long-length"}) {
    test::TempDeviceRoot root;
    std::vector<uint8_t> damaged = test::StandardSideFile(name);
    test::WriteFileBytes(root / "b.vrp", damaged);
    // The first name for a file set aside is already taken, so the damaged file must go to the
    // next one, ending in 2, and the older file must keep its bytes.
    test::WriteFileBytes(root / "b.vrp.damaged", {1, 2, 3});
    RefPtr<AnnotationFile> file = OpenBook(u"\\b.pdb");
    ASSERT_TRUE(file) << name;
    EXPECT_TRUE(file->GetSetAsidePath().EqualsWide(u"\\b.vrp.damaged2")) << name;
    EXPECT_EQ(test::ReadFileBytes(root / "b.vrp.damaged2"), damaged) << name;
    EXPECT_EQ(test::ReadFileBytes(root / "b.vrp.damaged"), (std::vector<uint8_t>{1, 2, 3}));
    // The new file starts with its header alone; nothing is carried over from the damaged one.
    EXPECT_EQ(file->GetDatabase()->GetRecordCount(), 1) << name;
    file.Reset();
    EXPECT_EQ(PayloadOnDisk(root / "b.vrp", 0).size(), 92u) << name;
  }
}

TEST(AnnotationFile, OtherFailuresRenameNothing) {
  test::TempDeviceRoot root;
  // A folder under the side file's name makes the opening fail for a reason other than damaged
  // contents, so it must stay where it is and no path is set aside.
  std::filesystem::create_directory(root / "b.vrp");
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  EXPECT_EQ(file->OpenOrCreate(TextString(u"\\b.pdb"), "Book", false, true, true), 1);
  EXPECT_TRUE(file->GetSetAsidePath().IsEmpty());
  EXPECT_TRUE(std::filesystem::is_directory(root / "b.vrp"));
  // Unlike OpenOrCreate, Open makes no file for a book that has none and reports a failure.
  EXPECT_EQ(file->Open(TextString(u"\\missing.pdb"), true), 1);
}

TEST(AnnotationFile, ReadOnlyFilesGiveDefaultsAndRefuseChanges) {
  test::TempDeviceRoot root;
  (void)OpenBook(u"\\b.pdb")->AddBookmark(1, 2, 1, 0, 0, 1);
  // The bookmark above was added through a temporary that is released at the end of its statement,
  // so the file is complete before this second object opens it.
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  ASSERT_EQ(file->Open(TextString(u"\\b.pdb"), true), 0);
  EXPECT_TRUE(file->IsReadOnly());
  EXPECT_EQ(Walk(*file, 1).size(), 1u);
  // Each kind of change is refused with its own failing result: no id, a status other than done,
  // or false from Flush. Reading goes on working.
  EXPECT_EQ(file->AddBookmark(3, 4, 3, 0, 0, 1), AnnotationFile::kNotFound);
  EXPECT_NE(file->SetWord(AnnotationWord::kRating, 3), kDone);
  EXPECT_NE(file->DeleteBookmark(2), kDone);
  EXPECT_FALSE(file->Flush());
  EXPECT_EQ(file->GetWord(AnnotationWord::kOpenCount), 0u);

  RefPtr<AnnotationFile> reopened;
  reopened.Adopt(new AnnotationFile);
  // OpenOrCreate can give a read-only file as well, and it lists the same single bookmark.
  ASSERT_EQ(reopened->OpenOrCreate(TextString(u"\\b.pdb"), "", true, true, false), 0);
  EXPECT_TRUE(reopened->IsReadOnly());
  EXPECT_EQ(Walk(*reopened, 1).size(), 1u);
}

// A full disk at any write of a flush leaves the old file as it was and
// the change in memory; the next flush writes it.
TEST(AnnotationFile, FailedFlushKeepsTheOldFileAndTheNextOneSucceeds) {
  test::TempDeviceRoot root;
  RefPtr<AnnotationFile> file = OpenBook(u"\\b.pdb");
  std::u16string note(40, u'n');
  for (uint32_t i = 0; i < 1200; ++i) {
    ASSERT_EQ(file->SetBookmarkText(file->AddBookmark(i, i, i, 0, 0, 1), BookmarkSlot::kNote, note), kDone);
  }
  ASSERT_TRUE(file->Flush());
  std::vector<uint8_t> before = test::ReadFileBytes(root / "b.vrp");
  // The file must be larger than 128 KB so that a flush takes several writes and the loop below
  // can fail at different ones.
  ASSERT_GT(before.size(), 2u * 64 * 1024) << "a flush of several writes";
  (void)file->AddBookmark(5000, 5000, 5000, 0, 0, 1);
  uint32_t failing = 1;
  // Each round fails one write later than the round before. Once the number is beyond the writes
  // that a flush makes, none fails, the flush succeeds and the loop ends.
  for (;; ++failing) {
    platform::FailNthFileWrite(failing);
    bool flushed = file->Flush();
    // The failure is switched off before anything else is done, so that it cannot strike outside
    // the flush under test.
    platform::FailNthFileWrite(0);
    if (flushed) {
      break;
    }
    EXPECT_EQ(test::ReadFileBytes(root / "b.vrp"), before) << "write " << failing;
    // The 1200 bookmarks and the one added after the good flush are still in memory.
    EXPECT_EQ(Walk(*file, 1).size(), 1201u);
  }
  // Ending above 3 proves that the writes 1, 2 and 3 each failed a flush, so the old file was put
  // to the test at more than its first write.
  EXPECT_GT(failing, 3u);
  file.Reset();
  EXPECT_EQ(Walk(*OpenBook(u"\\b.pdb"), 1).size(), 1201u);
}

// Written back when released, any number of flushes leave the disk as it
// was until the last holder lets go; set back to at once, what waits is
// written then and there.
TEST(AnnotationFile, WriteBackWhenReleasedWaitsForTheLastHolder) {
  test::TempDeviceRoot root;
  RefPtr<AnnotationFile> file = OpenBook(u"\\b.pdb");
  // The new file is written out first, so that the bytes compared later are those of a complete
  // file without bookmarks.
  ASSERT_TRUE(file->Flush());
  const std::vector<uint8_t> before = test::ReadFileBytes(root / "b.vrp");
  // Counts what a separate reader finds on disk, not what the open object holds in memory. A
  // failed opening gives 999, which no check here expects, so it cannot pass for a count.
  auto bookmarksOnDisk = [] {
    RefPtr<AnnotationFile> reader;
    reader.Adopt(new AnnotationFile);
    return reader->Open(TextString(u"\\b.pdb"), true) == 0 ? Walk(*reader, 1).size() : size_t{999};
  };

  file->SetWriteBack(SideFileWriteBack::kWhenReleased);
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_NE(file->AddBookmark(i, i, i, 0, 0, 1), AnnotationFile::kNotFound);
    ASSERT_TRUE(file->Flush());
  }
  // A second holder of the same object: releasing the first must write nothing, and releasing this
  // one must write all three bookmarks.
  RefPtr<AnnotationFile> other(file.Get());
  file.Reset();
  EXPECT_EQ(test::ReadFileBytes(root / "b.vrp"), before);
  other.Reset();
  EXPECT_EQ(bookmarksOnDisk(), 3u);

  file = OpenBook(u"\\b.pdb");
  file->SetWriteBack(SideFileWriteBack::kWhenReleased);
  ASSERT_NE(file->AddBookmark(9, 9, 9, 0, 0, 1), AnnotationFile::kNotFound);
  ASSERT_TRUE(file->Flush());
  // Flush reported success, yet the disk still has the earlier 3; the fourth waits in memory until
  // the mode changes.
  EXPECT_EQ(bookmarksOnDisk(), 3u);
  file->SetWriteBack(SideFileWriteBack::kAtOnce);
  EXPECT_EQ(bookmarksOnDisk(), 4u);
}

std::string Listed(AnnotationFile& file) {
  std::ostringstream listed;
  ListAnnotations(file, listed);
  return listed.str();
}

// Side files damaged in their notes: a read-only opening and one for
// writing read the same bookmarks, and find the damage where there is some
// (a link that names nothing is none: nothing is read through it). A note
// added then is its bookmark's alone, and the file saved reads whole.
TEST(AnnotationFile, DamagedNotesAreReadAlikeAndMendedForGood) {
  const struct {
    const char* name;
    bool damaged;
  } cases[] = {{"whole", false},           {"lost-note", true},        {"shared-note", true},
               {"dangling-note", false},   {"long-note-length", true}, {"changed-tag", true},
               {"decreasing-offset", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDeviceRoot root;
    test::WriteFileBytes(root / "b.vrp", test::DamagedNotes(c.name));
    RefPtr<AnnotationFile> readOnly;
    readOnly.Adopt(new AnnotationFile);
    // The read-only opening comes first, since the opening for writing may mend the file and leave
    // no damage to find.
    ASSERT_EQ(readOnly->Open(TextString(u"\\b.pdb"), true), 0);
    EXPECT_EQ(readOnly->WasReadWhole(), !c.damaged);
    RefPtr<AnnotationFile> file = OpenBook(u"\\b.pdb");
    ASSERT_TRUE(file);
    EXPECT_EQ(Listed(*file), Listed(*readOnly));
    EXPECT_EQ(file->FoundNewDamage(), c.damaged);
    const uint32_t added = file->AddBookmark(300, 301, 300, 0, 0, 2);
    ASSERT_EQ(file->SetBookmarkText(added, BookmarkSlot::kNote, u"added"), kDone);
    // The first and last place of the text are the same, so the note is listed once. A link shared
    // with another bookmark would show it twice.
    EXPECT_EQ(Listed(*file).find("added"), Listed(*file).rfind("added"));
    file.Reset();
    // The earlier reader is opened again on the saved file, which must now read as whole whatever
    // damage it had.
    ASSERT_EQ(readOnly->Open(TextString(u"\\b.pdb"), true), 0);
    EXPECT_TRUE(readOnly->WasReadWhole());
    // After the leading 1 the line holds the six values given to AddBookmark, in their order, and
    // then the note.
    EXPECT_NE(Listed(*readOnly).find("1 300 301 300 0 0 2 added\n"), std::string::npos) << Listed(*readOnly);
  }
}

// A damaged file may hold one record id twice, and a walk that reads each
// bookmark by its id reads the first holder again, out of order. An open
// for writing gives the later holders ids of their own; a read-only open
// does the same in memory and leaves the file as it is. The second case is
// a fuzz input.
TEST(AnnotationFile, RecordsSharingAnIdAreRenumberedForWritingAndReadingAlike) {
  std::vector<uint8_t> header92 = test::BigEndianWords({kNone, 0, 0, kNone, kNone, 127, kNone, 0});
  // Eight words are given and the other 60 bytes are filled with 0xFF, so the remaining words of
  // the header all read as kNone.
  header92.resize(92, 0xFF);
  auto bookmark = [](uint32_t start, uint32_t flags) {
    return test::TaggedRecord("BKMK", test::BigEndianWords({start, start, start, start, 0, flags, kNone, kNone, kNone,
                                                            kNone, kNone, kNone, kNone}));
  };
  test::PalmDatabaseFixture repeated = test::AnnotationFixture(
      {test::TaggedRecord("BPAR", header92), bookmark(100, 0), bookmark(200, 0), bookmark(300, 0), bookmark(5, 64),
       bookmark(9, 64)});
  // The bookmark at 300 and the last one of the second group have their ids overwritten here,
  // before Build writes the records.
  repeated.records[3].uniqueId = 2;
  repeated.records[5].uniqueId = 4;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"a bookmark of each group repeats an id", repeated.Build()},
      {"a fuzz input", test::ReadFileBytes(std::filesystem::path(NUBRIO_SOURCE_DIR) /
                                           "fuzz/corpus/annotation_file/repeated-record-id.vrp")},
  };
  auto inOrder = [](AnnotationFile& file) {
    for (uint32_t group : {1u, 2u}) {
      uint32_t previous = 0;
      for (const std::vector<uint32_t>& row : Walk(file, group)) {
        // The order is checked by the field that sorts the group: start in the first, second
        // position in the second. Equal neighbours are allowed.
        const uint32_t key = group == 1 ? row[0] : row[3];
        EXPECT_GE(key, previous) << "group " << group;
        previous = key;
      }
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDeviceRoot root;
    test::WriteFileBytes(root / "in.vrp", c.bytes);
    RefPtr<AnnotationFile> file;
    file.Adopt(new AnnotationFile);
    ASSERT_EQ(file->Open(TextString(u"\\in.pdb"), true), 0);
    EXPECT_FALSE(file->WasReadWhole());
    inOrder(*file);
    // The rows are copied now, because the same object is opened again for writing below and must
    // then give the same ones.
    const std::vector<std::vector<uint32_t>> readOnly[] = {Walk(*file, 1), Walk(*file, 2)};
    EXPECT_EQ(test::ReadFileBytes(root / "in.vrp"), c.bytes);
    ASSERT_EQ(file->OpenOrCreate(TextString(u"\\in.pdb"), {}, false, true, true), 0);
    EXPECT_EQ(Walk(*file, 1), readOnly[0]);
    EXPECT_EQ(Walk(*file, 2), readOnly[1]);
    // Repeated ids are mended in place: the file is not treated as one to set aside, which would
    // lose its bookmarks to a new, empty file.
    EXPECT_TRUE(file->GetSetAsidePath().IsEmpty());
    inOrder(*file);
    ASSERT_TRUE(file->Flush());
    // Opened once more from disk, the saved file must keep the order without relying on what the
    // writing object held in memory.
    ASSERT_EQ(file->Open(TextString(u"\\in.pdb"), true), 0);
    inOrder(*file);
  }
}

// The fuzz seeds are the standard side files as the generator writes them;
// NUBRIO_REWRITE_SEEDS=1 writes them again after the generator changed.
TEST(AnnotationFile, SeedCorporaAreWhatTheFixtureGeneratorWrites) {
  std::filesystem::path corpora = std::filesystem::path(NUBRIO_SOURCE_DIR) / "fuzz/corpus";
  // Only the variable's presence counts, so any value turns rewriting on, even 0.
  bool rewrite = std::getenv("NUBRIO_REWRITE_SEEDS") != nullptr;
  for (const test::NamedSideFile& named : test::StandardSideFiles()) {
    bool config = named.name.starts_with("config");
    for (const char* target : {"annotation_file", "config_file", "annotation_list"}) {
      // Files named config... are seeds for config_file alone. The others go to both annotation
      // targets, and just two of them, no-database and old-header, to config_file as well.
      if (!config && std::string_view(target) == "config_file" && named.name != "no-database" &&
          named.name != "old-header") {
        continue;
      }
      if (config && std::string_view(target) != "config_file") {
        continue;
      }
      std::filesystem::path seed = corpora / target / (named.name + ".vrp");
      if (rewrite) {
        test::WriteFileBytes(seed, named.bytes);
      }
      // The comparison also runs after a rewrite, so the seeds just written are read back and
      // checked.
      EXPECT_EQ(test::ReadFileBytes(seed), named.bytes) << seed;
    }
  }
}

}  // namespace
}  // namespace nubrio
