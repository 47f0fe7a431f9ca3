#pragma once

// A frame set: a rectangle shared among named children laid one above the
// other or side by side, each a document view (a leaf) or another group.
// Children are sized by a percentage of the group's extent, in pixels, in
// units handed down the groups, by proportional shares of what is left, or
// (one above the other) by their content. The keyboard focus moves from
// one leaf's focusable areas to the next leaf's.

#include <cstdint>

#include "core/containers/ObjectPagedArray.h"
#include "core/text/StringSlice.h"
#include "gui/view/ContainerView.h"

namespace nubrio {

class ElementGroup;

// What a group needs of a leaf: its focusable areas and its content's
// height.
class GroupLeaf {
 public:
  virtual ~GroupLeaf() = default;
  [[nodiscard]] virtual std::uint32_t CountFocusableAreas() = 0;
  // Clears the leaf's focus, then focuses its first (or last) area.
  virtual void FocusArea(bool first) = 0;
  // The height the leaf's content wants at a width.
  [[nodiscard]] virtual std::int32_t GetPreferredHeight(std::int32_t width) = 0;
  virtual void OnGroupBroadcast(std::uint32_t /*value*/) {}
};

enum class GroupSizeMode : std::uint32_t { kPercent = 0, kPixels = 1, kUnits = 2, kShare = 3 };

inline constexpr std::uint32_t kGroupChildIsGroup = 0x01;
inline constexpr std::uint32_t kGroupChildNoNotify = 0x02;
inline constexpr std::uint32_t kGroupChildFitContent = 0x04;

struct GroupChild {
  StringSlice name;
  std::uint32_t flags = 0;
  std::int32_t value = 0;
  GroupSizeMode mode = GroupSizeMode::kPercent;
  View* element = nullptr;
  // The leaf face of a document view; null for a group.
  GroupLeaf* leaf = nullptr;
  [[nodiscard]] ElementGroup* Group() const;
};

// Told when a group lets a child go.
class GroupListener {
 public:
  virtual ~GroupListener() = default;
  virtual void OnChildRemoved(GroupChild& record, View* element, bool isGroup) = 0;
};

class ElementGroup : public ContainerView, private GroupListener {
 public:
  ElementGroup();
  ~ElementGroup() override;
  ElementGroup(const ElementGroup&) = delete;
  ElementGroup& operator=(const ElementGroup&) = delete;

  void SetListener(GroupListener* listener) { m_listener = listener != nullptr ? listener : this; }
  void SetVertical(bool vertical) { m_vertical = vertical; }
  void SetUnitSize(std::int32_t unit) { m_unit = unit; }

  // Makes the group the element's parent and records it; false when the
  // record cannot be stored (the element is then left alone). A group
  // child passes itself with a null leaf and kGroupChildIsGroup.
  [[nodiscard]] bool AddChild(View* element, GroupLeaf* leaf, const StringSlice& name, std::int32_t value,
                              GroupSizeMode mode, std::uint32_t flags);
  // Child groups are emptied, leaves detached; the listener hears of each
  // child without kGroupChildNoNotify (by default it deletes it).
  void RemoveAllChildren();
  // The first child of the name, depth first through child groups.
  [[nodiscard]] View* FindChild(std::u16string_view name);
  [[nodiscard]] GroupLeaf* GetFocusedLeaf();
  [[nodiscard]] bool ContainsLeaf(const View* element);
  [[nodiscard]] std::uint32_t CountFocusable();
  void Broadcast(std::uint32_t value);
  void Relayout();
  // Moves the focus to the next (or previous) leaf that has a focusable
  // area, from the focused child or from the edge; false when none can
  // take it, with the focus left as it was.
  [[nodiscard]] bool MoveFocus(bool forward, bool fromEdge);

  [[nodiscard]] std::uint32_t CountChildren() const { return m_children.Count(); }
  [[nodiscard]] const GroupChild& Child(std::uint32_t i) const { return m_children.Get(i); }

  // ContainerView
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }
  void NotifyParent(View* focused, View* via, bool gained) override;

 private:
  void OnChildRemoved(GroupChild& record, View* element, bool isGroup) override;
  [[nodiscard]] std::int64_t FixedSize(const GroupChild& child, std::int32_t extent) const;
  [[nodiscard]] std::uint32_t FocusedIndex() const;

  GroupListener* m_listener;
  bool m_vertical = true;
  std::int32_t m_unit = 0;
  Rect m_rect;
  // The child through which the focus came last; cleared when it leaves.
  View* m_focused = nullptr;
  ObjectPagedArray<GroupChild> m_children{3};
};

}  // namespace nubrio
