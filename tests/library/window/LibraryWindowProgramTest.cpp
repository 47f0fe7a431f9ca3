#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/text/TextString.h"
#include "gui/dialog/TextHelpers.h"
#include "platform/backend/Utf8.h"
#include "tests/fixtures/gen/LibraryFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// The program on a device of a main memory and one card, driven by an
// events file; what it printed.
class LibraryWindowProgramTest : public ::testing::Test {
 protected:
  LibraryWindowProgramTest() : root(folder.Path() / "R"), card(folder.Path() / "C") {
    test::WriteSampleLibrary(root, card);
  }

  std::string Run(const std::string& events) {
    test::WriteFileText(folder / "E", events);
    test::ScopedEnvironment cards("NUBRIO_CARDS", card.string().c_str());
    test::ProgramResult result = test::RunProgram(
        {"--headless", "--root", root.string(), "--font", "test", "--events", (folder / "E").string()}, folder.Path());
    EXPECT_EQ(result.exitCode, 0);
    return result.output;
  }

  // The byte-size text of the card's two books.
  std::string CardSize() const {
    TextString text;
    text.FormatByteSize(fs::file_size(card / "eBooks" / "t.pdb") + fs::file_size(card / "Palm" / "Launcher" / "l.txt"));
    return platform::Utf16ToUtf8(WideText(text));
  }

  test::TempDir folder;
  fs::path root;
  fs::path card;
};

// The card's place: its two books by name, the first selected; the second
// deleted after the question, the selection back on the new last row.
TEST_F(LibraryWindowProgramTest, ThePlaceFilterShowsTheCardAndDeleteRemovesTheSelectedBook) {
  const std::string size = CardSize();
  EXPECT_EQ(Run("action 0\ncommand 10151\nprint listwindow\nkey Down\ncommand 40023\nprint listwindow\n"),
            "list 10000 status=\"2 eBooks\" size=\"" + size + "\" soft=\"Read\"\n"
            "row \"l.txt\" icon=6 rating=0 sel\n"
            "row \"zebra book\" icon=7 rating=0\n"
            "message \"Confirm deletion ...\" \"Are you sure that you want to delete this file from your library?\" "
            "-> ok\n"
            "list 10000 status=\"1 eBooks\" size=\"" + [&] {
              TextString text;
              text.FormatByteSize(fs::file_size(card / "Palm" / "Launcher" / "l.txt"));
              return platform::Utf16ToUtf8(WideText(text));
            }() + "\" soft=\"Read\"\n"
            "row \"l.txt\" icon=6 rating=0 sel\n");
  EXPECT_FALSE(fs::exists(card / "eBooks" / "t.pdb"));
}

// Books of this system's own format, never read, show the unread book's
// icon (kind 2); three of one title are told apart by their file names,
// which the second column shows under the name sort and gives back to the
// sort key's text under another.
TEST_F(LibraryWindowProgramTest, BooksOfOneTitleShowTheirFileNames) {
  for (const char* name : {"guide1.pdb", "guide2.pdb", "guide3.pdb"}) {
    test::BuildLanguageBook("Quick Start Guide", name, 9, 9).WriteTo(card / "eBooks" / name);
  }
  const std::string output = Run("action 0\ncommand 10151\nprint listwindow\ncommand 40032\nprint listwindow\n");
  for (const char* name : {"guide1.pdb", "guide2.pdb", "guide3.pdb"}) {
    EXPECT_NE(output.find(std::string("row \"Quick Start Guide\" icon=2 rating=0 file=\"") + name + "\""),
              std::string::npos)
        << output;
  }
  EXPECT_NE(output.find("row \"zebra book\" icon=7 rating=0 file=\"t.pdb\""), std::string::npos) << output;
  const std::size_t bySize = output.find("list 10000", output.find("list 10000") + 1);
  ASSERT_NE(bySize, std::string::npos) << output;
  EXPECT_EQ(output.find("file=", bySize), std::string::npos) << output;
}

// A cancelled question deletes nothing.
TEST_F(LibraryWindowProgramTest, ACancelledDeletionKeepsTheBook) {
  const std::string output = Run("action 0\ncommand 10151\nanswer cancel\ncommand 40023\nprint listwindow\n");
  EXPECT_NE(output.find("-> cancel\nlist 10000 status=\"2 eBooks\""), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(card / "Palm" / "Launcher" / "l.txt"));
}

// Size sorts the smaller first; the same item again turns the order; a
// file type toggled off leaves its rows out, and on again brings them back.
TEST_F(LibraryWindowProgramTest, SortingAndFileTypesChangeTheRows) {
  const std::string output =
      Run("action 0\ncommand 10151\ncommand 40032\nprint listwindow\ncommand 40032\nprint listwindow\n"
          "command 40068\nprint listwindow\ncommand 40068\ncommand 40070\nprint listwindow\n");
  const std::string head = "list 10000 status=\"2 eBooks\" size=\"" + CardSize() + "\" soft=\"Read\"\n";
  EXPECT_EQ(output, head + "row \"l.txt\" icon=6 rating=0 sel\nrow \"zebra book\" icon=7 rating=0\n" + head +
                        "row \"zebra book\" icon=7 rating=0\nrow \"l.txt\" icon=6 rating=0 sel\n" + [&] {
                          TextString text;
                          text.FormatByteSize(fs::file_size(card / "eBooks" / "t.pdb"));
                          return "list 10000 status=\"1 eBooks\" size=\"" + platform::Utf16ToUtf8(WideText(text)) +
                                 "\" soft=\"Read\"\nrow \"zebra book\" icon=7 rating=0 sel\n";
                        }() + head + "row \"zebra book\" icon=7 rating=0 sel\nrow \"l.txt\" icon=6 rating=0\n");
}

// A reading list made in the reading lists dialog (its proposed name
// taken) joins the filter menu; no book is in it yet, so its view is empty
// and the soft key exits, while "Unfiled" shows every book.
TEST_F(LibraryWindowProgramTest, ANewReadingListIsEmptyAndEveryBookUnfiled) {
  const std::string output =
      Run("action 0\ncommand 40074\nkey Tab\nkey Enter\nkey Enter\nprint dialog\nkey Esc\ncommand 10104\n"
          "print listwindow\ncommand 40073\nprint listwindow\n");
  EXPECT_NE(output.find("1034 list \"My Reading list\" sel=0\n"), std::string::npos) << output;
  EXPECT_NE(output.find("list 10000 status=\"0 eBooks\" size=\""), std::string::npos) << output;
  const std::size_t unfiled = output.find("\" soft=\"Exit\"\nlist 10000 ");
  ASSERT_NE(unfiled, std::string::npos) << output;
  EXPECT_NE(output.find("row \"zebra book\" icon=7 rating=0", unfiled), std::string::npos) << output;
  EXPECT_NE(output.find("row \"a.txt\" icon=6 rating=0", unfiled), std::string::npos) << output;
}

// The About sheet's first page shows the version on two lines.
TEST_F(LibraryWindowProgramTest, AboutShowsTheVersion) {
  const std::string output = Run("action 0\ncommand 40040\nprint dialog\nkey Esc\n");
  EXPECT_NE(output.find("1071 static \"Nubrio\u00AE Reader\\nv.5.2 - Build 563\"\n"), std::string::npos) << output;
}

// The toolbar's own buttons, left of the filter drop-down: Delete (the
// second) asks and deletes the selected book, Open (the first) opens the
// one left.
TEST_F(LibraryWindowProgramTest, TheToolbarButtonsDeleteAndOpenTheSelectedBook) {
  const std::string output = Run("action 0\ncommand 10151\nkey Down\ntap 36 10\nprint listwindow\ntap 12 10\nprint state\n");
  EXPECT_NE(output.find("message \"Confirm deletion ...\""), std::string::npos) << output;
  EXPECT_NE(output.find("status=\"1 eBooks\""), std::string::npos) << output;
  EXPECT_NE(output.find("row \"l.txt\" icon=6 rating=0 sel\nstate url="), std::string::npos) << output;
  EXPECT_NE(output.find("l.txt kind=1"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(card / "eBooks" / "t.pdb"));
}

// A book whose name holds what a link reads as an anchor, a query or an
// escape opens from its row as itself.
TEST_F(LibraryWindowProgramTest, ABookNamedWithLinkCharactersOpensFromItsRow) {
  test::WriteFileText(card / "eBooks" / "Book #2 $5 100% why?.txt", "odd name");
  const std::string output = Run("action 0\ncommand 10151\nprint listwindow\nkey Enter\nprint state\n");
  EXPECT_NE(output.find("row \"Book #2 $5 100% why?.txt\" icon=6 rating=0 sel\n"), std::string::npos) << output;
  EXPECT_NE(output.find("state url=\\Storage Card\\eBooks\\Book #2 $5 100% why?.txt kind=1"), std::string::npos)
      << output;
  EXPECT_EQ(output.find("message"), std::string::npos) << output;
}

// Pages fill the frame's carts by name through the "cart" object; the
// export writes the named cart, escaped, where a page may write.
TEST_F(LibraryWindowProgramTest, TheCartObjectFillsAndExportsNamedCarts) {
  const std::string output = Run(
      "host cart add t:c t:A&B\nhost cart add t:c t:x<y t:7\nhost cart add t:other t:z\nhost cart remove t:other n:0\n"
      "host cart export t:c t:\\c.xml\nhost cart export t:c t:\\c.txt\n");
  const std::string added =
      "message \"Confirmation\" \"The item has been successfully added to the list.\" -> ok\n";
  EXPECT_EQ(output, added + added + added);
  std::u16string expected = u"\uFEFF<?xml version=\"1.0\" ?>\r\n<cart name=\"c\">\r\n<item>A&amp;B</item>\r\n"
                            u"<item id=\"7\">x&lt;y</item>\r\n</cart>";
  std::ifstream file(root / "c.xml", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ASSERT_EQ(bytes.size(), expected.size() * 2);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(static_cast<unsigned char>(bytes[2 * i]) | static_cast<unsigned char>(bytes[2 * i + 1]) << 8,
              static_cast<unsigned>(expected[i]))
        << i;
  }
  EXPECT_FALSE(fs::exists(root / "c.txt"));
}

}  // namespace
}  // namespace nubrio
