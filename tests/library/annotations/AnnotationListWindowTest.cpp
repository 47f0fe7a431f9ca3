/*
 * Runs AnnotationListWindow in a headless window over a prepared side file. Commands go in through
 * HandleCommand, as numbers; results are read from the printed listing, from the window's rows,
 * and from a host that records what the window asks of it and gives preset answers. The host's
 * confirm flag decides whether a deletion goes ahead, and it starts as false, so a test has to set
 * it before a row can go.
 */
#include "library/annotations/AnnotationListWindow.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "library/annotations/AnnotationListHost.h"
#include "library/annotations/SideFileAnnotationSource.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/win/Win.h"
#include "tests/fixtures/gen/SideFileFixtures.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

class RecordingHost final : public AnnotationListHost {
 public:
  bool ConfirmAnnotationDeletion() override {
    ++questions;
    return confirm;
  }
  bool EditAnnotationText(std::uint32_t flags, std::u16string& text) override {
    editedFlags = flags;
    // The incoming text is saved before it is overwritten with the answer; the other way round,
    // editedText would hold the answer. Returning true reports the edit as accepted.
    editedText = text;
    text = answer;
    return true;
  }
  // Adds to the string instead of replacing it, so the order and number of openings show: a text,
  // then a drawing, gives "text drawing ".
  void OnAnnotationOpened(bool drawing) override { opened += drawing ? "drawing " : "text "; }
  void CloseAnnotationList() override { ++closes; }
  bool RunOptionsFromList(bool) override { return false; }
  void KeepStatusBarChoice(bool shown) override { statusBar = shown; }
  void ToggleFullScreenFromList() override {}

  bool confirm = false;
  int questions = 0;
  std::uint32_t editedFlags = 0;
  std::u16string editedText;
  std::u16string answer = u"Better note";
  std::string opened;
  int closes = 0;
  bool statusBar = true;
};

// The list window over the fixture's side file (the six kinds, texts on
// pages of 100 positions), in a headless window.
class AnnotationListWindowTest : public ::testing::Test {
 protected:
  AnnotationListWindowTest() {
    // The side file has to be on disk before Open, which is given the book's path and not the side
    // file's.
    test::WriteFileBytes(m_root / "book.vrp", test::AnnotationKindsSideFile(0));
    m_file.Adopt(new AnnotationFile);
    EXPECT_EQ(m_file->Open(TextString(u"\\book.txt"), false), 0);
    m_source = std::make_unique<SideFileAnnotationSource>(m_file.Get());
    m_source->SetPageOfPosition([](std::uint32_t position, std::uint32_t& page) {
      // Whole division: positions 100 to 199 are page 1.
      page = position / 100;
      return true;
    });
    m_parent = platform::CreateWindowExW(0, u"STATIC", u"", platform::WS_POPUP | platform::WS_VISIBLE, 0, 0, 240, 320,
                                         nullptr, nullptr, nullptr, nullptr);
    m_window = std::make_unique<AnnotationListWindow>(host, *m_source);
    EXPECT_TRUE(m_window->Create(m_parent, nullptr, true));
    m_window->Load();
    m_window->Show(true);
    m_window->LayOutIn(0, 0, 240, 320);
  }

  ~AnnotationListWindowTest() override {
    // The list window must go while its parent still exists. Left to the member's own destruction,
    // it would go after this body, and so after DestroyWindow.
    m_window.reset();
    platform::DestroyWindow(m_parent);
  }

  std::string Printed() const {
    std::ostringstream out;
    m_window->Print(out);
    return out.str();
  }

  // Declared first, so the backend is up before the constructor creates windows and outlives them
  // all. The host and the source likewise stand before the window that is built on them.
  platform::HeadlessBackend m_backend{platform::BackendOptions{240, 320, 96, 16, true}};
  test::TempDeviceRoot m_root;
  RefPtr<AnnotationFile> m_file;
  std::unique_ptr<SideFileAnnotationSource> m_source;
  platform::HWND m_parent = nullptr;
  RecordingHost host;
  std::unique_ptr<AnnotationListWindow> m_window;
};

TEST_F(AnnotationListWindowTest, PrintsRowsStatusAndSoftKeyThroughFilters) {
  EXPECT_EQ(Printed(),
            "list 12000 status=\"6 Annotations\" size=\"\" soft=\"Open\"\n"
            "row \"mark (1)\" icon=0 sel\nrow \"a  b (2)\" icon=1\nrow \"lit (3)\" icon=2\n"
            "row \"link (4)\" icon=3\nrow \"changed (5)\" icon=4\nrow \"sketch (6)\" icon=5\n");
  // The filter hides the selected bookmark, so the selection moves to the one note left.
  EXPECT_TRUE(m_window->HandleCommand(40107));
  EXPECT_EQ(Printed(), "list 12000 status=\"1 Notes\" size=\"\" soft=\"Open\"\nrow \"a  b (2)\" icon=1 sel\n");
  EXPECT_TRUE(m_window->HandleCommand(40061));  // descending: still the note alone
  // Showing all kinds again keeps the descending order set under the filter, so the last kind
  // comes first, while the note stays selected.
  EXPECT_TRUE(m_window->HandleCommand(40001));
  EXPECT_EQ(m_window->GetRows().GetShownRows().front()->GetShownText(), u"sketch (6)");
  EXPECT_EQ(m_window->GetRows().GetSelectedRow()->GetShownText(), u"a  b (2)");
}

TEST_F(AnnotationListWindowTest, ModifyingANoteGoesThroughTheTextDialog) {
  ASSERT_TRUE(m_window->HandleCommand(40107));
  ASSERT_TRUE(m_window->HandleCommand(40171));
  EXPECT_EQ(host.editedFlags, 2u);
  // The dialog gets the stored text with its line break, not the row's form with two blanks and a
  // page number.
  EXPECT_EQ(host.editedText, u"a\r\nb");
  EXPECT_EQ(Printed(), "list 12000 status=\"1 Notes\" size=\"\" soft=\"Open\"\nrow \"Better note (2)\" icon=1 sel\n");
}

TEST_F(AnnotationListWindowTest, DeleteAsksAndKeepsTheRowWhenCancelled) {
  // The host still answers no here: the question is asked once and all six rows stay.
  ASSERT_TRUE(m_window->HandleCommand(40023));
  EXPECT_EQ(host.questions, 1);
  EXPECT_EQ(m_window->GetRows().GetShownRows().size(), 6u);
  host.confirm = true;
  ASSERT_TRUE(m_window->HandleCommand(40023));
  EXPECT_EQ(m_window->GetRows().GetShownRows().size(), 5u);
  // The first row went, so the note moved up to index 0 and is selected.
  EXPECT_EQ(m_window->GetRows().GetSelectedRow()->GetShownText(), u"a  b (2)");
}

TEST_F(AnnotationListWindowTest, SoftKeyOpensRowsOrClosesAnEmptyList) {
  ASSERT_TRUE(m_window->HandleCommand(40167));
  EXPECT_EQ(host.opened, "text ");
  ASSERT_TRUE(m_window->HandleCommand(40160));
  ASSERT_TRUE(m_window->HandleCommand(40167));
  EXPECT_EQ(host.opened, "text drawing ");
  // Opening a row goes through the source as well as the host; the source remembers the key of the
  // row opened last.
  EXPECT_EQ(m_source->GetLastShownKey(), m_window->GetRows().GetSelectedRow()->GetKey());
  ASSERT_TRUE(m_window->HandleCommand(40158));
  host.confirm = true;
  // Deletes the only link, which empties the filtered list and turns the soft key from "Open" to
  // "Close".
  ASSERT_TRUE(m_window->HandleCommand(40023));
  EXPECT_EQ(Printed(), "list 12000 status=\"0 Links\" size=\"\" soft=\"Close\"\n");
  ASSERT_TRUE(m_window->HandleCommand(40023));  // nothing selected: no question
  EXPECT_EQ(host.questions, 1);
  // The same command that opened rows above now closes, because no row is shown.
  ASSERT_TRUE(m_window->HandleCommand(40167));
  EXPECT_EQ(host.closes, 1);
  // Brings the remaining rows back, so that the soft key reads "Open" again in the last check.
  EXPECT_TRUE(m_window->HandleCommand(40001));
  EXPECT_TRUE(m_window->HandleCommand(40072));
  EXPECT_FALSE(host.statusBar);
  // The first 36 characters end just after the "O" of "Open", enough to show an empty status text
  // and the soft key without listing the rows.
  EXPECT_EQ(Printed().substr(0, 36), "list 12000 status=\"\" size=\"\" soft=\"O");
}

}  // namespace
}  // namespace nubrio
