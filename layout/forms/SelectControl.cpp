/*
 * Runs a select as three part controls, a field, a drop button and a list, and passes their events
 * on as its own. The list holds the options and the choice; in a combo the field merely shows a
 * copy of the chosen label, which ShowChoice brings up to date. The combo flag decides which parts
 * are placed, drawn, shown and given focus, so the row count should be set before the control is
 * laid out. Script members are looked up in the list but bound to the select, which forwards reads
 * and writes.
 */
#include "layout/forms/SelectControl.h"

#include <algorithm>
#include <new>

#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/KeyTables.h"
#include "layout/forms/FormDrawing.h"
#include "layout/forms/FormImages.h"
#include "script/names/ScriptNameCode.h"

namespace nubrio {
namespace {

using namespace form_drawing;
using Name = ScriptNameCode;

constexpr std::uint32_t kOpenAction = 23;
constexpr RgbColor kButtonFace{0xDCDCDC};

}  // namespace

SelectControl::SelectControl(const Theme* theme, TimerList* timers) : m_view(*this) {
  m_edit.Adopt(new (std::nothrow) TextInputControl(theme, timers));
  m_button.Adopt(new (std::nothrow) PushButtonControl(theme, timers));
  m_list.Adopt(new (std::nothrow) SelectListPart(theme, timers));
  // A missing part ends the setup before any wiring. Most methods use the parts unchecked, so the
  // caller has to ask IsComplete first; the destructor copes with missing parts.
  if (!IsComplete()) {
    return;
  }
  InlineDrawable* image = SharedFormImage(kDropImage);
  Size size;
  bool widthKnown = false;
  bool heightKnown = false;
  if (image != nullptr && image->GetNaturalSize(size, widthKnown, heightKnown)) {
    // The button is the image's width plus 6, so an image 10 wide gives 16. Without a known size
    // the width stays 0.
    m_buttonWidth = size.width + 6;
  }
  // The button takes the reference.
  m_button->SetImage(image, false);
  m_button->SetColors(kButtonFace, RgbColor{RgbColor::kNone});
  // Pressing the drop button must not take focus from the field, which is the combo's focus part.
  m_button->SetFocusOnPress(false);
  for (FormControl* part :
       {static_cast<FormControl*>(m_edit.Get()), static_cast<FormControl*>(m_button.Get()),
        static_cast<FormControl*>(m_list.Get())}) {
    part->SetHandlerObject(this);
    (void)part->GetView()->SetParent(&m_view);
  }
}

SelectControl::~SelectControl() {
  // The drop-down closes while the parts are still wired up. The parts are counted references and
  // may outlive the select, so their handler is cleared and their views are detached before the
  // select's own view.
  if (m_list) {
    (void)m_list->CloseDropDown();
  }
  DetachFromForm();
  for (FormControl* part :
       {static_cast<FormControl*>(m_edit.Get()), static_cast<FormControl*>(m_button.Get()),
        static_cast<FormControl*>(m_list.Get())}) {
    if (part == nullptr) {
      continue;
    }
    part->SetHandlerObject(nullptr);
    part->GetView()->Detach();
  }
  m_view.Detach();
}

void SelectControl::SetRows(std::uint32_t rows) {
  m_combo = rows == 1;
  m_list->SetVisibleRows(m_combo ? 0 : rows);
}

void SelectControl::SelectIndex(std::uint32_t index, bool exclusive) {
  m_list->SelectIndex(index, exclusive);
  if (exclusive) {
    ShowChoice();
  }
}

ScriptErrorCode SelectControl::SetQuery(std::u16string_view query) {
  const ScriptErrorCode error = m_list->SetQuery(query);
  // This runs even when the query fails, so the field and m_reported follow whatever choice the
  // list now has.
  ShowChoice();
  return error;
}

void SelectControl::ShowChoice() {
  // The row is noted before the combo test because HandleEvent compares it for a list box too.
  m_reported = m_list->GetSelectedIndex();
  if (!m_combo) {
    return;
  }
  std::u16string label;
  (void)m_list->GetSelectedLabel(label);
  m_edit->SetText(label);
}

bool SelectControl::SetValueText(std::u16string_view text) {
  const bool done = m_list->SetValueText(text);
  ShowChoice();
  if (!m_combo) {
    Refresh();
  }
  return done;
}

bool SelectControl::OpenDropDown() {
  if (!m_combo) {
    return false;
  }
  const Rect& rect = GetPlacement();
  // The two points are the places below and above the control: with y 100 and height 20 they lie
  // at 121 and 99. The control's width is passed along for the list.
  return m_list->OpenDropDown(Point{rect.x, rect.y + rect.height + 1}, Point{rect.x, rect.y - 1}, &m_view,
                              rect.width, true);
}

bool SelectControl::MeasureControl(Size& size, std::int32_t& baseline) {
  Size list;
  std::int32_t listBaseline = 0;
  if (!m_list->MeasureControl(list, listBaseline)) {
    return false;
  }
  if (!m_combo) {
    size = list;
    baseline = listBaseline;
    return true;
  }
  Size edit;
  if (!m_edit->MeasureControl(edit, baseline)) {
    return false;
  }
  // The field and the list's widest row decide; the button stands beside.
  size = Size{std::max(list.width, edit.width) + m_buttonWidth + 2, edit.height + 2};
  baseline += 1;
  return true;
}

void SelectControl::SetFont(std::int8_t size, std::uint8_t face) {
  FormControl::SetFont(size, face);
  m_edit->SetFont(size, face);
  m_button->SetFont(size, face);
  m_list->SetFont(size, face);
}

void SelectControl::SetSurface(DrawingSurface* surface) {
  FormControl::SetSurface(surface);
  m_edit->SetSurface(surface);
  m_button->SetSurface(surface);
  m_list->SetSurface(surface);
}

void SelectControl::PlaceAt(const Rect& rect) {
  FormControl::PlaceAt(rect);
  if (!m_combo) {
    m_list->PlaceAt(rect);
    return;
  }
  const Rect inner = Shrunk(rect, 1, 1);
  // The button gets its width first and the field the rest: a control 100 wide with a button of 16
  // leaves 98 inside the frame and 82 for the field. If only 10 are left inside, the field gets 0
  // and the button 10.
  const std::int32_t fieldWidth = std::max(0, inner.width - m_buttonWidth);
  m_edit->PlaceAt(Rect{inner.x, inner.y, fieldWidth, inner.height});
  m_button->PlaceAt(Rect{inner.x + fieldWidth, inner.y, std::min(m_buttonWidth, inner.width), inner.height});
}

void SelectControl::ShowOnPage(bool shown) {
  SetShownFlag(shown);
  (void)m_view.SetVisible(shown);
}

bool SelectControl::Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) {
  if (clip != nullptr && !clip->Intersects(rect)) {
    return true;
  }
  if (!m_combo) {
    return m_list->Draw(surface, rect, clip);
  }
  Frame(surface, rect, kBlack);
  // The parts draw at their own placements, not at rect, so PlaceAt must have run. Both are drawn
  // before the results are joined, so a failed field does not skip the button.
  const bool edit = m_edit->Draw(surface, m_edit->GetPlacement(), clip);
  const bool button = m_button->Draw(surface, m_button->GetPlacement(), clip);
  return edit && button;
}

FormControl& SelectControl::FocusPart() const {
  return m_combo ? static_cast<FormControl&>(*m_edit) : static_cast<FormControl&>(*m_list);
}

void SelectControl::HandleEvent(FormControl& control, ControlEvent event) {
  if (&control == m_button.Get() || &control == m_edit.Get()) {
    if (event == ControlEvent::kClick) {
      (void)OpenDropDown();
    }
    return;
  }
  // A choice set without a user change updates the field and m_reported but raises nothing.
  if (event == ControlEvent::kSelectionSet) {
    ShowChoice();
    return;
  }
  if (event != ControlEvent::kChange && event != ControlEvent::kCancel) {
    return;
  }
  // The old row has to be read before ShowChoice overwrites it. Going from row 2 to row 5 raises
  // the change; choosing row 2 again does not. A cancel is passed on in either case.
  const std::uint32_t before = m_reported;
  ShowChoice();
  if (m_combo && m_view.IsVisible()) {
    m_edit->GetView()->SetFocus();
  }
  if (event == ControlEvent::kCancel || m_reported != before) {
    RaiseEvent(event);
  }
}

ScriptErrorCode SelectControl::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  if (IsOwnMember(reference)) {
    return ScriptErrorCode::kMemberUnknown;
  }
  if (name.Code() == NameCode(Name::form)) {
    return BindMember(name.Code(), reference);
  }
  const ScriptErrorCode error = m_list->ResolveMember(name, reference, create);
  // Members of the list itself are rebound to the select, so later reads and writes come through
  // the methods below. References to other objects stay as the list made them.
  if (!IsError(error) && reference.object == m_list.Get()) {
    reference.object = this;
  }
  return error;
}

ScriptErrorCode SelectControl::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  // The value goes to the list of the control that Current gives, or to this one's when that is
  // not a select.
  auto* current = dynamic_cast<SelectControl*>(&Current());
  SelectControl& select = current != nullptr ? *current : *this;
  return select.m_list->SetValue(reference, heap, value);
}

ScriptErrorCode SelectControl::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                        std::uint32_t wantedTag) {
  if (reference.code == NameCode(Name::form)) {
    return FormControl::GetValue(reference, heap, value, wantedTag);
  }
  auto* current = dynamic_cast<SelectControl*>(&Current());
  SelectControl& select = current != nullptr ? *current : *this;
  return select.m_list->GetValue(reference, heap, value, wantedTag);
}

bool SelectControl::SelectView::SetVisible(bool visible) {
  if (visible == m_visible) {
    return true;
  }
  m_visible = visible;
  // On hiding, the open list and the focus are given up before the parts themselves are hidden.
  if (!visible) {
    (void)m_select.m_list->CloseDropDown();
    if (HasFocus()) {
      KillFocus();
    }
  }
  if (m_select.m_combo) {
    // The field is made read-only at the first showing alone, so a later change to that setting
    // survives hiding and showing again.
    if (visible && !m_shownOnce) {
      m_shownOnce = true;
      m_select.m_edit->SetReadOnly(true);
    }
    m_select.m_edit->ShowOnPage(visible);
    m_select.m_button->ShowOnPage(visible);
  } else {
    m_select.m_list->ShowOnPage(visible);
  }
  return true;
}

bool SelectControl::SelectView::AcceptsPointer(const Point& point) {
  return m_visible && m_select.GetPlacement().ContainsPoint(point) && ContainerView::AcceptsPointer(point);
}

bool SelectControl::SelectView::HandleKey(const KeyEvent& key) {
  if (m_select.m_combo && ResolveKeyCode(key, kKeyModeFormControl) == kOpenAction) {
    return m_select.OpenDropDown();
  }
  // The parts had the key first: it bubbled up from them.
  return false;
}

void SelectControl::SelectView::Draw(const Rect* /*dirty*/) {
  if (!m_visible) {
    return;
  }
  if (DrawingSurface* surface = BeginUpdate(false)) {
    (void)m_select.Draw(*surface, m_select.GetPlacement(), nullptr);
    EndUpdate();
  }
}

void SelectControl::SelectView::OnFocusChanged(bool gained) {
  // Focus given to the select moves on to its main part, unless a child already has it; without
  // that test the child would lose it.
  if (gained && GetFocusedChild() == nullptr && m_visible) {
    m_select.FocusPart().GetView()->SetFocus();
  }
}

void SelectControl::SelectView::SetActive(bool active, std::uint32_t argument) {
  m_select.FocusPart().GetView()->SetActive(active, argument);
}

}  // namespace nubrio
