#include "core/palm/WriteBackWorker.h"

#include <pthread.h>

#include <algorithm>
#include <new>

#include "core/palm/WriteBackSibling.h"
#include "platform/fs/HostName.h"

namespace nubrio {

namespace {

// DiskFile writes take 32-bit counts.
constexpr size_t kWritePiece = 1u << 20;

bool SamePath(std::u16string_view a, std::u16string_view b) { return platform::NamesEqualIgnoringCase(a, b); }

}  // namespace

WriteBackWorker::Outcome WriteBackWorker::Ticket::Get() const {
  std::lock_guard hold(m_lock);
  return m_outcome;
}

WriteBackWorker& WriteBackWorker::Shared() {
  static WriteBackWorker* const worker = [] {
    auto* made = new WriteBackWorker;
    // The lock is held across the fork, so the child's copy of the state
    // is whole; the child then forgets the thread it does not have.
    pthread_atfork([] { Shared().m_lock.lock(); }, [] { Shared().m_lock.unlock(); },
                   [] { Shared().ForgetThreadAfterFork(); });
    return made;
  }();
  return *worker;
}

void WriteBackWorker::ForgetThreadAfterFork() {
  // The parent's images are the parent's to write.
  m_queue.clear();
  m_failed.clear();
  m_writing.clear();
  m_threadStarted = false;
  m_lock.unlock();
  // The parent's worker may have been waiting on it: that waiter does not
  // exist here, and destroying the variable would wait for it for ever.
  new (&m_changed) std::condition_variable();
}

std::shared_ptr<WriteBackWorker::Ticket> WriteBackWorker::Submit(std::u16string path, std::vector<uint8_t> image) {
  auto ticket = std::make_shared<Ticket>();
  std::lock_guard hold(m_lock);
  for (auto job = m_queue.begin(); job != m_queue.end();) {
    if (SamePath(job->path, path)) {
      Settle(*job->ticket, Outcome::kReplaced);
      job = m_queue.erase(job);
    } else {
      ++job;
    }
  }
  m_queue.push_back(Job{std::move(path), std::move(image), ticket});
  if (!m_threadStarted) {
    std::thread([this] { Run(); }).detach();
    m_threadStarted = true;
  }
  m_changed.notify_all();
  return ticket;
}

void WriteBackWorker::Run() {
  std::unique_lock lock(m_lock);
  for (;;) {
    m_changed.wait(lock, [this] { return !m_queue.empty(); });
    Job job = std::move(m_queue.front());
    m_queue.pop_front();
    m_writing = job.path;
    lock.unlock();
    const bool written = WriteImage(job.path, job.image);
    lock.lock();
    m_writing.clear();
    // Whatever failed before on this path is out of date now, written or not.
    std::erase_if(m_failed, [&job](const Job& failed) { return SamePath(failed.path, job.path); });
    if (written) {
      ++m_written;
      Settle(*job.ticket, Outcome::kWritten);
    } else {
      Settle(*job.ticket, Outcome::kFailed);
      m_failed.push_back(std::move(job));
      if (m_failureListener) {
        m_failureListener();
      }
    }
    m_changed.notify_all();
  }
}

bool WriteBackWorker::HasPathLocked(std::u16string_view path) const {
  return (!m_writing.empty() && SamePath(m_writing, path)) ||
         std::any_of(m_queue.begin(), m_queue.end(), [path](const Job& job) { return SamePath(job.path, path); });
}

void WriteBackWorker::WaitFor(std::u16string_view path) {
  std::unique_lock lock(m_lock);
  m_changed.wait(lock, [this, path] { return !HasPathLocked(path); });
}

void WriteBackWorker::RetryFailed() {
  std::lock_guard hold(m_lock);
  if (m_failed.empty()) {
    return;
  }
  for (Job& job : m_failed) {
    // A newer image of the path, queued or being written, holds this one's
    // changes and must not be overwritten by it.
    if (!HasPathLocked(job.path)) {
      m_queue.push_back(std::move(job));
    }
  }
  m_failed.clear();
  if (!m_threadStarted) {
    std::thread([this] { Run(); }).detach();
    m_threadStarted = true;
  }
  m_changed.notify_all();
}

void WriteBackWorker::SetFailureListener(std::function<void()> listener) {
  std::lock_guard hold(m_lock);
  m_failureListener = std::move(listener);
}

bool WriteBackWorker::IsPending(std::u16string_view path) const {
  std::lock_guard hold(m_lock);
  return HasPathLocked(path);
}

void WriteBackWorker::TakeOver(std::u16string_view path) {
  std::unique_lock lock(m_lock);
  m_changed.wait(lock, [this, path] { return !HasPathLocked(path); });
  std::erase_if(m_failed, [path](const Job& failed) { return SamePath(failed.path, path); });
}

void WriteBackWorker::WaitUntilIdle() {
  std::unique_lock lock(m_lock);
  m_changed.wait(lock, [this] { return m_queue.empty() && m_writing.empty(); });
}

bool WriteBackWorker::Finish() {
  std::vector<Job> failed;
  {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_queue.empty() && m_writing.empty(); });
    failed.swap(m_failed);
  }
  bool allWritten = true;
  for (Job& job : failed) {
    const bool written = WriteImage(job.path, job.image);
    Settle(*job.ticket, written ? Outcome::kWritten : Outcome::kFailed);
    allWritten = allWritten && written;
    std::lock_guard hold(m_lock);
    if (written) {
      ++m_written;
    } else if (!HasPathLocked(job.path)) {
      // Kept for the next try, once room is made; unless a newer image of
      // the path came meanwhile, which holds its changes.
      m_failed.push_back(std::move(job));
    }
  }
  return allWritten;
}

uint64_t WriteBackWorker::WrittenCount() const {
  std::lock_guard hold(m_lock);
  return m_written;
}

bool WriteBackWorker::WriteImage(const std::u16string& path, const std::vector<uint8_t>& image) {
  WriteBackSibling sibling;
  if (!sibling.Create(path) || image.size() > 0xFFFFFFFF) {
    return false;
  }
  DiskFile& file = sibling.File();
  for (size_t done = 0; done < image.size();) {
    const auto piece = static_cast<uint32_t>(std::min(kWritePiece, image.size() - done));
    if (file.Write(image.data() + done, piece) != piece) {
      return false;
    }
    done += piece;
  }
  return file.SetSize(static_cast<uint32_t>(image.size())) && sibling.ReplaceDatabase();
}

void WriteBackWorker::Settle(Ticket& ticket, Outcome outcome) {
  std::lock_guard hold(ticket.m_lock);
  ticket.m_outcome = outcome;
}

}  // namespace nubrio
