/*
 * Connects one reading window's audio player with its frame in both directions. Calls from outside
 * load a playlist, pick tracks or steer the player, while the player's listener calls go out
 * through Tell as action codes for the frame to execute. The player is handed a pointer to
 * m_playlist, so the player's list is cleared before that playlist is loaded afresh.
 */
#include "reader/frame/FrameAudio.h"

#include <array>

#include "book/document/Document.h"
#include "library/AppStrings.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

FrameAudio::FrameAudio(ReaderFrame& frame) : m_frame(frame) { m_player.SetListener(this); }

// The listener goes first, so that clearing the list cannot call back into the frame while this
// object is being torn down.
FrameAudio::~FrameAudio() {
  m_player.SetListener(nullptr);
  m_player.ClearPlaylist(true);
}

// The old link and the failure flag are reset before loading, so a link that fails to load leaves
// GetLink empty.
bool FrameAudio::PlayUrl(const StringSlice& link, bool start) {
  m_player.ClearPlaylist(true);
  m_link.Release();
  m_failureShown = false;
  DocumentManager* manager = m_frame.GetDocumentManager();
  ReaderView* view = m_frame.GetDocumentView();
  ParsedUrl base;
  // A base URL counts only while the view has a document; without one the link is loaded with no
  // base.
  const bool hasBase = view != nullptr && view->Navigation().GetBaseUrl(base) && view->HasDocument();
  Document* current = view != nullptr ? view->GetOpenDocument() : nullptr;
  if (manager == nullptr || !m_playlist.Load(*manager, link, hasBase ? &base : nullptr, current)) {
    return false;
  }
  m_link = link;
  m_player.SetPlaylist(&m_playlist);
  // Without start, a loaded list is enough for true; no track has been tried yet.
  return !start || PlayTrack(0, false, 0);
}

bool FrameAudio::PlayTrack(int index, bool startPaused, int startSeconds) {
  if (m_player.PlayTrack(index, startPaused, startSeconds)) {
    return true;
  }
  StringSlice name;
  // The flag is set only once a name is found, so a nameless failure leaves the message available
  // for a later track.
  if (!m_failureShown && GetTrackNameAt(index, name)) {
    m_failureShown = true;
    std::array<StringSlice, 2> arguments{name, StringSlice()};
    (void)m_frame.ShowFormattedMessage(kNoCaption, StringId::kCouldNotOpen, MessageBoxStyle::kError,
                                       arguments);
  }
  return false;
}

void FrameAudio::Stop() { m_player.Stop(); }

void FrameAudio::Pause() { m_player.Pause(); }

void FrameAudio::Resume() { m_player.Resume(); }

// Only the low 16 bits reach the player: 0x12345 becomes 0x2345.
void FrameAudio::SetVolume(std::uint32_t volume) { m_player.SetVolume(static_cast<std::uint16_t>(volume & 0xFFFF)); }

// True means that the code was recognised, even when the list is empty or the track does not open.
bool FrameAudio::CarryOut(std::uint32_t action) {
  const int count = m_playlist.TrackCount();
  const int track = m_player.TrackIndex();
  switch (action) {
    // Wraps at the end: with 3 tracks, index 1 leads to 2, and 2 leads to 0.
    case AudioAction::kNextTrack:
      if (count > 0) {
        (void)PlayTrack(track + 1 < count ? track + 1 : 0, false, 0);
      }
      return true;
    // Wraps at the start: with 3 tracks, index 0 leads to 2. An index below zero or above the
    // count also leads to the last track.
    case AudioAction::kPreviousTrack:
      if (count > 0) {
        (void)PlayTrack(track > 0 && track <= count ? track - 1 : count - 1, false, 0);
      }
      return true;
    case AudioAction::kPlayPause:
      if (m_player.IsOpen()) {
        m_player.TogglePause();
      } else if (count > 0) {
        (void)PlayTrack(track < count ? track : 0, false, 0);
      }
      return true;
    default: return false;
  }
}

bool FrameAudio::GetTrackName(StringSlice& name) const { return GetTrackNameAt(m_player.TrackIndex(), name); }

void FrameAudio::OnPosition(WaveOutPlayer& /*player*/, int /*track*/, int /*seconds*/) { Tell(AudioAction::kProgress); }

// Sends the same code that CarryOut answers by playing the following track.
void FrameAudio::OnTrackEnd(WaveOutPlayer& /*player*/) { Tell(AudioAction::kNextTrack); }

void FrameAudio::OnTrackChanging(WaveOutPlayer& /*player*/) { Tell(AudioAction::kTrackChanged); }

void FrameAudio::OnPlayStateChanged(WaveOutPlayer& /*player*/, bool /*playing*/) {
  Tell(AudioAction::kPlayStateChanged);
}

void FrameAudio::Tell(std::uint32_t action) { m_frame.ExecuteAction(action, true); }

}  // namespace nubrio
