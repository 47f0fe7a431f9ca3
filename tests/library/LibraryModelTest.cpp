/*
 * Runs LibraryModel over real files in a temporary main memory and two temporary storage cards,
 * and checks the items it finds, the side files and the moves on disk. The usual path is to write
 * files, call Update, then look items up by device path. Where a change must reach storage, a
 * second model is built and updated, since it shares no memory with the first. The storage cards
 * are state of the whole process, so the fixture saves the old list and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "book/sidefile/GlobalConfigFile.h"
#include "core/containers/RefCounted.h"
#include "library/LibraryModel.h"
#include "library/LibraryText.h"
#include "platform/backend/Utf8.h"
#include "platform/fs/DevicePath.h"
#include "platform/fs/FolderReads.h"
#include "tests/fixtures/gen/LibraryFixtures.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

class LibraryModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousCards = platform::GetStorageCards();
    for (const char* name : {"c1", "c2"}) {
      // Cards get their device names from their order in the list, not from these folder names: c1
      // is "\Storage Card" and c2 is "\Storage Card2".
      m_cards.push_back(m_cardFolder.Path() / name);
      std::filesystem::create_directories(m_cards.back() / "eBooks");
    }
    platform::SetStorageCards(m_cards);
    std::filesystem::create_directories(m_root / "eBooks");
  }
  // Without this, later tests in the same process would keep cards whose folders are already
  // deleted.
  void TearDown() override { platform::SetStorageCards(m_previousCards); }

  static void WriteText(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "text";
  }

  test::TempDeviceRoot m_root;
  // Outside the root: a card is no folder of main memory.
  test::TempDir m_cardFolder;
  std::vector<std::filesystem::path> m_cards;
  std::vector<std::filesystem::path> m_previousCards;
};

TEST_F(LibraryModelTest, PlacesAndTheirItems) {
  WriteText(m_root / "eBooks" / "m.txt");
  WriteText(m_cards[0] / "eBooks" / "deep" / "c.txt");
  // This file must not become an item: four files are written and three are counted below.
  WriteText(m_cards[1] / "Palm" / "Launcher" / "sub" / "hidden.txt");
  WriteText(m_cards[1] / "eBooks" / "d.htm");
  LibraryModel model(nullptr, {});
  model.Update();
  ASSERT_EQ(model.GetPlaces().size(), 3u);
  EXPECT_EQ(model.GetPlaces()[0].path, u"\\");
  EXPECT_EQ(model.GetPlaces()[1].displayName, u"Storage Card");
  EXPECT_EQ(model.GetPlaces()[2].displayName, u"Storage Card2");
  ASSERT_EQ(model.GetItemCount(), 3u);
  // Look-up ignores letter case. The folder index is the position in GetPlaces(), where main
  // memory comes first and the cards follow.
  EXPECT_EQ(model.FindItem(u"\\EBOOKS\\M.TXT")->folderIndex, 0u);
  EXPECT_EQ(model.FindItem(u"\\Storage Card\\eBooks\\deep\\c.txt")->folderIndex, 1u);
  EXPECT_EQ(model.FindItem(u"\\Storage Card2\\eBooks\\d.htm")->typeCode, kHtmlItemType);

  // Removing the first place moves the items of the others down.
  model.RemoveFolder(u"\\");
  // The item stays in the model after its place is removed, with kNoFolder for an index.
  EXPECT_EQ(model.FindItem(u"\\eBooks\\m.txt")->folderIndex, kNoFolder);
  EXPECT_EQ(model.FindItem(u"\\Storage Card\\eBooks\\deep\\c.txt")->folderIndex, 0u);
  EXPECT_EQ(model.FindItem(u"\\Storage Card2\\eBooks\\d.htm")->folderIndex, 1u);
}

// A side file whose identity stamp is that of another text shows no
// last-read time; the matching one (either byte order) does.
TEST_F(LibraryModelTest, LastReadNeedsTheBookIdentity) {
  test::BuildLanguageBook("Dict", "dict", 9, 12).WriteTo(m_root / "eBooks" / "dict.prc");
  // This first model only serves to learn the identity the library computes for the book, which
  // the stamps below are made from.
  LibraryModel probe(nullptr, {});
  probe.Update();
  LibraryItem* item = probe.FindItem(u"\\eBooks\\dict.prc");
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->identity, kNoIdentity);
  uint32_t identity = item->identity;
  struct Case {
    uint32_t stamp;
    uint32_t lastRead;
  };
  // Reverses the four bytes: 0x12345678 becomes 0x78563412.
  uint32_t swapped = (identity >> 24) | ((identity >> 8) & 0xFF00) | ((identity << 8) & 0xFF0000) | (identity << 24);
  // The reading time is set to 10 and shows as 600. Flipping one bit of the identity makes the
  // stamp foreign, and the time then shows as 0.
  for (Case c : {Case{identity, 600}, Case{swapped, 600}, Case{identity ^ 1, 0}}) {
    {
      // The inner block releases the side file before the model below reads it from disk.
      RefPtr<AnnotationFile> file;
      file.Adopt(new AnnotationFile);
      ASSERT_EQ(file->OpenOrCreate(ToTextString(u"\\eBooks\\dict.prc"), "dict", false, true, false), 0);
      ASSERT_EQ(file->SetWord(AnnotationWord::kIdentityStamp, c.stamp), StoreStatus::kDone);
      ASSERT_EQ(file->SetReadingTime(10), StoreStatus::kDone);
      ASSERT_EQ(file->SetWord(AnnotationWord::kRating, 4), StoreStatus::kDone);
      ASSERT_TRUE(file->Flush());
    }
    LibraryModel model(nullptr, {});
    model.Update();
    const LibraryItem* read = model.FindItem(u"\\eBooks\\dict.prc");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->lastReadTime, c.lastRead) << c.stamp;
    // The rating does not depend on the stamp: it is read in all three cases.
    EXPECT_EQ(read->rating, 4u);
  }
}

// Renaming a reading list rewrites the side file of every book on it.
TEST_F(LibraryModelTest, ReadingListChangesReachTheSideFiles) {
  WriteText(m_root / "eBooks" / "a.txt");
  WriteText(m_root / "eBooks" / "b.txt");
  // The model keeps using this file through the pointer it is given, so the file is declared first
  // and outlives it.
  GlobalConfigFile config;
  ASSERT_EQ(config.Open(ToTextString(u"\\config.vrp"), false), 0);
  LibraryModel model(&config, {});
  model.Update();
  ASSERT_TRUE(model.AddCategory(u"Fiction"));
  EXPECT_FALSE(model.AddCategory(u"Fiction"));
  ASSERT_TRUE(model.AddCategory(u"Travel"));
  LibraryItem& a = *model.FindItem(u"\\eBooks\\a.txt");
  a.AddCategory(u"Fiction");
  ASSERT_TRUE(model.SaveCategories(a));
  ASSERT_TRUE(model.RenameCategory(u"Fiction", u"Novels"));
  // The rename also changes items already loaded, not just their side files, so the reference
  // taken above shows the new name.
  EXPECT_EQ(a.categories, std::vector<std::u16string>{u"Novels"});
  {
    // A new model has to read the name from storage, which proves that the rename was written out.
    LibraryModel again(&config, {});
    again.Update();
    EXPECT_EQ(again.FindItem(u"\\eBooks\\a.txt")->categories, std::vector<std::u16string>{u"Novels"});
  }
  // Merging moves the books of the first list to the second and drops the first list's name.
  ASSERT_TRUE(model.MergeCategory(u"Novels", u"Travel"));
  EXPECT_EQ(a.categories, std::vector<std::u16string>{u"Travel"});
  EXPECT_FALSE(model.CategoryExists(u"Novels"));
  ASSERT_TRUE(model.DeleteCategory(u"Travel"));
  EXPECT_TRUE(a.categories.empty());
  EXPECT_FALSE(model.DeleteCategory(u"Travel"));
  LibraryModel last(&config, {});
  last.Update();
  EXPECT_TRUE(last.FindItem(u"\\eBooks\\a.txt")->categories.empty());
}

// An update reads each folder once, however many books it holds (most
// without a side file) and whether it scans or starts from its cache; the
// side files it reads still give their books' data.
TEST_F(LibraryModelTest, AnUpdateReadsEachFolderOnceWhateverItHolds) {
  const std::u16string cache = u"\\cache.vrp";
  struct Reads {
    std::uint64_t scan;
    std::uint64_t cached;
  };
  std::vector<Reads> reads;
  std::uint32_t written = 0;
  // The written counter lives outside this loop, so the second round adds 290 files to the ten
  // already there.
  for (const std::uint32_t books : {10u, 300u}) {
    for (; written < books; ++written) {
      const std::u16string name = u"b" + platform::Utf8ToUtf16(std::to_string(written)) + u".txt";
      WriteText(m_root / "eBooks" / "flat" / std::filesystem::path(name));
      // One book in five gets a side file: 2 of 10, then 60 of 300.
      if (written % 5 == 0) {
        RefPtr<AnnotationFile> file;
        file.Adopt(new AnnotationFile);
        ASSERT_EQ(file->OpenOrCreate(ToTextString(u"\\eBooks\\flat\\" + name), "book", false, true, false), 0);
        (void)file->SetWord(AnnotationWord::kRating, 4);
        ASSERT_TRUE(file->Flush());
      }
    }
    // Drops the cache left by the previous round, so that the first pass below has to scan.
    std::filesystem::remove(m_root / "cache.vrp");
    Reads counted{};
    // The order matters: the first pass finds no cache and scans, then its WriteCache leaves the
    // file that the second pass starts from.
    for (std::uint64_t* count : {&counted.scan, &counted.cached}) {
      // The counter runs on for the whole process, so only the difference belongs to this update.
      const std::uint64_t before = platform::FolderReadsSoFar();
      LibraryModel model(nullptr, cache);
      model.Update();
      *count = platform::FolderReadsSoFar() - before;
      ASSERT_EQ(model.GetItemCount(), books);
      // 0 and books - 5 (5, then 295) are multiples of five and have a side file; 1 has none.
      for (std::uint32_t i : {0u, 1u, books - 5}) {
        const LibraryItem* item =
            model.FindItem(u"\\eBooks\\flat\\b" + platform::Utf8ToUtf16(std::to_string(i)) + u".txt");
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->rating, i % 5 == 0 ? 4u : 0u) << i;
        EXPECT_EQ(item->annotationTime != 0, i % 5 == 0) << i;
      }
      ASSERT_TRUE(model.WriteCache());
    }
    reads.push_back(counted);
  }
  // Equal counts for 10 and 300 books show that the reads do not grow with the number of books.
  EXPECT_EQ(reads[1].scan, reads[0].scan);
  EXPECT_EQ(reads[1].cached, reads[0].cached);
}

TEST_F(LibraryModelTest, MoveAndDeleteABook) {
  WriteText(m_root / "eBooks" / "a.txt");
  // The book's side file, which must travel and be deleted along with it.
  WriteText(m_root / "eBooks" / "a.vrp");
  std::filesystem::create_directories(m_cards[0] / "EBOOKS");
  LibraryModel model(nullptr, {});
  model.Update();
  LibraryItem& a = *model.FindItem(u"\\eBooks\\a.txt");
  // Place 1 is the first card.
  ASSERT_EQ(model.MoveBook(a, 1), BookMoveResult::kMoved);
  EXPECT_EQ(a.path, u"\\Storage Card\\EBOOKS\\a.txt");
  EXPECT_EQ(a.folderIndex, 1u);
  EXPECT_TRUE(std::filesystem::exists(m_cards[0] / "EBOOKS" / "a.vrp"));
  // The move changes the item in place: the new path finds the same object, so references to it
  // stay valid.
  EXPECT_EQ(model.FindItem(u"\\Storage Card\\ebooks\\A.TXT"), &a);
  // The target holds a file of that name: nothing moves.
  WriteText(m_root / "eBooks" / "a.txt");
  model.RescanAll();
  LibraryItem& second = *model.FindItem(u"\\eBooks\\a.txt");
  // A failed move leaves the source file where it was.
  EXPECT_EQ(model.MoveBook(second, 1), BookMoveResult::kFailed);
  EXPECT_TRUE(std::filesystem::exists(m_root / "eBooks" / "a.txt"));
  ASSERT_TRUE(model.DeleteBook(a));
  // The item of a deleted book stays in memory, marked as not present, so it can still be read
  // here.
  EXPECT_FALSE(a.present);
  EXPECT_FALSE(std::filesystem::exists(m_cards[0] / "EBOOKS" / "a.txt"));
  EXPECT_FALSE(std::filesystem::exists(m_cards[0] / "EBOOKS" / "a.vrp"));
}

}  // namespace
}  // namespace nubrio
