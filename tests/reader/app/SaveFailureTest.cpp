// A save that fails, as on a full disk, is told to the user, and what it
// held stays in memory: it reaches the disk with the next write-back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "core/palm/WriteBackWorker.h"
#include "platform/fs/FaultPoints.h"
#include "reader/app/Application.h"
#include "reader/app/ApplicationCore.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ReaderRun.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;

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
                      // The side file's sibling is the only file whose
                      // write fails: the disk is full as it is written.
                      platform::FailNextFileWriteTo("~pdlong.vrp~");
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

}  // namespace
}  // namespace nubrio
