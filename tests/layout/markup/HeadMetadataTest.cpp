// The head of a document as the streams report it, read through the
// mark-up reader the layout installs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "book/decode/BookReader.h"
#include "book/stream/FileTextStream.h"
#include "book/stream/MemoryTextStream.h"
#include "book/stream/TextHeadMetadata.h"
#include "core/files/OpenFlags.h"
#include "layout/LayoutHandlers.h"
#include "tests/book/stream/StreamWalk.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/PeripheryFixtures.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

// The slice is handed on as a pointer and a length, so nothing here relies on a terminator.
std::string Utf8(const StringSlice& text) { return test::UnitsToUtf8(text.Data(), text.Length()); }

// Title, language and every item, one line each.
std::string Describe(TextStream& stream) {
  // The first line holds the title and language and each later line one item as kind,
  // name|value|third|number. A stream without a title prints "no title", which keeps a missing
  // title apart from an empty one.
  StringSlice title;
  std::string out = stream.GetTitle(title) ? "title=" + Utf8(title) : "no title";
  out += " language=" + std::to_string(stream.GetLanguage()) + '\n';
  for (uint32_t i = 0; i < stream.GetMetadataCount(TextStream::kMetadataItems); ++i) {
    EntryInfo item;
    // A failed read is recorded but doesn't stop the loop, so the remaining items still reach the
    // text that is compared.
    EXPECT_TRUE(stream.GetMetadataItem(i, TextStream::kMetadataItems, item));
    // The cast to a signed number lets the marks used in place of a position print as -1 and -2.
    out += std::to_string(item.kind) + " " + Utf8(item.name) + "|" + Utf8(item.value) + "|" + Utf8(item.third) + "|" +
           std::to_string(static_cast<int32_t>(item.numbers[0])) + '\n';
  }
  return out;
}

class HeadMetadataTest : public ::testing::Test {
 protected:
  // Runs before each test, so every test finds the mark-up reader installed even when it is run
  // alone.
  void SetUp() override { InstallLayoutHandlers(); }
};

// A file's head names its title (which replaces the file's name), its
// language and its reference list; a plain-text file has no head.
TEST_F(HeadMetadataTest, FileHeadsNameTitleLanguageAndReferences) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "head.html", test::HeadHtml());
  // Both passes read the same bytes, so whatever differs between the two descriptions comes from
  // the document kind alone.
  for (uint32_t kind : {TextStream::kMarkupDocument, TextStream::kPlainTextDocument}) {
    // Open takes ownership of the file, so each pass needs a new one. The path is the device's
    // name for the file written under the temporary root.
    auto file = std::make_unique<DiskFile>(u"\\head.html", OpenFlag::kRead | OpenFlag::kOpenExisting, 0);
    FileTextStream stream;
    ASSERT_TRUE(stream.Open(std::move(file), u"\\head.html", 1252, 65002));
    stream.SetDocumentKind(kind);
    // The last number of an item is the reference's file position (123). It is -1 for the one that
    // carries a link, x.htm, and -2 for the one that carries a script, go().
    EXPECT_EQ(Describe(stream), kind == TextStream::kMarkupDocument ? "title=A B language=3084\n"
                                                                      "2 toc|Contents||123\n"
                                                                      "2 x|Web|x.htm|-1\n"
                                                                      "2 js|Run|go()|-2\n"
                                                                      "2 eBook Info|eBook Info||5\n"
                                                                    : "title=head.html language=0\n");
  }
}

// What ends the head, what counts inside it, and what does not.
TEST_F(HeadMetadataTest, HeadsReadToTheirEnd) {
  struct Case {
    const char16_t* text;
    // The whole text Describe returns, so an item too many fails a case just as a missing one
    // does.
    const char* described;
  };
  // Blank runs shrink to one space in both kinds of title, but only the HTML title also loses
  // those at its ends. dc:title wins whichever comes first. The unknown language xx is passed
  // over, EN-US gives 1033 (0x0409), and the later de doesn't replace it. References count only
  // inside guide, so a and e are missing, and one whose href and onclick are both empty gives no
  // item. Of the four metadata tags only the last has both an href and a numeric filepos, hence
  // the single item with 7.
  const Case cases[] = {
      {u"<html><body><dc:title>Late</dc:title>", "no title language=0\n"},
      {u"<html><head><dc:title>In</dc:title></head><p><dc:title>Out</dc:title>", "title=In language=0\n"},
      {u"<html><head><dc:title>  two \n words </dc:title>", "title= two words  language=0\n"},
      // An HTML head's title stands in when it names none the reader's way.
      {u"<html><head><title>\n  Plain \n title </title>", "title=Plain title language=0\n"},
      {u"<html><head><title>Html</title><dc:title>Own</dc:title>", "title=Own language=0\n"},
      {u"<html><head><dc:title>Own</dc:title><title>Html</title>", "title=Own language=0\n"},
      {u"<html><head><title> </title>", "no title language=0\n"},
      {u"<html><body><title>Late</title>", "no title language=0\n"},
      {u"<html><head><dc:language>xx</dc:language><dc:language>EN-US</dc:language><dc:language>de</"
       u"dc:language>",
       "no title language=1033\n"},
      {u"<html><head><reference type=a title=b filepos=1><guide><reference type=c title=d filepos=2></guide>"
       u"<reference type=e title=f filepos=3>",
       "no title language=0\n2 c|d||2\n"},
      {u"<html><head><guide><reference type=s title=t href=\"\" onclick=\"\"><reference type=u href=\"\" "
       u"onclick=\"f()\"></guide>",
       "no title language=0\n2 u||f()|-2\n"},
      {u"<html><head><metadata filepos=3><metadata href=a><metadata href=b filepos=x><metadata href=c "
       u"filepos=7>",
       "no title language=0\n2 eBook Info|eBook Info||7\n"},
  };
  for (const Case& c : cases) {
    MemoryTextStream stream;
    ASSERT_TRUE(stream.AppendPiece(StringSlice(std::u16string_view(c.text))));
    EXPECT_EQ(Describe(stream), c.described) << test::UnitsToUtf8(c.text, std::u16string_view(c.text).size());
  }
}

// A book's header comes first: the head gives the title and the language
// only where the header names none.
TEST_F(HeadMetadataTest, BooksTakeFromTheHeadWhatTheirHeaderLacks) {
  // The span below points into this string, so it has to stay alive until the last book is built.
  const std::string html = test::HeadHtml();
  const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(html.data()), html.size());
  struct Case {
    const char* title;
    uint32_t language;
    const char* first;
  };
  // With language 0 the head's 3084 shows through, while 0x0409 is kept and prints as 1033.
  for (const Case& c : {Case{"", 0, "title=A B language=3084\n"}, Case{"Own", 0x0409, "title=Own language=1033\n"}}) {
    test::TempDeviceRoot root;
    test::BuildBook(text, {.language = c.language, .title = c.title}).database.WriteTo(root / "b.pdb");
    PalmOpenError error = PalmOpenError::kNone;
    BookReader book;
    ASSERT_EQ(book.Open(PalmDatabase::Open(u"\\b.pdb", OpenFlag::kRead | OpenFlag::kOpenExisting, DatabaseCreator{},
                                           DatabaseType{}, &error),
                        1252, 65002),
              BookError::kNone);
    const std::string described = Describe(book);
    // Only the title and language line is compared, and the + 1 keeps its line break, as the
    // expected texts have one.
    EXPECT_EQ(described.substr(0, described.find('\n') + 1), c.first);
    // The head's four references are reported in both cases, whatever the header names.
    EXPECT_EQ(book.GetMetadataCount(TextStream::kMetadataItems), 4u);
  }
}

}  // namespace
}  // namespace nubrio
