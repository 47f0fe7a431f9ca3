#pragma once

// A native control ("EDIT", "COMBOBOX" or "STATIC") on a drawing surface's
// window, tied to a view: the keys that leave a field (arrows at the ends
// of its text, Tab, Enter, Escape, page keys, the wheel) and its text
// changes reach the view as key events instead, so that focus and
// scrolling move on through the page as for the program's own controls.

#include <cstdint>

#include "core/system/ShellApi.h"
#include "core/text/TextString.h"
#include "platform/Types.h"
#include "platform/win/WindowTypes.h"

namespace nubrio {

class DrawingSurface;
class View;

class EditBox {
 public:
  static constexpr int kEdit = 0;
  static constexpr int kComboBox = 1;
  static constexpr int kStatic = 2;
  // What the layer's own edit controls answer kIdentify with: "VRPW".
  static constexpr platform::LRESULT kIdentification = 0x56525057;
  static constexpr platform::UINT kIdentify = 0x0400 + 1;
  static constexpr int kMaxCharacters = 510;
  // The character word of the key event that tells the target its box's
  // text changed (code 25, no action, KeyEvent::kTextChangedFlag).
  static constexpr std::uint16_t kTextChangedNotice = 768;

  EditBox() = default;
  ~EditBox();
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;

  // rect: x, y, width, height. Any other kind makes nothing.
  void Create(int id, int kind, const int rect[4], DrawingSurface* owner, View* keyTarget);
  void SetText(const TextString& text);
  void GetText(TextString& out) const;
  // A face of the owner's font table (0 or 1), its cell the box's height
  // less 4 pixels.
  void SetFont(int fontIndex);
  void Show(bool show);
  void Destroy();
  // A WM_COMMAND that reached the parent: EN_CHANGE from this box becomes
  // key code 25 for the target.
  bool OnParentCommand(platform::WPARAM wParam, platform::HWND sender);
  // The box whose native window sent a command, when the sender is one of
  // the toolkit's edit boxes (it answers kIdentify); null otherwise.
  [[nodiscard]] static EditBox* FromWindow(platform::HWND sender);

  [[nodiscard]] platform::HWND GetWindow() const { return m_window; }

 private:
  static platform::LRESULT EditProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                    platform::LPARAM lParam);
  platform::LRESULT OnKeyDown(platform::WPARAM key, platform::LPARAM lParam);
  bool Send(std::uint32_t code, std::uint32_t action, std::uint16_t character);

  int m_id = 0;
  View* m_target = nullptr;
  DrawingSurface* m_owner = nullptr;
  platform::HWND m_window = nullptr;
  int m_rect[4] = {};
  platform::HFONT m_font = nullptr;
  platform::WNDPROC m_original = nullptr;
  InputMethodContext m_inputContext;
};

}  // namespace nubrio
