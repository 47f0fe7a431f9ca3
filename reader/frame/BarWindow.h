#pragma once

// The window of a soft-key bar: a menu bar at the bottom of the main
// window whose soft keys come from the bar's menu and whose tool buttons,
// between them, show the bar's icons, greyed while disabled.

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "platform/ctl/ImageList.h"
#include "platform/win/WindowTypes.h"

namespace nubrio {

struct BarButtonLook {
  std::uint32_t command = 0;
  bool shown = true;
  bool enabled = true;
  std::uint32_t image = 0;
};

class BarWindow {
 public:
  BarWindow() = default;
  ~BarWindow();
  BarWindow(const BarWindow&) = delete;
  BarWindow& operator=(const BarWindow&) = delete;

  // Made hidden, from the menu resource, with a tool button per command.
  [[nodiscard]] bool Create(platform::HWND parent, std::uint32_t menuId, std::span<const BarButtonLook> buttons);
  // The menu the bar was made from; the bar owns it.
  [[nodiscard]] platform::HMENU GetMenu() const;
  void Show(bool shown);
  // Only what changed is set again, so that a refresh redraws nothing else.
  void Update(std::span<const BarButtonLook> buttons);
  void SetButtonText(std::uint32_t command, const std::u16string& text);
  // The button's text; empty when the bar has no such button.
  [[nodiscard]] std::u16string GetButtonText(std::uint32_t command) const;
  // Puts the bar along the bottom of its parent; its height.
  [[nodiscard]] int Place();
  [[nodiscard]] platform::HWND GetWindow() const { return m_window; }

 private:
  [[nodiscard]] int ImageIndex(std::uint32_t image);

  platform::HWND m_window = nullptr;
  platform::HWND m_parent = nullptr;
  platform::HIMAGELIST m_images = nullptr;
  int m_iconSize = 16;
  // The image list's index of each icon resource added to it.
  std::map<std::uint32_t, int> m_indexes;
};

}  // namespace nubrio
