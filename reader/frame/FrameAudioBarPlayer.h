#pragma once

#include <cstdint>
#include <string>

#include "reader/frame/AudioBar.h"

namespace nubrio {

class FrameAudio;

// The audio bar's way to the frame's player.
class FrameAudioBarPlayer final : public AudioBarPlayer {
 public:
  explicit FrameAudioBarPlayer(FrameAudio& audio) : m_audio(audio) {}
  std::uint32_t GetTrackCount() override;
  // The playlist names the track that plays; the others by their number.
  std::u16string GetTrackName(std::uint32_t index) override;
  bool IsPlaying() override;
  void PlayTrack(std::uint32_t index) override;

 private:
  FrameAudio& m_audio;
};

}  // namespace nubrio
