// The status bar: one line of texts in parts, framed on top.

#include <algorithm>
#include <array>
#include <string>

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/SystemClasses.h"
#include "platform/ctl/Toolbar.h"

namespace nubrio::platform {

namespace {

// The texts and right edges have room for kMaxStatusParts entries, of which the first `parts` are
// shown. Texts beyond that count stay stored and reappear when more parts are set.
struct StatusState final : ControlState {
  std::array<std::u16string, kMaxStatusParts> texts;
  // Right edges in client pixels; a negative one reaches to the bar's right end. This initializer
  // sets the first entry alone and leaves the others 0, which is why WM_CREATE fills the whole
  // array with -1.
  std::array<int, kMaxStatusParts> rights{-1};
  int parts = 1;
  bool simple = false;
};

int Height(HWND window) { return LineHeight(window) + ScaleToScreen(6); }

// Each part starts where the one before it ended, and the last part shown always runs to the right
// end. With right edges 100, 200 and 250 in a bar 320 wide, the parts cover 0 to 100, 100 to 200
// and 200 to 320.
void Paint(HWND window, const StatusState& state) {
  ControlPaint paint(window);
  HDC hdc = paint.Dc();
  const RECT& client = paint.Client();
  FillSolid(hdc, client, GetSysColor(COLOR_3DLIGHT));
  FillSolid(hdc, RECT{0, 0, client.right, 1}, kFrameColor);
  int left = 0;
  // Simple mode shows part 0 alone; being the last part too, it takes the full width whatever its
  // stored right edge is.
  const int parts = state.simple ? 1 : state.parts;
  for (int part = 0; part < parts; ++part) {
    const int right = state.rights[static_cast<size_t>(part)] < 0 || part + 1 == parts ? client.right
                                                                                         : state.rights[static_cast<size_t>(part)];
    DrawLabel(hdc, state.texts[static_cast<size_t>(part)], RECT{left + ScaleToScreen(3), 1, right - ScaleToScreen(3), client.bottom},
              DT_LEFT, kTextColor);
    left = right;
  }
}

// Puts the bar across the bottom of the parent's client area: in a parent 240 by 320 with a bar
// height of 20 it lands at y 300, 240 wide. Bars with CCS_NOPARENTALIGN are left where they are.
void AlignToParent(HWND window) {
  if ((StyleOf(window) & CCS_NOPARENTALIGN) != 0) {
    return;
  }
  RECT parent;
  GetClientRect(GetParent(window), &parent);
  MoveWindow(window, 0, parent.bottom - Height(window), parent.right, Height(window), TRUE);
}

LRESULT StatusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto state = std::make_unique<StatusState>();
    state->rights.fill(-1);
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // The window's name becomes the text of part 0, so a text given at creation shows without an
    // SB_SETTEXTW.
    state->texts[0] = create != nullptr && create->lpszName != nullptr ? create->lpszName : u"";
    AttachControlState(window, std::move(state));
    return 0;
  }
  auto* state = StateOf<StatusState>(window);
  if (state == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT: Paint(window, *state); return 0;
    // The bar doesn't realign itself on a size change; after creation its owner has to move it.
    case WM_SIZE: return 0;
    case SB_SETTEXTW: {
      // The low byte names the part and the byte above it carries drawing flags such as
      // SBT_NOBORDERS, which are dropped: 0x0102 sets the text of part 2.
      const size_t part = LOWORD(wParam) & 0xFF;
      if (part >= kMaxStatusParts) {
        return FALSE;
      }
      state->texts[part] = lParam != 0 ? reinterpret_cast<const WCHAR*>(lParam) : u"";
      Redraw(window);
      return TRUE;
    }
    case SB_GETTEXTLENGTHW: {
      const size_t part = wParam & 0xFF;
      return part < kMaxStatusParts ? static_cast<LRESULT>(state->texts[part].size()) : 0;
    }
    case SB_GETTEXTW: {
      const size_t part = wParam & 0xFF;
      if (part >= kMaxStatusParts || lParam == 0) {
        return 0;
      }
      const std::u16string& text = state->texts[part];
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      std::copy(text.begin(), text.end(), buffer);
      buffer[text.size()] = 0;
      return static_cast<LRESULT>(text.size());
    }
    case SB_SETPARTS: {
      // The count is held between 1 and kMaxStatusParts, so 20 becomes 16 and 0 becomes 1. The
      // caller's array must have at least as many entries as the resulting count.
      const int parts = std::clamp(static_cast<int>(wParam), 1, kMaxStatusParts);
      const auto* rights = reinterpret_cast<const int*>(lParam);
      // Checked before anything is stored, so a failed call leaves the former layout intact.
      if (rights == nullptr) {
        return FALSE;
      }
      state->parts = parts;
      for (int i = 0; i < parts; ++i) {
        state->rights[static_cast<size_t>(i)] = rights[i];
      }
      Redraw(window);
      return TRUE;
    }
    case SB_GETPARTS: {
      auto* rights = reinterpret_cast<int*>(lParam);
      // Copies no more edges than the caller has room for, yet the result is the full number of
      // parts. A null array therefore serves to ask for the count.
      for (int i = 0; rights != nullptr && i < std::min(state->parts, static_cast<int>(wParam)); ++i) {
        rights[i] = state->rights[static_cast<size_t>(i)];
      }
      return state->parts;
    }
    case SB_GETBORDERS: {
      auto* borders = reinterpret_cast<int*>(lParam);
      if (borders == nullptr) {
        return FALSE;
      }
      // The caller's array must hold three values.
      borders[0] = 0;
      borders[1] = ScaleToScreen(2);
      borders[2] = ScaleToScreen(2);
      return TRUE;
    }
    case SB_SIMPLE:
      // The parts and their texts are kept, so leaving simple mode brings the former layout back.
      state->simple = wParam != 0;
      Redraw(window);
      return 0;
    default: return DefControlProc(window, message, wParam, lParam);
  }
}

}  // namespace

bool RegisterStatusBarClass() { return RegisterControlClass(STATUSCLASSNAME, &StatusProc); }

// Creates the bar with no height at the parent's bottom edge, then sizes it once its font is
// known. Without a parent there is nothing to align to and the result is null.
HWND CreateStatusWindowW(LONG style, const WCHAR* text, HWND parent, UINT id) {
  if (parent == nullptr) {
    return nullptr;
  }
  RECT client;
  GetClientRect(parent, &client);
  HWND window = CreateWindowExW(0, STATUSCLASSNAME, text != nullptr ? text : u"", static_cast<DWORD>(style) | WS_CHILD, 0,
                                client.bottom, client.right, 0, parent,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  if (window != nullptr) {
    // The font has to be set before Height is asked, as the bar's height follows from its line
    // height.
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(LookFont()), 0);
    const int height = Height(window);
    // This move gives a CCS_NOPARENTALIGN bar its first size and place, since AlignToParent
    // returns at once for it.
    MoveWindow(window, 0, client.bottom - height, client.right, height, TRUE);
    AlignToParent(window);
  }
  return window;
}

}  // namespace nubrio::platform
