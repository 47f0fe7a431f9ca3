// TrackPopupMenuEx: a menu and its open sub-menus as a stack of pop-up
// windows, worked by the pen and the keys until a command is chosen or the
// menu is dismissed.

#include <algorithm>
#include <vector>

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/MenuObjects.h"
#include "platform/ctl/PopupLoop.h"

namespace nubrio::platform {

namespace {

constexpr const WCHAR* kClassName = u"nubrioMenu";

// One open pop-up. `hot` indexes `menu->items` and is -1 while nothing is highlighted; `menu` is
// borrowed, so closing a level destroys its window but leaves the items alone.
struct MenuLevel {
  MenuObject* menu = nullptr;
  HWND window = nullptr;
  int hot = -1;
};

// Levels run from the outermost menu to the innermost. Their windows keep this object's address,
// so it must stay in place until they are closed. A `chosen` of 0 means that no command was
// picked.
struct MenuRun final : PopupHandler {
  std::vector<MenuLevel> levels;
  UINT chosen = 0;
  bool done = false;

  [[nodiscard]] bool Done() const override { return done; }
  void OnKey(UINT key) override;
  void Open(MenuObject* menu, RECT anchor, bool beside, UINT flags);
  void CloseFrom(size_t level);
  void SetHot(size_t level, int item);
  void Choose(size_t level, int item, bool byKey);
  void Step(int direction);
  void Pointer(UINT message, POINT screen);
};

int ItemHeight(const MenuItem& item) {
  return item.IsSeparator() ? ScaleToScreen(7) : LineHeight(nullptr) + ScaleToScreen(6);
}

// The two extra pixels each way are the frame, which ItemRect allows for by starting at 1. Items
// 20 and 7 high give a height of 29: they cover rows 1 to 20 and 21 to 27, and rows 0 and 28 stay
// for the frame.
SIZE MenuSize(const MenuObject& menu) {
  int width = ScaleToScreen(40);
  int height = 2;
  for (const MenuItem& item : menu.items) {
    width = std::max(width, TextWidth(nullptr, item.text) + ScaleToScreen(36));
    height += ItemHeight(item);
  }
  return SIZE{width + 2, height};
}

RECT ItemRect(const MenuObject& menu, int index, int width) {
  int top = 1;
  for (int i = 0; i < index; ++i) {
    top += ItemHeight(menu.items[static_cast<size_t>(i)]);
  }
  return RECT{1, top, width - 1, top + ItemHeight(menu.items[static_cast<size_t>(index)])};
}

void PaintLevel(const MenuLevel& level) {
  PAINTSTRUCT paint;
  HDC hdc = BeginPaint(level.window, &paint);
  RECT client;
  GetClientRect(level.window, &client);
  HGDIOBJ old = SelectObject(hdc, LookFont());
  FillSolid(hdc, client, kFaceColor);
  for (size_t i = 0; i < level.menu->items.size(); ++i) {
    const MenuItem& item = level.menu->items[i];
    const RECT box = ItemRect(*level.menu, static_cast<int>(i), client.right);
    if (item.IsSeparator()) {
      const int y = (box.top + box.bottom) / 2;
      FillSolid(hdc, RECT{box.left + 2, y, box.right - 2, y + 1}, kFrameColor);
      continue;
    }
    const bool hot = static_cast<int>(i) == level.hot;
    if (hot) {
      FillSolid(hdc, box, FocusColor());
    }
    // Hot is tested before grayed, because a grayed item can be highlighted too and must contrast
    // with the focus colour.
    const COLORREF color = hot ? kFaceColor : item.IsGrayed() ? kDisabledTextColor : kTextColor;
    const int mark = ScaleToScreen(16);
    if ((item.state & MF_CHECKED) != 0) {
      const int side = ScaleToScreen(6);
      const int cx = box.left + mark / 2;
      const int cy = (box.top + box.bottom) / 2;
      FillSolid(hdc, RECT{cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2}, color);
    }
    DrawLabel(hdc, item.text, RECT{box.left + mark, box.top, box.right - mark, box.bottom}, DT_LEFT, color);
    if (item.subMenu != nullptr) {
      const int arrow = ScaleToScreen(8);
      RECT right{box.right - mark, box.top, box.right - mark + arrow, box.bottom};
      // A small arrow pointing right, one column at a time.
      const int rows = std::max<int>(arrow / 2, 2);
      const int midY = (box.top + box.bottom) / 2;
      // With `arrow` at 8 there are 4 columns, 8, 6, 4 and 2 pixels high, each centred on `midY`.
      for (int c = 0; c < rows; ++c) {
        FillSolid(hdc, RECT{right.left + c, midY - (rows - c), right.left + c + 1, midY + (rows - c)}, color);
      }
    }
  }
  FrameSolid(hdc, client, kFrameColor);
  SelectObject(hdc, old);
  EndPaint(level.window, &paint);
}

LRESULT MenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetWindowLongW(window, GWL_USERDATA,
                   reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
    return 0;
  }
  auto* run = reinterpret_cast<MenuRun*>(GetWindowLongW(window, GWL_USERDATA));
  if (run == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT:
      // The window's user data holds the whole run, so the level is looked up by handle. A window
      // that is not yet in the list, or has just been popped from it, gets the default handling.
      for (const MenuLevel& level : run->levels) {
        if (level.window == window) {
          PaintLevel(level);
          return 0;
        }
      }
      return DefWindowProcW(window, message, wParam, lParam);
    // Claims the background as erased, since PaintLevel fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: {
      // Captured pen messages arrive at the first window even when the pen is over a sub-menu or
      // outside. Screen coordinates let Pointer test them against all levels.
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(window, &screen);
      run->Pointer(message, screen);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // `lParam` is the window gaining the capture. Losing it to another one dismisses the menu;
      // the release after the loop also lands here, when `done` no longer matters.
      if (!run->levels.empty() && reinterpret_cast<HWND>(lParam) != run->levels.front().window) {
        run->done = true;
      }
      return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

void MenuRun::Open(MenuObject* menu, RECT anchor, bool beside, UINT flags) {
  // Opening can quietly do nothing, so callers compare the number of levels afterwards. The depth
  // limit counts the outermost menu.
  if (menu == nullptr || menu->items.empty() || levels.size() >= static_cast<size_t>(kMaxMenuDepth)) {
    return;
  }
  const SIZE size = MenuSize(*menu);
  const RECT work = WorkArea();
  int x = anchor.left;
  int y = anchor.top;
  if (beside) {
    // Opens to the right if it fits, otherwise flips to the left. With the work area ending at
    // 240, an anchor from 100 to 180 and a menu 80 wide, 260 is too far, so x becomes 20.
    x = anchor.right + size.cx <= work.right ? anchor.right : anchor.left - size.cx;
  } else {
    if ((flags & TPM_RIGHTALIGN) != 0) {
      x -= size.cx;
    } else if ((flags & TPM_CENTERALIGN) != 0) {
      x -= size.cx / 2;
    }
    if ((flags & TPM_BOTTOMALIGN) != 0) {
      y -= size.cy;
    } else if ((flags & TPM_VCENTERALIGN) != 0) {
      y -= size.cy / 2;
    }
  }
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. A menu larger than the work area starts at its left or top edge.
  x = std::clamp<int>(x, work.left, std::max<int>(work.left, work.right - size.cx));
  y = std::clamp<int>(y, work.top, std::max<int>(work.top, work.bottom - size.cy));
  // The menu is neither activated here nor by SW_SHOWNA below, so the program's own window stays
  // active while it is open.
  HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName, u"", WS_POPUP, x, y, size.cx, size.cy,
                                nullptr, nullptr, nullptr, this);
  if (window == nullptr) {
    return;
  }
  levels.push_back(MenuLevel{menu, window, -1});
  ShowWindow(window, SW_SHOWNA);
}

// Keeps the first `level` levels, so 0 closes all. Each level leaves the list before its window is
// destroyed, so messages sent during destruction find no level to paint.
void MenuRun::CloseFrom(size_t level) {
  while (levels.size() > level) {
    HWND window = levels.back().window;
    levels.pop_back();
    DestroyWindow(window);
  }
}

void MenuRun::SetHot(size_t level, int item) {
  if (level >= levels.size() || levels[level].hot == item) {
    return;
  }
  levels[level].hot = item;
  InvalidateRect(levels[level].window, nullptr, FALSE);
}

// Enter with nothing highlighted arrives as item -1 and is ignored. Separators and grayed items
// are ignored as well, and the menu stays open.
void MenuRun::Choose(size_t level, int item, bool byKey) {
  if (level >= levels.size() || item < 0) {
    return;
  }
  const MenuItem& entry = levels[level].menu->items[static_cast<size_t>(item)];
  if (entry.IsSeparator() || entry.IsGrayed()) {
    return;
  }
  if (entry.subMenu != nullptr) {
    // Deeper levels go first, so that the new sub-menu lands at `level + 1`.
    CloseFrom(level + 1);
    RECT box = ItemRect(*levels[level].menu, item, MenuSize(*levels[level].menu).cx);
    RECT window;
    GetWindowRect(levels[level].window, &window);
    // One pixel up makes up for the sub-menu's frame. For an entry at 21 in a window at 100, the
    // sub-menu opens at 120 and its first item starts at 121, level with the entry, unless the
    // work area forces a shift.
    Open(FindMenu(entry.subMenu), RectOffset(box, window.left, window.top - 1), true, 0);
    // Only the keys highlight a first item. Without the size check, a sub-menu that failed to open
    // would make Step move the parent's highlight instead.
    if (byKey && levels.size() > level + 1) {
      Step(1);
    }
    return;
  }
  chosen = entry.id;
  done = true;
}

// Moves the hot item of the innermost menu, skipping separators.
void MenuRun::Step(int direction) {
  // Needs at least one open level, which OnKey checks before calling.
  MenuLevel& level = levels.back();
  const int count = static_cast<int>(level.menu->items.size());
  int at = level.hot;
  for (int tries = 0; tries < count; ++tries) {
    // Adding `count` keeps the remainder from going negative: with 4 items, Up from 0 gives 3 and
    // Down from 3 gives 0. With nothing hot, Down starts at the first item and Up at the last. The
    // bounded tries end the search in a menu of separators only.
    at = at < 0 ? (direction > 0 ? 0 : count - 1) : (at + direction + count) % count;
    if (!level.menu->items[static_cast<size_t>(at)].IsSeparator()) {
      SetHot(levels.size() - 1, at);
      return;
    }
  }
}

void MenuRun::OnKey(UINT key) {
  if (levels.empty()) {
    done = true;
    return;
  }
  const size_t inner = levels.size() - 1;
  switch (key) {
    case VK_UP: Step(-1); break;
    case VK_DOWN: Step(1); break;
    case VK_RIGHT: {
      const int hot = levels[inner].hot;
      if (hot >= 0 && levels[inner].menu->items[static_cast<size_t>(hot)].subMenu != nullptr) {
        Choose(inner, hot, true);
      }
      break;
    }
    case VK_LEFT:
    case VK_ESCAPE:
      if (inner > 0) {
        CloseFrom(inner);
      } else {
        done = true;
      }
      break;
    case VK_RETURN:
    case VK_SPACE: Choose(inner, levels[inner].hot, true); break;
    default: break;
  }
}

void MenuRun::Pointer(UINT message, POINT screen) {
  // Innermost first, since a sub-menu may overlap its parent and must get the pen there.
  for (size_t i = levels.size(); i-- > 0;) {
    RECT window;
    GetWindowRect(levels[i].window, &window);
    if (!RectContains(window, screen.x, screen.y)) {
      continue;
    }
    const MenuObject& menu = *levels[i].menu;
    for (size_t item = 0; item < menu.items.size(); ++item) {
      RECT box = RectOffset(ItemRect(menu, static_cast<int>(item), window.right - window.left), window.left, window.top);
      if (!RectContains(box, screen.x, screen.y)) {
        continue;
      }
      // A press opens a sub-menu, while a plain command waits for the release, so the pen can
      // slide to another item before lifting.
      if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN) {
        SetHot(i, menu.items[item].IsSeparator() ? -1 : static_cast<int>(item));
        if (message == WM_LBUTTONDOWN && menu.items[item].subMenu != nullptr) {
          Choose(i, static_cast<int>(item), false);
        }
      } else if (menu.items[item].subMenu == nullptr) {
        Choose(i, static_cast<int>(item), false);
      }
      return;
    }
    // A hit on the frame belongs to the menu, so it must not count as a press outside.
    return;
  }
  // Only a press outside dismisses. Moves and releases there are ignored, so lifting the pen after
  // the press that brought up the menu leaves it open.
  if (message == WM_LBUTTONDOWN) {
    done = true;
  }
}

}  // namespace

BOOL TrackPopupMenuEx(HMENU handle, UINT flags, int x, int y, HWND window, const TPMPARAMS* /*params*/) {
  MenuObject* menu = FindMenu(handle);
  if (menu == nullptr) {
    return FALSE;
  }
  WNDCLASSW windowClass;
  windowClass.lpfnWndProc = &MenuProc;
  windowClass.lpszClassName = kClassName;
  (void)RegisterClassW(&windowClass);

  MenuRun run;
  // The anchor is an empty rectangle at the point, which the alignment flags then shift the menu
  // against.
  run.Open(menu, RECT{x, y, x, y}, false, flags);
  if (run.levels.empty()) {
    return FALSE;
  }
  // The capture brings in presses outside the menu, without which Pointer could not dismiss it.
  SetCapture(run.levels.front().window);
  RunPopupLoop(run);
  HWND first = run.levels.empty() ? nullptr : run.levels.front().window;
  if (first != nullptr && GetCapture() == first) {
    ReleaseCapture();
  }
  // Must happen before `run` goes out of scope, because the windows point to it.
  run.CloseFrom(0);
  if ((flags & TPM_RETURNCMD) != 0) {
    return static_cast<BOOL>(run.chosen);
  }
  if (run.chosen != 0 && window != nullptr) {
    // Posted rather than sent, so the command is handled from the message queue and not inside
    // this call.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(run.chosen, 0), 0);
  }
  return run.chosen != 0 ? TRUE : FALSE;
}

}  // namespace nubrio::platform
