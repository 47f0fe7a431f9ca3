// A reader killed while it adds bookmarks and flushes them leaves a side
// file that opens, holding the bookmarks of some first flushes in order.
// The child ends itself through the file layer's fault-injection seam, at
// a chosen write, sync or rename of the flush after those it reported, so
// where the kill lands never depends on timing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "platform/fs/FaultPoints.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

constexpr uint32_t kBookmarksPerFlush = 16;

RefPtr<AnnotationFile> OpenBook() {
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  if (file->OpenOrCreate(TextString(u"\\crash.pdb"), "Crash", false, true, true) != 0) {
    return {};
  }
  return file;
}

// How many bookmarks the file on disk holds, starting 0, 1, 2, ...; -1 when
// it is not that.
int64_t PrefixOnDisk() {
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  if (file->Open(TextString(u"\\crash.pdb"), true) != 0) {
    return -1;
  }
  BookmarkKey key;
  int64_t count = 0;
  for (uint32_t id = file->FindBookmark(0, 0xFFFFFFFF, key); id != AnnotationFile::kNotFound;
       id = file->FindNextBookmark(key), ++count) {
    BookmarkFields fields;
    std::u16string note;
    if (file->GetBookmarkFields(id, fields) != StoreStatus::kDone || fields.start != count ||
        file->GetBookmarkDataAt28(id, note) != StoreStatus::kDone || note.size() != 40) {
      return -1;
    }
  }
  return count;
}

// The child: bookmark n starts at n, going on from those on disk; after
// each flush it tells the parent how many are there. The flush after the
// given number of them ends it at the given point.
[[noreturn]] void AddAndFlushUntilKilled(int report, int flushes, unsigned killPoint) {
  int64_t onDisk = PrefixOnDisk();
  RefPtr<AnnotationFile> file = OpenBook();
  if (!file || onDisk < 0) {
    _exit(2);
  }
  std::u16string note(40, u'x');
  for (auto next = static_cast<uint32_t>(onDisk);;) {
    for (uint32_t i = 0; i < kBookmarksPerFlush; ++i, ++next) {
      uint32_t id = file->AddBookmark(next, next + 1, next, 0, 0, 1);
      if (id == AnnotationFile::kNotFound ||
          file->SetBookmarkText(id, BookmarkSlot::kNote, note) != StoreStatus::kDone) {
        _exit(3);
      }
    }
    if (flushes-- == 0) {
      platform::KillAtFilePoint(killPoint);
    }
    if (!file->Flush() || write(report, &next, sizeof next) != sizeof next) {
      _exit(4);
    }
  }
}

TEST(AnnotationFileCrash, KilledWhileFlushingLeavesAPrefixOfTheBookmarks) {
  test::TempDeviceRoot root;
  ASSERT_TRUE(OpenBook());
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> flushesBeforeKill(1, 6);
  // Every flush passes at least a write, the sync, the rename and the sync
  // of the folder.
  std::uniform_int_distribution<unsigned> killPoint(1, 4);
  int64_t previous = 0;
  for (int trial = 0; trial < 10; ++trial) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    int flushes = flushesBeforeKill(random);
    unsigned point = killPoint(random);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      AddAndFlushUntilKilled(pipeEnds[1], flushes, point);
    }
    close(pipeEnds[1]);
    uint32_t flushed = 0;
    for (int n = flushes; n > 0; --n) {
      ASSERT_EQ(read(pipeEnds[0], &flushed, sizeof flushed), static_cast<ssize_t>(sizeof flushed));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    int64_t onDisk = PrefixOnDisk();
    ASSERT_GE(onDisk, int64_t{flushed}) << "trial " << trial << ": every reported flush is on disk";
    EXPECT_LE(onDisk, int64_t{flushed} + kBookmarksPerFlush) << "trial " << trial;
    EXPECT_EQ(onDisk % kBookmarksPerFlush, 0) << "whole flushes only";
    EXPECT_GT(onDisk, previous);
    previous = onDisk;
  }
}

}  // namespace
}  // namespace nubrio
