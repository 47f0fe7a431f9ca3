// The frame's four soft-key bars: made with the window, offered every
// command in turn, shown by the content on show, and refreshed after each
// change.
#include <algorithm>
#include <charconv>
#include <ostream>
#include <string>

#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "library/dialogs/DockedBar.h"
#include "platform/win/Win.h"
#include "reader/audio/WaveOutPlayer.h"
#include "reader/frame/AudioBar.h"
#include "reader/frame/CommandBar.h"
#include "reader/frame/FrameAudio.h"
#include "reader/frame/FrameAudioBarPlayer.h"
#include "reader/frame/PictureBar.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/frame/ReadingBar.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

// TrackCount is signed, so zero and negative counts are both reported as 0 rather than cast; a
// count of -1 would otherwise become 4294967295.
std::uint32_t FrameAudioBarPlayer::GetTrackCount() {
  return m_audio.TrackCount() > 0 ? static_cast<std::uint32_t>(m_audio.TrackCount()) : 0;
}

// The audio gives a name just for the track the player is on. Other tracks, and a current one
// without a name, go by their one-based number: index 4 becomes "5".
std::u16string FrameAudioBarPlayer::GetTrackName(std::uint32_t index) {
  StringSlice name;
  if (static_cast<int>(index) == m_audio.Player().TrackIndex() && m_audio.GetTrackName(name)) {
    return std::u16string(name.View());
  }
  const std::string number = std::to_string(index + 1);
  // Decimal digits are plain ASCII, so widening them one by one gives valid UTF-16.
  return std::u16string(number.begin(), number.end());
}

bool FrameAudioBarPlayer::IsPlaying() { return m_audio.Player().IsPlaying(); }

void FrameAudioBarPlayer::PlayTrack(std::uint32_t index) { (void)m_audio.PlayTrack(static_cast<int>(index), false, 0); }

// Needs m_audio to be set. The player adapter is made before the audio bar, which gets a raw
// pointer to it.
void ReaderFrame::CreateMenuControllers() {
  m_commandBar = std::make_unique<CommandBar>(*this);
  m_pictureBar = std::make_unique<PictureBar>(*this);
  m_audioBarPlayer = std::make_unique<FrameAudioBarPlayer>(*m_audio);
  m_audioBar = std::make_unique<AudioBar>(*this, m_audioBarPlayer.get());
  m_readingBar = std::make_unique<ReadingBar>(*this);
  MenuController* bars[] = {m_commandBar.get(), m_pictureBar.get(), m_audioBar.get(), m_readingBar.get()};
  for (MenuController* bar : bars) {
    (void)bar->Create();
    bar->Show(false);
  }
  const ReaderSettings* settings = GetSettings();
  // Every bar starts hidden, then the reading bar alone is shown, unless the settings ask for full
  // screen. Missing settings count as not full screen.
  m_readingBar->Show(settings == nullptr || settings->Options().fullScreen == 0);
  PlaceBars();
}

void ReaderFrame::DestroyMenuControllers() {
  m_readingBar.reset();
  m_commandBar.reset();
  m_pictureBar.reset();
  // The audio bar goes before m_audioBarPlayer, so its pointer to the adapter never dangles.
  m_audioBar.reset();
  m_audioBarPlayer.reset();
}

// The first bar to handle the command ends the search, so this order decides who wins. Null bars
// are skipped, which lets the call come before the bars are made or after they are destroyed.
bool ReaderFrame::DispatchToBars(std::uint32_t command) {
  MenuController* bars[] = {m_audioBar.get(), m_readingBar.get(), m_pictureBar.get(), m_commandBar.get()};
  for (MenuController* bar : bars) {
    if (bar != nullptr && bar->HandleCommand(command)) {
      return true;
    }
  }
  return false;
}

void ReaderFrame::ShowBarOf(ContentKind kind) {
  // A shown command bar keeps its place: changes of content leave the bars alone until
  // LeaveCommandMode hides it and calls here again.
  if (m_readingBar == nullptr || (m_commandBar != nullptr && m_commandBar->IsShown())) {
    return;
  }
  // The pages of text and of lists read with the reader's soft keys.
  const bool soft = kind == ContentKind::kPage || kind == ContentKind::kIndexPage ||
                    kind == ContentKind::kWordList || kind == ContentKind::kSearchHistory;
  if (soft) {
    // The kind's number doubles as the bar's mode. It is passed in full screen too, with false for
    // showing.
    m_readingBar->ShowInMode(static_cast<std::uint32_t>(kind), !m_fullScreen);
  } else {
    m_readingBar->Show(false);
  }
  m_pictureBar->Show(kind == ContentKind::kPicture);
  m_audioBar->Show(kind == ContentKind::kAudioStatus);
  // Placed after all three bars have changed, so the foot is measured from their final state.
  PlaceBars();
  UpdatePositionStrip();
}

void ReaderFrame::HideBarsUnderList() {
  MenuController* bars[] = {m_readingBar.get(), m_pictureBar.get(), m_audioBar.get()};
  for (MenuController* bar : bars) {
    if (bar != nullptr) {
      bar->Show(false);
    }
  }
}

// The bars share one strip at the foot, so the result is the tallest answer and not the sum: 0,
// 26, 0 and 0 give 26.
int ReaderFrame::PlaceShownBar() {
  MenuController* bars[] = {m_commandBar.get(), m_readingBar.get(), m_pictureBar.get(), m_audioBar.get()};
  int strip = 0;
  for (MenuController* bar : bars) {
    if (bar != nullptr) {
      strip = std::max(strip, bar->PlaceWindow());
    }
  }
  return strip;
}

int ReaderFrame::PlaceFootBars() {
  int foot = PlaceShownBar();
  if (DockedBar* bar = GetOpenBar()) {
    // An open docked bar is placed above the strip. With a strip of 26, an answer of 50 raises the
    // foot to 50, while an answer of 0 leaves it at 26.
    foot = std::max(foot, bar->PlaceAbove(foot));
  }
  return foot;
}

void ReaderFrame::PlaceBars() {
  DrawingSurface* surface = GetSurface();
  platform::HWND window = GetMainWindow();
  if (surface == nullptr || window == nullptr) {
    return;
  }
  const int foot = PlaceFootBars();
  // Only a changed foot causes a new layout. It is stored before WM_SIZE is sent, because
  // SendMessageW runs the handler at once, and a PlaceBars call from there must find the foot
  // already equal and stop.
  if (foot != surface->GetReservedBottom()) {
    surface->SetReservedBottom(foot);
    // The main window lays its view out on WM_SIZE, taking the foot off.
    platform::SendMessageW(window, platform::WM_SIZE, 0, 0);
  }
}

void ReaderFrame::RefreshBars() {
  MenuController* bars[] = {m_readingBar.get(), m_pictureBar.get(), m_audioBar.get()};
  for (MenuController* bar : bars) {
    if (bar != nullptr && bar->IsShown()) {
      bar->Refresh();
    }
  }
}

void ReaderFrame::RebuildBarMenus() {
  if (m_readingBar != nullptr) {
    m_readingBar->RebuildEntriesMenu();
  }
  if (m_audioBar != nullptr) {
    m_audioBar->RebuildTrackMenu();
  }
}

// If several bars are shown, the command bar comes first, then reading, picture and audio.
MenuController* ReaderFrame::GetShownBar() const {
  MenuController* bars[] = {m_commandBar.get(), m_readingBar.get(), m_pictureBar.get(), m_audioBar.get()};
  for (MenuController* bar : bars) {
    if (bar != nullptr && bar->IsShown()) {
      return bar;
    }
  }
  return nullptr;
}

// Returns false only for a command that is not a plain number; having no bar to print is still a
// success.
bool ReaderFrame::PrintBar(std::ostream& out, const std::string& command) const {
  MenuController* bar = GetShownBar();
  if (bar == nullptr) {
    out << "bar none\n";
    return true;
  }
  bar->Refresh();
  if (command.empty()) {
    bar->PrintBar(out);
    return true;
  }
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(command.data(), command.data() + command.size(), id);
  // The whole text must be used up: "12a" stops at the "a" and is refused, as is a number too
  // large for 32 bits.
  if (error != std::errc() || end != command.data() + command.size()) {
    return false;
  }
  bar->PrintCommand(out, id);
  return true;
}

void ReaderFrame::EnterCommandMode(SketchOverlay* overlay) {
  if (m_fullScreen) {
    ToggleFullScreen({.storeInSettings = false, .activate = false});
  }
  if (m_readingBar != nullptr) {
    m_readingBar->Show(false);
  }
  // The bar is made here when CreateMenuControllers has not run or the bars have been destroyed
  // since.
  if (m_commandBar == nullptr) {
    m_commandBar = std::make_unique<CommandBar>(*this);
    (void)m_commandBar->Create();
  }
  m_commandBar->SetContents(overlay);
  m_commandBar->Show(true);
  PlaceBars();
}

void ReaderFrame::LeaveCommandMode() {
  if (m_commandBar != nullptr) {
    // Hidden before ShowBarOf runs, which would return at once while this bar is shown. Clearing
    // the contents drops the overlay pointer once the mode is over.
    m_commandBar->Show(false);
    m_commandBar->SetContents(nullptr);
  }
  ReaderView* view = GetDocumentView();
  ShowBarOf(view != nullptr ? view->GetContentKind() : ContentKind::kNone);
}

}  // namespace nubrio
