/*
 * Checks the small pure functions that choose a dialog's title, word the memory figures and decide
 * whether the find bar suits a new screen orientation. They are called directly on values, without
 * opening a dialog.
 */
#include <gtest/gtest.h>

#include "library/dialogs/AnnotationTextDialog.h"
#include "library/dialogs/FindInTextDialog.h"
#include "library/dialogs/MemoryInfo.h"

namespace nubrio {
namespace {

TEST(DialogTextsTest, NoteKindsTitleTheAnnotationDialog) {
  // Kinds 1 and 4 have no title here and yield 0.
  const std::pair<uint32_t, uint32_t> cases[] = {{2, 5084}, {16, 5090}, {32, 5093}, {32768, 5220}, {1, 0}, {4, 0}};
  for (const auto& [kind, title] : cases) {
    EXPECT_EQ(AnnotationTextDialog::TitleOfKind(kind), title) << kind;
  }
}

TEST(DialogTextsTest, BookCountsAndSpaceLines) {
  EXPECT_EQ(MemoryInfo::CountText(1), u"(1 eBook)");
  EXPECT_EQ(MemoryInfo::CountText(2), u"(2 eBooks)");
  EXPECT_EQ(MemoryInfo::CountText(0), u"(0 eBook)");
  MemoryInfo info;
  info.freeBytes = 3ull << 40;  // sums past 32 bits stay whole
  info.bookBytes = 2048;
  info.bookCount = 2;
  EXPECT_EQ(info.FreeSpaceLine().rfind(u"Total free space on the device : ", 0), 0u);
  // Cut to 32 bits, 3 x 2^40 would become 0, so a line unlike the one for 0 bytes shows that the
  // high bits survive.
  EXPECT_NE(info.FreeSpaceLine(), u"Total free space on the device : " + ByteSizeText(0));
  EXPECT_EQ(info.BookSpaceLine(), u"Total space used by eBooks : " + ByteSizeText(2048) + u" (2 eBooks)");
}

TEST(DialogTextsTest, FindBarFitsOrientationsOfTheSameShape) {
  // 0 normal and 3 upside down are portrait, 1 and 2 landscape.
  EXPECT_TRUE(FindInTextDialog::OrientationsFit(0, 3));
  EXPECT_TRUE(FindInTextDialog::OrientationsFit(1, 2));
  EXPECT_FALSE(FindInTextDialog::OrientationsFit(0, 1));
  EXPECT_FALSE(FindInTextDialog::OrientationsFit(2, 3));
  // With no rotation recorded there is nothing to clash with, so even a landscape orientation
  // fits.
  EXPECT_TRUE(FindInTextDialog::OrientationsFit(FindInTextDialog::kNoRotation, 1));
}

}  // namespace
}  // namespace nubrio
