#pragma once

// Where a page's text goes: the page rectangle, its margins (set by the
// caller, fixed or not, or taken from the BODY) and the columns inside
// them. Widths that depend on the text's size read the display settings.

#include <cstdint>

#include "core/geometry/Rect.h"
#include "layout/flow/DisplaySettings.h"

namespace nubrio {

class OpenTagStack;

enum class MarginMode : std::uint8_t { kNone = 0, kInForce = 1, kFixed = 2 };

// The page's left and right margins, and whether the page's own margins
// are in force.
struct SideMargins {
  std::int32_t left = 0;
  std::int32_t right = 0;
  bool inForce = false;
};

class PageGeometry {
 public:
  static constexpr std::uint32_t kMaxColumns = 4;

  // The settings are read at every call (not owned).
  explicit PageGeometry(const DisplaySettings& settings) : m_settings(settings) {}
  PageGeometry(const PageGeometry&) = delete;
  PageGeometry& operator=(const PageGeometry&) = delete;

  // Each change takes effect at the next ComputeColumns.
  void SetPageRect(const Rect& rect) { m_pageRect = rect; }
  void SetPageSize(std::int32_t width, std::int32_t height);
  void SetColumnCount(std::uint32_t count);
  void SetMargins(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, bool fixed);
  // Takes the BODY's own margins (unless the caller fixed them), then lays
  // the columns out inside the margins.
  void ComputeColumns(const OpenTagStack& baseElements);

  [[nodiscard]] const Rect& GetPageRect() const { return m_pageRect; }
  [[nodiscard]] std::uint32_t GetColumnCount() const { return m_columnCount; }
  [[nodiscard]] const Rect& GetColumnRect(std::uint32_t column) const { return m_columns[column]; }
  [[nodiscard]] Rect GetContentRect() const;
  [[nodiscard]] std::int32_t GetColumnGap(std::uint32_t column) const;
  // The column holding the point (right and bottom edges excluded), -1 and
  // an empty rectangle when none.
  [[nodiscard]] std::int32_t ColumnAt(const Point& point, Rect& out) const;
  [[nodiscard]] SideMargins GetSideMargins() const;
  // The top and bottom margins in force added up.
  [[nodiscard]] std::int32_t VerticalMargins() const;

 private:
  void TakeBodyMargins(const OpenTagStack& elements);

  const DisplaySettings& m_settings;
  Rect m_pageRect{0, 0, 240, 320};
  Rect m_columns[kMaxColumns];
  std::uint32_t m_columnCount = 1;
  std::int32_t m_marginTop = 0;
  std::int32_t m_marginLeft = 0;
  std::int32_t m_marginRight = 0;
  std::int32_t m_marginBottom = 0;
  MarginMode m_marginMode = MarginMode::kNone;
};

}  // namespace nubrio
