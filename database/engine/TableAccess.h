#pragma once

// TableAccess: what readers of a table see of it, whatever stores it. Rows
// and columns are numbered by their slots; navigation skips deleted rows
// and free column slots, and -1 (kNoRow, kNoColumn) means there is none.

#include <cstdint>
#include <string_view>

#include "core/text/StringSlice.h"

namespace nubrio {

// The column types, numbered as scripts name them (TYPE_STRING...).
enum class CellType : std::uint32_t {
  kString = 0,
  kUInt = 2,
  kUByte = 5,
  kPooledString = 6,
};

[[nodiscard]] constexpr bool IsCellType(std::uint32_t type) {
  return type == 0 || type == 2 || type == 5 || type == 6;
}

class TableAccess {
 public:
  static constexpr std::int32_t kNoColumn = -1;
  static constexpr std::uint32_t kNoRow = 0xFFFFFFFF;

  TableAccess() = default;
  TableAccess(const TableAccess&) = delete;
  TableAccess& operator=(const TableAccess&) = delete;
  virtual ~TableAccess() = default;

  [[nodiscard]] virtual std::int32_t FirstColumn() const = 0;
  [[nodiscard]] virtual std::int32_t NextColumn(std::int32_t column) const = 0;
  // Empty for a free slot.
  [[nodiscard]] virtual StringSlice ColumnName(std::int32_t column) const = 0;
  // Exact, case-sensitive.
  [[nodiscard]] virtual std::int32_t FindColumn(std::u16string_view name) const = 0;
  [[nodiscard]] virtual std::uint32_t FirstRow() const = 0;
  [[nodiscard]] virtual std::uint32_t LastRow() const = 0;
  [[nodiscard]] virtual std::uint32_t NextRow(std::uint32_t row) const = 0;
  [[nodiscard]] virtual std::uint32_t PreviousRow(std::uint32_t row) const = 0;
  [[nodiscard]] virtual bool IsNull(std::uint32_t row, std::int32_t column) const = 0;
  [[nodiscard]] virtual bool IsNumberColumn(std::int32_t column) const = 0;
  [[nodiscard]] virtual bool IsStringColumn(std::int32_t column) const = 0;
  // 0 for a cell that holds no number.
  [[nodiscard]] virtual std::uint32_t GetNumber(std::uint32_t row, std::int32_t column) const = 0;
  // A pooled cell gives the pool's text; empty for a cell that holds none.
  [[nodiscard]] virtual StringSlice GetString(std::uint32_t row, std::int32_t column) const = 0;
};

}  // namespace nubrio
