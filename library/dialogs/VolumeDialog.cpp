/*
 * Ties a slider to the frame's audio volume, with VolumeScale converting in both directions.
 * InitBar reads the volume once to place the slider; after that control runs one way, from the
 * slider to the frame, on each scroll message. Without a frame the slider starts at 0 and its
 * moves have no effect.
 */
#include "library/dialogs/VolumeDialog.h"

#include <algorithm>

#include "library/dialogs/VolumeScale.h"
#include "library/host/ReadingPlace.h"
#include "platform/ctl/Controls.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kControls[] = {VolumeDialog::kSlider, VolumeDialog::kClose};
// The slider's height at 96 dpi.
constexpr int kSliderHeight = 28;

}  // namespace

std::span<const int> VolumeDialog::ControlIds() const { return kControls; }

void VolumeDialog::InitBar() {
  HWND slider = GetItem(kSlider);
  SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, VolumeScale::kLargestPosition));
  // Only the low 16 bits are used: 0x80008000 counts as 0x8000, where the unmasked number would be
  // cut to the largest volume.
  const std::uint32_t volume = Frame() != nullptr ? Frame()->AudioVolume() & 0xFFFF : 0;
  SendMessageW(slider, TBM_SETPOS, TRUE, static_cast<LPARAM>(VolumeScale::PositionOfVolume(volume)));
}

// The three insets lie above the title, between title and slider, and below the slider.
int VolumeDialog::Height(int /*width*/) { return 3 * Inset() + LineHeight() + Scaled(kSliderHeight); }

void VolumeDialog::Arrange(int width) {
  const int inset = Inset();
  const int line = LineHeight();
  const int closeWidth = ItemTextWidth(kClose);
  MoveWindow(GetItem(kTitleControl), inset, inset, std::max(width - 3 * inset - closeWidth, 0), line, TRUE);
  MoveWindow(GetItem(kClose), width - inset - closeWidth, inset, closeWidth, line, TRUE);
  MoveWindow(GetItem(kSlider), inset, 2 * inset + line, width - 2 * inset, Scaled(kSliderHeight), TRUE);
}

void VolumeDialog::OnHScroll(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  const auto position = static_cast<std::uint32_t>(SendMessageW(GetItem(kSlider), TBM_GETPOS, 0, 0));
  const std::optional<std::uint32_t> volume = VolumeScale::VolumeOfPosition(position);
  // Position 0 gives no volume, so nothing is sent to the frame; position 1 already sets 362.
  if (volume && Frame() != nullptr) {
    Frame()->SetAudioVolume(*volume);
  }
}

}  // namespace nubrio
