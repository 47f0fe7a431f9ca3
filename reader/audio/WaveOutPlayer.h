#pragma once

// Plays one track at a time through the wave output device. The playlist
// control (track list, current track, the position in whole seconds, the
// listener) chooses and starts tracks; the device part negotiates a format
// the device takes, with a resampling filter in between when it must, and
// keeps a ring of small buffers queued.
//
// Threads: every public operation runs on the user-interface thread. The
// device thread refills returned buffers from the source and moves the
// position clock, under the player's lock (the source itself under a lock
// of its own); it tells the listener nothing itself, but posts
// kAudioDeviceMessage to the player's window, and the listener is called
// from there. Sources are released on the user-interface thread only.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/audio/WaveOut.h"
#include "reader/audio/AudioNotifyWindow.h"
#include "reader/audio/AudioPlayerListener.h"
#include "reader/audio/AudioPlaylist.h"
#include "reader/audio/AudioSource.h"

namespace nubrio {

class WaveOutPlayer {
 public:
  static constexpr uint32_t kBufferBytes = 1024;
  // Pausing and stopping wait this long for the device to play out its
  // queue, then take the buffers back at once.
  static constexpr uint32_t kDrainLimitMs = 1000;

  WaveOutPlayer();
  ~WaveOutPlayer();
  WaveOutPlayer(const WaveOutPlayer&) = delete;
  WaveOutPlayer& operator=(const WaveOutPlayer&) = delete;

  // Null restores the listener that ignores everything.
  void SetListener(AudioPlayerListener* listener);

  // The playlist control.
  // Stops, then takes the list (not owned).
  void SetPlaylist(AudioPlaylist* playlist);
  void ClearPlaylist(bool stopFirst);
  [[nodiscard]] AudioPlaylist* Playlist() const { return m_playlist; }
  // A start of 0 (or less) means from the beginning.
  [[nodiscard]] bool PlayTrack(int index, bool startPaused, int startSeconds);
  void TogglePause();
  [[nodiscard]] bool Seek(int seconds);
  void AdvancePosition(uint32_t frames);
  void SetPlayState(bool playing);

  // The device part.
  [[nodiscard]] bool Open(RefPtr<AudioSource> source, bool paused);
  void Pause();
  void Resume();
  void Stop();
  // Seconds, or -1 without a source or when it is not known.
  [[nodiscard]] int32_t GetDuration();
  [[nodiscard]] bool IsPlaying() const { return m_device != nullptr && m_playing; }
  // A track is open, playing or paused.
  [[nodiscard]] bool IsOpen() const { return m_device != nullptr; }
  void SetVolume(uint16_t volume);
  [[nodiscard]] uint32_t GetVolume() const;

  [[nodiscard]] int TrackIndex() const;
  [[nodiscard]] int Position() const;
  // The format of the source opened last and the format the device plays.
  [[nodiscard]] const AudioFormat& SourceFormat() const { return m_sourceFormat; }
  [[nodiscard]] const AudioFormat& DeviceFormat() const { return m_deviceFormat; }
  [[nodiscard]] int BufferCount() const { return m_bufferCount; }

  // Delivers what the device thread left for the listener; the player's
  // window calls it for kAudioDeviceMessage.
  void OnDeviceMessage();

 private:
  struct Buffer {
    platform::WAVEHDR header;
    char data[kBufferBytes];
    WaveOutPlayer* player;
  };
  struct Event {
    enum class Kind : uint8_t { kPosition, kTrackEnd } kind;
    uint32_t generation;
    int track;
    int seconds;
  };

  static void DeviceCallback(platform::HWAVEOUT device, platform::UINT message, platform::DWORD_PTR instance,
                             platform::DWORD_PTR param1, platform::DWORD_PTR param2);
  // Device thread: a buffer came back.
  void Refill(platform::HWAVEOUT device, Buffer& buffer);
  // Under m_lock.
  void AdvancePositionLocked(uint32_t frames);
  void PostLocked(const Event& event);

  [[nodiscard]] bool OpenDevice(RefPtr<AudioSource>& source);
  [[nodiscard]] bool AllocateBuffers();
  [[nodiscard]] int Queued() const;
  // Stops refilling and waits for the buffers to come back.
  void Drain();
  void HandleTrackEnd(uint32_t generation);

  // The playlist control; user-interface thread.
  AudioPlaylist* m_playlist = nullptr;
  bool m_playing = false;
  AudioPlayerListener m_quietListener;
  AudioPlayerListener* m_listener = &m_quietListener;

  // The device part; user-interface thread.
  RefPtr<AudioSource> m_source;
  platform::HWAVEOUT m_device = nullptr;
  std::unique_ptr<Buffer[]> m_buffers;
  int m_bufferCount = 0;
  AudioFormat m_sourceFormat;
  AudioFormat m_deviceFormat;
  AudioNotifyWindow m_window;

  // Shared with the device thread.
  mutable std::mutex m_lock;
  std::condition_variable m_drained;
  int m_trackIndex = 0;
  int m_position = 0;
  int32_t m_countdown = 0;
  int32_t m_duration = -1;
  bool m_durationKnown = false;
  uint32_t m_frameRate = 0;
  uint32_t m_frameBytes = 0;
  uint64_t m_framesPlayed = 0;
  int m_queued = 0;
  bool m_stopping = false;
  // Set while the buffers are taken back: nothing is written any more.
  bool m_reclaiming = false;
  AudioSource* m_deviceSource = nullptr;
  // Raised whenever what the device thread reported before may no longer
  // hold (a new track, a seek, a stop); older events are dropped.
  uint32_t m_generation = 0;
  std::deque<Event> m_events;
  bool m_messagePosted = false;
  platform::HWND m_notifyWindow = nullptr;
  // Held while the source decodes, on either thread.
  std::mutex m_sourceLock;
};

}  // namespace nubrio
