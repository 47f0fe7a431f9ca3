#pragma once

// The SELECT element of a page form: a list of options shown as a list box
// of several rows, or, asked for one row, as a combo showing the chosen
// option with a drop button beside it. It submits the chosen option's
// value; its text form is "N", the chosen index, ";" and that value.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/forms/DropDownPopup.h"
#include "layout/forms/FormControl.h"

namespace nubrio {

class Theme;

class SelectControl final : public FormControl, private FormControlView::Host {
 public:
  // The selection's marks: before the first row, and no row.
  static constexpr std::uint32_t kBeforeFirst = 0xFFFFFFFE;
  static constexpr std::uint32_t kNoRow = 0xFFFFFFFF;
  static constexpr std::uint32_t kDropImage = 233;
  static constexpr std::uint32_t kDefaultRows = 10;
  static constexpr std::uint32_t kDefaultWidth = 12;

  explicit SelectControl(const Theme* theme);

  // SIZE: one row makes a combo.
  void SetRows(std::uint32_t rows);
  void SetWidth(std::int32_t characters) { m_widthChars = characters; }
  void AddOption(std::u16string_view label, std::u16string_view value);
  // In place of the options: the rows of a query (kept, never run here).
  void SetQuery(std::u16string_view query) { m_query = query; m_queryMode = true; m_selected = kNoRow; }
  void ClearQuery() { m_query.clear(); m_queryMode = false; }
  void SelectIndex(std::uint32_t index, bool exclusive);
  [[nodiscard]] std::uint32_t GetSelectedIndex() const { return m_selected; }
  [[nodiscard]] std::uint32_t CountOptions() const { return static_cast<std::uint32_t>(m_options.size()); }
  [[nodiscard]] bool IsCombo() const { return m_combo; }
  [[nodiscard]] std::int32_t RowHeight() const { return LineHeight(); }
  // Rows from first, one line each, the highlighted one marked.
  void DrawRows(DrawingSurface& surface, const Rect& inner, std::uint32_t first, std::uint32_t highlighted);

  // The combo's list in a popup below (or above) the control.
  [[nodiscard]] bool OpenDropDown();
  [[nodiscard]] bool CloseDropDown();
  [[nodiscard]] bool IsDropDownOpen() const { return m_popup != nullptr && m_popup->IsOpen(); }
  // The popup closed with a row chosen, or none (cancelled).
  void OnDropDownChosen(std::uint32_t row);

  [[nodiscard]] bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) override;
  [[nodiscard]] bool MeasureControl(Size& size, std::int32_t& baseline) override;
  [[nodiscard]] bool IsInteractive() override { return true; }
  [[nodiscard]] View* GetView() override { return &m_view; }
  [[nodiscard]] FormFieldKind GetFieldKind() override { return FormFieldKind::kList; }
  [[nodiscard]] bool IsSuccessful() override { return true; }
  [[nodiscard]] bool GetSubmitValue(std::u16string& out) override;
  [[nodiscard]] bool HasSendableValue() override { return true; }
  bool SetValueText(std::u16string_view text) override;
  [[nodiscard]] bool GetValueText(std::u16string& out) override;
  [[nodiscard]] bool GetPlainText(std::u16string& out) override;

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;

 private:
  struct Option {
    bool selected = false;
    std::u16string value;
    std::u16string label;
  };

  ~SelectControl() override;
  [[nodiscard]] bool HasRow() const { return m_selected < m_options.size(); }
  [[nodiscard]] std::int32_t LineHeight() const;

  // FormControlView::Host
  [[nodiscard]] const Rect& ViewRect() override { return GetPlacement(); }
  void DrawView(DrawingSurface& surface) override { (void)Draw(surface, GetPlacement(), nullptr); }
  bool PointerDown(const Point& point) override;
  bool PointerUp(const Point& point) override;
  bool Key(const KeyEvent& key) override;

  FormControlView m_view;
  const Theme* m_theme;
  std::vector<Option> m_options;
  std::uint32_t m_selected = kBeforeFirst;
  std::uint32_t m_rows = 0;
  std::int32_t m_widthChars = 0;
  bool m_combo = true;
  bool m_queryMode = false;
  std::u16string m_query;
  std::int32_t m_buttonWidth = 0;
  RefPtr<InlineDrawable> m_dropImage;
  std::unique_ptr<DropDownPopup> m_popup;
};

}  // namespace nubrio
