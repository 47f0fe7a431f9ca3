/*
 * Holds the live windows, the stack of top-level ones and the registered classes, and answers
 * questions of geometry and visibility. The map of live windows owns the memory, while the stack,
 * the children lists and the focus, capture and active pointers are raw and kept in step by Add
 * and Retire. Retired windows wait in a second list until CollectRetired runs at dispatch depth 0.
 * The geometry helpers are static and walk parent links.
 */
#include "platform/win/WindowManager.h"

#include <algorithm>

#include "platform/AsciiCase.h"
#include "platform/gdi/RectMath.h"
#include "platform/win/MessageQueue.h"

namespace nubrio::platform {

namespace {

// The rectangle of a window in its top-level backing store.
[[nodiscard]] RECT RectInTopLevel(const Window* window) {
  POINT origin = WindowManager::OriginInTopLevel(window);
  return RECT{origin.x, origin.y, origin.x + window->Width(), origin.y + window->Height()};
}

[[nodiscard]] bool IsVisible(const Window* window) { return (window->style & WS_VISIBLE) != 0; }

}  // namespace

WindowManager& WindowManager::Get() {
  static auto* manager = new WindowManager();
  return *manager;
}

Window* WindowManager::Find(HWND handle) const {
  if (handle == nullptr) {
    return nullptr;
  }
  // The handle serves only as a map key and is not dereferenced, so one whose window is gone can
  // still be looked up.
  auto found = m_live.find(handle);
  return found == m_live.end() ? nullptr : found->second.get();
}

Window* WindowManager::Require(HWND handle) const {
  Window* window = Find(handle);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  }
  return window;
}

void WindowManager::Add(std::unique_ptr<Window> window) {
  Window* handle = window.get();
  if (handle->IsChild()) {
    handle->parent->children.push_back(handle);
  } else {
    // Restack ignores a window missing from the list, so it is appended before being raised; the
    // raise then puts an ordinary window below the topmost group.
    m_topLevels.push_back(handle);
    BringToFront(handle);
  }
  m_live.emplace(handle, std::move(window));
  MessageQueue::Get().AddWindow(handle);
}

void WindowManager::Retire(Window* window) {
  // A window that is not live, such as one already retired, is left alone.
  auto found = m_live.find(window);
  if (found == m_live.end()) {
    return;
  }
  MessageQueue::Get().ForgetWindow(window);
  if (window->IsChild()) {
    auto& siblings = window->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  } else {
    m_topLevels.erase(std::remove(m_topLevels.begin(), m_topLevels.end(), window), m_topLevels.end());
  }
  // Stacking follows owner links, so none may stay behind pointing at memory that will be freed.
  for (auto& entry : m_live) {
    if (entry.second->owner == window) {
      entry.second->owner = nullptr;
    }
  }
  if (focus == window) {
    focus = nullptr;
  }
  if (capture == window) {
    capture = nullptr;
  }
  if (active == window) {
    active = nullptr;
  }
  // Ownership moves out before the entry is erased; erasing first would free the window at once.
  m_retired.push_back(std::move(found->second));
  m_live.erase(found);
}

void WindowManager::CollectRetired() {
  // A procedure further up the call stack may still be using a retired window, so above depth 0
  // the list waits for a later call.
  if (dispatchDepth == 0) {
    m_retired.clear();
  }
}

void WindowManager::Reset() {
  // A copy, since Retire removes entries from m_topLevels.
  const std::vector<Window*> left = m_topLevels;
  for (auto window = left.rbegin(); window != left.rend(); ++window) {
    Retire(*window);
  }
  // Forced to 0, or CollectRetired would keep the retired windows.
  dispatchDepth = 0;
  CollectRetired();
  m_classes.clear();
  focus = capture = active = nullptr;
}

void WindowManager::BringToFront(Window* topLevel) { Restack(topLevel, true); }

void WindowManager::SendToBack(Window* topLevel) { Restack(topLevel, false); }

// Topmost windows form the front group of the stack: a window moves to the
// front or the back of its own group.
void WindowManager::Restack(Window* topLevel, bool toFront) {
  auto at = std::find(m_topLevels.begin(), m_topLevels.end(), topLevel);
  if (at == m_topLevels.end()) {
    return;
  }
  m_topLevels.erase(at);
  bool topmost = InTopmostGroup(topLevel);
  // With the stack [A, B, T] and T topmost, raising an ordinary W gives [A, B, W, T], and sending
  // a topmost W to the back gives the same, as both insert before the first topmost window.
  // Otherwise W goes to the very end or the very start. Without topmost windows, find_if yields
  // the end.
  auto place = toFront == topmost ? (toFront ? m_topLevels.end() : m_topLevels.begin())
                                  : std::find_if(m_topLevels.begin(), m_topLevels.end(), InTopmostGroup);
  m_topLevels.insert(place, topLevel);
  if (toFront) {
    KeepOwnedAbove(topLevel);
  }
}

// Owned windows (dialogs, their captions, pop-ups) stay in front of their
// owner: raising a window raises what it owns, in their own order.
// A window owned by a topmost window stands with the topmost windows.
bool WindowManager::InTopmostGroup(const Window* window) {
  for (const Window* at = window; at != nullptr; at = at->owner) {
    if ((at->exStyle & WS_EX_TOPMOST) != 0) {
      return true;
    }
  }
  return false;
}

void WindowManager::KeepOwnedAbove(Window* owner) {
  auto isOwned = [owner](const Window* window) {
    // Ownership counts through the whole chain, so a dialog's own pop-up moves along too. A
    // topmost window with an ordinary owner is left out: its group already stands in front.
    for (const Window* at = window->owner; at != nullptr; at = at->owner) {
      if (at == owner) {
        return InTopmostGroup(window) == InTopmostGroup(owner);
      }
    }
    return false;
  };
  std::vector<Window*> owned;
  std::copy_if(m_topLevels.begin(), m_topLevels.end(), std::back_inserter(owned), isOwned);
  if (owned.empty()) {
    return;
  }
  std::erase_if(m_topLevels, isOwned);
  // The owner is looked up again because the erase shifted positions. If O owns P and Q, raising O
  // in [O, P, X, Q] first gives [P, X, Q, O], and this step turns it into [X, O, P, Q].
  auto ownerAt = std::find(m_topLevels.begin(), m_topLevels.end(), owner);
  m_topLevels.insert(ownerAt + 1, owned.begin(), owned.end());
}

std::shared_ptr<WindowClass> WindowManager::FindClass(std::u16string_view name) const {
  for (const auto& windowClass : m_classes) {
    if (EqualIgnoringAsciiCase(windowClass->name, name)) {
      return windowClass;
    }
  }
  return nullptr;
}

bool WindowManager::AddClass(std::shared_ptr<WindowClass> windowClass) {
  if (FindClass(windowClass->name) != nullptr) {
    return false;
  }
  m_classes.push_back(std::move(windowClass));
  return true;
}

Window* WindowManager::TopLevelOf(Window* window) {
  while (window != nullptr && window->parent != nullptr) {
    window = window->parent;
  }
  return window;
}

// Sums over a chain of nested windows, each placed as far out as a
// coordinate may go, stay clamped rather than overflow.
POINT WindowManager::OriginInTopLevel(const Window* window) {
  // The top-level window's own position is left out, so that window yields (0, 0). A button at
  // (10, 5) in a panel at (20, 30) yields (30, 35).
  int64_t x = 0;
  int64_t y = 0;
  for (; window->parent != nullptr; window = window->parent) {
    x += window->rect.left;
    y += window->rect.top;
  }
  return POINT{ClampCoordinate(x), ClampCoordinate(y)};
}

POINT WindowManager::ScreenOrigin(const Window* window) {
  POINT origin = OriginInTopLevel(window);
  const Window* top = window;
  while (top->parent != nullptr) {
    top = top->parent;
  }
  return POINT{ClampCoordinate(int64_t{origin.x} + top->rect.left),
               ClampCoordinate(int64_t{origin.y} + top->rect.top)};
}

bool WindowManager::IsShown(const Window* window) {
  for (; window != nullptr; window = window->parent) {
    if (!IsVisible(window)) {
      return false;
    }
  }
  return true;
}

bool WindowManager::IsEnabledChain(const Window* window) {
  for (; window != nullptr; window = window->parent) {
    if ((window->style & WS_DISABLED) != 0) {
      return false;
    }
  }
  return true;
}

bool WindowManager::IsInSubtree(const Window* window, const Window* root) {
  // The root counts as part of its own subtree. Only parent links are followed, so an owned pop-up
  // is outside its owner's subtree.
  for (; window != nullptr; window = window->parent) {
    if (window == root) {
      return true;
    }
  }
  return false;
}

// The client rectangle, cut by every ancestor's client area, minus the
// shown siblings in front of the window and of each ancestor, and minus
// the window's own shown children.
ClipList WindowManager::VisibleRegion(const Window* window) {
  if (!IsShown(window)) {
    return ClipList();
  }
  ClipList region(RectInTopLevel(window));
  for (const Window* child = window; child->parent != nullptr; child = child->parent) {
    const Window* parent = child->parent;
    region.Intersect(RectInTopLevel(parent));
    auto self = std::find(parent->children.begin(), parent->children.end(), child);
    // Children are kept back to front, so those after this one cover it.
    for (auto sibling = self + 1; sibling < parent->children.end(); ++sibling) {
      if (IsVisible(*sibling)) {
        region.Subtract(RectInTopLevel(*sibling));
      }
    }
  }
  for (const Window* child : window->children) {
    if (IsVisible(child)) {
      region.Subtract(RectInTopLevel(child));
    }
  }
  return region;
}

Window* WindowManager::WindowFromPoint(POINT screen) const {
  for (auto top = m_topLevels.rbegin(); top != m_topLevels.rend(); ++top) {
    Window* window = *top;
    if (!IsVisible(window) || !RectContains(window->rect, screen.x, screen.y) || window->destroying) {
      continue;
    }
    // Each step down makes the point relative to the window reached: screen (130, 90) over a
    // window at (100, 50) is (30, 40), and inside its child at (20, 10) it is (10, 30).
    POINT local{screen.x - window->rect.left, screen.y - window->rect.top};
    for (bool descended = true; descended;) {
      descended = false;
      for (auto child = window->children.rbegin(); child != window->children.rend(); ++child) {
        if (IsVisible(*child) && RectContains((*child)->rect, local.x, local.y)) {
          local = POINT{local.x - (*child)->rect.left, local.y - (*child)->rect.top};
          window = *child;
          descended = true;
          break;
        }
      }
    }
    return window;
  }
  return nullptr;
}

}  // namespace nubrio::platform
