// The playlist control of the player: which track plays, from where, and
// the position clock in whole seconds.
#include "reader/audio/WaveOutPlayer.h"

namespace nubrio {

void WaveOutPlayer::SetPlaylist(AudioPlaylist* playlist) {
  Stop();
  m_playlist = playlist;
}

void WaveOutPlayer::ClearPlaylist(bool stopFirst) {
  if (stopFirst) {
    Stop();
  }
  // Without the stop an open track plays on from m_source, but PlayTrack fails until a new list is
  // set.
  m_playlist = nullptr;
}

bool WaveOutPlayer::PlayTrack(int index, bool startPaused, int startSeconds) {
  Stop();
  if (m_playlist == nullptr || index < 0 || index >= m_playlist->TrackCount()) {
    return false;
  }
  {
    std::lock_guard lock(m_lock);
    m_trackIndex = index;
    // A track that fails to open has played nothing of itself.
    m_position = 0;
  }
  m_listener->OnTrackChanging(*this);
  RefPtr<AudioSource> source = m_playlist->OpenTrack(index);
  const bool seek = startSeconds > 0;
  // With a start position the track opens paused, so that nothing from its beginning is heard
  // before the seek.
  if (!source || !Open(std::move(source), startPaused || seek)) {
    return false;
  }
  if (seek) {
    (void)Seek(startSeconds);
    if (!startPaused) {
      Resume();
    }
  }
  m_listener->OnPosition(*this, index, seek ? startSeconds : 0);
  return true;
}

void WaveOutPlayer::TogglePause() {
  if (m_playing) {
    Pause();
  } else {
    Resume();
  }
}

bool WaveOutPlayer::Seek(int seconds) {
  const bool wasPlaying = IsPlaying();
  if (wasPlaying) {
    // Pausing drains the queue, so no samples from the old place are left to play after the seek.
    Pause();
  }
  bool sought = false;
  if (m_source) {
    std::lock_guard sourceLock(m_sourceLock);
    sought = m_source->Seek(seconds);
  }
  if (sought) {
    int track = 0;
    {
      std::lock_guard lock(m_lock);
      // A full second is counted from the new place, and the new generation drops position events
      // still waiting from the old one.
      m_countdown = static_cast<int32_t>(m_frameRate);
      m_position = seconds;
      ++m_generation;
      track = m_trackIndex;
    }
    m_listener->OnPosition(*this, track, seconds);
  }
  if (wasPlaying) {
    Resume();
  }
  return sought;
}

void WaveOutPlayer::AdvancePosition(uint32_t frames) {
  {
    std::lock_guard lock(m_lock);
    AdvancePositionLocked(frames);
  }
  // Delivered at once, without waiting for the window's message.
  OnDeviceMessage();
}

void WaveOutPlayer::AdvancePositionLocked(uint32_t frames) {
  if (m_frameRate == 0) {
    return;
  }
  m_framesPlayed += frames;
  // At 44100, 172 buffers of 256 frames leave 68 of the countdown. The next makes it -188, so the
  // second passes and 43912 remain. The loop covers a block longer than a second.
  int64_t countdown = static_cast<int64_t>(m_countdown) - frames;
  bool passed = false;
  while (countdown < 0) {
    countdown += m_frameRate;
    ++m_position;
    passed = true;
  }
  m_countdown = static_cast<int32_t>(countdown);
  if (passed) {
    PostLocked(Event{Event::Kind::kPosition, m_generation, m_trackIndex, m_position});
  }
}

void WaveOutPlayer::SetPlayState(bool playing) {
  // The listener hears of changes only, so a Stop on a paused track is silent.
  if (playing != m_playing) {
    m_playing = playing;
    m_listener->OnPlayStateChanged(*this, playing);
  }
}

int WaveOutPlayer::TrackIndex() const {
  std::lock_guard lock(m_lock);
  return m_trackIndex;
}

int WaveOutPlayer::Position() const {
  std::lock_guard lock(m_lock);
  return m_position;
}

}  // namespace nubrio
