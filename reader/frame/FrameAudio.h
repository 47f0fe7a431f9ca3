#pragma once

// The audio of one reading window: its player, the playlist of the audio
// link it plays, and the player's listener, which turns what the player
// tells into reader actions (110 a second played, 111 the track changed,
// 112 play or pause, 116 the track ended: on to the next). The reader
// actions for tracks, the page scripts' "audio" commands and the audio
// page all reach the player through here.

#include <cstdint>

#include "core/text/StringSlice.h"
#include "reader/audio/AudioLinkPlaylist.h"
#include "reader/audio/AudioPlayerListener.h"
#include "reader/audio/WaveOutPlayer.h"
#include "reader/view/PageAudio.h"

namespace nubrio {

class ReaderFrame;

class FrameAudio final : public PageAudio, private AudioPlayerListener {
 public:
  explicit FrameAudio(ReaderFrame& frame);
  ~FrameAudio() override;
  FrameAudio(const FrameAudio&) = delete;
  FrameAudio& operator=(const FrameAudio&) = delete;

  [[nodiscard]] WaveOutPlayer& Player() override { return m_player; }

  // Loads the playlist of an audio link, resolved against the shown
  // document's base URL, and with start plays its first track. False when
  // the link names nothing that opens.
  [[nodiscard]] bool PlayUrl(const StringSlice& link, bool start) override;
  // Plays a track of the list; a track that does not open shows "Could
  // not open" with its name, once for each list.
  [[nodiscard]] bool PlayTrack(int index, bool startPaused, int startSeconds) override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
  void SetVolume(std::uint32_t volume) override;

  // Reader actions 116, 117 and 118; false for another code.
  bool CarryOut(std::uint32_t action);

  [[nodiscard]] int TrackCount() const { return m_playlist.TrackCount(); }
  [[nodiscard]] bool GetTrackName(StringSlice& name) const override;
  // The link of the list loaded last; empty when none.
  [[nodiscard]] const StringSlice& GetLink() const { return m_link; }

 private:
  void OnPosition(WaveOutPlayer& player, int track, int seconds) override;
  void OnTrackEnd(WaveOutPlayer& player) override;
  void OnTrackChanging(WaveOutPlayer& player) override;
  void OnPlayStateChanged(WaveOutPlayer& player, bool playing) override;
  void Tell(std::uint32_t action);
  [[nodiscard]] bool GetTrackNameAt(int index, StringSlice& name) const { return m_playlist.GetTrackName(index, name); }

  ReaderFrame& m_frame;
  AudioLinkPlaylist m_playlist;
  StringSlice m_link;
  bool m_failureShown = false;
  WaveOutPlayer m_player;
};

}  // namespace nubrio
