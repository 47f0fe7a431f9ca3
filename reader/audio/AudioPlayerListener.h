#pragma once

// What a player tells about its track. Every call comes on the
// user-interface thread; a listener may call the player back (to play the
// next track, to stop).

namespace nubrio {

class WaveOutPlayer;

class AudioPlayerListener {
 public:
  virtual ~AudioPlayerListener() = default;
  // Another whole second of the track has played, or the track started or
  // was sought to `seconds`.
  virtual void OnPosition(WaveOutPlayer& /*player*/, int /*track*/, int /*seconds*/) {}
  // The track played to its end; the listener chooses what comes next.
  virtual void OnTrackEnd(WaveOutPlayer& /*player*/) {}
  virtual void OnTrackChanging(WaveOutPlayer& /*player*/) {}
  virtual void OnPlayStateChanged(WaveOutPlayer& /*player*/, bool /*playing*/) {}
};

}  // namespace nubrio
