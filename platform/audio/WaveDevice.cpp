/*
 * Keeps the queue of written buffers and the thread that hands finished ones back. Write adds a
 * header to m_queue, a back end ends it with FinishFront, which moves it to m_done, and Run takes
 * it from there to the callback. m_mutex guards both queues and the flags, and is released only
 * around the callback and while waiting.
 */
#include "platform/audio/WaveDevice.h"

#include <cstring>
#include <system_error>

namespace nubrio::platform {

namespace {

constexpr DWORD kFullVolume = 0xFFFF;

// At volume 0x7FFF a sample of 1000 becomes 500. The largest product, -32768 * 65536, still just
// fits int32_t.
int16_t ScaleSample(int16_t sample, DWORD volume) {
  // volume + 1 makes full volume exact: 65536 / 65536.
  return static_cast<int16_t>((static_cast<int32_t>(sample) * static_cast<int32_t>(volume + 1)) >> 16);
}

}  // namespace

WaveDevice::WaveDevice(const WAVEFORMATEX& format, WaveOutProc callback, DWORD_PTR instance)
    : m_format(format), m_callback(callback), m_instance(instance) {}

WaveDevice::~WaveDevice() { StopThread(); }

void WaveDevice::StopThread() {
  if (!m_thread.joinable()) {
    return;
  }
  {
    // Set under the lock, so the thread cannot miss the wake between its check and its wait.
    std::lock_guard lock(m_mutex);
    m_closing = true;
  }
  m_wake.notify_all();
  if (OnDeviceThread()) {
    m_thread.detach();
  } else {
    m_thread.join();
  }
}

// Kept apart from the constructor because the thread calls virtual hooks, which reach the back end
// only once the whole object is built.
bool WaveDevice::Start() {
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

MMRESULT WaveDevice::Close() {
  // The thread cannot wait for its own end, so a callback may not close its device.
  if (OnDeviceThread()) {
    return MMSYSERR_HANDLEBUSY;
  }
  {
    std::lock_guard lock(m_mutex);
    if (!m_queue.empty()) {
      return WAVERR_STILLPLAYING;
    }
    // Set under the same lock as the queue check, so no Write can slip in between.
    m_closing = true;
  }
  StopThread();
  return MMSYSERR_NOERROR;
}

bool WaveDevice::OnDeviceThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

// Only the pointer is queued: the header must stay alive until it is handed back.
MMRESULT WaveDevice::Write(WAVEHDR* header) {
  std::lock_guard lock(m_mutex);
  if (m_closing) {
    return MMSYSERR_INVALHANDLE;
  }
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  m_queue.push_back(header);
  OnQueued(*header);
  m_wake.notify_all();
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDevice::Pause() {
  std::lock_guard lock(m_mutex);
  if (!m_paused) {
    m_paused = true;
    OnPauseChanged();
  }
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDevice::Restart() {
  std::lock_guard lock(m_mutex);
  if (m_paused) {
    m_paused = false;
    OnPauseChanged();
    m_wake.notify_all();
  }
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDevice::Reset() {
  std::lock_guard lock(m_mutex);
  // The back end drops its own state while the buffers are still queued. The loop only moves them
  // to m_done; the device thread makes the callbacks afterwards.
  OnReset();
  while (!m_queue.empty()) {
    FinishFront();
  }
  return MMSYSERR_NOERROR;
}

void WaveDevice::SetVolume(DWORD volume) {
  std::lock_guard lock(m_mutex);
  m_volume = volume;
}

DWORD WaveDevice::Volume() const {
  std::lock_guard lock(m_mutex);
  return m_volume;
}

void WaveDevice::WaitUntilIdle() {
  if (OnDeviceThread()) {
    return;
  }
  std::unique_lock lock(m_mutex);
  m_idle.wait(lock, [this] { return m_done.empty() && !m_inCallback; });
}

// Needs m_mutex held and a buffer in the queue. The flags change before the callback, which may
// therefore unprepare or rewrite the header.
void WaveDevice::FinishFront() {
  WAVEHDR* header = m_queue.front();
  m_queue.pop_front();
  header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  m_done.push_back(header);
  m_wake.notify_all();
}

void WaveDevice::ApplyVolume(const char* source, DWORD bytes, char* target) const {
  const DWORD left = m_volume & 0xFFFF;
  const DWORD right = m_volume >> 16;
  if (left == kFullVolume && right == kFullVolume) {
    std::memcpy(target, source, bytes);
    return;
  }
  const DWORD channels = m_format.nChannels == 2 ? 2 : 1;
  for (DWORD at = 0; at + 1 < bytes; at += 2) {
    int16_t sample;
    std::memcpy(&sample, source + at, 2);
    // In stereo the odd samples are the right channel: byte 2 is sample 1. Mono uses the left
    // volume.
    const DWORD volume = (channels == 2 && (at / 2) % 2 == 1) ? right : left;
    sample = ScaleSample(sample, volume);
    std::memcpy(target + at, &sample, 2);
  }
  // Half a sample at the end cannot be scaled and becomes zero.
  if (bytes % 2 != 0) {
    target[bytes - 1] = 0;
  }
}

void WaveDevice::Run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    Progress();
    // Finished buffers come before the closing check, so each is handed back before the thread
    // ends.
    if (!m_done.empty()) {
      WAVEHDR* header = m_done.front();
      m_done.pop_front();
      // Tells WaitUntilIdle that a callback still runs although m_done may be empty.
      m_inCallback = true;
      lock.unlock();
      if (m_callback != nullptr) {
        m_callback(this, WOM_DONE, m_instance, reinterpret_cast<DWORD_PTR>(header), 0);
      }
      lock.lock();
      m_inCallback = false;
      m_idle.notify_all();
      continue;
    }
    if (m_closing) {
      return;
    }
    WaitForWork(lock);
  }
}

}  // namespace nubrio::platform
