#pragma once

// The sketch tools' soft-key bar: shown while a sketch page is open, it
// sets the page's background and pencil colours, deletes the page, takes
// its last stroke back, and closes it.

#include <cstdint>

#include "core/geometry/RgbColor.h"
#include "reader/frame/MenuController.h"

namespace nubrio {

class SketchOverlay;

class CommandBar : public MenuController {
 public:
  static constexpr std::uint32_t kMenuId = 210;
  static constexpr std::uint32_t kBackgroundColour = 40163;
  static constexpr std::uint32_t kPencilColour = 40164;
  static constexpr std::uint32_t kDelete = 40023;
  static constexpr std::uint32_t kGum = 40165;
  static constexpr std::uint32_t kDone = 40167;
  static constexpr std::uint32_t kOk = 1;

  explicit CommandBar(ReaderController& controller);

  void SetContents(SketchOverlay* overlay) { m_overlay = overlay; }
  [[nodiscard]] SketchOverlay* GetContents() const { return m_overlay; }
  // True when the command is one of the bar's (only while it is shown).
  [[nodiscard]] bool HandleCommand(std::uint32_t command) override;
  // The colour chooser below the bar: the sixteen standard colours as a
  // popup of swatches; false when dismissed.
  [[nodiscard]] virtual bool ChooseColour(RgbColor current, RgbColor& chosen);

 private:
  SketchOverlay* m_overlay = nullptr;
};

}  // namespace nubrio
