#pragma once

// Write-backs that leave the caller's thread. The caller makes the whole
// image of a database in memory; one worker thread writes it into a sibling
// of the database's file, syncs it and renames it over the file
// (WriteBackSibling), so a kill or a pulled plug at any moment leaves the
// old file or the new one whole. Images of one path are written in the
// order they came, and one that has not begun when a newer image of its
// path comes is dropped for it. Whoever reads or writes a path
// synchronously waits first for that path's images (PalmDatabase::Open and
// the synchronous write-back do), so no reader sees an older file than the
// last image given and no older image lands over a newer file.
//
// A failed image stays on the worker's list until a newer one of its path
// is written: RetryFailed queues it again (the next round of write-backs
// does), and Finish tries it again. The failure listener hears of each
// failure, so that the user is told while what failed is still held.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace nubrio {

class WriteBackWorker {
 public:
  enum class Outcome : uint8_t { kPending, kWritten, kFailed, kReplaced };

  // How one image's write-back ended; the caller keeps it to learn whether
  // its changes reached the disk.
  class Ticket {
   public:
    [[nodiscard]] Outcome Get() const;
    [[nodiscard]] bool Failed() const { return Get() == Outcome::kFailed; }

   private:
    friend class WriteBackWorker;
    mutable std::mutex m_lock;
    Outcome m_outcome = Outcome::kPending;
  };

  // The worker of the process. It is never destroyed: a process that ends
  // without Finish leaves each file old or new, and whole.
  [[nodiscard]] static WriteBackWorker& Shared();

  // Queues the image of the database at path.
  [[nodiscard]] std::shared_ptr<Ticket> Submit(std::u16string path, std::vector<uint8_t> image);
  // Returns when no image of path is queued or being written.
  void WaitFor(std::u16string_view path);
  // Whether an image of path is queued or being written: the file will be
  // that image, whatever the disk holds now.
  [[nodiscard]] bool IsPending(std::u16string_view path) const;
  // WaitFor, for a caller about to write the path itself with newer data:
  // failed images of the path are dropped, never to land over it.
  void TakeOver(std::u16string_view path);
  // Queues again every failed image that no newer one of its path
  // replaced.
  void RetryFailed();
  // Called on the worker's thread, with the worker's lock held (it must not
  // call the worker), after an image failed and before the worker goes
  // idle; none when empty. Once this returns, the old listener is not
  // called again.
  void SetFailureListener(std::function<void()> listener);
  // Returns when no image is queued or being written; what a failure
  // posted has been posted then.
  void WaitUntilIdle();
  // Returns when every image queued so far is written or has failed; then
  // each failed image that no newer one of its path replaced is written
  // again, once, on the caller's thread. False when one still fails; it is
  // kept, as any failed image is, for the next RetryFailed or Finish.
  [[nodiscard]] bool Finish();
  // How many images were written, for tests and benchmarks.
  [[nodiscard]] uint64_t WrittenCount() const;

 private:
  struct Job {
    std::u16string path;
    std::vector<uint8_t> image;
    std::shared_ptr<Ticket> ticket;
  };

  WriteBackWorker() = default;
  void Run();
  // In a child made by fork the worker thread does not exist: the child
  // starts its own when it first needs one.
  void ForgetThreadAfterFork();
  [[nodiscard]] bool HasPathLocked(std::u16string_view path) const;
  [[nodiscard]] static bool WriteImage(const std::u16string& path, const std::vector<uint8_t>& image);
  static void Settle(Ticket& ticket, Outcome outcome);

  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<Job> m_queue;
  // The path being written, empty when none is.
  std::u16string m_writing;
  std::vector<Job> m_failed;
  std::function<void()> m_failureListener;
  uint64_t m_written = 0;
  bool m_threadStarted = false;
};

}  // namespace nubrio
