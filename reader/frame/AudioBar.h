#pragma once

// The soft-key bar of the audio page: the book's menu with the playlist's
// tracks, and the player's buttons. It reaches the player through
// AudioBarPlayer.

#include <cstdint>
#include <string>

#include "reader/frame/MenuController.h"

namespace nubrio {

// What the audio bar asks of the player and its playlist.
class AudioBarPlayer {
 public:
  [[nodiscard]] virtual std::uint32_t GetTrackCount() = 0;
  [[nodiscard]] virtual std::u16string GetTrackName(std::uint32_t index) = 0;
  [[nodiscard]] virtual bool IsPlaying() = 0;
  // From its start, without a pause.
  virtual void PlayTrack(std::uint32_t index) = 0;

 protected:
  ~AudioBarPlayer() = default;
};

class AudioBar final : public MenuController {
 public:
  static constexpr std::uint32_t kMenuId = 1116;
  static constexpr std::uint32_t kFirstTrackCommand = 52000;

  AudioBar(ReaderController& controller, AudioBarPlayer* player);
  void Refresh() override;
  [[nodiscard]] bool HandleCommand(std::uint32_t command) override;
  void RebuildTrackMenu();
  void UpdatePlayButton();

 private:
  AudioBarPlayer* m_player;
};

}  // namespace nubrio
