#pragma once

// The tracks a player plays: how many, and track i as an audio source.

#include "core/containers/RefCounted.h"
#include "reader/audio/AudioSource.h"

namespace nubrio {

class AudioPlaylist {
 public:
  virtual ~AudioPlaylist() = default;
  [[nodiscard]] virtual int TrackCount() const = 0;
  // A new reference to the track's source; null when it cannot be opened.
  [[nodiscard]] virtual RefPtr<AudioSource> OpenTrack(int index) = 0;
};

}  // namespace nubrio
