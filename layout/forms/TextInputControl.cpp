/*
 * Runs an editable line of text whose caret, anchor and scroll are shared by input, drawing and
 * scripts. Key turns an event into a code for Move or Edit, which finish through MoveCaret; it
 * bounds the caret, recomputes the selection and scrolls. Pointer events get there through
 * CharacterAt, which measures with TextWidth just as drawing does, so a click lands on the
 * character seen. Gaining focus starts the blink timer and losing it stops it.
 */
#include "layout/forms/TextInputControl.h"

#include <algorithm>

#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/KeyTables.h"
#include "gui/view/Theme.h"
#include "layout/forms/FormDrawing.h"
#include "script/names/ScriptNameCode.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {
namespace {

using namespace form_drawing;
using Name = ScriptNameCode;

constexpr std::int32_t kCaretWidth = 2;
constexpr std::int32_t kScrollStep = 40;
// Keys that a field outside the focus order swallows.
constexpr std::uint32_t kKeyClassMask = 0x700;
constexpr std::uint32_t kKeyClassSwallowed = 0x400;

// Any other keyword gives 0xFFFFFFFF, the value m_restriction starts with, so an unknown one puts
// the restriction back to its initial state.
std::uint32_t RestrictionOf(std::uint32_t keyword) {
  switch (keyword) {
    case 52:
      return 0x20000;
    case 53:
      return 0x10000;
    case 54:
      return 0x30000;
    case 55:
      return 0x50000;
    default:
      return 0xFFFFFFFF;
  }
}

}  // namespace

TextInputControl::TextInputControl(const Theme* theme, TimerList* timers)
    : m_view(*this), m_theme(theme), m_timers(timers) {}

// The timer list and the view both call back into this object, so the timer is stopped and the
// view detached before the members go away.
TextInputControl::~TextInputControl() {
  StopBlinking();
  DetachFromForm();
  m_view.Detach();
}

void TextInputControl::SetInputRestriction(std::uint32_t keyword) { m_restriction = RestrictionOf(keyword); }

// Scrolls to show the caret at the end, unlike SetValueText, which shows the start of a long text
// and leaves the redraw to its caller.
void TextInputControl::SetText(std::u16string_view text) {
  m_text = text;
  m_caret = m_anchor = static_cast<std::uint32_t>(m_text.size());
  m_selectionLength = 0;
  ScrollToCaret();
  Refresh();
}

bool TextInputControl::SetValueText(std::u16string_view text) {
  m_text = text;
  m_caret = m_anchor = static_cast<std::uint32_t>(m_text.size());
  m_selectionLength = 0;
  m_scroll = 0;
  // The end when it fits, else the start.
  const std::int32_t available = InnerRect().width;
  // A text of 120 units plus the caret's 2 does not fit in 100, so the caret goes to 0, which the
  // zero scroll shows. With no surface the width is 0 and the caret stays at the end.
  if (available > 0 && TextWidth(0, m_caret) + kCaretWidth > available) {
    m_caret = m_anchor = 0;
  }
  return true;
}

bool TextInputControl::GetPlainText(std::u16string& out) {
  if (m_password) {
    return false;
  }
  out = m_text;
  return true;
}

void TextInputControl::SetReadOnly(bool readOnly) {
  if (readOnly != m_readOnly) {
    m_readOnly = readOnly;
    Refresh();
  }
}

Rect TextInputControl::InnerRect() const { return Shrunk(GetPlacement(), MarginX(), MarginY()); }

// Gives 0 when there is no surface or measuring fails. The early return for a start past the end
// also keeps the subtraction below from wrapping.
std::int32_t TextInputControl::TextWidth(std::uint32_t from, std::uint32_t count) const {
  if (count == 0 || from >= m_text.size()) {
    return 0;
  }
  const SurfaceUpdate update(GetSurface());
  DrawingSurface* surface = update.Get();
  if (surface == nullptr) {
    return 0;
  }
  count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(m_text.size()) - from);
  SelectFont(*surface);
  Size size;
  return surface->MeasureText(m_text.data() + from, count, size) ? size.width : 0;
}

// Finds the caret position nearest to x by measuring ever longer prefixes. The boundary is each
// character's middle, rounded up: for one from 5 to 10 it is 15 / 2 + 5 % 2 = 8, so x 7 gives the
// position before it and x 8 the one after.
std::uint32_t TextInputControl::CharacterAt(std::int32_t x) const {
  const auto length = static_cast<std::uint32_t>(m_text.size());
  std::int32_t previous = 0;
  for (std::uint32_t i = 1; i <= length; ++i) {
    const std::int32_t width = TextWidth(0, i);
    if (x < (previous + width) / 2 + (width - previous) % 2) {
      return i - 1;
    }
    previous = width;
  }
  return length;
}

bool TextInputControl::Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) {
  if (clip != nullptr && !clip->Intersects(rect)) {
    return true;
  }
  Fill(surface, rect, m_theme != nullptr ? m_theme->GetColor(kBackgroundColor) : kWhite);
  if (m_border) {
    Frame(surface, rect, kBlack);
  }
  const Rect inner = Shrunk(rect, MarginX(), MarginY());
  if (!surface.PushState()) {
    return false;
  }
  surface.IntersectClip(inner);
  SelectFont(surface);
  surface.SetTextColor(kBlack);
  const std::int32_t left = inner.x - m_scroll;
  // Painted before the text so the characters stay visible on top. The start is the lower of
  // anchor and caret, as a selection may run either way.
  if (m_selectionLength != 0) {
    const std::uint32_t from = std::min(m_anchor, m_caret);
    const std::int32_t x = left + TextWidth(0, from);
    Fill(surface, Rect{x, inner.y, TextWidth(from, m_selectionLength), inner.height},
         m_theme != nullptr ? m_theme->GetColor(kSelectionColor) : RgbColor{0xC56A31});
  }
  surface.SetBackColor(m_theme != nullptr ? m_theme->GetColor(kBackgroundColor) : kWhite);
  if (!m_text.empty()) {
    surface.DrawText(m_text.data(), static_cast<std::uint32_t>(m_text.size()), Point{left, inner.y});
  }
  if (m_highlighted && m_caretShown && !m_readOnly) {
    Fill(surface, Rect{left + TextWidth(0, m_caret), inner.y, kCaretWidth, inner.height}, kBlack);
  }
  surface.PopState();
  return true;
}

bool TextInputControl::MeasureControl(Size& size, std::int32_t& baseline) {
  const SurfaceUpdate update(GetSurface());
  DrawingSurface* surface = update.Get();
  if (surface == nullptr) {
    return false;
  }
  SelectFont(*surface);
  Size m;
  if (!surface->MeasureText(u"m", 1, m)) {
    return false;
  }
  // One unit of space and the border go on each side: 12 letters of 8 units with a border give 96
  // + 4 = 100. The baseline is counted up from the bottom edge, hence descent plus bottom margin.
  const std::int32_t border = m_border ? 1 : 0;
  size.width = static_cast<std::int32_t>(m_size) * m.width + 2 * (1 + border);
  size.height = surface->GetFontAscent() + surface->GetFontDescent() + 2 * (1 + border);
  baseline = surface->GetFontDescent() + 1 + border;
  return true;
}

void TextInputControl::ScrollToCaret() {
  const std::int32_t available = InnerRect().width;
  if (available <= 0) {
    return;
  }
  // Half the width at most, to limit how far a jump overshoots, and at least 1 so the loops end.
  // In 100 units the step is 40: a caret at 130 needs 132, so one step is enough.
  const std::int32_t step = std::max(1, std::min(kScrollStep, available / 2));
  const std::int32_t caretX = TextWidth(0, m_caret);
  while (caretX < m_scroll) {
    m_scroll = std::max(0, m_scroll - step);
  }
  while (available + m_scroll < caretX + kCaretWidth) {
    m_scroll += step;
  }
}

// Callers may pass a position past the end. Without extend the anchor follows and the selection
// closes; with it the anchor stays, so anchor 5 and caret 2 select 3 characters.
void TextInputControl::MoveCaret(std::uint32_t to, bool extend) {
  m_caret = std::min<std::uint32_t>(to, static_cast<std::uint32_t>(m_text.size()));
  if (!extend) {
    m_anchor = m_caret;
  }
  m_selectionLength = m_caret > m_anchor ? m_caret - m_anchor : m_anchor - m_caret;
  ScrollToCaret();
}

bool TextInputControl::Move(std::uint32_t code) {
  const bool extend = code >= kExtend;
  const std::uint32_t base = extend ? code - kExtend : code;
  if (m_readOnly) {
    return true;
  }
  switch (base) {
    case kLeft:
      MoveCaret(m_caret > 0 ? m_caret - 1 : 0, extend);
      break;
    case kRight:
      MoveCaret(m_caret + 1, extend);
      break;
    case kHome:
      MoveCaret(0, extend);
      break;
    // Key passes on no other codes, so this is kEnd.
    default:
      MoveCaret(static_cast<std::uint32_t>(m_text.size()), extend);
      break;
  }
  Refresh();
  return true;
}

// Leaves the caret where the selection began. Scrolling and redrawing are left to Edit.
void TextInputControl::DeleteSelection() {
  const std::uint32_t from = std::min(m_anchor, m_caret);
  m_text.erase(from, m_selectionLength);
  m_caret = m_anchor = from;
  m_selectionLength = 0;
}

bool TextInputControl::Edit(std::uint32_t code, char16_t character) {
  if (m_readOnly) {
    return false;
  }
  // Kept to tell a real change from a key without effect, such as Backspace at position 0, which
  // raises no event.
  const std::u16string before = m_text;
  switch (code) {
    case kBackspace:
      if (m_selectionLength != 0) {
        DeleteSelection();
      } else if (m_caret > 0) {
        m_text.erase(--m_caret, 1);
      }
      break;
    case kDelete:
      if (m_selectionLength != 0) {
        DeleteSelection();
      } else if (m_caret < m_text.size()) {
        m_text.erase(m_caret, 1);
      }
      break;
    case kClear:
      // The caret may now lie past the end; MoveCaret below brings it back to 0.
      m_text.clear();
      break;
    default: {
      // A limit of n admits n characters.
      const std::uint64_t after = m_text.size() + 1 - m_selectionLength;
      // The selection is replaced, so it does not count: 10 characters with 3 selected become 8
      // after typing, which a limit of 8 admits. A key over the limit is swallowed.
      if (m_maxLength >= 0 && after > static_cast<std::uint64_t>(m_maxLength)) {
        return true;
      }
      if (m_selectionLength != 0) {
        DeleteSelection();
      }
      m_text.insert(m_caret, 1, character);
      ++m_caret;
      break;
    }
  }
  MoveCaret(m_caret, false);
  if (m_text != before) {
    Refresh();
    // Raised last, when text, caret and scroll agree, so a handler reads the finished edit.
    RaiseEvent(ControlEvent::kEdited);
  }
  return true;
}

bool TextInputControl::Key(const KeyEvent& key) {
  m_caretShown = true;
  // A field reads the tables in its own column: there Space is a typed
  // blank, Back deletes and the arrows move the caret.
  const std::uint32_t code = ResolveKeyCode(key, kKeyModeTextEntry);
  switch (code) {
    case kLeft:
    case kRight:
    case kHome:
    case kEnd:
    case kLeft + kExtend:
    case kRight + kExtend:
    case kHome + kExtend:
    case kEnd + kExtend:
      return Move(code);
    case kBackspace:
    case kDelete:
      return Edit(code, 0);
    case kClear:
      return !m_text.empty() && Edit(code, 0);
    case kCharacter:
      return Edit(code, static_cast<char16_t>(key.character));
    case kConfirm:
      // Enter sends the form, as its SUBMIT button would, also when the
      // form does not send itself on confirming.
      return SubmitIfAuto() || SubmitAsButtonWould();
    default:
      return (code & kKeyClassMask) == kKeyClassSwallowed && !HasFocusOrder();
  }
}

bool TextInputControl::PointerDown(const Point& point) {
  if (!m_view.IsVisible()) {
    return false;
  }
  // Capture keeps a drag coming to this view after the pointer leaves it; PointerUp gives it back.
  m_view.CapturePointer(true);
  m_view.SetFocus();
  if (!m_readOnly) {
    // Turns a view position into a text position: with the inner edge at 12 and scroll 40, x 60 is
    // 88 units into the text. This also sets the anchor a drag extends from.
    MoveCaret(CharacterAt(point.x - InnerRect().x + m_scroll), false);
    m_tracking = true;
    Refresh();
  }
  return true;
}

bool TextInputControl::PointerMove(const Point& point) {
  if (!m_tracking) {
    return false;
  }
  MoveCaret(CharacterAt(point.x - InnerRect().x + m_scroll), true);
  Refresh();
  return true;
}

bool TextInputControl::PointerUp(const Point& /*point*/) {
  m_tracking = false;
  if (m_view.HasCapture()) {
    m_view.ReleasePointer(0);
  }
  // A read-only field places no caret, so a press acts as a click instead.
  if (m_readOnly) {
    RaiseEvent(ControlEvent::kClick);
  }
  return true;
}

void TextInputControl::FocusChanged(bool gained) {
  m_highlighted = gained;
  m_caretShown = true;
  // Stopped on gain as well, so a repeated gain does not leave a second timer running.
  StopBlinking();
  if (gained && m_timers != nullptr) {
    (void)m_timers->StartRepeating(this, kBlinkMs, &m_blinkTimer);
  }
  if (!gained) {
    m_anchor = m_caret;
    m_selectionLength = 0;
  }
  Refresh();
}

void TextInputControl::OnTimer(TimerList& /*list*/, std::uint32_t /*timerId*/) {
  if (IsShown() && m_highlighted && !m_readOnly) {
    m_caretShown = !m_caretShown;
    Refresh();
  }
}

void TextInputControl::StopBlinking() {
  if (m_timers != nullptr && m_blinkTimer != TimerList::kNoTimer) {
    m_timers->Stop(this, &m_blinkTimer);
  }
}

void TextInputControl::VisibilityChanged(bool visible) {
  if (visible) {
    m_selectionLength = 0;
    MoveCaret(static_cast<std::uint32_t>(m_text.size()), false);
  }
}

ScriptErrorCode TextInputControl::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  // A member of the control holds no members of its own here.
  if (IsOwnMember(reference)) {
    return ScriptErrorCode::kMemberUnknown;
  }
  if (name.Code() == NameCode(Name::value)) {
    return BindMember(name.Code(), reference);
  }
  return FormControl::ResolveMember(name, reference, create);
}

ScriptErrorCode TextInputControl::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  if (reference.code != NameCode(Name::value)) {
    return ScriptErrorCode::kCannotSetValue;
  }
  StringSlice text;
  const ScriptErrorCode error = heap.ToText(value, text);
  // On a failed conversion the old text stays and the caller gets the error. SetValueText does not
  // redraw, so that is done here.
  if (!IsError(error)) {
    (void)SetValueText(text.View());
    Refresh();
  }
  return error;
}

ScriptErrorCode TextInputControl::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                           std::uint32_t wantedTag) {
  if (reference.code == NameCode(Name::value)) {
    return heap.NewString(std::u16string_view(m_text), value);
  }
  return FormControl::GetValue(reference, heap, value, wantedTag);
}

}  // namespace nubrio
