#pragma once

// The base of the bars docked at the bottom of the main window while the
// user reads (find, go to page, volume): a modeless child dialog across
// the window's whole width, above the input panel when that is shown.
// Only one bar is open at a time; the main loop hands it its keys.

#include <cstdint>
#include <span>
#include <string_view>

#include "gui/dialog/Dialog.h"

namespace nubrio {

class ReadingPlace;

class DockedBar : public Dialog {
 public:
  // Controls stand this far from the bar's edges, at 96 dpi.
  static constexpr int kInset = 5;

  ~DockedBar() override;

  // Makes the bar on the frame's main window; false when it cannot be made.
  [[nodiscard]] bool Open(ReadingPlace& frame);
  [[nodiscard]] bool IsOpen() const;
  // Destroys the bar's window (also from inside its own commands).
  void CloseBar();
  // Puts the bar across the main window, standing on the bars that take
  // `foot` pixels at the window's foot (or above the input panel when that
  // is shown); the room from the bar's top to the window's foot, which the
  // page leaves to the bars.
  [[nodiscard]] int PlaceAbove(int foot);

  // The open bar's window, for the main loop's dialog keys; null when none.
  [[nodiscard]] static platform::HWND OpenBarWindow();

 protected:
  explicit DockedBar(std::uint16_t templateId);
  // The controls that take the bar's font.
  [[nodiscard]] virtual std::span<const int> ControlIds() const = 0;
  // After the font: the bar's own start.
  virtual void InitBar() {}
  // The bar's height for its width.
  [[nodiscard]] virtual int Height(int width) = 0;
  // Lays the controls out in the bar's width.
  virtual void Arrange(int width) = 0;
  // The bar's height changed: the frame places its bars again and the
  // page takes the room left.
  void HeightChanged();
  // The link-like statics are drawn in the active caption's colour.
  bool OnCtlColorStatic(platform::HDC hdc, platform::HWND control) override;
  [[nodiscard]] virtual bool IsLink(int /*id*/) const { return false; }
  void OnInitDialog() override;
  // Closed by its own cancel: the page takes the bar's room back.
  void OnClosed() override;
  [[nodiscard]] ReadingPlace* Frame() const { return m_frame; }
  [[nodiscard]] platform::HFONT UiFont() const { return m_uiFont; }

  // Room measured in the bar's font and at the screen's density, so that
  // every text fits whatever they are.
  [[nodiscard]] int Scaled(int pixelsAt96Dpi) const;
  [[nodiscard]] int Inset() const { return Scaled(kInset); }
  [[nodiscard]] int LineHeight() const;
  [[nodiscard]] int TextWidth(std::u16string_view text) const;
  [[nodiscard]] int ItemTextWidth(int id) const;
  // An edit, a button or a combo: a line with room around it.
  [[nodiscard]] int RowHeight() const { return LineHeight() + Scaled(6); }

 private:
  ReadingPlace* m_frame = nullptr;
  platform::HFONT m_uiFont = nullptr;
};

}  // namespace nubrio
