// What a hostile page's scripts cannot do: write a cart outside the
// reader's own folders, or open the browser more than once a tap.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "platform/fs/DevicePath.h"
#include "platform/shell/ShellExecute.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "script/values/ScriptHeap.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

std::set<std::string> XmlFilesBelow(const fs::path& folder) {
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_symlink() && entry.path().extension() == ".xml") {
      found.insert(entry.path().lexically_relative(folder).string());
    }
  }
  return found;
}

// The page is opened from a folder of its own, which the reader then sees
// as a storage card, as it does for any book opened from a host folder.
TEST(HostilePage, ACartGoesOnlyIntoTheReadersOwnFolders) {
  test::TempDir shelf;
  test::TempDir program;
  test::TempDir host;
  const fs::path programWas = platform::GetProgramFolderHostPath();
  platform::SetProgramFolder(program.Path());
  test::WriteFileText(shelf / "page.html", "<html><body><p>A page with a cart.</p></body></html>");
  // Links in the reader's folder that lead out of it: a folder, and a file
  // that a page would replace.
  test::ReaderRun run;
  fs::create_directories(run.Root() / "eBooks");
  fs::create_directory_symlink(host.Path(), run.Root() / "eBooks" / "linkout");
  fs::create_symlink(host / "theirs.xml", run.Root() / "eBooks" / "theirs.xml");
  test::WriteFileText(host / "c14.xml", "theirs");
  std::string events = "script cart.add('c', 'item')\n";
  const std::string paths[] = {R"(\\Program Files\\Nubrio Reader\\pwn.xml)",
                               R"(\\Storage Card\\card.xml)",
                               R"(\\eBooks\\..\\..\\up.xml)",
                               R"(\\Windows\\system.xml)",
                               (host / "abs.xml").string(),
                               R"(\\eBooks\\linkout\\c14.xml)",
                               R"(\\eBooks\\theirs.xml)",
                               R"(\\eBooks\\kept.xml)"};
  for (const std::string& path : paths) {
    events += "script cart.export('c', '" + path + "')\n";
  }
  EXPECT_EQ(run.Run({(shelf / "page.html").string()}, events), RunResult::kLoopEnded);
  platform::SetProgramFolder(programWas);
  EXPECT_EQ(XmlFilesBelow(run.Root()), std::set<std::string>{"eBooks/kept.xml"});
  EXPECT_EQ(XmlFilesBelow(shelf.Path()), std::set<std::string>{});
  EXPECT_EQ(XmlFilesBelow(program.Path()), std::set<std::string>{});
  EXPECT_EQ(XmlFilesBelow(host.Path()), std::set<std::string>{"c14.xml"});
  EXPECT_EQ(test::ReadFileBytes(host / "c14.xml"), test::Bytes("theirs"));
}

// A page may ask for the browser as often as it likes: each tap lets one
// web link out, and the rest are refused and recorded.
TEST(HostilePage, OneTapOpensTheBrowserOnce) {
  test::ReaderRun run;
  const auto page = run.Root() / "books" / "page.html";
  std::filesystem::create_directories(page.parent_path());
  test::WriteFileText(page,
                      "<html><body><a href=\"#top\" onclick=\"for (var i = 0; i != 1000; i++) "
                      "window.start_web_browser('http://example.org/' + i)\">open</a><p>Text.</p></body></html>");
  (void)platform::TakeShellRequests();
  ASSERT_EQ(run.Run({page.string()}, "tap 20 10\nprint shell\ntap 20 10\nprint shell\n"), RunResult::kLoopEnded);
  const std::string output = run.TakeOutput();
  std::vector<std::string> handedOn;
  size_t refused = 0;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.ends_with(" refused")) {
      ++refused;
    } else if (line.rfind("shell ", 0) == 0) {
      handedOn.push_back(line);
    }
  }
  const std::string first = "shell verb=\"Open\" file=\"http://example.org/0\" params=\"\"";
  EXPECT_EQ(handedOn, std::vector<std::string>({first, first})) << output;
  // The log keeps the latest requests, and those that went out.
  EXPECT_EQ(refused, 2u * 63u) << output;
  EXPECT_NE(output.find("file=\"http://example.org/999\" params=\"\" refused\n"), std::string::npos);
}

// What a global of the page's scripts holds as an integer; -1 when it
// holds none.
double GlobalNumber(ReaderView& view, std::u16string_view name) {
  const std::int32_t member = view.Scripts().FindMember(name);
  double number = -1;
  if (member >= 0 && !view.GetScriptHeap()->NumericValue(
                         view.Scripts().GetMemberValue(static_cast<std::uint32_t>(member)), number)) {
    number = -1;
  }
  return number;
}

// Notes a page adds in a loop stop with error 1 at their caps: a note's
// text past its length at once, and notes of any length once the side file
// is full. The reader goes on, and the file on disk stays under its cap.
TEST(HostilePage, NotesStopAtTheSideFilesCaps) {
  const struct {
    const char* name;
    int doublings;  // the note: 2 to this power characters
    bool some;      // whether some notes go in before the error
  } cases[] = {{"too long", 16, false}, {"filling", 14, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ReaderRun run;
    const auto page = run.Root() / "books" / "notes.html";
    fs::create_directories(page.parent_path());
    test::WriteFileText(page, "<html><body><p>Notes go here.</p><p>More text.</p></body></html>");
    const std::string script = "script var n = 0; var s = 'x'; for (var k = 0; k < " + std::to_string(c.doublings) +
                               "; k++) s = s + s; while (1) { bookmarks.add(s); n++; }\n";
    double added = -1;
    ASSERT_EQ(run.Run({page.string()}, script + "key PgDn\nprint state\n",
                      [&](Application& application) {
                        added = GlobalNumber(*application.GetDocumentWindow()->GetView(), u"n");
                      }),
              RunResult::kLoopEnded);
    EXPECT_EQ(run.TakeStates().size(), 1u);
    const std::uint64_t noteBytes = std::uint64_t{2} << c.doublings;
    if (c.some) {
      EXPECT_GT(added * noteBytes, AnnotationFile::kMaxFileBytes / 2) << added;
    } else {
      EXPECT_EQ(added, 0);
    }
    const auto sideFile = page.parent_path() / "notes.vrp";
    ASSERT_TRUE(fs::exists(sideFile));
    EXPECT_LE(fs::file_size(sideFile), AnnotationFile::kMaxFileBytes);
  }
}

// A text of nothing but blanks, or of zeros as a sparse file reads, shows
// a first page of blank lines as any text does: its layout stops where the
// page is full instead of reading on through the whole file.
TEST(HostilePage, ABlankTextShowsAPageOfBlanks) {
  const struct {
    const char* name;
    std::uintmax_t size;
    char fill;
  } cases[] = {{"spaces.txt", 256u << 10, ' '}, {"zeros.txt", 4u << 20, '\0'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ReaderRun run;
    const auto text = run.Root() / "books" / c.name;
    fs::create_directories(text.parent_path());
    if (c.fill == '\0') {
      test::WriteFileText(text, "");
      fs::resize_file(text, c.size);
    } else {
      test::WriteFileText(text, std::string(c.size, c.fill));
    }
    ASSERT_EQ(run.Run({text.string()}, "print state\nkey PgDn\nprint state\n"), RunResult::kLoopEnded);
    const std::vector<std::string> states = run.TakeStates();
    ASSERT_EQ(states.size(), 2u);
    const std::size_t end = states[0].find(" end=");
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(states[0].find(" page=1 start=0 "), std::string::npos) << states[0];
    EXPECT_LT(std::stoul(states[0].substr(end + 5)), 10000u) << states[0];
    EXPECT_NE(states[1].find(" page=2 "), std::string::npos) << states[1];
  }
}

}  // namespace
}  // namespace nubrio
