/*
 * Carries out the sketch bar's commands on the open sketch overlay. HandleCommand finds the
 * command's row in kCommands and calls its handler with the bar, the overlay and the controller.
 * The two colour handlers come back to the bar's ChooseColour, which runs a popup menu and waits
 * for the choice, and they change the overlay only when a colour was picked.
 */
#include "reader/frame/CommandBar.h"

#include <iterator>

#include "gui/surface/DrawingSurface.h"
#include "platform/ctl/Menus.h"
#include "reader/frame/ReaderController.h"
#include "reader/sketch/SketchOverlay.h"

namespace nubrio {

namespace {

using Handler = void (*)(CommandBar& bar, SketchOverlay& overlay, ReaderController& controller);

struct CommandRow {
  std::uint32_t command;
  Handler handler;
};

void PickBackground(CommandBar& bar, SketchOverlay& overlay, ReaderController& /*controller*/) {
  RgbColor chosen;
  if (bar.ChooseColour(overlay.GetBackgroundColour(), chosen)) {
    overlay.SetBackgroundColour(chosen);
  }
}

void PickPencil(CommandBar& bar, SketchOverlay& overlay, ReaderController& /*controller*/) {
  RgbColor chosen;
  if (bar.ChooseColour(overlay.GetPenColour(), chosen)) {
    overlay.SetPenColour(chosen);
  }
}

void DeletePage(CommandBar& /*bar*/, SketchOverlay& overlay, ReaderController& /*controller*/) {
  (void)overlay.DeletePage();
}

void TakeBackStroke(CommandBar& /*bar*/, SketchOverlay& overlay, ReaderController& /*controller*/) {
  overlay.RemoveLastStroke();
}

void EndSketching(CommandBar& /*bar*/, SketchOverlay& overlay, ReaderController& controller) {
  // The page closes first, so the repaint asked for next already finds it closed.
  overlay.ClosePage();
  if (DrawingSurface* surface = controller.GetSurface()) {
    surface->Invalidate(nullptr);
  }
}

// Splits the value from its high byte down: 0x808000 is passed on as 0x80, 0x80 and 0x00.
RgbColor RgbColorOf(std::uint32_t rgb) {
  RgbColor colour;
  colour.Set(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
  return colour;
}

constexpr CommandRow kCommands[] = {
    {CommandBar::kBackgroundColour, &PickBackground}, {CommandBar::kPencilColour, &PickPencil},
    {CommandBar::kDelete, &DeletePage},               {CommandBar::kGum, &TakeBackStroke},
    {CommandBar::kDone, &EndSketching},               {CommandBar::kOk, &EndSketching},
};

constexpr BarButton kButtons[] = {
    {40163, 214, 5224}, {40164, 215, 5223}, {40023, 178, 5015}, {40165, 216, 5222}, {40048, 155, 5191},
};

// The sixteen standard colours.
constexpr std::uint32_t kSwatches[] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};
// Starts at 1 because TrackPopupMenuEx returns 0 when the menu is dismissed. The value equals kOk,
// but TPM_RETURNCMD hands the choice back as a result instead of sending it as a command.
constexpr std::uint32_t kFirstSwatchCommand = 1;

}  // namespace

CommandBar::CommandBar(ReaderController& controller) : MenuController(controller, kMenuId, kButtons, {}) {}

bool CommandBar::HandleCommand(std::uint32_t command) {
  // Also guards the dereference below: the handlers take the overlay by reference.
  if (!IsShown() || m_overlay == nullptr) {
    return false;
  }
  for (const CommandRow& row : kCommands) {
    if (row.command == command) {
      row.handler(*this, *m_overlay, Controller());
      // The command counts as handled even when the handler changed nothing, as after a dismissed
      // colour popup.
      return true;
    }
  }
  return false;
}

bool CommandBar::ChooseColour(RgbColor current, RgbColor& chosen) {
  platform::HMENU menu = platform::CreatePopupMenu();
  if (menu == nullptr) {
    return false;
  }
  for (std::size_t i = 0; i < std::size(kSwatches); ++i) {
    // A swatch's item names its colour as the colour words are written.
    char16_t name[8] = u"#000000";
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    const std::uint32_t rgb = kSwatches[i];
    for (int d = 0; d < 6; ++d) {
      // Takes one hex digit per step from the top: for 0x000080, d = 4 shifts by 4 and gives 8, d
      // = 5 shifts by 0 and gives 0, so the name is #000080.
      name[1 + d] = kDigits[(rgb >> (20 - 4 * d)) & 0xF];
    }
    const platform::UINT flags =
        platform::MF_STRING | (RgbColorOf(rgb) == current ? platform::MF_CHECKED : platform::MF_UNCHECKED);
    (void)platform::AppendMenuW(menu, flags, kFirstSwatchCommand + i, name);
  }
  DrawingSurface* surface = Controller().GetSurface();
  const auto command = static_cast<std::uint32_t>(platform::TrackPopupMenuEx(
      menu, platform::TPM_RETURNCMD | platform::TPM_BOTTOMALIGN, 0, 0,
      surface != nullptr ? surface->GetWindowHandle() : nullptr, nullptr));
  (void)platform::DestroyMenu(menu);
  // Sixteen swatches have the commands 1 to 16. A dismissal gives 0 and leaves chosen untouched.
  if (command < kFirstSwatchCommand || command >= kFirstSwatchCommand + std::size(kSwatches)) {
    return false;
  }
  chosen = RgbColorOf(kSwatches[command - kFirstSwatchCommand]);
  return true;
}

}  // namespace nubrio
