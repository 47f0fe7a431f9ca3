#pragma once

// Places rectangles one after another along one axis, with a margin around
// the whole, a fixed gap between neighbours and an alignment per item
// across the axis. Stacks nest: a stack is an item of another stack.
// Order of use: add the items, Measure, read GetSize, then SetPosition.

#include <cstdint>

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"

namespace nubrio {

class StackLayoutBase {
 public:
  virtual ~StackLayoutBase() = default;
  [[nodiscard]] virtual Rect* GetRect() = 0;
  virtual void Measure() = 0;
  [[nodiscard]] virtual const Size* GetSize() = 0;
  // Moves the top-left corner; the size stays.
  virtual void SetPosition(const Point& point) = 0;
};

// A caller's rectangle as an item of a stack.
class StackLayoutItem final : public StackLayoutBase {
 public:
  explicit StackLayoutItem(Rect& rect) : m_rect(rect) {}
  [[nodiscard]] Rect* GetRect() override { return &m_rect; }
  void Measure() override {}
  [[nodiscard]] const Size* GetSize() override;
  void SetPosition(const Point& point) override;

 private:
  Rect& m_rect;
  Size m_size;
};

enum class StackAlignment : std::uint32_t { kCentre = 0, kStart = 1, kEnd = 2 };

class StackLayout final : public StackLayoutBase {
 public:
  StackLayout(std::int32_t margin, std::int32_t spacing, bool vertical)
      : m_vertical(vertical), m_spacing(spacing), m_margin(margin) {}
  ~StackLayout() override;
  StackLayout(const StackLayout&) = delete;
  StackLayout& operator=(const StackLayout&) = delete;

  // The item is not owned. Alignments other than the three named ones keep
  // the cross coordinate of the item before. False when memory runs out.
  [[nodiscard]] bool AddItem(StackLayoutBase* item, std::uint32_t alignment);

  [[nodiscard]] Rect* GetRect() override { return &m_rect; }
  void Measure() override;
  [[nodiscard]] const Size* GetSize() override;
  void SetPosition(const Point& point) override;

 private:
  struct Node {
    StackLayoutBase* item = nullptr;
    std::uint32_t alignment = 0;
    Node* next = nullptr;
  };

  Node* m_first = nullptr;
  Node* m_last = nullptr;
  bool m_vertical;
  std::int32_t m_spacing;
  std::int32_t m_margin;
  Rect m_rect;
  Size m_size;
};

}  // namespace nubrio
