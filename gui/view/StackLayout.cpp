/*
 * Lays out items in two passes over one linked list. Measure works from the items up and stores
 * the total size in m_rect; SetPosition works from the top down, uses that size for the alignment
 * and hands each item its corner. An item that is itself a stack repeats both passes for its own
 * items. A change of items or sizes needs a new Measure before SetPosition.
 */
#include "gui/view/StackLayout.h"

#include <algorithm>
#include <new>
#include <utility>

namespace nubrio {

// Read afresh from the caller's rectangle at each call; the pointer stays valid while the item
// lives.
const Size* StackLayoutItem::GetSize() {
  m_size = Size{m_rect.width, m_rect.height};
  return &m_size;
}

void StackLayoutItem::SetPosition(const Point& point) {
  m_rect.x = point.x;
  m_rect.y = point.y;
}

StackLayout::~StackLayout() {
  while (m_first != nullptr) {
    // The next node is read before its predecessor is deleted. Only the nodes go, not the items.
    delete std::exchange(m_first, m_first->next);
  }
}

bool StackLayout::AddItem(StackLayoutBase* item, std::uint32_t alignment) {
  Node* node = new (std::nothrow) Node{item, alignment, nullptr};
  if (node == nullptr) {
    return false;
  }
  if (m_last != nullptr) {
    m_last->next = node;
  } else {
    m_first = node;
  }
  m_last = node;
  return true;
}

void StackLayout::Measure() {
  std::int64_t along = 0;
  std::int64_t across = 0;
  std::int64_t count = 0;
  for (Node* node = m_first; node != nullptr; node = node->next) {
    if (node->item == nullptr) {
      continue;
    }
    node->item->Measure();
    const Size* size = node->item->GetSize();
    along += m_spacing + (m_vertical ? size->height : size->width);
    across = std::max<std::int64_t>(across, m_vertical ? size->width : size->height);
    ++count;
  }
  std::int64_t acrossExtent = across + 2 * std::int64_t{m_margin};
  // Each item added one spacing, so one too many is taken off. Margin 10, spacing 5 and lengths 20
  // and 30 give 60 + 20 - 5 = 75. A stack without items has length 0.
  std::int64_t alongExtent = count > 0 ? along + 2 * std::int64_t{m_margin} - m_spacing : 0;
  auto clamp = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  m_rect.width = clamp(m_vertical ? acrossExtent : alongExtent);
  m_rect.height = clamp(m_vertical ? alongExtent : acrossExtent);
}

const Size* StackLayout::GetSize() {
  m_size = Size{m_rect.width, m_rect.height};
  return &m_size;
}

void StackLayout::SetPosition(const Point& origin) {
  m_rect.x = origin.x;
  m_rect.y = origin.y;
  // Along the axis and across it, whichever way the stack runs.
  std::int64_t cursor = std::int64_t{m_vertical ? origin.y : origin.x} + m_margin;
  const std::int64_t crossOrigin = m_vertical ? origin.x : origin.y;
  const std::int64_t crossExtent = m_vertical ? m_rect.width : m_rect.height;
  std::int64_t cross = crossOrigin + m_margin;
  for (Node* node = m_first; node != nullptr; node = node->next) {
    if (node->item == nullptr) {
      continue;
    }
    const Size* size = node->item->GetSize();
    std::int64_t itemAcross = m_vertical ? size->width : size->height;
    std::int64_t itemAlong = m_vertical ? size->height : size->width;
    // With origin 0, extent 100, margin 10 and an item 40 across, the centre gives 30, the start
    // 10 and the end 50.
    switch (static_cast<StackAlignment>(node->alignment)) {
      case StackAlignment::kCentre: cross = crossOrigin + (crossExtent - itemAcross) / 2; break;
      case StackAlignment::kStart: cross = crossOrigin + m_margin; break;
      case StackAlignment::kEnd: cross = crossOrigin + crossExtent - itemAcross - m_margin; break;
      default: break;
    }
    auto narrow = [](std::int64_t v) {
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    Point at = m_vertical ? Point{narrow(cross), narrow(cursor)} : Point{narrow(cursor), narrow(cross)};
    node->item->SetPosition(at);
    // With the numbers of the example in Measure and origin 0, the items start at 10 and 35.
    cursor += m_spacing + itemAlong;
  }
}

}  // namespace nubrio
