/*
 * Runs the audio bar: keeps the play button's picture in step with the player, turns track
 * commands into PlayTrack calls and fills the Navigate sub-menu with track names. RebuildTrackMenu
 * and HandleCommand share one numbering, kFirstTrackCommand plus the track's index. Other commands
 * go to MenuController.
 */
#include "reader/frame/AudioBar.h"

#include "platform/ctl/Menus.h"
#include "reader/frame/ReaderController.h"

namespace nubrio {

namespace {

constexpr BarButton kButtons[] = {
    {40075, 151, 5063}, {40087, 239, 5281}, {40174, 237, 5005}, {40175, 238, 5209}, {40088, 241, 5275},
};
constexpr BarAction kActions[] = {
    {40093, 1},  {40041, 6},  {40075, 0},    {40076, 15},   {40040, 7},    {40048, 10},   {40089, 23},
    {40100, 9},  {40025, 8},  {40035, 5},    {40175, 116},  {40174, 118},  {40087, 117},  {40088, 119},
};
constexpr std::uint32_t kPlayCommand = 40087;
constexpr std::uint32_t kPlayImage = 239;
constexpr std::uint32_t kPauseImage = 240;
constexpr std::uint32_t kBookButton = 40054;
// The Navigate sub-menu's place in the book's menu.
constexpr int kNavigatePosition = 7;

}  // namespace

AudioBar::AudioBar(ReaderController& controller, AudioBarPlayer* player)
    : MenuController(controller, kMenuId, kButtons, kActions), m_player(player) {}

void AudioBar::Refresh() {
  for (ButtonState& button : Buttons()) {
    button.shown = true;
    button.enabled = true;
  }
  UpdatePlayButton();
}

void AudioBar::UpdatePlayButton() {
  if (ButtonState* play = FindButton(kPlayCommand)) {
    // Without a player the button shows the play picture.
    play->image = m_player != nullptr && m_player->IsPlaying() ? kPauseImage : kPlayImage;
    play->text = 5281;
  }
  ShowButtons();
}

bool AudioBar::HandleCommand(std::uint32_t command) {
  // The lower bound is tested first because the subtraction is unsigned and would wrap for smaller
  // commands. Numbers past the last track fall through to the base class.
  if (IsShown() && m_player != nullptr && command >= kFirstTrackCommand &&
      command - kFirstTrackCommand < m_player->GetTrackCount()) {
    m_player->PlayTrack(command - kFirstTrackCommand);
    return true;
  }
  return MenuController::HandleCommand(command);
}

void AudioBar::RebuildTrackMenu() {
  platform::HMENU book = nullptr;
  // A missing menu skips the loop, leaving book null, and the function then returns without
  // changes.
  for (int i = 0; GetMenu() != nullptr && i < platform::GetMenuItemCount(GetMenu()); ++i) {
    platform::MENUITEMINFOW info;
    info.fMask = platform::MIIM_ID | platform::MIIM_SUBMENU;
    if (platform::GetMenuItemInfoW(GetMenu(), static_cast<platform::UINT>(i), 1, &info) != 0 &&
        info.wID == kBookButton) {
      book = info.hSubMenu;
    }
  }
  platform::HMENU navigate = book != nullptr ? platform::GetSubMenu(book, kNavigatePosition) : nullptr;
  if (navigate == nullptr) {
    return;
  }
  // Items move up as the first is deleted, so position 0 is deleted until none is left.
  while (platform::GetMenuItemCount(navigate) > 0) {
    (void)platform::DeleteMenu(navigate, 0, platform::MF_BYPOSITION);
  }
  // Without a player the sub-menu stays empty.
  const std::uint32_t count = m_player != nullptr ? m_player->GetTrackCount() : 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::u16string name = m_player->GetTrackName(i);
    (void)platform::AppendMenuW(navigate, platform::MF_STRING, kFirstTrackCommand + i, name.c_str());
  }
}

}  // namespace nubrio
