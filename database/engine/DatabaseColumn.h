#pragma once

// DatabaseColumn: one column of a table: its name, its type and the cells of
// every row, kept by row index in the typed array of the type (texts as
// slices, numbers as words or bytes, pooled texts as pool indexes). The
// table keeps which cells hold a value; a column only stores.

#include <cstdint>
#include <memory>

#include "core/containers/TypedPagedArray.h"
#include "core/text/StringSliceArray.h"
#include "database/engine/TableAccess.h"

namespace nubrio {

class DatabaseColumn {
 public:
  static constexpr std::uint32_t kNoText = 0xFFFFFFFF;

  DatabaseColumn() = default;
  DatabaseColumn(const DatabaseColumn&) = delete;
  DatabaseColumn& operator=(const DatabaseColumn&) = delete;

  // Storage for rowCount rows with the type's default cell; false, leaving
  // the column free, when memory runs out or the type is none of the four.
  [[nodiscard]] bool Create(const StringSlice& name, std::uint32_t type, std::uint32_t rowCount);
  // The column becomes a free slot.
  void Free();

  [[nodiscard]] bool IsUsed() const {
    return m_strings != nullptr || m_words != nullptr || m_bytes != nullptr;
  }
  [[nodiscard]] const StringSlice& Name() const { return m_name; }
  [[nodiscard]] CellType Type() const { return m_type; }
  [[nodiscard]] bool HoldsNumbers() const { return m_type == CellType::kUInt || m_type == CellType::kUByte; }
  [[nodiscard]] bool HoldsText() const {
    return m_type == CellType::kString || m_type == CellType::kPooledString;
  }

  // The cell of row (the next row of the table) set to the default; false
  // when memory runs out.
  [[nodiscard]] bool AddCell(std::uint32_t row);
  // Forgets the cells from row on (a row that could not be added whole).
  void DropCellsFrom(std::uint32_t row);

  [[nodiscard]] const StringSlice& Text(std::uint32_t row) const { return m_strings->Get(row); }
  [[nodiscard]] StringSlice& TextCell(std::uint32_t row) { return m_strings->At(row); }
  // Numbers and pool indexes.
  [[nodiscard]] std::uint32_t Word(std::uint32_t row) const {
    return m_words != nullptr ? m_words->Get(row) : m_bytes->Get(row);
  }
  void SetWord(std::uint32_t row, std::uint32_t value);

 private:
  StringSlice m_name;
  CellType m_type = CellType::kString;
  std::unique_ptr<StringSliceArray> m_strings;  // kString
  std::unique_ptr<WordArray> m_words;           // kUInt, kPooledString
  std::unique_ptr<ByteArray> m_bytes;           // kUByte
};

}  // namespace nubrio
