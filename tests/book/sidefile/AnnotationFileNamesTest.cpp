#include "book/sidefile/AnnotationFileNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "book/sidefile/AnnotationFile.h"
#include "core/files/FileQueries.h"
#include "core/text/DocumentKey.h"
#include "tests/core/text/TextTestUtil.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kNone = 0xFFFFFFFF;
// The unique id the book generator gives its books.
constexpr uint32_t kFixtureBookId = 0x12345678;

TEST(AnnotationFileNames, TheBooksExtensionIsReplacedWhateverItsLength) {
  const struct {
    const char16_t* book;
    const char16_t* side;
  } cases[] = {
      {u"\\books\\long.txt", u"\\books\\long.vrp"},
      {u"\\books\\long.html", u"\\books\\long.vrp"},
      {u"\\books\\long.xelo", u"\\books\\long.vrp"},
      {u"\\books\\a.b.pdb", u"\\books\\a.b.vrp"},
      {u"\\books.d\\long", u"\\books.d\\long.vrp"},
      {u"long", u"long.vrp"},
  };
  for (const auto& c : cases) {
    TextString path;
    AnnotationFile::BuildPath(TextString(c.book), path);
    EXPECT_EQ(WidePath(path), c.side) << test::Narrow(c.book);
  }
}

// Two books of one base name in one folder, opened through the manager as
// the reader opens them, each stamped with its key as the page layout does.
class SameBaseName : public ::testing::Test {
 protected:
  SameBaseName() {
    fs::create_directories(root / "books");
    test::WriteFileText(root / "books" / "long.txt", std::string(3000, 't'));
    const std::string html = test::SampleBookHtml(6000);
    test::BuildBook({reinterpret_cast<const uint8_t*>(html.data()), html.size()}, {})
        .database.WriteTo(root / "books" / "long.pdb");
  }

  static std::u16string BookPath(char book) { return book == 't' ? u"\\books\\long.txt" : u"\\books\\long.pdb"; }

  struct Opened {
    RefPtr<Document> document;
    RefPtr<AnnotationFile> file;
  };

  Opened Open(char book) {
    ParsedUrl url;
    EXPECT_TRUE(url.Parse(StringSlice(BookPath(book)), false));
    Opened opened;
    opened.document = manager.GetDocument(url);
    EXPECT_TRUE(opened.document);
    if (!opened.document) {
      return opened;
    }
    opened.file = manager.GetAnnotationFile(opened.document);
    EXPECT_TRUE(opened.file);
    if (opened.file) {
      const uint32_t key = book == 't' ? ComputeDocumentKey(kNoDocumentKey, opened.document->GetReader())
                                       : kFixtureBookId;
      (void)opened.file->AttachIdentity(key);
    }
    return opened;
  }

  // The starts of the book's bookmarks, in order.
  std::vector<uint32_t> Marks(char book) {
    Opened opened = Open(book);
    std::vector<uint32_t> starts;
    BookmarkKey key;
    for (uint32_t id = opened.file ? opened.file->FindBookmark(0, kNone, key) : AnnotationFile::kNotFound;
         id != AnnotationFile::kNotFound; id = opened.file->FindNextBookmark(key)) {
      BookmarkFields fields;
      EXPECT_EQ(opened.file->GetBookmarkFields(id, fields), StoreStatus::kDone);
      starts.push_back(fields.start);
    }
    return starts;
  }

  test::TempDeviceRoot root;
  DocumentManager manager;
};

// Whatever the order the two books are opened in (one at a time or both at
// once, while the first one's new file has not reached the disk), each
// keeps the bookmarks made in it: the first keeps the book's name, the
// other a file under its whole name.
TEST_F(SameBaseName, EachBookKeepsItsOwnAnnotationsInAnyOrderOfOpening) {
  const struct {
    const char* order;
    bool together;  // the first book's file stays open while the next opens
  } cases[] = {
      {"tp", false}, {"pt", false}, {"tptp", false}, {"ptpt", false}, {"ttpp", false}, {"tp", true}, {"pt", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.order) + (c.together ? " together" : ""));
    for (const char* name : {"long.vrp", "long.txt.vrp", "long.pdb.vrp"}) {
      fs::remove(root / "books" / name);
    }
    std::map<char, std::vector<uint32_t>> made;
    Opened held;
    uint32_t mark = 0;
    for (const char* step = c.order; *step != '\0'; ++step) {
      Opened opened = Open(*step);
      ASSERT_TRUE(opened.file);
      ++mark;
      ASSERT_NE(opened.file->AddBookmark(mark, mark + 1, mark, 0, 0, 1), AnnotationFile::kNotFound);
      ASSERT_TRUE(opened.file->Flush());
      made[*step].push_back(mark);
      if (c.together && step == c.order) {
        held = std::move(opened);
      }
    }
    held = Opened();
    EXPECT_EQ(Marks('t'), made['t']);
    EXPECT_EQ(Marks('p'), made['p']);
    const char other = c.order[0] == 't' ? 'p' : 't';
    EXPECT_TRUE(fs::exists(root / "books" / "long.vrp"));
    EXPECT_TRUE(fs::exists(root / "books" / (std::string("long.") + (other == 't' ? "txt" : "pdb") + ".vrp")));
  }
}

// A book whose text changed is still the only one that could own its file:
// the file stays its own, and attaching the new identity resets it as
// before.
TEST_F(SameBaseName, ALoneBookWhoseTextChangedKeepsItsFile) {
  fs::remove(root / "books" / "long.pdb");
  {
    Opened opened = Open('t');
    ASSERT_TRUE(opened.file);
    ASSERT_TRUE(opened.file->SetIdentityStamp(0x0BADF00D) == StoreStatus::kDone);
    ASSERT_NE(opened.file->AddBookmark(7, 8, 7, 0, 0, 1), AnnotationFile::kNotFound);
    ASSERT_TRUE(opened.file->Flush());
  }
  Opened again = Open('t');
  ASSERT_TRUE(again.file);
  EXPECT_EQ(WidePath(again.file->GetFilePath()), u"\\books\\long.vrp");
  EXPECT_FALSE(fs::exists(root / "books" / "long.txt.vrp"));
}

// Earlier versions named the file of "long.html" "long.vrp " (the name
// padded with a blank): it is found, renamed once, and keeps its marks.
TEST_F(SameBaseName, AnOldPaddedNameIsFoundAndRenamedOnce) {
  test::WriteFileText(root / "books" / "long.html", "<html><body>" + std::string(2000, 'h') + "</body></html>");
  ParsedUrl url;
  ASSERT_TRUE(url.Parse(StringSlice(std::u16string_view(u"\\books\\long.html")), false));
  RefPtr<Document> document = manager.GetDocument(url);
  ASSERT_TRUE(document);
  const uint32_t key = ComputeDocumentKey(kNoDocumentKey, document->GetReader());
  {
    RefPtr<AnnotationFile> old;
    old.Adopt(new AnnotationFile);
    ASSERT_EQ(old->OpenOrCreate(TextString(u"\\books\\long.vrp "), "long", false, false, true), 0);
    ASSERT_EQ(old->SetIdentityStamp(key), StoreStatus::kDone);
    ASSERT_NE(old->AddBookmark(42, 43, 42, 0, 0, 1), AnnotationFile::kNotFound);
  }
  ASSERT_TRUE(fs::exists(root / "books" / "long.vrp "));
  RefPtr<AnnotationFile> file = manager.GetAnnotationFile(document);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->AttachIdentity(key));
  BookmarkKey walk;
  const uint32_t id = file->FindBookmark(0, kNone, walk);
  BookmarkFields fields;
  ASSERT_EQ(file->GetBookmarkFields(id, fields), StoreStatus::kDone);
  EXPECT_EQ(fields.start, 42u);
  EXPECT_EQ(WidePath(file->GetFilePath()), u"\\books\\long.vrp");
  EXPECT_FALSE(fs::exists(root / "books" / "long.vrp "));
  EXPECT_TRUE(fs::exists(root / "books" / "long.vrp"));
}

}  // namespace
}  // namespace nubrio
