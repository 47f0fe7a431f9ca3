#pragma once

// The go-to-page bar: a slider over the document's pages (in steps when
// there are more than the slider holds), the title "Go to page P of N",
// links to the first and the last page and a close link. Moving the slider
// shows the page at once. A document without pages opens the bar
// disabled.

#include <optional>

#include "library/dialogs/DockedBar.h"
#include "library/dialogs/GoToPageScale.h"

namespace nubrio {

class GoToPageDialog final : public DockedBar {
 public:
  static constexpr std::uint16_t kTemplate = 185;
  static constexpr int kSlider = 1070;
  static constexpr int kFirstPage = 1089;
  static constexpr int kLastPage = 1090;
  static constexpr int kClose = 40178;

  GoToPageDialog() : DockedBar(kTemplate) { m_titleId = 5373; }

 protected:
  [[nodiscard]] std::span<const int> ControlIds() const override;
  void InitBar() override;
  [[nodiscard]] int Height(int width) override;
  void Arrange(int width) override;
  [[nodiscard]] bool IsLink(int id) const override { return id == kFirstPage || id == kLastPage || id == kClose; }
  void OnHScroll(platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnCommand(platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void ShowTitle();
  void ShowPage();
  void JumpTo(std::int64_t page);

  std::optional<GoToPageScale> m_scale;
};

}  // namespace nubrio
