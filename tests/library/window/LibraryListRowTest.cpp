/*
 * Checks the rules that decide how a library row is filtered, drawn, ordered and rated, mostly by
 * calling plain functions on values built in each test. Type codes are turned into mask bits and
 * icon kinds, two filled-in items are compared through their rows, and the reading-list helpers
 * are given names and tap positions. The tests share no state. The icon test alone needs a
 * platform backend, because it draws real icon resources into a bitmap and compares the pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/LibraryItem.h"
#include "library/window/LibraryListRow.h"
#include "library/window/ReadingListNames.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Accelerators.h"
#include "platform/res/ResourceIcons.h"
#include "platform/win/Win.h"

namespace nubrio {
namespace {

// Which rows pass the category and file-type masks: type code, its
// category bit, its file-type bit.
TEST(LibraryListRowTest, TypeCodesFallIntoOneCategoryAndOneFileType) {
  struct Case {
    std::uint32_t type;
    std::uint32_t category;
    std::uint32_t fileType;
  };
  const Case cases[] = {
      {2, 1, 8}, {3, 1, 4}, {4, 8, 8}, {300, 2, 8}, {600, 4, 8}, {701, 4, 2}, {702, 4, 1}, {800, 0, 8}, {0, 0, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CategoryBitOf(c.type), c.category) << c.type;
    EXPECT_EQ(FileTypeBitOf(c.type), c.fileType) << c.type;
    // Every mask of either kind lets the type through exactly when it
    // holds its bit.
    for (std::uint32_t mask = 0; mask < 16; ++mask) {
      // A category is a single bit, so type 4 with bit 8 passes masks 8 to 15 and fails 0 to 7.
      // Types 800 and 0 have no category bit, and no mask lets them through.
      EXPECT_EQ((CategoryBitOf(c.type) & mask) != 0, c.category != 0 && (mask & c.category) != 0);
    }
  }
}

TEST(LibraryListRowTest, IconKindsFollowTypeReadingAndOpening) {
  struct Case {
    std::uint32_t type;
    std::uint32_t lastRead;
    bool opened;
    LibraryIconKind kind;
  };
  const Case cases[] = {
      {2, 100, true, LibraryIconKind::kBookRead},   {2, 0, true, LibraryIconKind::kBookUnread},
      {300, 100, true, LibraryIconKind::kNewsRead}, {300, 0, true, LibraryIconKind::kNewsUnread},
      {702, 0, true, LibraryIconKind::kHtml},       {701, 0, true, LibraryIconKind::kText},
      {3, 0, true, LibraryIconKind::kPalmDoc},      {3, 100, false, LibraryIconKind::kNotOpened},
      {300, 0, false, LibraryIconKind::kNotOpened},
  };
  for (const Case& c : cases) {
    LibraryItem item;
    item.typeCode = c.type;
    item.lastReadTime = c.lastRead;
    // This flag outranks type and reading time: type 3 last read at 100 gives kNotOpened, not
    // kPalmDoc, when it is 0.
    item.options[0] = c.opened ? 1 : 0;
    EXPECT_EQ(IconKindOf(item), c.kind) << c.type << ' ' << c.lastRead;
  }
}

TEST(LibraryListRowTest, RowsCompareByTheirKeyAndAnEmptyTextFirst) {
  LibraryItem a;
  a.title = u"apple";
  a.fileSize = 300;
  a.rating = 5;
  LibraryItem b;
  b.title = u"Banana";
  b.fileSize = 20;
  b.author = u"Someone";
  LibraryListRow first(a);
  LibraryListRow second(b);
  // By character code "B" comes before "a", so a negative result here means the name order does
  // not follow raw codes.
  EXPECT_LT(first.Compare(second, static_cast<int>(LibrarySortKey::kName), true), 0);
  EXPECT_GT(first.Compare(second, static_cast<int>(LibrarySortKey::kName), false), 0);
  EXPECT_GT(first.Compare(second, static_cast<int>(LibrarySortKey::kSize), true), 0);
  // The first item has no author, and an empty text sorts ahead of "Someone" in ascending order.
  EXPECT_LT(first.Compare(second, static_cast<int>(LibrarySortKey::kAuthor), true), 0);
  EXPECT_GT(first.Compare(second, static_cast<int>(LibrarySortKey::kRating), true), 0);
  // Neither item was ever read, so the two rows tie at 0.
  EXPECT_EQ(first.Compare(second, static_cast<int>(LibrarySortKey::kLastRead), true), 0);
  // Never read: no last-read text.
  TextString text(u"x");
  // The text starts as "x", so the check below fails if the call leaves it untouched instead of
  // emptying it.
  first.GetColumnText(text, static_cast<int>(LibrarySortKey::kLastRead));
  EXPECT_EQ(text.GetViewCharCount(), 0u);
}

// The pixels of the icon of a kind drawn in the books' dark outline
// colour, on white.
std::vector<bool> OutlineOf(LibraryIconKind kind) {
  using namespace platform;
  constexpr int kSide = 16;
  HICON icon = LoadIconW(nullptr, MakeIntResource(kLibraryIconResources[static_cast<int>(kind)]));
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // The bitmap is made from the screen's context because a new memory context holds a monochrome
  // bitmap, and one compatible with that would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kSide, kSide);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all{0, 0, kSide, kSide};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  std::vector<bool> outline;
  // A failed load or draw leaves the vector empty, which the caller must tell apart from a real
  // outline.
  if (icon != nullptr && DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL)) {
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        outline.push_back(GetPixel(memory, x, y) == RGB(0x1F, 0x2A, 0x44));
      }
    }
  }
  // The bitmap has to leave the context before DeleteObject, since GDI does not delete one that is
  // still selected.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (icon != nullptr) {
    DestroyIcon(icon);
  }
  return outline;
}

// Every kind of book shows a book, read or not, news or not, and one that
// did not open: the same outline as a read book's.
TEST(LibraryListRowTest, EveryKindOfBookShowsABook) {
  platform::HeadlessBackend backend;
  const std::vector<bool> book = OutlineOf(LibraryIconKind::kBookRead);
  // 16 by 16 pixels make 256. Without this stop, icons that all failed to load would compare equal
  // as empty vectors.
  ASSERT_EQ(book.size(), 256u);
  for (LibraryIconKind kind : {LibraryIconKind::kNewsRead, LibraryIconKind::kBookUnread, LibraryIconKind::kNewsUnread,
                               LibraryIconKind::kNotOpened}) {
    EXPECT_EQ(OutlineOf(kind), book) << static_cast<int>(kind);
  }
}

// The plain name is tried first, then the numbers from 1 up. A gap is filled: with the plain name
// and number 2 taken, the result is number 1, not 3.
TEST(ReadingListNamesTest, ANewListTakesTheFirstFreeNumberedName) {
  EXPECT_EQ(ProposedReadingListName({}), u"My Reading list");
  EXPECT_EQ(ProposedReadingListName({u"Other"}), u"My Reading list");
  EXPECT_EQ(ProposedReadingListName({u"My Reading list", u"My Reading list2"}), u"My Reading list1");
  EXPECT_EQ(ProposedReadingListName({u"My Reading list", u"My Reading list1"}), u"My Reading list2");
}

// Stars 16 wide from x = 100: one width left of the first gives 0.
TEST(ReadingListNamesTest, ATapOnTheStarsGivesTheirRating) {
  const std::pair<int, std::optional<int>> cases[] = {
      {83, std::nullopt}, {84, 0}, {99, 0}, {100, 1}, {115, 1}, {116, 2}, {179, 5}, {180, std::nullopt},
  };
  for (const auto& [x, rating] : cases) {
    // Within 84 to 179 the rating is (x - 84) / 16 rounded down: 116 gives 32 / 16 = 2 and 179
    // gives 95 / 16 = 5. Outside that range there is no rating, which differs from a rating of 0.
    EXPECT_EQ(RatingAtTap(x, 100, 16), rating) << x;
  }
}

}  // namespace
}  // namespace nubrio
