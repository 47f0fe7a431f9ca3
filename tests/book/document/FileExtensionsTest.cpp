/*
 * Checks how the extension of a path selects a FileKind and what the lists of book extensions
 * hold, using strings alone and no files.
 */
#include "book/document/FileExtensions.h"

#include <gtest/gtest.h>

namespace nubrio {
namespace {

TEST(FileExtensions, KindsByTheLastDotOfTheFileName) {
  struct Case {
    const char16_t* path;
    FileKind kind;
  };
  // Case does not matter, and what follows the last dot decides: "x.txt.gz" counts as gz and gets
  // no kind. A dot in a directory name does not count, and a dot at the very end leaves no
  // extension.
  const Case cases[] = {
      {u"\\a\\b.PDB", FileKind::kPalmDatabase}, {u"\\b.Ebase", FileKind::kPalmDatabase},
      {u"\\x.tar.htm", FileKind::kHtml},        {u"\\x.txt.gz", FileKind::kNone},
      {u"\\dir.txt\\file", FileKind::kNone},     {u"\\notes", FileKind::kNone},
      {u"\\song.OGG", FileKind::kBinary},       {u"\\a.", FileKind::kNone},
      {u"\\p.JPG", FileKind::kBinary},         {u"\\p.jpeg", FileKind::kBinary},
      {u"\\p.png", FileKind::kBinary},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileKind(TextString(c.path)), c.kind) << std::u16string_view(c.path).size();
  }
}

TEST(FileExtensions, ListsTheBookExtensions) {
  TextStringArray all;
  GetBookFileExtensions(all);
  ASSERT_EQ(all.GetCount(), 6u);
  EXPECT_TRUE(all.Get(0).EqualsWide(u"prc"));
  EXPECT_TRUE(all.Get(5).EqualsWide(u"pdb"));
  TextStringArray native;
  GetNativeBookExtensions(native);
  ASSERT_EQ(native.GetCount(), 2u);
  EXPECT_TRUE(native.Get(1).EqualsWide(u"xelo"));
  // The extension is passed without its dot, again in either case.
  EXPECT_TRUE(IsBookExtension(TextString(u"PDB")));
  EXPECT_FALSE(IsBookExtension(TextString(u"txt")));
}

}  // namespace
}  // namespace nubrio
