// A save that fails, as on a full disk, is told to the user, and what it
// held stays in memory: it reaches the disk with the next write-back, or at
// the close, where a save that still fails is told too and the user
// chooses to try again once room is made or to close without the changes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "core/palm/WriteBackWorker.h"
#include "platform/fs/FaultPoints.h"
#include "reader/app/Application.h"
#include "reader/app/ApplicationCore.h"
#include "reader/app/DocumentWindow.h"
#include "reader/app/EventCommands.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ReaderRun.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;
// The side file's siblings: the only files whose writes fail.
constexpr const char* kSideFileSibling = "~pdlong.vrp~";
constexpr std::string_view kToldWhileReading = "\"Your changes could not be saved (is the device full?). They are kept";
constexpr std::string_view kAskedAtClose = "\"Your changes could not be saved (is the device full?). Close without them?";

// The starts of the bookmarks of the book's side file on disk.
std::vector<std::uint32_t> MarksOnDisk(const char16_t* bookPath) {
  std::vector<std::uint32_t> marks;
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  if (file->Open(TextString(bookPath), true) != 0) {
    return marks;
  }
  BookmarkKey key;
  for (std::uint32_t id = file->FindBookmark(0, kNone, key); id != AnnotationFile::kNotFound;
       id = file->FindNextBookmark(key)) {
    BookmarkFields fields;
    if (file->GetBookmarkFields(id, fields) == StoreStatus::kDone) {
      marks.push_back(fields.start);
    }
  }
  return marks;
}

int Occurrences(const std::string& text, std::string_view part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(SaveFailure, AFailedSaveIsToldAndItsNotesGoOutWithTheNextOne) {
  test::ReaderRun run;
  test::WriteShellFixtures(run.Root() / "books");
  const std::string book = (run.Root() / "books" / "long.txt").string();
  ASSERT_EQ(run.Run({book}, ""), RunResult::kLoopEnded);
  (void)run.TakeOutput();
  std::vector<std::uint32_t> afterFailure;
  std::string told;
  std::vector<std::uint32_t> expected;
  ASSERT_EQ(run.Run({book}, "",
                    [&](Application& application) {
                      ReaderView& view = *application.GetDocumentWindow()->GetView();
                      platform::FailNextFileWriteTo(kSideFileSibling);
                      for (std::uint32_t i = 0; i < 30; ++i) {
                        EXPECT_NE(view.Annotations().CreateFromText(10 * i, 10 * i + 5, 1, 0, u"a note"), kNone);
                        expected.push_back(10 * i);
                      }
                      (void)run.Backend().RunUntilIdle();
                      run.Backend().Advance(ApplicationCore::kWriteBackIdleMs);
                      WriteBackWorker::Shared().WaitFor(u"\\books\\long.vrp");
                      (void)run.Backend().RunUntilIdle();
                      told = run.TakeOutput();
                      afterFailure = MarksOnDisk(u"\\books\\long.txt");
                      // Room again: the next change takes the notes along.
                      EXPECT_NE(view.Annotations().CreateFromText(400, 405, 1, 0, u"one more"), kNone);
                      expected.push_back(400);
                      (void)run.Backend().RunUntilIdle();
                      run.Backend().Advance(ApplicationCore::kWriteBackIdleMs);
                      WriteBackWorker::Shared().WaitFor(u"\\books\\long.vrp");
                      (void)run.Backend().RunUntilIdle();
                    }),
            RunResult::kLoopEnded);
  platform::FailNextFileWriteTo("");
  EXPECT_TRUE(afterFailure.empty());
  EXPECT_NE(told.find("message \"Error\" \"Your changes could not be saved"), std::string::npos) << told;
  EXPECT_EQ(run.TakeOutput().find("could not be saved"), std::string::npos);
  EXPECT_EQ(MarksOnDisk(u"\\books\\long.txt"), expected);
}

// One run per moment a save fails, played by an events script as a person
// would: a bookmark added ("command 40079", at the page's start), then the
// idle time passing ("wait"), then the close. "host disk full" fills the
// disk for the side file, "host disk room" makes room; Enter on the
// question at the close chooses its default, No: try again.
TEST(SaveFailure, EverySaveThatFailsIsToldAndTheCloseOffersToTryAgain) {
  const struct {
    const char* moment;
    const char* events;
    int toldWhileReading;
    int askedAtClose;
    bool saved;
  } cases[] = {
      // A write that fails once goes again with the close's, unasked.
      {"while reading", "host disk once\ncommand 40079\nwait 2500\n", 1, 0, true},
      {"at the close", "command 40079\nhost disk full\nanswer wait\nclose\nhost disk room\nkey Enter\n", 0, 1,
       true},
      {"after the message",
       "host disk full\ncommand 40079\nwait 2500\nanswer wait\nclose\nhost disk room\nkey Enter\n", 1, 1,
       true},
      // Tried again while the disk is still full: asked again.
      {"closed without the changes", "command 40079\nhost disk full\nanswer no\nanswer yes\nclose\n", 0, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moment);
    test::ReaderRun run;
    test::WriteShellFixtures(run.Root() / "books");
    const std::string book = (run.Root() / "books" / "long.txt").string();
    ASSERT_EQ(run.Run({book}, ""), RunResult::kLoopEnded);
    run.Backend().SetCommandHandler(
        [](std::string_view verb, const std::vector<std::string>& words, std::ostream& out) {
          if (verb != "host" || words.size() != 2 || words[0] != "disk") {
            return RunEventCommand(verb, words, out);
          }
          if (words[1] == "once") {
            platform::FailNextFileWriteTo(kSideFileSibling);
          } else if (words[1] == "full") {
            platform::FailFileWritesTo(kSideFileSibling);
          } else {
            platform::FailFileWritesTo("");
          }
          return true;
        });
    (void)run.TakeOutput();
    ASSERT_EQ(run.Run({book}, c.events), RunResult::kLoopEnded);
    platform::FailFileWritesTo("");
    const std::string output = run.TakeOutput();
    EXPECT_EQ(Occurrences(output, kToldWhileReading), c.toldWhileReading) << output;
    EXPECT_EQ(Occurrences(output, kAskedAtClose), c.askedAtClose) << output;
    EXPECT_EQ(MarksOnDisk(u"\\books\\long.txt"), c.saved ? std::vector<std::uint32_t>{0} : std::vector<std::uint32_t>{});
  }
}

}  // namespace
}  // namespace nubrio
