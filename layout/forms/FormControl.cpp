/*
 * Supplies what form controls share: font, focus order, visibility, event scripts, the link to
 * their form and the members scripts can use. Events go to a handler object if one is set,
 * otherwise to the form as script text. A control that is replaced points to its successor, and
 * script calls and reads follow that chain through Current before they touch any state.
 * FormControlView is the matching view, which leaves painting and its rectangle to the host
 * control.
 */
#include "layout/forms/FormControl.h"

#include <utility>

#include "gui/surface/DrawingSurface.h"
#include "gui/view/ContainerView.h"
#include "layout/forms/PageForm.h"
#include "script/names/ScriptNameCode.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {
namespace {

using Name = ScriptNameCode;

// Tab-indexed controls come first, by form, then by index.
constexpr std::uint32_t kGroupBias = 0x80000000u;
// Both biases are subtracted in unsigned arithmetic and the result is read as signed, which moves
// small values far below zero without changing their order.
constexpr std::uint32_t kOrderBias = 0x40000000u;

}  // namespace

FormControl::~FormControl() {
  // Derived destructors hand the value back first; a control must never
  // leave a field pointing at it.
  m_form = nullptr;
  // Gives back the reference taken in SetSuccessor; the member is cleared before the release,
  // which may destroy the successor.
  if (FormControl* successor = std::exchange(m_successor, nullptr)) {
    successor->Release();
  }
}

bool FormControl::GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) {
  std::int32_t baseline = 0;
  widthKnown = heightKnown = true;
  return MeasureControl(size, baseline);
}

void FormControl::SetFont(std::int8_t size, std::uint8_t face) {
  m_fontSize = size;
  m_fontFace = face;
}

void FormControl::SelectFont(DrawingSurface& surface) const { surface.SelectFontSizeFace(m_fontSize, m_fontFace); }

// Returns false for a control outside the focus order and writes nothing. Without a tab index the
// group is 0 and order keeps the caller's value.
bool FormControl::GetFocusKey(std::int32_t& group, std::int32_t& order) {
  if (!m_focusOrder) {
    return false;
  }
  // A form starting at 100 gives group 100 - 0x80000000, or -2147483548, which sorts before the 0
  // of controls without an index.
  group = m_form != nullptr && m_tabIndex != -1 ? static_cast<std::int32_t>(m_form->GetStart() - kGroupBias) : 0;
  if (m_tabIndex != -1) {
    order = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_tabIndex) - kOrderBias);
  }
  return true;
}

void FormControl::ShowOnPage(bool shown) {
  m_visible = shown;
  if (View* view = GetView()) {
    (void)view->SetVisible(shown);
  }
}

// Keeps one script per event: a second one for the same event replaces the first.
void FormControl::AddHandler(ControlEvent event, std::u16string_view script) {
  for (auto& [code, text] : m_handlers) {
    if (code == event) {
      text = script;
      return;
    }
  }
  m_handlers.emplace_back(event, std::u16string(script));
}

// The pointer leads into m_handlers, so a later AddHandler can invalidate it.
const std::u16string* FormControl::FindHandler(ControlEvent event) const {
  for (const auto& [code, text] : m_handlers) {
    if (code == event) {
      return &text;
    }
  }
  return nullptr;
}

// A handler object takes the event whole, and a script registered for it is then not run. Without
// a form the script does not run either.
void FormControl::RaiseEvent(ControlEvent event) {
  if (m_handler != nullptr) {
    m_handler->HandleEvent(*this, event);
    return;
  }
  const std::u16string* script = FindHandler(event);
  if (m_form != nullptr && script != nullptr) {
    // The script may end the control: keep it until the call is done.
    RefPtr<InlineDrawable> keep(this);
    m_form->RaiseControlEvent(*this, *script);
  }
}

void FormControl::Attach(PageForm* form, std::int32_t fieldId, std::int32_t pass) {
  m_form = form;
  m_fieldId = fieldId;
  m_pass = pass;
}

void FormControl::DetachFromForm() {
  if (PageForm* form = m_form) {
    // Cleared before the form is called, so that a nested call finds no form and does nothing.
    m_form = nullptr;
    form->DetachControl(*this);
  }
}

void FormControl::SetSuccessor(FormControl* successor) {
  // A control that succeeded itself would hold its own reference and turn Current into a loop.
  if (successor == this) {
    return;
  }
  if (successor != nullptr) {
    // Taken before the old reference is released: if both are the same object, releasing first
    // could destroy it.
    successor->AddReference();
  }
  if (m_successor != nullptr) {
    m_successor->Release();
  }
  m_successor = successor;
  // Script values that hold this control are moved to the successor. The flag and heap pointer are
  // cleared before the call, so this control no longer counts as held while the heap works.
  if (successor != nullptr && m_heldByScript && m_heap != nullptr) {
    ScriptHeap* heap = m_heap;
    m_heldByScript = false;
    m_heap = nullptr;
    heap->ReplaceObject(this, successor);
  }
}

// Follows replacements to the newest control. The limit of 64 hops ends the walk even if the chain
// closes on itself.
FormControl& FormControl::Current() {
  FormControl* at = this;
  for (int hops = 0; at->m_successor != nullptr && hops < 64; ++hops) {
    at = at->m_successor;
  }
  return *at;
}

bool FormControl::SubmitIfAuto() { return m_form != nullptr && m_form->SubmitIfAuto(); }

// True means that the submit script was raised, not that anything was sent; false means there is
// no form or it has no submit button.
bool FormControl::SubmitAsButtonWould() {
  if (m_form == nullptr || !m_form->HasSubmitButton()) {
    return false;
  }
  // Sending may replace the page and end the control.
  RefPtr<InlineDrawable> keep(this);
  m_form->RaiseControlEvent(*this, std::u16string(PageForm::kSubmitScript));
  return true;
}

void FormControl::Refresh() {
  if (!m_visible) {
    return;
  }
  if (View* view = GetView()) {
    // FormControlView has a Redraw of its own; other view classes are asked through Draw with no
    // rectangle.
    if (auto* own = dynamic_cast<FormControlView*>(view)) {
      own->Redraw();
    } else {
      view->Draw(nullptr);
    }
  }
}

ScriptErrorCode FormControl::BindMember(std::uint32_t code, MemberRef& reference) {
  reference.object = this;
  reference.index = MemberRef::kNoIndex;
  reference.code = code;
  reference.flag = 0;
  return ScriptErrorCode::kNone;
}

ScriptErrorCode FormControl::ResolveMember(const ScriptName& name, MemberRef& reference, bool /*create*/) {
  // A member of the control holds no members of its own here.
  if (IsOwnMember(reference)) {
    return ScriptErrorCode::kMemberUnknown;
  }
  // Methods and values are bound alike; CallMethod and GetValue sort them out later. Reading focus
  // gives kCannotGetValue, and calling form gives kInvalidType.
  switch (static_cast<Name>(name.Code())) {
    case Name::scrollIntoView:
    case Name::hasFocus:
    case Name::focus:
    case Name::blur:
    case Name::form:
      return BindMember(name.Code(), reference);
    default:
      return ScriptErrorCode::kMemberUnknown;
  }
}

ScriptErrorCode FormControl::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                        ScriptValueStack& /*stack*/, ScriptValue& /*result*/) {
  if (argumentCount != 0 || !IsOwnMember(reference)) {
    return ScriptErrorCode::kMemberUnknown;
  }
  // The reference may have been bound before this control was replaced, so the call acts on the
  // newest successor.
  FormControl& control = Current();
  switch (static_cast<Name>(reference.code)) {
    case Name::focus:
      if (control.m_visible && control.GetView() != nullptr) {
        control.GetView()->SetFocus();
      }
      return ScriptErrorCode::kNone;
    case Name::scrollIntoView:
    case Name::blur:
      return ScriptErrorCode::kNone;
    default:
      return ScriptErrorCode::kInvalidType;
  }
}

ScriptErrorCode FormControl::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                      std::uint32_t /*wantedTag*/) {
  FormControl& control = Current();
  switch (static_cast<Name>(reference.code)) {
    case Name::hasFocus: {
      View* view = control.GetView();
      // A control without a view reports no focus.
      return heap.NewBoolean(view != nullptr && view->HasFocus(), value);
    }
    case Name::form:
      if (control.m_form == nullptr) {
        return ScriptErrorCode::kCannotGetValue;
      }
      return heap.NewObject(control.m_form, value);
    default:
      return ScriptErrorCode::kCannotGetValue;
  }
}

void FormControl::Notify(ScriptNotification event, ScriptHeap& heap) {
  // A script value does not keep the control: when the page's flows let it
  // go, its form moves the values that hold it to a substitute.
  if (event == ScriptNotification::kReferenced) {
    m_heldByScript = true;
    // SetSuccessor needs this heap to move the values across.
    m_heap = &heap;
  } else if (event == ScriptNotification::kUnreferenced) {
    m_heldByScript = false;
    m_heap = nullptr;
  }
}

bool FormControlView::SetVisible(bool visible) {
  if (visible == m_visible) {
    return true;
  }
  m_visible = visible;
  // A hidden view must not keep the focus; it is dropped before the host hears of the change.
  if (!visible && HasFocus()) {
    KillFocus();
  }
  m_host.VisibilityChanged(visible);
  return true;
}

bool FormControlView::AcceptsPointer(const Point& point) { return m_visible && m_host.ViewRect().ContainsPoint(point); }

// Paints the whole view whatever rectangle is passed. EndUpdate is paired with a BeginUpdate that
// returned a surface, and is skipped when there was none.
void FormControlView::Draw(const Rect* /*dirty*/) {
  if (!m_visible) {
    return;
  }
  if (DrawingSurface* surface = BeginUpdate(false)) {
    m_host.DrawView(*surface);
    EndUpdate();
  }
}

void FormControlView::Redraw() { Draw(nullptr); }

}  // namespace nubrio
