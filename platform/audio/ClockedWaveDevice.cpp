/*
 * Plays queued buffers by converting clock time into frames, which are written to the file if
 * there is one and otherwise dropped. m_lastMs is the time played up to, and m_frontOffset the
 * bytes already played of the front buffer; both are used under m_mutex. On real time the device's
 * thread plays what has fallen due and sleeps until the next buffer end. On the manual clock, play
 * is driven either by PlayUntil from outside or by an Advance that the thread works through step
 * by step.
 */
#include "platform/audio/ClockedWaveDevice.h"

#include <algorithm>
#include <vector>

#include "platform/win/Clock.h"

namespace nubrio::platform {

namespace {

uint64_t RealNowMs() { return MonotonicClock().NowMs(); }

// Every step finishes a buffer, so this bounds only a fault of our own.
constexpr int kMaxAdvanceSteps = 1 << 22;

}  // namespace

ClockedWaveDevice::ClockedWaveDevice(const WAVEFORMATEX& format, WaveOutProc callback, DWORD_PTR instance,
                                     bool manual, uint64_t nowMs, std::unique_ptr<WavFileWriter> writer)
    : WaveDevice(format, callback, instance),
      m_manual(manual),
      m_frameBytes(std::max<uint32_t>(1, format.nBlockAlign)),
      m_lastMs(manual ? nowMs : RealNowMs()),
      m_writer(std::move(writer)) {}

ClockedWaveDevice::~ClockedWaveDevice() {
  // The thread must be gone before the file is finished, because it plays into the writer.
  StopThread();
  (void)FinishFile();
}

bool ClockedWaveDevice::FinishFile() {
  std::lock_guard lock(m_mutex);
  if (m_writer == nullptr) {
    return false;
  }
  const bool ok = m_writer->Finish();
  // Without the writer, later buffers play on unrecorded, and a second call returns false.
  m_writer.reset();
  return ok;
}

// Rounds down. Callers subtract or add to totals from time 0, so the fractions do not build up
// from step to step.
uint64_t ClockedWaveDevice::FramesAt(uint64_t ms) const { return ms * Format().nSamplesPerSec / 1000; }

std::optional<uint64_t> ClockedWaveDevice::NextDue() const {
  std::lock_guard lock(m_mutex);
  return NextDueLocked();
}

std::optional<uint64_t> ClockedWaveDevice::NextDueLocked() const {
  if (!Playing() || Format().nSamplesPerSec == 0) {
    return std::nullopt;
  }
  const DWORD left = m_queue.front()->dwBufferLength - m_frontOffset;
  const uint64_t frames = (left + m_frameBytes - 1) / m_frameBytes;
  const uint64_t target = FramesAt(m_lastMs) + frames;
  const uint64_t rate = Format().nSamplesPerSec;
  // Rounded up so that the buffer is complete at that time: 100 frames at 44100 Hz from time 0
  // take 2.27 ms and are due at 3, when 132 frames have passed.
  return (target * 1000 + rate - 1) / rate;
}

bool ClockedWaveDevice::PlayUntil(uint64_t ms) {
  std::lock_guard lock(m_mutex);
  return PlayUntilLocked(ms);
}

bool ClockedWaveDevice::PlayUntilLocked(uint64_t ms) {
  if (ms <= m_lastMs) {
    return false;
  }
  const uint64_t frames = FramesAt(ms) - FramesAt(m_lastMs);
  // Moves on even while paused, so that paused time on the manual clock is not played later.
  m_lastMs = ms;
  return !m_paused && Consume(frames);
}

bool ClockedWaveDevice::Consume(uint64_t frames) {
  bool finished = FinishEmptyFronts();
  std::vector<char> scaled;
  while (frames > 0 && !m_queue.empty()) {
    WAVEHDR& front = *m_queue.front();
    const DWORD left = front.dwBufferLength - m_frontOffset;
    // A trailing part of a frame counts as a whole one: 5 bytes left with 4-byte frames take 2
    // frames, but only 5 bytes are played.
    const uint64_t take = std::min<uint64_t>(frames, (left + m_frameBytes - 1) / m_frameBytes);
    const DWORD bytes = static_cast<DWORD>(std::min<uint64_t>(take * m_frameBytes, left));
    if (m_writer != nullptr) {
      scaled.resize(bytes);
      ApplyVolume(front.lpData + m_frontOffset, bytes, scaled.data());
      m_writer->Append(scaled.data(), bytes);
    }
    m_frontOffset += bytes;
    frames -= take;
    if (m_frontOffset == front.dwBufferLength) {
      m_frontOffset = 0;
      FinishFront();
      finished = true;
    }
    // The call stands first so that it runs even when finished is already true.
    finished = FinishEmptyFronts() || finished;
  }
  return finished;
}

bool ClockedWaveDevice::FinishEmptyFronts() {
  bool finished = false;
  while (!m_paused && !m_queue.empty() && m_queue.front()->dwBufferLength == m_frontOffset) {
    m_frontOffset = 0;
    FinishFront();
    finished = true;
  }
  return finished;
}

void ClockedWaveDevice::OnQueued(WAVEHDR& /*header*/) {
  // The new header is already in the queue, so a size of 1 means that the queue was empty. Play
  // starts now; otherwise the idle time would be played from this buffer.
  if (!m_manual && m_queue.size() == 1) {
    m_lastMs = RealNowMs();
  }
  FinishEmptyFronts();
}

void ClockedWaveDevice::OnPauseChanged() {
  // On real time, the time spent paused is skipped by starting again from now.
  if (!m_manual && !m_paused) {
    m_lastMs = RealNowMs();
  }
  FinishEmptyFronts();
}

void ClockedWaveDevice::Progress() {
  if (m_manual) {
    StepAdvance();
  } else {
    (void)PlayUntilLocked(RealNowMs());
  }
}

int ClockedWaveDevice::AdvanceOnThread(uint64_t ms, VirtualClock& clock) {
  std::unique_lock lock(m_mutex);
  m_advance = Advance{ms, &clock};
  m_wake.notify_all();
  // The wait releases m_mutex, which the device's thread needs for its steps. The result is read
  // before m_advance is cleared.
  m_advanced.wait(lock, [this] { return m_advance->done; });
  const int finished = m_advance->finished;
  m_advance.reset();
  return finished;
}

void ClockedWaveDevice::StepAdvance() {
  // A buffer's callback runs before the next buffer is played, as when
  // the clock's mover waits for it.
  if (!m_advance || m_advance->done || CallbacksPending()) {
    return;
  }
  Advance& advance = *m_advance;
  // The target is noted at the end of one step but acted on only in a later call, after the
  // pending callbacks have run. The caller therefore wakes when the last of them is over.
  if (advance.reached || Closing() || advance.steps >= kMaxAdvanceSteps) {
    advance.done = true;
    m_advanced.notify_all();
    return;
  }
  ++advance.steps;
  const std::optional<uint64_t> due = NextDueLocked();
  const uint64_t to = due && *due < advance.target ? std::max(*due, advance.clock->NowMs()) : advance.target;
  advance.clock->Set(to);
  if (PlayUntilLocked(to)) {
    ++advance.finished;
  }
  advance.reached = to >= advance.target;
}

void ClockedWaveDevice::WaitForWork(std::unique_lock<std::mutex>& lock) {
  // An unfinished advance has more steps to make, so the thread must not sleep here.
  if (m_advance && !m_advance->done) {
    return;
  }
  // A manual device has no deadline of its own, since its time passes only when moved; it sleeps
  // until woken.
  std::optional<uint64_t> due = m_manual ? std::nullopt : NextDueLocked();
  if (!due) {
    m_wake.wait(lock);
    return;
  }
  const uint64_t now = RealNowMs();
  if (*due > now) {
    m_wake.wait_for(lock, std::chrono::milliseconds(*due - now));
  }
}

}  // namespace nubrio::platform
