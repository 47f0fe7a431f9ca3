#pragma once

// The SELECT element of a page form: a list of options shown as a list box
// of several rows, or, asked for one row, as a combo: a read-only field
// showing the chosen option with a drop button beside it, the list opening
// in a drop-down. Three parts do the work, each a control with a view of
// its own under the select's view: the field, the button and the list.
// The options come from OPTION elements or from a query of the document.

#include <cstdint>
#include <string>

#include "gui/view/ContainerView.h"
#include "layout/forms/FormControl.h"
#include "layout/forms/PushButtonControl.h"
#include "layout/forms/SelectListPart.h"
#include "layout/forms/TextInputControl.h"

namespace nubrio {

class Document;
class Theme;
class TimerList;

class SelectControl final : public FormControl, private FormEventHandler {
 public:
  static constexpr std::uint32_t kBeforeFirst = SelectListPart::kBeforeFirst;
  static constexpr std::uint32_t kNoRow = SelectListPart::kNoRow;
  static constexpr std::uint32_t kDropImage = 233;

  SelectControl(const Theme* theme, TimerList* timers);
  // False when a part could not be made: the control must not be used.
  [[nodiscard]] bool IsComplete() const { return m_edit && m_button && m_list; }

  // SIZE: one row makes a combo.
  void SetRows(std::uint32_t rows);
  void SetWidth(std::int32_t characters) { m_list->SetWidthChars(characters); }
  bool AddOption(std::u16string_view label, std::u16string_view value) {
    return m_list->AddOption(label, value);
  }
  void SelectIndex(std::uint32_t index, bool exclusive);
  void SetDocument(Document* document) { m_list->SetDocument(document); }
  // The "sql:" source: its rows in place of the options.
  [[nodiscard]] ScriptErrorCode SetQuery(std::u16string_view query);
  void ClearQuery() { m_list->ClearQuery(); }
  [[nodiscard]] std::uint32_t GetSelectedIndex() const { return m_list->GetSelectedIndex(); }
  [[nodiscard]] std::uint32_t CountOptions() const { return m_list->CountOptions(); }
  [[nodiscard]] bool IsCombo() const { return m_combo; }
  [[nodiscard]] SelectListPart& GetList() const { return *m_list; }
  [[nodiscard]] TextInputControl& GetEdit() const { return *m_edit; }
  [[nodiscard]] PushButtonControl& GetButton() const { return *m_button; }

  // The combo's list, below the control when it fits there.
  [[nodiscard]] bool OpenDropDown();
  bool CloseDropDown() { return m_list->CloseDropDown(); }
  [[nodiscard]] bool IsDropDownOpen() const { return m_list->IsDropDownOpen(); }

  [[nodiscard]] bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) override;
  [[nodiscard]] bool MeasureControl(Size& size, std::int32_t& baseline) override;
  void SetFont(std::int8_t size, std::uint8_t face) override;
  void SetSurface(DrawingSurface* surface) override;
  void PlaceAt(const Rect& rect) override;
  void ShowOnPage(bool shown) override;
  [[nodiscard]] bool IsInteractive() override { return true; }
  [[nodiscard]] View* GetView() override { return &m_view; }
  [[nodiscard]] FormFieldKind GetFieldKind() override { return FormFieldKind::kList; }
  [[nodiscard]] bool IsSuccessful() override { return m_list->IsSuccessful(); }
  [[nodiscard]] bool GetSubmitValue(std::u16string& out) override { return m_list->GetSubmitValue(out); }
  [[nodiscard]] bool HasSendableValue() override { return true; }
  bool SetValueText(std::u16string_view text) override;
  [[nodiscard]] bool GetValueText(std::u16string& out) override { return m_list->GetValueText(out); }
  [[nodiscard]] bool GetPlainText(std::u16string& out) override { return m_edit->GetPlainText(out); }

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;

 private:
  // The select's view: the parts' views are its children.
  class SelectView final : public ContainerView {
   public:
    explicit SelectView(SelectControl& select) : m_select(select) {}
    [[nodiscard]] bool HasVisibility() override { return true; }
    bool SetVisible(bool visible) override;
    [[nodiscard]] bool IsVisible() override { return m_visible; }
    [[nodiscard]] bool AcceptsPointer(const Point& point) override;
    [[nodiscard]] bool Intersects(const Rect& rect) override {
      return m_select.GetPlacement().Intersects(rect);
    }
    bool HandleKey(const KeyEvent& key) override;
    void Draw(const Rect* dirty) override;
    void OnFocusChanged(bool gained) override;
    void SetActive(bool active, std::uint32_t argument) override;
    Rect& Arrange(Rect& out, const Rect& available) override {
      out = available;
      return out;
    }
    [[nodiscard]] std::int32_t GetDepth() override { return 0; }

   private:
    SelectControl& m_select;
    bool m_visible = false;
    bool m_shownOnce = false;
  };

  ~SelectControl() override;
  void HandleEvent(FormControl& control, ControlEvent event) override;
  // The combo's field shows the chosen option.
  void ShowChoice();
  [[nodiscard]] FormControl& FocusPart() const;

  SelectView m_view;
  RefPtr<TextInputControl> m_edit;
  RefPtr<PushButtonControl> m_button;
  RefPtr<SelectListPart> m_list;
  std::int32_t m_buttonWidth = 0;
  bool m_combo = true;
  // The choice the control last reported, so a choice of the same row
  // raises no change.
  std::uint32_t m_reported = kBeforeFirst;
};

}  // namespace nubrio
