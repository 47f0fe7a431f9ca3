/*
 * Drives AnnotationList over a side file written into a temporary device root. The fixture turns a
 * vector of records into an open AnnotationFile, puts a SideFileAnnotationSource with a page
 * lookup over it, hands that source to the list and loads it. The tests then filter, sort, rename,
 * delete and reload, and compare the shown rows, the selection and the status text. A separate
 * table test checks how record flags become the list's own kind bits, which the filter masks are
 * made of.
 */
#include "library/annotations/AnnotationList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "library/annotations/AnnotationKind.h"
#include "library/annotations/SideFileAnnotationSource.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;

struct Record {
  uint32_t position;
  uint32_t flags;
  std::u16string text;    // slot 28, "" for none
  std::u16string text24;  // slot 24, "" for none
};

// Each record spans one position, from position to position + 1. An empty text is skipped, so no
// call touches that slot. The file is returned still open, and the list works on the same object
// that wrote the records.
RefPtr<AnnotationFile> WriteSideFile(const std::vector<Record>& records) {
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  EXPECT_EQ(file->OpenOrCreate(TextString(u"\\book.txt"), "Book", false, true, true), 0);
  for (const Record& record : records) {
    uint32_t id = file->AddBookmark(record.position, record.position + 1, record.position, 0, 0, record.flags);
    EXPECT_NE(id, kNone);
    if (!record.text.empty()) {
      EXPECT_EQ(file->SetBookmarkText(id, BookmarkSlot::kNote, record.text), StoreStatus::kDone);
    }
    if (!record.text24.empty()) {
      EXPECT_EQ(file->SetBookmarkText(id, BookmarkSlot::kText24, record.text24), StoreStatus::kDone);
    }
  }
  return file;
}

// Each kind once, then records that never make a row.
std::vector<Record> SixKinds() {
  return {
      {100, 1, u"a\r\nb", u""},         // bookmark, its line break shown as blanks
      {200, 2, u"", u"second"},         // note with the second text only
      {300, 4, u"lit", u""},            // highlight
      {400, 32, u"link", u""},          // link
      {500, 16, u"changed", u""},       // modification
      {600, 8, u"sketch", u""},         // drawing
      {700, 2, u"", u""},               // no text at all
      {800, 65, u"second group", u""},  // no single kind
      {900, 0x4000, u"kept", u""},      // no kind either
  };
}

// A source whose deletions the view refuses.
class RefusingSource final : public AnnotationSource {
 public:
  explicit RefusingSource(AnnotationFile* file) : m_inner(file) {}
  AnnotationFile* GetAnnotationFile() override { return m_inner.GetAnnotationFile(); }
  bool GetPageOfPosition(uint32_t, uint32_t&) override { return false; }
  // Refuses without touching the file, so the record stays and the list has to keep its row.
  bool DeleteAnnotation(uint32_t) override { return false; }
  bool SetAnnotationText(uint32_t key, std::u16string_view text) override {
    return m_inner.SetAnnotationText(key, text);
  }
  void GoToAnnotation(uint32_t) override {}

 private:
  SideFileAnnotationSource m_inner;
};

class AnnotationListTest : public ::testing::Test {
 protected:
  // Load must come last: it builds the rows from the source, and a row gets its page number at
  // loading, so the page lookup has to be in place by then.
  void Open(const std::vector<Record>& records) {
    m_file = WriteSideFile(records);
    m_source = std::make_unique<SideFileAnnotationSource>(m_file.Get());
    m_source->SetPageOfPosition([](uint32_t position, uint32_t& page) {
      // Position 100 becomes 100 / 100 + 1 = 2, hence the "(2)" after the text of a record made
      // there.
      page = position / 100 + 1;
      return true;
    });
    list.SetSource(m_source.get());
    list.Load();
  }

  [[nodiscard]] std::vector<std::u16string> Shown() const {
    std::vector<std::u16string> texts;
    for (const AnnotationRow* row : list.GetShownRows()) {
      // Appends the icon index as one digit, which works for 0 to 9: the row "lit (4)" with icon 2
      // reads "lit (4) #2".
      texts.push_back(row->GetShownText() + u" #" + static_cast<char16_t>(u'0' + row->GetIconIndex()));
    }
    return texts;
  }

  [[nodiscard]] std::u16string Selected() const {
    const AnnotationRow* row = list.GetSelectedRow();
    // A dash stands for no selection, so a comparison fails readably instead of going through a
    // null row.
    return row != nullptr ? row->GetShownText() : u"-";
  }

  // Members are destroyed in reverse order: the list goes before the source it points to, the
  // source before the file, and the temporary root last.
  test::TempDeviceRoot m_root;
  RefPtr<AnnotationFile> m_file;
  std::unique_ptr<SideFileAnnotationSource> m_source;
  AnnotationList list;
};

TEST(AnnotationKindTest, TableMapsRecordFlagsToListBitsIconsWordsAndFilters) {
  struct Case {
    uint32_t flags, kind;
    int32_t icon;
    uint16_t word, filter;
  };
  // Record flags and list bits agree for 1, 2, 4 and 16, but 8 and 32 trade places: flag 32
  // becomes kind 8 and flag 8 becomes kind 32. Flags 65 are 64 + 1, not a single known flag, so
  // they give kind 0 with the fallback word 5353.
  const Case cases[] = {{1, 1, 0, 5193, 40106},  {2, 2, 1, 5199, 40107},   {4, 4, 2, 5196, 40108},
                        {32, 8, 3, 5197, 40158}, {16, 16, 4, 5198, 40159}, {8, 32, 5, 5194, 40160},
                        {65, 0, 0, 5353, 0},     {0x4000, 0, 0, 5353, 0},  {0, 0, 0, 5353, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(AnnotationKinds::KindOfFlags(c.flags), c.kind);
    EXPECT_EQ(AnnotationKinds::IconOf(c.kind), c.icon);
    EXPECT_EQ(AnnotationKinds::WordOf(c.kind), c.word);
    uint32_t mask = 0;
    // Filter 0 in the table means the kind has no filter command, and the lookup must then return
    // false.
    EXPECT_EQ(AnnotationKinds::MaskOfFilter(c.filter, mask), c.filter != 0);
    if (c.filter != 0) {
      EXPECT_EQ(mask, c.kind);
    }
  }
  uint32_t all = 0;
  EXPECT_TRUE(AnnotationKinds::MaskOfFilter(40001, all));
  // 63 is 1 + 2 + 4 + 8 + 16 + 32, all six kind bits together.
  EXPECT_EQ(all, 63u);
  // Two bits at once are no single kind, so 3 gets the fallback word too.
  EXPECT_EQ(AnnotationKinds::WordOf(3), 5353);
}

TEST_F(AnnotationListTest, RowsFollowTheFileWithPagesAndSkipTextlessAndUnknownRecords) {
  // Of the nine records the textless one at 700 makes no row, which leaves eight. The note at 200
  // has only its slot 24 text, and that is shown in place of the empty slot 28. The carriage
  // return and the line feed each turn into a blank, so "a" and "b" stand two blanks apart.
  Open(SixKinds());
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"a  b (2) #0", u"second (3) #1", u"lit (4) #2", u"link (5) #3",
                                                  u"changed (6) #4", u"sketch (7) #5"}));
  EXPECT_EQ(list.GetRowCount(), 8u);  // the two kindless records load but never show
  EXPECT_EQ(list.GetStatusText(), u"6 Annotations");
  EXPECT_EQ(list.GetLeftSoftKeyText(), 5120u);
  EXPECT_EQ(Selected(), u"a  b (2)");

  // Sorting moves the selected row from first to last, but the selection stays with the annotation
  // and not with the index.
  list.SetAscending(false);
  EXPECT_EQ(Shown().front(), u"sketch (7) #5");
  EXPECT_EQ(Selected(), u"a  b (2)");
}

TEST_F(AnnotationListTest, FiltersShowTheirKindAndWord) {
  Open(SixKinds());
  struct Case {
    uint32_t mask;
    const char16_t* status;
    const char16_t* first;
  };
  const Case cases[] = {{1, u"1 Bookmarks", u"a  b (2) #0"}, {2, u"1 Notes", u"second (3) #1"},
                        {4, u"1 Highlights", u"lit (4) #2"}, {8, u"1 Links", u"link (5) #3"},
                        {16, u"1 Modify", u"changed (6) #4"}, {32, u"1 Drawings", u"sketch (7) #5"}};
  for (const Case& c : cases) {
    // The masks are list bits, not record flags, so 8 picks the link and 32 the drawing. From the
    // second case on, the row selected before is hidden by the new filter, and the selection falls
    // to row 0.
    list.Refresh(c.mask);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(list.GetStatusText(), c.status);
    EXPECT_EQ(Shown()[0], c.first);
    EXPECT_EQ(list.GetSelectedIndex(), 0);
  }
}

TEST_F(AnnotationListTest, EmptyBookAndEmptyFilterShowNoRowAndCloseKey) {
  Open({});
  EXPECT_EQ(list.GetStatusText(), u"0 Annotations");
  EXPECT_EQ(list.GetLeftSoftKeyText(), 5191u);
  EXPECT_EQ(list.GetSelectedRow(), nullptr);
  Open({{100, 1, u"mark", u""}});
  // The only record is a bookmark, so the note filter leaves a loaded row that is not shown. It
  // must not count as selected, or DeleteSelected would remove something the user cannot see.
  list.Refresh(2);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(list.GetSelectedRow(), nullptr);
  EXPECT_EQ(list.DeleteSelected(), AnnotationList::DeleteResult::kNothingSelected);
}

TEST_F(AnnotationListTest, RenameStoresTextAndEmptyLeavesItUnchanged) {
  Open({{100, 1, u"mark", u""}});
  EXPECT_FALSE(list.RenameSelected(u""));
  EXPECT_EQ(Selected(), u"mark (2)");
  EXPECT_TRUE(list.RenameSelected(u"renamed"));
  // Renaming replaces the whole shown text, page number included; the "(2)" returns only with the
  // next Load, which also proves that the new text reached the file.
  EXPECT_EQ(Selected(), u"renamed");
  list.Load();
  EXPECT_EQ(Selected(), u"renamed (2)");
}

TEST_F(AnnotationListTest, DeletingKeepsTheIndexOrFallsToTheNewLastRow) {
  Open({{100, 1, u"one", u""}, {200, 1, u"two", u""}, {300, 1, u"three", u""}});
  list.Select(1);
  EXPECT_EQ(list.DeleteSelected(), AnnotationList::DeleteResult::kDeleted);
  // Row 1 of three went, so "three" slid into index 1 and is selected. Deleting it leaves index 1
  // past the end, and the selection drops to 0.
  EXPECT_EQ(Selected(), u"three (4)");
  EXPECT_EQ(list.DeleteSelected(), AnnotationList::DeleteResult::kDeleted);
  EXPECT_EQ(Selected(), u"one (2)");  // the last row went: the new last
  // Reading the file again shows that the records themselves are gone, not just their rows.
  list.Load();
  EXPECT_EQ(Shown(), std::vector<std::u16string>{u"one (2) #0"});
}

TEST_F(AnnotationListTest, ARefusedDeletionKeepsTheRow) {
  Open({{100, 1, u"one", u""}, {200, 1, u"two", u""}});
  RefusingSource refusing(m_file.Get());
  // The source is swapped without a Load, so the rows keep the page numbers from the first source
  // although this one finds no pages.
  list.SetSource(&refusing);
  list.Select(1);
  EXPECT_EQ(list.DeleteSelected(), AnnotationList::DeleteResult::kRefused);
  EXPECT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Selected(), u"two (3)");
}

TEST_F(AnnotationListTest, ReloadKeepsTheSelectedAnnotationWhereverItMoved) {
  Open({{100, 1, u"one", u""}, {200, 2, u"note", u""}});
  list.Refresh(2);
  EXPECT_EQ(Selected(), u"note (3)");
  list.Refresh(63);
  // The note was at index 0 while only notes were shown; with the bookmark back above it, the same
  // note is at index 1.
  EXPECT_EQ(list.GetSelectedIndex(), 1);
  list.Load();
  EXPECT_EQ(list.GetSelectedIndex(), 1);
}

}  // namespace
}  // namespace nubrio
