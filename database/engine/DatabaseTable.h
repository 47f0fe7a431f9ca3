#pragma once

// DatabaseTable: a named table of a Database. Columns live in slots that a
// removed column frees and a new one reuses, so column numbers never shift;
// rows are never removed, only marked deleted, so row numbers never shift
// either and navigation, counting and saving skip the deleted ones. Each
// row has a flag byte: bit 0 marks it deleted and bit c + 1 tells that
// column c (0 to 6) holds a value. A cell of column 7 or later never counts
// as null. Tables are made only by Database::CreateTable.

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/containers/TypedPagedArray.h"
#include "database/engine/DatabaseColumn.h"
#include "database/engine/TableAccess.h"

namespace nubrio {

class DatabaseStringPool;

class DatabaseTable final : public TableAccess {
 public:
  // Columns below this one have a value bit in the row flags.
  static constexpr std::int32_t kFlaggedColumns = 7;

  explicit DatabaseTable(DatabaseStringPool& pool) : m_pool(pool) {}
  ~DatabaseTable() override;

  [[nodiscard]] const StringSlice& Name() const { return m_name; }
  // A private copy of the name; false when memory runs out.
  [[nodiscard]] bool SetName(const StringSlice& name);

  // TableAccess.
  [[nodiscard]] std::int32_t FirstColumn() const override { return NextUsedColumn(0); }
  [[nodiscard]] std::int32_t NextColumn(std::int32_t column) const override {
    return NextUsedColumn(column + 1);
  }
  [[nodiscard]] StringSlice ColumnName(std::int32_t column) const override;
  [[nodiscard]] std::int32_t FindColumn(std::u16string_view name) const override;
  [[nodiscard]] std::uint32_t FirstRow() const override { return NextLiveRow(0); }
  [[nodiscard]] std::uint32_t LastRow() const override { return PreviousLiveRow(m_rowCount); }
  [[nodiscard]] std::uint32_t NextRow(std::uint32_t row) const override;
  [[nodiscard]] std::uint32_t PreviousRow(std::uint32_t row) const override;
  [[nodiscard]] bool IsNull(std::uint32_t row, std::int32_t column) const override;
  [[nodiscard]] bool IsNumberColumn(std::int32_t column) const override;
  [[nodiscard]] bool IsStringColumn(std::int32_t column) const override;
  [[nodiscard]] std::uint32_t GetNumber(std::uint32_t row, std::int32_t column) const override;
  [[nodiscard]] StringSlice GetString(std::uint32_t row, std::int32_t column) const override;

  // Columns. AddField refuses an empty slot it cannot fill, a name that is
  // taken and a type that is none of the four: -1.
  [[nodiscard]] std::int32_t AddField(const StringSlice& name, std::uint32_t type);
  // 0, or 1 when there is no such column.
  [[nodiscard]] std::uint32_t RemoveField(std::u16string_view name);
  void DeleteColumn(std::int32_t column);
  [[nodiscard]] std::uint32_t UsedColumnCount() const;
  // Used and free slots: what a search for a column walks.
  [[nodiscard]] std::uint32_t ColumnSlotCount() const { return m_columns.Count(); }
  [[nodiscard]] CellType ColumnType(std::int32_t column) const;
  [[nodiscard]] bool IsUsedColumn(std::int32_t column) const;

  // Rows. AddNew answers the new row or kNoRow (the table unchanged).
  [[nodiscard]] std::uint32_t AddNew();
  void DeleteRow(std::uint32_t row);
  [[nodiscard]] bool IsLiveRow(std::uint32_t row) const {
    return row < m_rowCount && (m_flags.Get(row) & 1) == 0;
  }
  [[nodiscard]] std::uint32_t RowCount() const { return m_rowCount; }
  [[nodiscard]] std::uint32_t LiveRowCount() const { return m_liveRows; }
  // The marks -1 and -2 pass through; else how many live rows lie at or
  // before row (the first live row is 1).
  [[nodiscard]] std::uint32_t LiveRowOrdinal(std::uint32_t row) const;
  // The live row of ordinal n; kNoRow when there are fewer.
  [[nodiscard]] std::uint32_t RowFromOrdinal(std::uint32_t n) const;
  // Bit k: the k-th used column is null (the first eight only).
  [[nodiscard]] std::uint32_t NullMask(std::uint32_t row) const;

  // Cells. A store to a deleted row, a free column or a cell of another
  // kind fails and changes nothing.
  [[nodiscard]] bool SetString(std::uint32_t row, std::int32_t column, std::u16string_view text);
  [[nodiscard]] bool SetNumber(std::uint32_t row, std::int32_t column, std::uint32_t value);
  // Takes a use of a text the pool holds.
  [[nodiscard]] bool SetPooledIndex(std::uint32_t row, std::int32_t column, std::uint32_t index);
  void ClearValue(std::uint32_t row, std::int32_t column);
  // The pool index of a pooled cell (DatabaseColumn::kNoText for none).
  [[nodiscard]] std::uint32_t GetPooledIndex(std::uint32_t row, std::int32_t column) const;

  // The first live row from `from` on whose non-null cell equals the text
  // (string columns) or the number (number columns); kNoRow when none.
  [[nodiscard]] std::uint32_t FindRow(std::uint32_t from, std::int32_t column, std::u16string_view text,
                                      std::uint32_t number) const;

  // Record sets open on the table; while any is, its columns stay as they are.
  [[nodiscard]] std::uint32_t UseCount() const { return m_useCount; }
  void AddUse() { ++m_useCount; }
  void DropUse() { --m_useCount; }

  [[nodiscard]] DatabaseStringPool& Pool() const { return m_pool; }

  // For walks over every cell (saving): the column of a used slot (null
  // for a free one), a row's flag byte, and the flag bit that tells that a
  // cell of the column holds a value (0: the column's cells are never null).
  [[nodiscard]] const DatabaseColumn* UsedColumn(std::int32_t column) const { return ColumnAt(column); }
  [[nodiscard]] std::uint8_t RowFlags(std::uint32_t row) const { return m_flags.Get(row); }
  static constexpr std::uint8_t kDeletedFlag = 1;
  [[nodiscard]] static constexpr std::uint8_t ValueFlag(std::int32_t column) {
    return column < kFlaggedColumns ? static_cast<std::uint8_t>(2u << column) : 0;
  }

 private:
  [[nodiscard]] const DatabaseColumn* ColumnAt(std::int32_t column) const;
  [[nodiscard]] DatabaseColumn* ColumnAt(std::int32_t column);
  [[nodiscard]] std::int32_t NextUsedColumn(std::int32_t from) const;
  [[nodiscard]] std::uint32_t NextLiveRow(std::uint32_t from) const;
  [[nodiscard]] std::uint32_t PreviousLiveRow(std::uint32_t before) const;
  void MarkValue(std::uint32_t row, std::int32_t column, bool holds);
  void ReleaseCell(DatabaseColumn& column, std::uint32_t row);
  [[nodiscard]] std::uint32_t FindTextRow(std::uint32_t from, const DatabaseColumn& column,
                                          std::int32_t index, std::u16string_view text) const;

  StringSlice m_name;
  PointerArray m_columns;  // DatabaseColumn*, owned
  ByteArray m_flags{6};
  std::uint32_t m_rowCount = 0;
  std::uint32_t m_liveRows = 0;
  DatabaseStringPool& m_pool;
  std::uint32_t m_useCount = 0;
};

}  // namespace nubrio
