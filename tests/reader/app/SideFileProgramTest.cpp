// When the running reader writes its side files: never before the first
// page is shown nor in the path of a key, but the configuration once the
// first page is shown, and the rest when the idle timer fires, when the
// book changes and when the reader closes; counted through the file
// layer's trace of every write, sync and rename.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "core/palm/WriteBackWorker.h"
#include "platform/fs/FaultPoints.h"
#include "platform/win/VirtualKeys.h"
#include "reader/app/Application.h"
#include "reader/app/ApplicationCore.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ReaderRun.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kNone = 0xFFFFFFFF;

// How many times the trace shows a point passed.
int Count(const std::string& trace, const char* point) {
  std::istringstream words(trace);
  return static_cast<int>(std::count(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>(),
                                     std::string(point)));
}

// How many syncs a trace with files shows.
int SyncCount(const std::string& trace) {
  std::istringstream words(trace);
  return static_cast<int>(std::count_if(std::istream_iterator<std::string>(words),
                                        std::istream_iterator<std::string>(),
                                        [](const std::string& word) { return word.starts_with("sync:"); }));
}

// How many files the trace shows written back (one rename each).
int WriteBacks(const std::string& trace) { return Count(trace, "rename"); }

// What the book's side file on disk holds: the page of its place and the
// starts of its bookmarks.
struct SideFileOnDisk {
  bool found = false;
  uint32_t page = 0;
  uint32_t stamp = 0;
  uint32_t openings = 0;
  std::vector<uint32_t> marks;
};

SideFileOnDisk ReadSideFile(const char16_t* bookPath) {
  SideFileOnDisk seen;
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  if (file->Open(TextString(bookPath), true) != 0) {
    return seen;
  }
  seen.found = true;
  uint32_t position = 0;
  ByteStream block;
  (void)file->GetReadingPosition(ReadingPosition::kFirst, seen.page, position, block);
  seen.stamp = file->GetIdentityStamp();
  seen.openings = file->GetWord(AnnotationWord::kOpenCount);
  BookmarkKey key;
  for (uint32_t id = file->FindBookmark(0, kNone, key); id != AnnotationFile::kNotFound;
       id = file->FindNextBookmark(key)) {
    BookmarkFields fields;
    if (file->GetBookmarkFields(id, fields) == StoreStatus::kDone) {
      seen.marks.push_back(fields.start);
    }
  }
  return seen;
}

ReaderView& View(Application& application) { return *application.GetDocumentWindow()->GetView(); }

class SideFileProgram : public ::testing::Test {
 protected:
  SideFileProgram() { test::WriteShellFixtures(run.Root() / "books"); }
  ~SideFileProgram() override { (void)platform::TakeFilePointTrace(); }

  std::string Book(const char* name) const { return (run.Root() / "books" / name).string(); }

  test::ReaderRun run;
};

// Whether the mark of a reader running is on disk.
bool RunningMarkOnDisk(const test::ReaderRun& run) {
  return fs::exists(run.Root() / "Windows" / "NubrioRunning.mark");
}

// A start with the configuration in place and two pages turned writes
// nothing back before its close but the mark of a reader running, made
// once its first page is shown (a crash leaves it for the next start);
// the close writes the side file and the library's cache (the library
// lists the book, and its row took the new place), and removes the mark.
TEST_F(SideFileProgram, OnlyTheRunningMarkIsMadeBeforeTheCloseOfAShortRead) {
  ASSERT_EQ(run.Run({Book("long.txt")}, ""), RunResult::kLoopEnded);
  EXPECT_FALSE(RunningMarkOnDisk(run));
  std::string whileReading;
  bool markedWhileReading = false;
  platform::StartFilePointTrace();
  ASSERT_EQ(run.Run({Book("long.txt")}, "key PgDn\nkey PgDn\n",
                    [&](Application&) {
                      whileReading = platform::TakeFilePointTrace();
                      markedWhileReading = RunningMarkOnDisk(run);
                      platform::StartFilePointTrace();
                    }),
            RunResult::kLoopEnded);
  EXPECT_EQ(whileReading, "");
  EXPECT_TRUE(markedWhileReading);
  EXPECT_EQ(WriteBacks(platform::TakeFilePointTrace()), 2);
  EXPECT_EQ(ReadSideFile(u"\\books\\long.txt").page, 3u);
  EXPECT_FALSE(RunningMarkOnDisk(run));
}

// The renames of a trace with files whose new file was not synced first,
// among those that put a file holding settings or annotations in place
// (the library's cache is rebuilt from them when it is lost).
std::vector<std::string> RenamesWithoutSyncedData(const std::string& trace) {
  std::istringstream words(trace);
  std::vector<std::string> synced;
  std::vector<std::string> unsynced;
  for (std::string word; words >> word;) {
    if (word.starts_with("sync:")) {
      synced.push_back(word.substr(5));
    } else if (word.starts_with("rename:")) {
      const size_t arrow = word.find('>');
      const std::string from = word.substr(7, arrow - 7);
      const std::string to = word.substr(arrow + 1);
      if (to.ends_with(".vrp") && to != "NubrioCache.vrp" &&
          std::find(synced.begin(), synced.end(), from) == synced.end()) {
        unsynced.push_back(word);
      }
    }
  }
  return unsynced;
}

// Opening a book read before and closing it waits on the disk only for
// what a person changed: a bookmark (the side file and its folder), a
// setting (the configuration and its folder). The running mark is no
// setting and is made without a sync; the opening's bookkeeping reaches the
// side file with its data synced, the folder not waited for; the library's
// cache is rebuilt from the files when it is lost. No file that holds
// settings or annotations is ever replaced by one whose data did not reach
// the disk first, and nothing is synced before the first page.
TEST_F(SideFileProgram, AReadingWaitsOnTheDiskOnlyForWhatAPersonChanged) {
  const struct {
    const char* what;
    const char* events;
    bool bookmark;
    int syncs;
  } cases[] = {
      {"nothing changed", "", false, 1},
      {"a bookmark added", "", true, 2},
      {"a setting changed", "action 115\n", false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(run.Root() / "books" / "long.vrp");
    ASSERT_EQ(run.Run({Book("long.txt")}, ""), RunResult::kLoopEnded);
    const SideFileOnDisk read = ReadSideFile(u"\\books\\long.txt");
    std::string throughTheScript;
    platform::StartFilePointTrace(true);
    ASSERT_EQ(run.Run({Book("long.txt")}, c.events,
                      [&](Application& application) {
                        throughTheScript = platform::TakeFilePointTrace();
                        platform::StartFilePointTrace(true);
                        if (c.bookmark) {
                          EXPECT_NE(View(application).Annotations().CreateFromText(40, 50, 1, 0, u"a note"), kNone);
                        }
                      }),
              RunResult::kLoopEnded);
    const std::string untilClosed = platform::TakeFilePointTrace();
    EXPECT_EQ(Count(throughTheScript, "sync"), 0) << throughTheScript;
    EXPECT_EQ(SyncCount(untilClosed), c.syncs) << untilClosed;
    EXPECT_EQ(RenamesWithoutSyncedData(throughTheScript + " " + untilClosed), std::vector<std::string>{})
        << throughTheScript << "\n" << untilClosed;
    const SideFileOnDisk closed = ReadSideFile(u"\\books\\long.txt");
    EXPECT_EQ(closed.marks, c.bookmark ? std::vector<uint32_t>{40} : read.marks);
    // The opening is counted on disk either way: only the folder's sync is
    // spared.
    EXPECT_EQ(closed.openings, read.openings + 1);
    EXPECT_FALSE(RunningMarkOnDisk(run));
  }
}

// A page turned or an annotation made waits in memory, and is on disk once
// the idle time has passed since: no later.
TEST_F(SideFileProgram, WhatWaitsIsOnDiskWhenTheIdleTimeHasPassed) {
  const struct {
    const char* what;
    void (*change)(Application& application, test::ReaderRun& run);
    uint32_t page;
    std::vector<uint32_t> marks;
  } cases[] = {
      {"a page turned", [](Application&, test::ReaderRun& run) { run.Backend().Key(platform::VK_NEXT); }, 2, {}},
      {"an annotation made",
       [](Application& application, test::ReaderRun&) {
         EXPECT_NE(View(application).Annotations().CreateFromText(40, 50, 1, 0, u"a note"), kNone);
       },
       1,
       {40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(run.Root() / "books" / "long.vrp");
    ASSERT_EQ(run.Run({Book("long.txt")}, ""), RunResult::kLoopEnded);
    std::string beforeIdle;
    std::string atIdle;
    SideFileOnDisk before;
    SideFileOnDisk after;
    ASSERT_EQ(run.Run({Book("long.txt")}, "",
                      [&](Application& application) {
                        platform::StartFilePointTrace();
                        c.change(application, run);
                        (void)run.Backend().RunUntilIdle();
                        run.Backend().Advance(ApplicationCore::kWriteBackIdleMs - 1);
                        beforeIdle = platform::TakeFilePointTrace();
                        before = ReadSideFile(u"\\books\\long.txt");
                        platform::StartFilePointTrace();
                        run.Backend().Advance(1);
                        WriteBackWorker::Shared().WaitFor(u"\\books\\long.vrp");
                        atIdle = platform::TakeFilePointTrace();
                        after = ReadSideFile(u"\\books\\long.txt");
                      }),
              RunResult::kLoopEnded);
    EXPECT_EQ(beforeIdle, "");
    EXPECT_EQ(before.page, 1u);
    EXPECT_TRUE(before.marks.empty());
    // The side file alone: the configuration went when the first page
    // showed.
    EXPECT_EQ(WriteBacks(atIdle), 1);
    EXPECT_EQ(after.page, c.page);
    EXPECT_EQ(after.marks, c.marks);
  }
}

// Leaving a book for another writes the book left, with no idle time.
TEST_F(SideFileProgram, TheBookLeftIsWrittenWhenTheBookChanges) {
  ASSERT_EQ(run.Run({Book("a.html")}, ""), RunResult::kLoopEnded);
  fs::remove(run.Root() / "books" / "a.vrp");
  SideFileOnDisk left;
  ASSERT_EQ(run.Run({Book("a.html")}, "tap 120 20\nprint state\n",
                    [&](Application&) {
                      WriteBackWorker::Shared().WaitFor(u"\\books\\a.vrp");
                      left = ReadSideFile(u"\\books\\a.html");
                    }),
            RunResult::kLoopEnded);
  EXPECT_NE(run.TakeOutput().find("url=\\books\\b.html "), std::string::npos);
  EXPECT_TRUE(left.found);
  EXPECT_EQ(left.page, 1u);
}

// A book read while it had no unique id keeps its place and bookmarks when
// it is keyed by its id: both are saved under the key of its text, which is
// taken once and rewritten under the id.
TEST_F(SideFileProgram, APlaceSavedUnderTheTextKeyStaysTheBooks) {
  const std::string html = test::SampleBookHtml(40000);
  const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(html.data()), html.size());
  test::BookFixtureOptions keyless;
  keyless.uniqueId = kNone;
  test::BuildBook(text, keyless).database.WriteTo(run.Root() / "books" / "novel.pdb");
  ASSERT_EQ(run.Run({Book("novel.pdb")}, "key PgDn\nkey PgDn\n",
                    [](Application& application) {
                      EXPECT_NE(View(application).Annotations().CreateFromText(60, 70, 1, 0, u"mine"), kNone);
                    }),
            RunResult::kLoopEnded);
  ASSERT_EQ(ReadSideFile(u"\\books\\novel.pdb").page, 3u);

  test::BookFixtureOptions keyed;
  keyed.uniqueId = 0x00C0FFEE;
  test::BuildBook(text, keyed).database.WriteTo(run.Root() / "books" / "novel.pdb");
  ASSERT_EQ(run.Run({Book("novel.pdb")}, "print state\n"), RunResult::kLoopEnded);
  EXPECT_NE(run.TakeOutput().find(" page=3 "), std::string::npos);
  const SideFileOnDisk kept = ReadSideFile(u"\\books\\novel.pdb");
  EXPECT_EQ(kept.marks, std::vector<uint32_t>{60});
  EXPECT_EQ(kept.stamp, 0x00C0FFEEu);
}

}  // namespace
}  // namespace nubrio
