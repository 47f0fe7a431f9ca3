/*
 * Splits lists of "target|label" entries parted by ';', resolves the targets against a base URL
 * and opens the results through a document manager.
 */
#include "book/document/LinkList.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "book/document/DocumentManager.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

// Uses EXPECT_TRUE because gtest's ASSERT macros cannot return from a function that has a result.
ParsedUrl Base(const char16_t* text) {
  ParsedUrl url;
  EXPECT_TRUE(url.SetText(StringSlice(text), nullptr));
  return url;
}

TEST(LinkList, SplitsEntriesAndResolvesTargets) {
  LinkList links;
  ASSERT_TRUE(links.SetText(StringSlice(u"b.htm|Second book;sub/c.htm"), Base(u"\\books\\a.htm")));
  ASSERT_EQ(links.GetCount(), 2u);
  EXPECT_EQ(links.GetLabel(0).View(), u"Second book");
  // The target is the base's directory plus the entry, with each backslash escaped as %5C.
  EXPECT_EQ(links.GetTarget(0).View(), u"%5Cbooks%5Cb.htm");
  EXPECT_EQ(links.GetTarget(1).View(), u"%5Cbooks%5Csub%5Cc.htm");
  EXPECT_EQ(links.GetLabel(1).View(), links.GetTarget(1).View()) << "an entry without a label shows its target";
  EXPECT_TRUE(links.GetLabel(2).IsEmpty());
  EXPECT_EQ(links.GetText().View(), u"b.htm|Second book;sub/c.htm");
  EXPECT_FALSE(links.Open(0)) << "no document manager";

  EXPECT_TRUE(links.SetText(StringSlice(), Base(u"\\books\\a.htm")));
  EXPECT_EQ(links.GetCount(), 0u);
  // The entries are taken in order: b.htm is stored, the http one fails and ends the call, and
  // c.htm is not added, which leaves one.
  EXPECT_FALSE(links.SetText(StringSlice(u"b.htm;http://example.org|Web;c.htm"), Base(u"\\books\\a.htm")));
  EXPECT_EQ(links.GetCount(), 1u) << "the entries before the one that does not resolve stay";
}

TEST(LinkList, OpensTheDocumentOfAnEntry) {
  test::TempDeviceRoot root;
  std::filesystem::create_directory(root / "books");
  test::WriteFileText(root / "books" / "b.txt", "hello");
  DocumentManager manager;
  LinkList links(&manager);
  // Resolving does not look for the file, so missing.txt is accepted here and fails at Open(1).
  // Index 2 lies past the two entries.
  ASSERT_TRUE(links.SetText(StringSlice(u"b.txt|B;missing.txt"), Base(u"\\books\\a.htm")));
  RefPtr<Document> document = links.Open(0);
  ASSERT_TRUE(document);
  EXPECT_FALSE(document->IsDatabase());
  EXPECT_FALSE(links.Open(1));
  EXPECT_FALSE(links.Open(2));
}

}  // namespace
}  // namespace nubrio
