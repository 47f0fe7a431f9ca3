// EDIT: single-line and multi-line text fields. The caret is a line that
// does not blink, so that pictures of a field are always the same.

#include <algorithm>
#include <vector>

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/EditText.h"
#include "platform/ctl/SystemClasses.h"

namespace nubrio::platform {

namespace {

// Draws and edits text fields. EditProc receives the messages and keeps an EditState per window;
// the EditText inside holds the text, caret and selection, while the functions here turn positions
// into pixels and back. Extents measures a run, Lines builds the wrapped lines from it, and
// painting, vertical moves, mouse hits and scrolling in multi-line fields all rely on that same
// layout. After a change to the model, Changed or Moved scrolls to the caret and redraws, and
// Changed also tells the parent. Read-only, password and multi-line modes are read from the window
// style when needed, while the model's rules are copied from it by ApplyStyle.
constexpr int kMargin = 2;

struct EditState final : ControlState {
  EditText model;
  int scrollX = 0;    // single line: pixels scrolled
  size_t topLine = 0;  // multi-line: first visual line shown
  // True from a button press until its release; mouse moves extend the selection during that time.
  bool tracking = false;
  // Has an effect just in single-line fields with ES_PASSWORD.
  WCHAR passwordChar = u'*';
};

// A half-open range of the text. At a wrap the end equals the next line's start; at a line break
// the next start lies past the '\n'.
struct VisualLine {
  size_t start;
  size_t end;  // before the line break
};

bool Multiline(HWND window) { return (StyleOf(window) & ES_MULTILINE) != 0; }

std::u16string Shown(HWND window, const EditState& state, size_t start, size_t end) {
  if ((StyleOf(window) & ES_PASSWORD) != 0 && !Multiline(window)) {
    // One mask character stands for each real one, so positions in the shown string and in the
    // model stay the same and the measuring code needs no special case.
    return std::u16string(end - start, state.passwordChar);
  }
  return state.model.Text().substr(start, end - start);
}

// Cumulative widths: entry i is the width of the first i + 1 characters.
std::vector<int> Extents(HWND window, const EditState& state, size_t start, size_t end) {
  std::vector<int> extents(end - start, 0);
  if (end <= start) {
    return extents;
  }
  const std::u16string shown = Shown(window, state, start, end);
  HDC hdc = GetDC(nullptr);
  // Measuring has to use the control's own font, or the caret, the selection and mouse hits would
  // drift from the drawn text.
  HGDIOBJ old = SelectObject(hdc, ControlFont(window));
  INT fit = 0;
  SIZE size{};
  GetTextExtentExPointW(hdc, shown.data(), static_cast<int>(shown.size()), 0, &fit, extents.data(), &size);
  SelectObject(hdc, old);
  ReleaseDC(nullptr, hdc);
  return extents;
}

int Width(HWND window, const EditState& state, size_t start, size_t end) {
  return end > start ? TextWidth(window, Shown(window, state, start, end)) : 0;
}

// The area that text is laid out in and clipped to: two pixels are kept free at the left and
// right, one at the top and bottom.
RECT TextArea(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return RECT{client.left + kMargin, client.top + kMargin / 2, client.right - kMargin, client.bottom - kMargin / 2};
}

// Lines as shown: logical lines wrapped to the field's width after their
// last blank that fits (or anywhere in a word longer than the line).
std::vector<VisualLine> Lines(HWND window, const EditState& state) {
  const std::u16string& text = state.model.Text();
  const RECT area = TextArea(window);
  const int width = std::max<int>(area.right - area.left, 1);
  std::vector<VisualLine> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = state.model.LineEnd(start);
    const std::vector<int> extents = Extents(window, state, start, end);
    size_t from = start;
    int base = 0;
    // The extents count from the start of the logical line, so base, the width of what earlier
    // visual lines have used up, is taken off. The loop runs while the remainder is too wide.
    while (from < end && extents[end - start - 1] - base > width) {
      // Starting one character on guarantees that each visual line takes at least one, so the loop
      // advances even when a single character is wider than the field.
      size_t fit = from + 1;
      while (fit < end && extents[fit - start] - base <= width) {
        ++fit;
      }
      size_t cut = fit;
      // Looks back from the first character that does not fit for a blank to break after. With "ab
      // cd ef" at 10 pixels a character and a width of 50, fit is 5 and the blank at index 2 gives
      // cut 3: the lines are "ab " and "cd ef". Without a blank the word is cut at fit.
      for (size_t i = fit; i > from + 1; --i) {
        if (text[i - 1] == u' ') {
          cut = i;
          break;
        }
      }
      lines.push_back(VisualLine{from, cut});
      base = extents[cut - start - 1];
      from = cut;
    }
    // Added even when the range is empty, so an empty text gives one line and a text ending in a
    // line break gets an empty last line for the caret. Callers rely on the result never being
    // empty.
    lines.push_back(VisualLine{from, end});
    const size_t next = text.find(u'\n', end);
    if (next == std::u16string::npos) {
      return lines;
    }
    start = next + 1;
  }
}

size_t LineOf(const std::vector<VisualLine>& lines, size_t position) {
  // Searching from the end puts a position at a wrap, which is both the end of one line and the
  // start of the next, on the later line.
  for (size_t i = lines.size(); i-- > 0;) {
    if (position >= lines[i].start) {
      return i;
    }
  }
  return 0;
}

// The character boundary nearest to x within a run.
size_t PositionAtX(HWND window, const EditState& state, size_t start, size_t end, int x) {
  const std::vector<int> extents = Extents(window, state, start, end);
  int before = 0;
  for (size_t i = 0; i < extents.size(); ++i) {
    if (extents[i] > x) {
      // Picks the nearer edge of the character under x. With characters 10 wide, x = 14 gives
      // position 1 and x = 16 gives 2; the exact middle goes to the right. An x left of the run
      // gives start, one past it gives end.
      return start + i + ((x - before) < (extents[i] - x) ? 0 : 1);
    }
    before = extents[i];
  }
  return end;
}

void KeepCaretVisible(HWND window, EditState& state) {
  const RECT area = TextArea(window);
  if (!Multiline(window)) {
    const int caretX = Width(window, state, 0, state.model.Caret());
    const int width = area.right - area.left;
    if (caretX - state.scrollX > width - 1) {
      // Scrolls a quarter of the width further than needed, so typing at the edge does not scroll
      // on each key. With a width of 100, caretX 130 and no scroll yet, scrollX becomes 56 and the
      // caret shows at 74.
      state.scrollX = caretX - width + 1 + width / 4;
    }
    state.scrollX = std::clamp(state.scrollX, 0, std::max(caretX, 0));
    if (caretX < state.scrollX) {
      state.scrollX = std::max(caretX - width / 4, 0);
    }
    return;
  }
  const std::vector<VisualLine> lines = Lines(window, state);
  const size_t line = LineOf(lines, state.model.Caret());
  // Counts whole lines; the minimum of 1 keeps the caret's line in view in a field lower than one
  // line.
  const size_t visible = std::max<size_t>(static_cast<size_t>((area.bottom - area.top) / LineHeight(window)), 1);
  if (line < state.topLine) {
    state.topLine = line;
  } else if (line >= state.topLine + visible) {
    state.topLine = line - visible + 1;
  }
}

// For edits that altered the text. The notifications go last, so a parent that reads the field in
// answer finds the text and scroll position settled.
void Changed(HWND window, EditState& state) {
  KeepCaretVisible(window, state);
  Redraw(window);
  NotifyCommand(window, EN_UPDATE);
  NotifyCommand(window, EN_CHANGE);
}

// For caret and selection moves; the text is the same, so the parent hears nothing.
void Moved(HWND window, EditState& state) {
  KeepCaretVisible(window, state);
  Redraw(window);
}

void PaintRun(HDC hdc, HWND window, const EditState& state, size_t start, size_t end, int x, int y, int height,
              bool focused) {
  const size_t selStart = std::clamp(state.model.SelectionStart(), start, end);
  const size_t selEnd = std::clamp(state.model.SelectionEnd(), start, end);
  // Splits the run into the parts before, inside and after the selection. For a run 10 to 20 and a
  // selection 15 to 30 the cuts are 10, 15, 20, 20, and the empty last part is skipped. A
  // selection wholly outside the run clamps to one end and leaves the middle part empty.
  const size_t cuts[] = {start, selStart, selEnd, end};
  for (int part = 0; part < 3; ++part) {
    if (cuts[part + 1] <= cuts[part]) {
      continue;
    }
    const std::u16string text = Shown(window, state, cuts[part], cuts[part + 1]);
    const int left = x + Width(window, state, start, cuts[part]);
    const int width = TextWidth(window, text);
    // The selection is highlighted while the field has the focus; otherwise it is drawn as plain
    // text, though the model still keeps it.
    const bool selected = part == 1 && focused;
    if (selected) {
      FillSolid(hdc, RECT{left, y, left + width, y + height}, FocusColor());
    }
    DrawLabel(hdc, text, RECT{left, y, left + width + 1, y + height}, DT_LEFT | DT_NOCLIP,
              selected ? kFaceColor : IsEnabled(window) ? kTextColor : kDisabledTextColor);
  }
  if (focused && !state.model.HasSelection() && state.model.Caret() >= start && state.model.Caret() <= end) {
    const int caretX = x + Width(window, state, start, state.model.Caret());
    FillSolid(hdc, RECT{caretX, y, caretX + 1, y + height}, kTextColor);
  }
}

void Paint(HWND window, EditState& state) {
  ControlPaint paint(window);
  HDC hdc = paint.Dc();
  const bool focused = HasFocus(window);
  const bool readOnly = (StyleOf(window) & ES_READONLY) != 0;
  FillSolid(hdc, paint.Client(), readOnly ? GetSysColor(COLOR_3DLIGHT) : kFaceColor);
  if ((StyleOf(window) & WS_BORDER) != 0) {
    FrameSolid(hdc, paint.Client(), focused ? FocusColor() : kFrameColor);
  }
  const RECT area = TextArea(window);
  // Set after the background and border are drawn, so that scrolled or overlong text cannot paint
  // over the frame.
  IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
  const int height = LineHeight(window);
  if (!Multiline(window)) {
    const int y = area.top + (area.bottom - area.top - height) / 2;
    // The whole text is drawn from a start shifted left by scrollX, and the clip hides what falls
    // outside.
    PaintRun(hdc, window, state, 0, state.model.Text().size(), area.left - state.scrollX, y, height, focused);
    return;
  }
  const std::vector<VisualLine> lines = Lines(window, state);
  int y = area.top;
  for (size_t i = state.topLine; i < lines.size() && y < area.bottom; ++i, y += height) {
    PaintRun(hdc, window, state, lines[i].start, lines[i].end, area.left, y, height, focused);
  }
}

void MoveVertically(HWND window, EditState& state, int delta, bool extend) {
  const std::vector<VisualLine> lines = Lines(window, state);
  const size_t line = LineOf(lines, state.model.Caret());
  const long target = static_cast<long>(line) + delta;
  if (target < 0 || target >= static_cast<long>(lines.size())) {
    return;
  }
  // Keeps the caret's horizontal place in pixels, not in characters, as widths differ from line to
  // line. It is measured afresh from the caret on each move.
  const int x = Width(window, state, lines[line].start, state.model.Caret());
  const VisualLine& to = lines[static_cast<size_t>(target)];
  state.model.MoveTo(PositionAtX(window, state, to.start, to.end, x), extend);
}

// Returns false for a key the field has no use for, which EditProc then hands to DefControlProc.
bool HandleKey(HWND window, EditState& state, WPARAM key) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  EditText& model = state.model;
  switch (key) {
    case VK_LEFT: model.MoveLeft(shift); break;
    case VK_RIGHT: model.MoveRight(shift); break;
    // In a multi-line field Home and End go to the ends of the logical line, which may be several
    // wrapped lines away.
    case VK_HOME: model.MoveTo(Multiline(window) ? model.LineStart(model.Caret()) : 0, shift); break;
    case VK_END: model.MoveTo(Multiline(window) ? model.LineEnd(model.Caret()) : model.Text().size(), shift); break;
    case VK_UP:
    case VK_DOWN:
      if (!Multiline(window)) {
        return false;
      }
      MoveVertically(window, state, key == VK_UP ? -1 : 1, shift);
      break;
    case VK_DELETE:
      if ((StyleOf(window) & ES_READONLY) == 0 && model.DeleteForward()) {
        Changed(window, state);
      }
      // Returns without Moved, because Changed has already scrolled and redrawn. The key counts as
      // handled even in a read-only field or with nothing to delete.
      return true;
    default: return false;
  }
  Moved(window, state);
  return true;
}

void ApplyStyle(HWND window, EditState& state);

void HandleChar(HWND window, EditState& state, char16_t c) {
  if ((StyleOf(window) & ES_READONLY) != 0) {
    return;
  }
  // The style may have changed since the text was set.
  ApplyStyle(window, state);
  // Backspace is itself below 0x20, so it has to be dealt with before the filter for control
  // characters further down.
  if (c == u'\b') {
    if (state.model.DeleteBackward()) {
      Changed(window, state);
    }
    return;
  }
  std::u16string text(1, c);
  if (c == u'\r') {
    if (!Multiline(window) || (StyleOf(window) & ES_WANTRETURN) == 0) {
      return;
    }
    // Enter goes in as the pair "\r\n", so GetText callers receive the usual Windows line break.
    text = u"\r\n";
  }
  // Drops the characters that Tab, Escape and Ctrl combinations produce.
  if (c < 0x20 && c != u'\r') {
    return;
  }
  if (state.model.Insert(text)) {
    Changed(window, state);
  } else {
    NotifyCommand(window, EN_MAXTEXT);
  }
}

size_t PositionAtPoint(HWND window, EditState& state, int x, int y) {
  const RECT area = TextArea(window);
  if (!Multiline(window)) {
    return PositionAtX(window, state, 0, state.model.Text().size(), x - area.left + state.scrollX);
  }
  const std::vector<VisualLine> lines = Lines(window, state);
  // A point above the field counts as the first line shown. One below it may give a line past the
  // visible ones, which Moved then scrolls into view, so dragging downwards scrolls the text.
  size_t line = state.topLine + static_cast<size_t>(std::max<int>(y - area.top, 0) / LineHeight(window));
  line = std::min(line, lines.size() - 1);
  return PositionAtX(window, state, lines[line].start, lines[line].end, x - area.left);
}

LRESULT Selection(EditState& state, WPARAM wParam, LPARAM lParam) {
  const auto start = static_cast<DWORD>(state.model.SelectionStart());
  const auto end = static_cast<DWORD>(state.model.SelectionEnd());
  if (wParam != 0) {
    *reinterpret_cast<DWORD*>(wParam) = start;
  }
  if (lParam != 0) {
    *reinterpret_cast<DWORD*>(lParam) = end;
  }
  // The packed result has 16 bits for each end, so positions above 65535 are capped; longer texts
  // need the two pointers.
  return MAKELPARAM(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
}

// Leaves the length limit alone, since that comes from EM_LIMITTEXT and not from the style.
void ApplyStyle(HWND window, EditState& state) {
  const DWORD style = StyleOf(window);
  EditText::Rules& rules = state.model.GetRules();
  rules.multiline = (style & ES_MULTILINE) != 0;
  rules.digitsOnly = (style & ES_NUMBER) != 0;
  rules.upper = (style & ES_UPPERCASE) != 0;
  rules.lower = (style & ES_LOWERCASE) != 0;
}

LRESULT TextMessage(HWND window, EditState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      // The rules have to be current before the text goes into the model. The parent is notified
      // here even if the new text equals the old.
      ApplyStyle(window, state);
      state.model.SetText(lParam != 0 ? std::u16string_view(reinterpret_cast<const WCHAR*>(lParam)) : u"");
      state.scrollX = 0;
      state.topLine = 0;
      Redraw(window);
      NotifyCommand(window, EN_UPDATE);
      NotifyCommand(window, EN_CHANGE);
      return TRUE;
    }
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) {
        return 0;
      }
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      // wParam is the buffer's capacity with the terminator: a capacity of 5 for "abcdef" copies
      // "abcd", puts the zero at index 4 and returns 4.
      const size_t count = std::min(state.model.Text().size(), static_cast<size_t>(wParam) - 1);
      std::copy_n(state.model.Text().begin(), count, buffer);
      buffer[count] = 0;
      return static_cast<LRESULT>(count);
    }
    default: return static_cast<LRESULT>(state.model.Text().size());
  }
}

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto state = std::make_unique<EditState>();
    state->model.GetRules().limit = kDefaultEditLimit;
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    AttachControlState(window, std::move(state));
    // Fetched again because the unique_ptr was moved into the window. Limit and rules are in place
    // before the initial text is set, and no notification is sent for it.
    auto* attached = StateOf<EditState>(window);
    ApplyStyle(window, *attached);
    attached->model.SetText(create != nullptr && create->lpszName != nullptr ? create->lpszName : u"");
    return 0;
  }
  auto* state = StateOf<EditState>(window);
  if (state == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT: Paint(window, *state); return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return TextMessage(window, *state, message, wParam, lParam);
    case WM_GETDLGCODE: {
      // Claiming the arrows keeps the dialog from using them to move between controls. With
      // ES_MULTILINE and ES_WANTRETURN together the field claims all keys, so Enter starts a new
      // line instead of sending IDOK; Tab still moves the focus, as the dialog checks DLGC_WANTTAB
      // for it.
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      const DWORD style = StyleOf(window);
      if ((style & ES_MULTILINE) != 0 && (style & ES_WANTRETURN) != 0) {
        code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_SETFOCUS:
      Redraw(window);
      NotifyCommand(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Redraw(window);
      NotifyCommand(window, EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN: return HandleKey(window, *state, wParam) ? 0 : DefControlProc(window, message, wParam, lParam);
    case WM_CHAR: HandleChar(window, *state, static_cast<char16_t>(wParam)); return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      state->model.MoveTo(PositionAtPoint(window, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), false);
      state->tracking = true;
      // With the capture, moves and the release arrive even when the pointer has left the field,
      // so a drag goes on outside it and tracking is ended properly.
      SetCapture(window);
      Moved(window, *state);
      return 0;
    case WM_MOUSEMOVE:
      if (state->tracking) {
        state->model.MoveTo(PositionAtPoint(window, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
        Moved(window, *state);
      }
      return 0;
    case WM_LBUTTONUP:
      if (state->tracking) {
        state->tracking = false;
        ReleaseCapture();
      }
      return 0;
    case EM_GETSEL: return Selection(*state, wParam, lParam);
    case EM_SETSEL:
      // Going through int keeps a 32-bit -1 negative when WPARAM is 64 bits wide, where 0xFFFFFFFF
      // would otherwise be a large positive position.
      state->model.Select(static_cast<long>(static_cast<int>(wParam)), static_cast<long>(static_cast<int>(lParam)));
      Moved(window, *state);
      return 0;
    case EM_REPLACESEL:
      // Read-only is not tested here: ES_READONLY holds back typing and Delete, while the program
      // can still replace text.
      if (state->model.Insert(lParam != 0 ? std::u16string_view(reinterpret_cast<const WCHAR*>(lParam)) : u"")) {
        Changed(window, *state);
      }
      return 0;
    case EM_LIMITTEXT:
      // Zero stands for a very large limit, not for a field that takes nothing.
      state->model.GetRules().limit = wParam == 0 ? static_cast<size_t>(0x7FFFFFFE) : static_cast<size_t>(wParam);
      return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(state->model.GetRules().limit);
    case EM_SETREADONLY: {
      const DWORD style = StyleOf(window);
      // The style bit is the sole record of the state, and typing, Delete and painting look it up
      // each time. The redraw is needed because the background colour differs.
      SetWindowLongW(window, GWL_STYLE, static_cast<LONG_PTR>(wParam != 0 ? style | ES_READONLY : style & ~ES_READONLY));
      Redraw(window);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      // Zero brings back the asterisk and does not uncover the text, as masking depends on
      // ES_PASSWORD.
      state->passwordChar = wParam != 0 ? static_cast<WCHAR>(wParam) : u'*';
      Redraw(window);
      return 0;
    default: return DefControlProc(window, message, wParam, lParam);
  }
}

}  // namespace

bool RegisterEditClass() { return RegisterControlClass(WC_EDIT, &EditProc); }

}  // namespace nubrio::platform
