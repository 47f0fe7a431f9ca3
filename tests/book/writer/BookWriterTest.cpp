#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/decode/BookReader.h"
#include "book/writer/BookWriter.h"
#include "core/files/OpenFlags.h"
#include "core/stream/ByteOrder.h"
#include "tests/book/stream/StreamWalk.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

// A piece of a book's text: text, the placeholder of a link, or the place
// a link targets.
struct Piece {
  enum class Kind { kText, kPlaceholder, kTarget } kind;
  std::u16string text;
  uint32_t link = 0;
};

Piece Text(std::u16string text) { return {Piece::Kind::kText, std::move(text)}; }
Piece Placeholder(uint32_t link) { return {Piece::Kind::kPlaceholder, {}, link}; }
Piece Target(uint32_t link) { return {Piece::Kind::kTarget, {}, link}; }

// The length of a text in units of the code page, counted here on its own.
uint32_t UnitsOf(std::u16string_view text, int32_t codePage) {
  if (codePage != kCodePageUtf8) return static_cast<uint32_t>(text.size());
  uint32_t bytes = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : (c >= 0xD800 && c <= 0xDBFF) ? (++i, 4) : 3;
  }
  return bytes;
}

std::u16string Digits(uint32_t value) {
  std::u16string digits(8, u'0');
  for (size_t i = 8; i-- > 0; value /= 10) digits[i] = static_cast<char16_t>(u'0' + value % 10);
  return digits;
}

// Writes the pieces and answers the text the book must read back as.
std::u16string WritePieces(BookWriter& writer, const std::vector<Piece>& pieces, int32_t codePage) {
  std::vector<uint32_t> targets(16, 0);
  uint32_t position = 0;
  for (const Piece& piece : pieces) {
    if (piece.kind == Piece::Kind::kTarget) targets[piece.link] = position;
    position += piece.kind == Piece::Kind::kText          ? UnitsOf(piece.text, codePage)
                : piece.kind == Piece::Kind::kPlaceholder ? 8
                                                          : 0;
  }
  std::u16string expected;
  for (const Piece& piece : pieces) {
    switch (piece.kind) {
      case Piece::Kind::kText:
        writer.WriteText(piece.text);
        expected += piece.text;
        break;
      case Piece::Kind::kPlaceholder:
        writer.WriteLinkPlaceholder(piece.link);
        expected += Digits(targets[piece.link]);
        break;
      case Piece::Kind::kTarget:
        writer.AddLinkTarget(piece.link);
        break;
    }
  }
  return expected;
}

std::string Utf8(const std::u16string& text) { return test::UnitsToUtf8(text.data(), text.size()); }

// Links that point forwards and backwards and a placeholder cut by a
// record's end, amid characters of one to three UTF-8 bytes, read back
// exactly by the book reader in each code page the writer writes.
TEST(BookWriterTest, BooksReadBackWithTheirLinksPatched) {
  for (int32_t codePage : {kCodePageWindows1252, kCodePageUtf8, kCodePageUtf16}) {
    const uint32_t record = BookWriter::kRecordBytes / (codePage == kCodePageUtf16 ? 2 : 1);
    const std::u16string head = u"<html><body><a filepos=";
    const std::u16string word = codePage == kCodePageWindows1252 ? u"caf\u00E9 \u20AC " : u"caf\u00E9 \u20AC \u6F22 ";
    // The second placeholder starts 3 units before the first record ends.
    const uint32_t fillerUnits = record - 3 - UnitsOf(head + u">forward</a><a filepos=", codePage) - 8;
    std::u16string filler;
    while (UnitsOf(filler + word, codePage) <= fillerUnits) filler += word;
    while (UnitsOf(filler, codePage) < fillerUnits) filler += u'x';
    const std::vector<Piece> pieces = {
        Text(head),
        Placeholder(1),
        Text(u">forward</a>"),
        Text(filler),
        Text(u"<a filepos="),
        Placeholder(2),  // ends 5 units into the second record
        Text(u">across</a>"),
        Target(2),
        Text(word + word + u"<p>"),
        Target(1),
        Text(u"target</p><a filepos="),
        Placeholder(2),
        Text(u">back</a>" + word),
        Placeholder(3),
        Text(u"</body></html>"),
        Target(3),
    };
    BookWriter writer;
    ASSERT_TRUE(writer.Create(nullptr, codePage));
    const std::u16string expected = WritePieces(writer, pieces, codePage);
    EXPECT_EQ(expected.find(u">across"), expected.find(u"<a filepos=", head.size()) + 19) << codePage;
    EXPECT_EQ(UnitsOf(expected.substr(0, expected.find(u">across")), codePage), record + 5) << codePage;
    std::vector<uint8_t> title;
    ASSERT_TRUE(writer.EncodeText(u"Tit\u00E9", title));
    ASSERT_TRUE(writer.WriteHeader({.bookType = 2, .uniqueId = 9, .title = title, .language = 0x040C}));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(writer.GetTextRecordCount(), 2) << codePage;
    std::unique_ptr<PalmDatabase> database = writer.TakeDatabase();
    ASSERT_NE(database, nullptr);
    BookReader book;
    ASSERT_EQ(book.Open(std::move(database), 1252, 65002), BookError::kNone) << codePage;
    EXPECT_EQ(test::WalkStreamText(book), Utf8(expected)) << codePage;
    EXPECT_EQ(book.GetTextLength(), UnitsOf(expected, codePage)) << codePage;
    StringSlice shown;
    ASSERT_TRUE(book.GetTitle(shown));
    EXPECT_EQ(shown.View(), u"Tit\u00E9");
    EXPECT_EQ(book.GetLanguage(), 0x040C);
    EXPECT_EQ(book.GetHeader().uniqueId, 9u);
    EXPECT_EQ(book.GetHeader().textRecordSize, record) << codePage;
  }
}

// Record 0 as the header's table lays it out, for a book without a title.
TEST(BookWriterTest, HeaderRecordWithoutTitle) {
  BookWriter writer;
  ASSERT_TRUE(writer.Create(nullptr, kCodePageUtf16));
  writer.WriteText(u"<p>x</p>");
  BookWriterHeader header;
  header.bookType = 517;
  header.uniqueId = 0x01020304;
  ASSERT_TRUE(writer.WriteHeader(header));
  std::unique_ptr<PalmDatabase> database = writer.TakeDatabase();
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->GetHeader().type, FourCc("BOOK"));
  EXPECT_EQ(database->GetHeader().creator, FourCc("XELO"));
  RecordPtr record = database->GetRecord(0, false);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->GetSize(), 224u);
  const uint8_t* h = record->Lock();
  EXPECT_EQ(ReadBigEndian16(h), 1);       // no compression
  EXPECT_EQ(ReadBigEndian32(h + 4), 8u);  // text length in units
  EXPECT_EQ(ReadBigEndian16(h + 8), 1);   // one text record
  EXPECT_EQ(ReadBigEndian16(h + 10), 2048);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + 16), 4), "XELO");
  EXPECT_EQ(ReadBigEndian32(h + 20), 208u);
  EXPECT_EQ(ReadBigEndian32(h + 24), 517u);
  EXPECT_EQ(ReadBigEndian32(h + 28), 65002u);
  EXPECT_EQ(ReadBigEndian32(h + 32), 0x01020304u);
  EXPECT_EQ(ReadBigEndian32(h + 36), 4u);
  for (uint32_t i = 40; i < 80; ++i) EXPECT_EQ(h[i], 0xFF) << i;
  EXPECT_EQ(ReadBigEndian32(h + 84), 0xFFFFFFFFu);  // no title
  EXPECT_EQ(ReadBigEndian32(h + 88), 0u);
  EXPECT_EQ(ReadBigEndian32(h + 104), 1u);
  EXPECT_EQ(ReadBigEndian32(h + 108), 2u);  // the first record after the text
  EXPECT_EQ(ReadBigEndian32(h + 128), 0u);  // no extended header
  EXPECT_EQ(ReadBigEndian32(h + 192), 0xFFFFFFFFu);
  EXPECT_EQ(ReadBigEndian32(h + 196), 1u);
  database->ReleaseRecord(std::move(record), false);
  RecordPtr text = database->GetRecord(1, false);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetSize(), 16u);  // the last record cut to its length
  EXPECT_EQ(text->Lock()[0], '<');
  EXPECT_EQ(text->Lock()[1], 0);  // units low byte first
  database->ReleaseRecord(std::move(text), false);
}

// A UTF-8 record whose 4096th byte starts a 3-byte character ends with
// that character's two continuation bytes and their count; the next record
// holds them again at its start.
TEST(BookWriterTest, Utf8RecordEndsInTheTrailerOfItsLastCharacter) {
  BookWriter writer;
  ASSERT_TRUE(writer.Create(nullptr, kCodePageUtf8));
  writer.WriteText(std::u16string(4095, u'a'));
  writer.WriteText(u"\u20AC");  // E2 82 AC
  writer.WriteText(u"b");
  ASSERT_TRUE(writer.WriteHeader({}));
  std::unique_ptr<PalmDatabase> database = writer.TakeDatabase();
  ASSERT_NE(database, nullptr);
  RecordPtr first = database->GetRecord(1, false);
  RecordPtr second = database->GetRecord(2, false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const std::vector<uint8_t> tail(first->Lock() + 4094, first->Lock() + first->GetSize());
  EXPECT_EQ(tail, (std::vector<uint8_t>{'a', 0xE2, 0x82, 0xAC, 2}));
  EXPECT_EQ(std::vector<uint8_t>(second->Lock(), second->Lock() + second->GetSize()),
            (std::vector<uint8_t>{0x82, 0xAC, 'b', 0}));
  database->ReleaseRecord(std::move(first), false);
  database->ReleaseRecord(std::move(second), false);
}

// What a link cannot be written as sets the error flag: no header, no book.
TEST(BookWriterTest, LinksThatCannotBeWrittenFailTheBook) {
  struct Case {
    const char* name;
    void (*write)(BookWriter&);
  };
  const Case cases[] = {
      {"target recorded twice",
       [](BookWriter& w) {
         w.AddLinkTarget(1);
         w.WriteText(u"x");
         w.AddLinkTarget(1);
       }},
      {"placeholder without a target", [](BookWriter& w) { w.WriteLinkPlaceholder(4); }},
      {"target past eight digits",
       [](BookWriter& w) {
         w.WriteLinkPlaceholder(1);
         w.AddLinkPlaceholder(2, 0);
         w.AddLinkTarget(2);
         for (int i = 0; i < 12500; ++i) w.WriteText(std::u16string(8000, u'x'));
         w.AddLinkTarget(1);
       }},
      {"placeholder past the text",
       [](BookWriter& w) {
         w.AddLinkTarget(1);
         w.AddLinkPlaceholder(1, 2);
         w.WriteText(u"short");
       }},
  };
  for (const Case& c : cases) {
    BookWriter writer;
    ASSERT_TRUE(writer.Create(nullptr, kCodePageWindows1252));
    c.write(writer);
    EXPECT_FALSE(writer.WriteHeader({})) << c.name;
    EXPECT_TRUE(writer.HasError()) << c.name;
    EXPECT_FALSE(writer.Close()) << c.name;
    EXPECT_EQ(writer.TakeDatabase(), nullptr) << c.name;
  }
}

// A book at a path appears whole at Close; one that fails leaves the file
// that was there as it was.
TEST(BookWriterTest, FileBooksAppearWholeAtClose) {
  test::TempDeviceRoot root;
  const std::filesystem::path path = root / "b.pdb";
  BookWriter writer;
  ASSERT_TRUE(writer.Create(u"\\b.pdb", kCodePageWindows1252));
  writer.WriteText(u"<p>first</p>");
  ASSERT_TRUE(writer.WriteHeader({}));
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(writer.Close());
  const auto written = std::filesystem::file_size(path);
  EXPECT_EQ(written, 78u + 2 * 8 + 2 + 224 + 12);

  ASSERT_TRUE(writer.Create(u"\\b.pdb", kCodePageWindows1252));
  writer.WriteLinkPlaceholder(1);
  EXPECT_FALSE(writer.WriteHeader({}));
  EXPECT_FALSE(writer.Close());
  EXPECT_EQ(std::filesystem::file_size(path), written);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.Path()), {}), 1);
}

}  // namespace
}  // namespace nubrio
