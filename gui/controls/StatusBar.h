#pragma once

// A two-part status line: a text at the left and one at the right, the
// right part as wide as its text.

#include "platform/Types.h"

namespace nubrio {

class StatusBar {
 public:
  // Texts keep 255 characters and their terminator.
  static constexpr int kTextCapacity = 256;

  StatusBar() = default;
  ~StatusBar();
  StatusBar(const StatusBar&) = delete;
  StatusBar& operator=(const StatusBar&) = delete;

  void Create(platform::HWND parent);
  void Destroy();
  void Show(bool show);
  void SetText(const char16_t* text);
  void SetRightText(const char16_t* text);
  void Layout();
  // Across the window from left to right with its foot at bottom (above
  // the soft-key bar that lies along the window's bottom), its height kept;
  // its parts laid out again.
  void PlaceAbove(int left, int right, int bottom);
  // The client height when shown, else 0.
  [[nodiscard]] int GetHeight() const;
  [[nodiscard]] platform::HWND GetWindow() const { return m_window; }
  [[nodiscard]] const char16_t* GetText() const { return m_text; }
  [[nodiscard]] const char16_t* GetRightText() const { return m_rightText; }

 private:
  platform::HWND m_window = nullptr;
  char16_t m_text[kTextCapacity] = {};
  char16_t m_rightText[kTextCapacity] = {};
};

}  // namespace nubrio
