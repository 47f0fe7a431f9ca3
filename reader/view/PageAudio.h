#pragma once

// The audio a page plays in its reading window: the playlist of an audio
// link, its tracks and the player. The page scripts' "audio" commands and
// the audio page reach it.

#include <cstdint>

#include "core/text/StringSlice.h"

namespace nubrio {

class WaveOutPlayer;

// The reader actions the player's news become.
namespace AudioAction {
inline constexpr std::uint32_t kProgress = 110;
inline constexpr std::uint32_t kTrackChanged = 111;
inline constexpr std::uint32_t kPlayStateChanged = 112;
inline constexpr std::uint32_t kNextTrack = 116;
inline constexpr std::uint32_t kPlayPause = 117;
inline constexpr std::uint32_t kPreviousTrack = 118;
}  // namespace AudioAction

class PageAudio {
 public:
  [[nodiscard]] virtual WaveOutPlayer& Player() = 0;
  // Loads the playlist of an audio link, resolved against the shown
  // document's base URL, and with start plays its first track. False when
  // the link names nothing that opens.
  [[nodiscard]] virtual bool PlayUrl(const StringSlice& link, bool start) = 0;
  [[nodiscard]] virtual bool PlayTrack(int index, bool startPaused, int startSeconds) = 0;
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void SetVolume(std::uint32_t volume) = 0;
  [[nodiscard]] virtual bool GetTrackName(StringSlice& name) const = 0;

 protected:
  ~PageAudio() = default;
};

}  // namespace nubrio
