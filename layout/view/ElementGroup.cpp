/*
 * Keeps a tree of child views, shares the group's rectangle among them and passes focus,
 * broadcasts and searches down it. AddChild fills the list that the other methods walk; a record
 * flagged as a group is followed recursively, a leaf is asked through its GroupLeaf pointer.
 * Arrange stores the rectangle it is given, and Relayout runs it again on that one. NotifyParent
 * records in m_focused where the focus went, and MoveFocus and GetFocusedLeaf start from there.
 * RemoveAllChildren undoes AddChild and leaves the element's fate to the listener.
 */
#include "layout/view/ElementGroup.h"

#include <algorithm>

namespace nubrio {

// The cast is unchecked and rests on the flag alone, so kGroupChildIsGroup may be given only to
// elements that really are an ElementGroup.
ElementGroup* GroupChild::Group() const {
  return (flags & kGroupChildIsGroup) != 0 ? static_cast<ElementGroup*>(element) : nullptr;
}

ElementGroup::ElementGroup() : m_listener(this) {}

// The listener is still called from here, so one set from outside has to outlive the group.
ElementGroup::~ElementGroup() { RemoveAllChildren(); }

bool ElementGroup::AddChild(View* element, GroupLeaf* leaf, const StringSlice& name, std::int32_t value,
                            GroupSizeMode mode, std::uint32_t flags) {
  if (element == nullptr) {
    return false;
  }
  GroupChild record;
  record.name = name;
  record.flags = flags;
  record.value = value;
  record.mode = mode;
  record.element = element;
  record.leaf = (flags & kGroupChildIsGroup) != 0 ? nullptr : leaf;
  // Room is made before the parent is set, so the Append below has its slot and a failure here
  // leaves the element untouched.
  if (!m_children.Reserve(std::uint64_t{m_children.Count()} + 1)) {
    return false;
  }
  if (!element->SetParent(this)) {
    return false;
  }
  (void)m_children.Append(record);
  return true;
}

void ElementGroup::RemoveAllChildren() {
  // Cleared first, because the view it points to may be deleted below.
  m_focused = nullptr;
  // Taken first, so that a listener that reaches back finds no children.
  ObjectPagedArray<GroupChild> children(3);
  children.TakeFrom(m_children);
  for (std::uint32_t i = 0; i < children.Count(); ++i) {
    GroupChild& child = children.At(i);
    if (ElementGroup* group = child.Group()) {
      // The subgroup is emptied while it is still alive, since the listener may delete it further
      // down.
      group->RemoveAllChildren();
    }
    child.element->Detach();
    if ((child.flags & kGroupChildNoNotify) == 0) {
      // With the default listener this deletes the element, so the record's pointer must not be
      // followed afterwards. Children flagged kGroupChildNoNotify are detached without being
      // deleted here.
      m_listener->OnChildRemoved(child, child.element, child.Group() != nullptr);
    }
  }
}

void ElementGroup::OnChildRemoved(GroupChild& /*record*/, View* element, bool /*isGroup*/) { delete element; }

View* ElementGroup::FindChild(std::u16string_view name) {
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    const GroupChild& child = m_children.Get(i);
    if (child.name.View() == name) {
      return child.element;
    }
    if (ElementGroup* group = child.Group()) {
      if (View* found = group->FindChild(name)) {
        return found;
      }
    }
  }
  return nullptr;
}

std::uint32_t ElementGroup::FocusedIndex() const {
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    if (m_focused != nullptr && m_children.Get(i).element == m_focused) {
      return i;
    }
  }
  return m_children.Count();
}

GroupLeaf* ElementGroup::GetFocusedLeaf() {
  const std::uint32_t index = FocusedIndex();
  if (index == m_children.Count()) {
    return nullptr;
  }
  const GroupChild& child = m_children.Get(index);
  return child.Group() != nullptr ? child.Group()->GetFocusedLeaf() : child.leaf;
}

bool ElementGroup::ContainsLeaf(const View* element) {
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    const GroupChild& child = m_children.Get(i);
    if (ElementGroup* group = child.Group()) {
      if (group->ContainsLeaf(element)) {
        return true;
      }
    } else if (child.element == element) {
      return true;
    }
  }
  return false;
}

std::uint32_t ElementGroup::CountFocusable() {
  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    const GroupChild& child = m_children.Get(i);
    if (ElementGroup* group = child.Group()) {
      count += group->CountFocusable();
    } else if (child.leaf != nullptr) {
      count += child.leaf->CountFocusableAreas();
    }
  }
  return count;
}

void ElementGroup::Broadcast(std::uint32_t value) {
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    const GroupChild& child = m_children.Get(i);
    if (ElementGroup* group = child.Group()) {
      group->Broadcast(value);
    } else if (child.leaf != nullptr) {
      child.leaf->OnGroupBroadcast(value);
    }
  }
}

void ElementGroup::Relayout() {
  Rect out;
  const Rect rect = m_rect;
  (void)Arrange(out, rect);
}

void ElementGroup::NotifyParent(View* focused, View* via, bool gained) {
  // FocusedIndex compares this with the children's own elements, so via is preferred to a view
  // that may lie deeper.
  m_focused = gained ? (via != nullptr ? via : focused) : nullptr;
  ContainerView::NotifyParent(focused, via, gained);
}

std::int64_t ElementGroup::FixedSize(const GroupChild& child, std::int32_t extent) const {
  switch (child.mode) {
    case GroupSizeMode::kPercent:
      // Widened to 64 bits before multiplying, so a large extent cannot overflow; 30 percent of
      // 640 gives 192, and fractions are cut off.
      return std::int64_t{extent} * child.value / 100;
    case GroupSizeMode::kPixels:
      return child.value;
    case GroupSizeMode::kUnits:
      return std::int64_t{child.value} * m_unit;
    case GroupSizeMode::kShare:
      return 0;
  }
  return 0;
}

// Children measured to their content come first (one above the other);
// fixed sizes are taken off the extent, and what remains is shared by
// weight, the last share taking the rest up to the group's end. Children
// that ask for more than there is get what is left, never less than
// nothing.
Rect& ElementGroup::Arrange(Rect& out, const Rect& available) {
  m_rect = available;
  const std::int32_t across = m_vertical ? available.width : available.height;
  const std::int32_t extent = std::max(0, m_vertical ? available.height : available.width);
  for (std::uint32_t i = 0; i < m_children.Count() && m_vertical; ++i) {
    GroupChild& child = m_children.At(i);
    if ((child.flags & kGroupChildFitContent) != 0 && child.Group() == nullptr && child.leaf != nullptr) {
      // Measured again at each vertical Arrange, since the flag stays set while value and mode are
      // overwritten; the passes below then see a fixed pixel size.
      child.value = std::max(0, child.leaf->GetPreferredHeight(across));
      child.mode = GroupSizeMode::kPixels;
    }
  }
  std::int64_t remaining = extent;
  std::int64_t weight = 0;
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    const GroupChild& child = m_children.Get(i);
    if (child.mode == GroupSizeMode::kShare) {
      weight += std::max(0, child.value);
    } else {
      remaining -= std::max<std::int64_t>(0, FixedSize(child, extent));
    }
  }
  remaining = std::max<std::int64_t>(0, remaining);
  // Rounds down: weights 1 and 2 in 100 pixels give a share of 33, so the first child gets 33 and
  // the last takes 67 instead of 66. A weight sum of zero skips the division.
  const std::int64_t share = weight >= 1 ? remaining / weight : 0;
  std::uint32_t lastShare = m_children.Count();
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    if (m_children.Get(i).mode == GroupSizeMode::kShare) {
      lastShare = i;
    }
  }
  const std::int64_t start = m_vertical ? available.y : available.x;
  const std::int64_t end = start + extent;
  std::int64_t at = start;
  for (std::uint32_t i = 0; i < m_children.Count(); ++i) {
    const GroupChild& child = m_children.Get(i);
    std::int64_t size = child.mode == GroupSizeMode::kShare ? share * std::max(0, child.value)
                                                             : std::max<std::int64_t>(0, FixedSize(child, extent));
    if (i == lastShare) {
      size = end - at;
    }
    // Two children of 60 percent in 100 pixels get 60 and then 40; a third would get 0.
    size = std::clamp<std::int64_t>(size, 0, std::max<std::int64_t>(0, end - at));
    const Rect part = m_vertical ? Rect{available.x, static_cast<std::int32_t>(at), across, static_cast<std::int32_t>(size)}
                                 : Rect{static_cast<std::int32_t>(at), available.y, static_cast<std::int32_t>(size), across};
    if (ElementGroup* group = child.Group()) {
      // Must come before the child's Arrange, which sizes its own kUnits children with it.
      group->SetUnitSize(m_unit);
    }
    Rect taken;
    (void)child.element->Arrange(taken, part);
    at += size;
  }
  out = Rect{};
  return out;
}

bool ElementGroup::MoveFocus(bool forward, bool fromEdge) {
  const std::uint32_t count = m_children.Count();
  std::uint32_t index = fromEdge ? count : FocusedIndex();
  if (index != count) {
    if (ElementGroup* group = m_children.Get(index).Group()) {
      // The focused subgroup first tries to move within itself; its siblings get a turn when it
      // has nothing further that way.
      if (group->MoveFocus(forward, false)) {
        return true;
      }
    }
  }
  // Visit the children after (or before) the start.
  std::int64_t i = index == count ? (forward ? 0 : std::int64_t{count} - 1) : (forward ? index + 1 : std::int64_t{index} - 1);
  // The index is signed and 64 bits wide, so going back from child 0 gives -1 and ends the loop.
  for (; i >= 0 && i < count; i += forward ? 1 : -1) {
    const GroupChild& child = m_children.Get(static_cast<std::uint32_t>(i));
    if (ElementGroup* group = child.Group()) {
      // Entered from its edge, so a focus remembered inside the subgroup does not decide where the
      // search starts.
      if (group->MoveFocus(forward, true)) {
        m_focused = child.element;
        return true;
      }
    } else if (child.leaf != nullptr && child.leaf->CountFocusableAreas() > 0) {
      child.leaf->FocusArea(forward);
      m_focused = child.element;
      return true;
    }
  }
  return false;
}

}  // namespace nubrio
