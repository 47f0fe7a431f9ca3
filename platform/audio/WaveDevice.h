#pragma once

// One open wave output device: the buffers written to it, played in order,
// and a thread of its own that hands each finished buffer back through the
// completion callback (WOM_DONE). The callback runs with no lock of the
// layer held, so it may write the next buffer or unprepare the one it got.
// How the buffers are played is the back end's: by a clock (null, wav) or
// by the host's sound system (sdl).

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/audio/WaveTypes.h"

namespace nubrio::platform {

class WaveDevice {
 public:
  WaveDevice(const WAVEFORMATEX& format, WaveOutProc callback, DWORD_PTR instance);
  virtual ~WaveDevice();
  WaveDevice(const WaveDevice&) = delete;
  WaveDevice& operator=(const WaveDevice&) = delete;

  // Starts the device thread; false when it cannot be started.
  [[nodiscard]] bool Start();
  // Refuses while buffers are queued; otherwise hands back what is
  // finished and ends the device thread.
  [[nodiscard]] MMRESULT Close();
  // Ends the device thread after handing back what is finished. Derived
  // back ends call it first in their destructors, so that the thread never
  // calls a hook of a half-destroyed device.
  void StopThread();

  [[nodiscard]] MMRESULT Write(WAVEHDR* header);
  [[nodiscard]] MMRESULT Pause();
  [[nodiscard]] MMRESULT Restart();
  // Every queued buffer is finished at once and handed back, in order.
  [[nodiscard]] MMRESULT Reset();
  void SetVolume(DWORD volume);
  [[nodiscard]] DWORD Volume() const;
  [[nodiscard]] const WAVEFORMATEX& Format() const { return m_format; }
  [[nodiscard]] bool OnDeviceThread() const;
  // Waits until every finished buffer was handed back and no callback
  // runs. Returns at once on the device thread itself.
  void WaitUntilIdle();

 protected:
  // The hooks below run with m_mutex held.
  virtual void OnQueued(WAVEHDR& /*header*/) {}
  virtual void OnPauseChanged() {}
  virtual void OnReset() {}
  // Moves playing on by the back end's own clock; a manual clock does it
  // from outside instead.
  virtual void Progress() {}
  // Waits for work on m_wake; back ends that play by real time wake up
  // when the next buffer is due.
  virtual void WaitForWork(std::unique_lock<std::mutex>& lock) { m_wake.wait(lock); }

  // The front buffer is finished: it goes to the thread to be handed back.
  void FinishFront();
  // 16-bit samples scaled by the volume, left and right.
  void ApplyVolume(const char* source, DWORD bytes, char* target) const;
  [[nodiscard]] bool Playing() const { return !m_paused && !m_queue.empty(); }
  // Finished buffers wait for their callbacks, or one runs.
  [[nodiscard]] bool CallbacksPending() const { return !m_done.empty() || m_inCallback; }
  [[nodiscard]] bool Closing() const { return m_closing; }

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<WAVEHDR*> m_queue;
  bool m_paused = false;

 private:
  void Run();

  WAVEFORMATEX m_format;
  WaveOutProc m_callback;
  DWORD_PTR m_instance;
  DWORD m_volume = 0xFFFFFFFF;
  std::deque<WAVEHDR*> m_done;
  std::condition_variable m_idle;
  bool m_inCallback = false;
  bool m_closing = false;
  std::thread m_thread;
};

}  // namespace nubrio::platform
