#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/Cart.h"
#include "platform/backend/Utf8.h"
#include "platform/fs/DevicePath.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

TEST(Cart, EmptyCartIsItsDeclarationAndElement) {
  Cart cart(u"shop");
  EXPECT_EQ(cart.ToXml(), u"<?xml version=\"1.0\" ?>\r\n<cart name=\"shop\">\r\n</cart>");
}

TEST(Cart, SameTextKeepsOneEntryWithTheLastId) {
  Cart cart(u"c");
  EXPECT_EQ(cart.Add(u"a", u""), 1u);
  EXPECT_EQ(cart.Add(u"a", u"x"), 0u);  // an id where there was none
  EXPECT_EQ(cart.Add(u"a", u"y"), 1u);
  EXPECT_EQ(cart.Add(u"a", u""), 1u);
  ASSERT_EQ(cart.GetCount(), 1u);
  EXPECT_EQ(cart.GetId(0), u"");
  EXPECT_EQ(cart.Add(u"b", u"1"), 1u);
  EXPECT_EQ(cart.Remove(5), 0u);
  EXPECT_EQ(cart.Remove(0), 1u);
  EXPECT_EQ(cart.GetText(0), u"b");
  EXPECT_EQ(cart.GetId(0), u"1");
  cart.Clear();
  EXPECT_EQ(cart.GetCount(), 0u);
}

TEST(Cart, EscapesWhatXmlCannotHold) {
  struct Case {
    std::u16string text;
    bool attribute;
    std::u16string escaped;
  };
  const Case cases[] = {
      {u"a&b<c>d\"e", false, u"a&amp;b&lt;c&gt;d\"e"},
      {u"a&b<c>d\"e", true, u"a&amp;b&lt;c&gt;d&quot;e"},
      {std::u16string(u"x\0y\u0001\t\r\n", 7), false, u"x\uFFFDy\uFFFD\t\r\n"},
      {u"\uFFFE\uFFFF", false, u"\uFFFD\uFFFD"},
      {u"\U0001F600", false, u"\U0001F600"},
      {std::u16string(1, u'\xD800') + u"a" + std::u16string(1, u'\xDC00'), false, u"\uFFFDa\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeXml(c.text, c.attribute), c.escaped);
  }
}

TEST(Cart, ExportOnlyToXmlInTheDevicesOwnFolders) {
  test::TempDeviceRoot root;
  test::TempDir card;
  platform::SetStorageCards({card.Path()});
  struct Case {
    const char16_t* path;
    bool allowed;
  };
  const Case cases[] = {
      {u"\\My Documents\\cart.xml", true},
      {u"\\cart.XML", true},
      {u"\\Program Files\\Other\\c.xml", true},  // a folder of the device, not the program's
      {u"\\cart.txt", false},
      {u"\\.xml", false},
      {u"\\Windows\\cart.xml", false},
      {u"\\windows\\x\\c.xml", false},
      {u"\\a\\..\\Windows\\c.xml", false},
      {u"\\a\\..\\c.xml", false},
      {u".xml", false},
      {u"cart.xml", false},  // relative
      {u"/tmp/cart.xml", false},
      {u"\\tmp/cart.xml", false},
      {u"\\Program Files\\Nubrio Reader\\c.xml", false},
      {u"\\program files\\nubrio reader\\x\\c.xml", false},
      {u"\\Storage Card\\c.xml", false},
      {u"\\storage card\\books\\c.xml", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CartList::IsExportPath(c.path), c.allowed) << platform::Utf16ToUtf8(c.path);
  }
  CartList carts;
  carts.Get(u"interactions").Add(u"aspirin", u"");
  EXPECT_EQ(carts.Find(u"interactions")->GetCount(), 1u);
  EXPECT_EQ(carts.Find(u"other"), nullptr);
}

// A path is judged by where its symbolic links lead, as the file would be
// written: into the reader's own folders (the root, a storage card) it may
// be, out of them never, whether the link is a folder on the way, the file
// itself, one that names nothing yet, a chain of links or a loop.
TEST(Cart, ExportFollowsSymbolicLinksToWhereTheFileWouldGo) {
  namespace fs = std::filesystem;
  test::TempDeviceRoot root;
  test::TempDir card;
  test::TempDir outside;
  platform::SetStorageCards({card.Path()});
  fs::create_directories(root / "eBooks" / "inner");
  fs::create_directory_symlink(outside.Path(), root / "eBooks" / "linkout");
  fs::create_directory_symlink(root / "eBooks" / "inner", root / "eBooks" / "linkin");
  fs::create_directory_symlink(card.Path(), root / "eBooks" / "linkcard");
  fs::create_directory_symlink("eBooks/linkout", root / "chain");
  fs::create_directory_symlink("..", root / "eBooks" / "up");
  fs::create_directory_symlink("../../..", root / "eBooks" / "escape");
  fs::create_directory_symlink("loop", root / "loop");
  fs::create_symlink(outside / "c.xml", root / "eBooks" / "out.xml");
  fs::create_symlink("inner/c.xml", root / "eBooks" / "in.xml");
  struct Case {
    const char16_t* path;
    bool allowed;
  };
  const Case cases[] = {
      {u"\\eBooks\\linkout\\c14.xml", false},
      {u"\\eBooks\\LINKOUT\\c14.xml", false},  // found ignoring case, then followed
      {u"\\eBooks\\linkin\\c.xml", true},
      {u"\\eBooks\\linkcard\\c.xml", true},  // a card is the reader's too
      {u"\\chain\\c.xml", false},
      {u"\\eBooks\\up\\c.xml", true},
      {u"\\eBooks\\escape\\c.xml", false},
      {u"\\loop\\c.xml", false},
      {u"\\eBooks\\out.xml", false},  // names a file outside that is not there yet
      {u"\\eBooks\\in.xml", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CartList::IsExportPath(c.path), c.allowed) << platform::Utf16ToUtf8(c.path);
  }
  // A part of the way that cannot be looked at (a name too long) may hide
  // a link.
  EXPECT_FALSE(CartList::IsExportPath(u"\\eBooks\\" + std::u16string(300, u'x') + u"\\c.xml"));
  test::WriteFileText(outside / "c14.xml", "theirs");
  CartList carts;
  (void)carts.Get(u"c").Add(u"item", u"");
  EXPECT_FALSE(carts.Export(u"c", u"\\eBooks\\linkout\\c14.xml"));
  EXPECT_FALSE(carts.Export(u"c", u"\\eBooks\\out.xml"));
  EXPECT_EQ(test::ReadFileBytes(outside / "c14.xml"), test::Bytes("theirs"));
  EXPECT_FALSE(fs::exists(outside / "c.xml"));
  EXPECT_TRUE(carts.Export(u"c", u"\\eBooks\\linkin\\c.xml"));
  EXPECT_TRUE(fs::exists(root / "eBooks" / "inner" / "c.xml"));
}

// Checking an item looks at the named cart's texts only, and makes no cart.
TEST(Cart, CheckFindsTextsOfTheNamedCartOnly) {
  CartList carts;
  (void)carts.Get(u"interactions").Add(u"aspirin", u"7");
  (void)carts.Get(u"shop").Add(u"book", u"");
  EXPECT_TRUE(carts.Check(u"interactions", u"aspirin"));
  EXPECT_FALSE(carts.Check(u"interactions", u"Aspirin"));
  EXPECT_FALSE(carts.Check(u"interactions", u"7"));  // an id is not a text
  EXPECT_FALSE(carts.Check(u"shop", u"aspirin"));
  EXPECT_FALSE(carts.Check(u"none", u"book"));
  EXPECT_EQ(carts.Find(u"none"), nullptr);
  (void)carts.Get(u"interactions").Remove(0);
  EXPECT_FALSE(carts.Check(u"interactions", u"aspirin"));
}

}  // namespace
}  // namespace nubrio
