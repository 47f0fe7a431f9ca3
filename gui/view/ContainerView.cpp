/*
 * Keeps a container's children in back-to-front order and passes drawing, layout, covering and
 * broadcasts down to them in that order. The container has no area of its own: it intersects what
 * its children intersect. Callbacks may change the list or destroy the container, so loops read
 * the count afresh and OnBroadcast also watches its own lifetime. Paths of child indexes name a
 * view within the tree and lead back to it while the lists stay unchanged.
 */
#include "gui/view/ContainerView.h"

#include <vector>

namespace nubrio {

ContainerView::ContainerView() {
  (void)m_keyHandlers.Reserve(2);
  (void)m_children.Reserve(2);
}

ContainerView::~ContainerView() {
  // Views still registered here, still focused through this scope or still
  // standing in this container would keep pointers to it; they are let go
  // without callbacks, since their owners may be half destroyed too.
  for (std::uint32_t i = 0; i < m_keyHandlers.Count(); ++i) {
    m_keyHandlers.Get(i).view->m_keyHandlerRoot = nullptr;
  }
  // The focus may have passed to another scope since, so only a view that still names this one as
  // owner is cleared.
  if (m_focusedChild != nullptr && m_focusedChild->m_focusOwner == this) {
    m_focusedChild->m_focusOwner = nullptr;
    m_focusedChild->m_hasFocus = false;
  }
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    View* child = m_children.Get(i);
    if (child->m_parent == this) {
      child->m_parent = nullptr;
      child->m_hasCapture = false;
    }
  }
  m_keyHandlers.Clear();
  m_children.Clear();
  m_rememberedFocus.Detach();
}

std::uint32_t ContainerView::IndexOfChild(View* child) const {
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    if (m_children.Get(i) == child) {
      return i;
    }
  }
  return PagedArray::kNoIndex;
}

// Only the list changes here; the child's parent pointer is left to the caller. The child goes in
// before the first sibling whose depth is not greater, hence behind those of equal depth: into 0,
// 0, -128 a new 0 goes to index 0 and a new -128 to index 2.
bool ContainerView::InsertChild(View* child) {
  if (!m_children.Reserve(std::uint64_t{m_children.Count()} + 1)) {
    return false;
  }
  const std::int32_t depth = child->GetDepth();
  std::uint32_t at = 0;
  while (at < m_children.Count() && m_children.Get(at)->GetDepth() > depth) {
    ++at;
  }
  return m_children.InsertRange(at, &child, 1);
}

void ContainerView::RemoveChild(View* child) {
  std::uint32_t index = IndexOfChild(child);
  if (index == PagedArray::kNoIndex) {
    return;
  }
  m_children.RemoveRange(index, 1);
  // A removed child must not go on as the pointer target, and the lock and tracking belong to that
  // target.
  if (m_pointerTarget == child) {
    m_pointerTarget = nullptr;
    m_targetLocked = false;
    m_targetTracking = false;
  }
}

void ContainerView::OnCovered(const Rect& rect, bool covered) { NotifyCoveredBelow(nullptr, rect, covered); }

// Stops at the child itself, as only lower indexes lie behind it; null matches no child, so then
// all are told.
void ContainerView::NotifyCoveredBelow(View* child, const Rect& rect, bool covered) {
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    View* below = m_children.Get(i);
    if (below == child) {
      return;
    }
    below->OnCovered(rect, covered);
  }
}

void ContainerView::PassDown(std::uint32_t value) { BroadcastSlot16(value); }

void ContainerView::BroadcastSlot16(std::uint32_t value) {
  // The count is read again each time: a child may leave or join the list.
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    m_children.Get(i)->PassDown(value);
  }
}

void ContainerView::OnBroadcast(std::uint32_t code) {
  LifetimeGuard self(&Lifetime());
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    m_children.Get(i)->OnBroadcast(code);
    if (!self.IsAlive()) {
      return;
    }
  }
}

void ContainerView::Draw(const Rect* dirty) {
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    View* child = m_children.Get(i);
    if (dirty == nullptr || child->Intersects(*dirty)) {
      child->Draw(dirty);
      // Runs after each child drawn, not once at the end.
      AfterDraw();
    }
  }
}

// Each child takes its part and returns what is left for the next, so list order decides who
// chooses first. A separate rest keeps a child's output from overwriting the area it is still
// reading.
Rect& ContainerView::Arrange(Rect& out, const Rect& available) {
  Rect working = available;
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    Rect rest;
    working = m_children.Get(i)->Arrange(rest, working);
  }
  out = working;
  return out;
}

bool ContainerView::Intersects(const Rect& rect) {
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    if (m_children.Get(i)->Intersects(rect)) {
      return true;
    }
  }
  return false;
}

bool ContainerView::AnyChildAboveIntersects(View* child, const Rect& rect) {
  std::uint32_t index = IndexOfChild(child);
  if (index == PagedArray::kNoIndex) {
    return false;
  }
  for (std::uint32_t i = index + 1; i < m_children.Count(); ++i) {
    if (m_children.Get(i)->Intersects(rect)) {
      return true;
    }
  }
  return false;
}

// Climbs from the view by parent pointers, then reverses the indexes: a view at index 2 of a
// container at index 1 gives 1, 2. The container itself gives an empty path; a view outside it
// gives false.
bool ContainerView::GetChildPath(WordArray& path, View* view) {
  path.SetCount(0);
  std::vector<std::uint32_t> upward;
  for (View* at = view; at != this; at = at->m_parent) {
    ContainerView* parent = at->m_parent;
    if (parent == nullptr) {
      return false;
    }
    std::uint32_t index = parent->IndexOfChild(at);
    if (index == PagedArray::kNoIndex) {
      return false;
    }
    upward.push_back(index);
  }
  for (auto it = upward.rbegin(); it != upward.rend(); ++it) {
    if (path.Append(*it) == PagedArray::kNoIndex) {
      return false;
    }
  }
  return true;
}

// An empty path yields this container; an index out of range, or a step into a view that is no
// container, yields null.
View* ContainerView::GetChildByPath(const WordArray& path) {
  View* current = this;
  for (std::uint32_t i = 0; i < path.Count(); ++i) {
    ContainerView* container = current->AsContainer();
    std::uint32_t index = path.Get(i);
    if (container == nullptr || index >= container->ChildCount()) {
      return nullptr;
    }
    current = container->ChildAt(index);
  }
  return current;
}

}  // namespace nubrio
