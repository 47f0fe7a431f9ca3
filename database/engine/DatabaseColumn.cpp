/*
 * Keeps one column's cells in whichever of three arrays suits its type. Create makes that single
 * array and fills it through AddCell, so the non-null pointer both marks the slot as used and
 * tells the accessors where to read and write. Free drops the array and the name, after which the
 * same object can be created again with another type.
 */
#include "database/engine/DatabaseColumn.h"

#include <new>

namespace nubrio {

namespace {

// Pages of a few hundred bytes: a table of a million rows costs a page
// pointer per page and little slack, and a column of one row stays small.
constexpr std::uint8_t kWordPageShift = 5;
constexpr std::uint8_t kBytePageShift = 6;

}  // namespace

bool DatabaseColumn::Create(const StringSlice& name, std::uint32_t type, std::uint32_t rowCount) {
  Free();
  if (!IsCellType(type)) {
    return false;
  }
  m_type = static_cast<CellType>(type);
  m_name = name;
  // A false result counts as failure only for a name that has text. No array exists yet, so the
  // slot stays unused.
  if (!m_name.MakeUnique() && !name.IsEmpty()) {
    return false;
  }
  switch (m_type) {
    case CellType::kString:
      m_strings.reset(new (std::nothrow) StringSliceArray);
      break;
    case CellType::kUByte:
      m_bytes.reset(new (std::nothrow) ByteArray(kBytePageShift));
      break;
    default:
      m_words.reset(new (std::nothrow) WordArray(kWordPageShift));
      break;
  }
  if (!IsUsed()) {
    Free();
    return false;
  }
  for (std::uint32_t row = 0; row < rowCount; ++row) {
    if (!AddCell(row)) {
      Free();
      return false;
    }
  }
  return true;
}

void DatabaseColumn::Free() {
  m_strings.reset();
  m_words.reset();
  m_bytes.reset();
  m_name.Release();
}

bool DatabaseColumn::AddCell(std::uint32_t row) {
  if (m_strings != nullptr) {
    if (!m_strings->Reserve(row + 1)) {
      return false;
    }
    m_strings->At(row).Release();
    return true;
  }
  if (m_words != nullptr) {
    if (!m_words->Reserve(std::uint64_t{row} + 1)) {
      return false;
    }
    // 0 is a valid pool index, so an unset pooled cell needs a marker of its own.
    m_words->At(row) = m_type == CellType::kPooledString ? kNoText : 0;
    return true;
  }
  if (!m_bytes->Reserve(std::uint64_t{row} + 1)) {
    return false;
  }
  m_bytes->At(row) = 0;
  return true;
}

void DatabaseColumn::DropCellsFrom(std::uint32_t row) {
  if (m_strings != nullptr) {
    // Words and bytes own nothing and AddCell overwrites them, so text cells alone need releasing.
    for (std::uint32_t i = row; i < m_strings->Count(); ++i) {
      m_strings->At(i).Release();
    }
  }
}

void DatabaseColumn::SetWord(std::uint32_t row, std::uint32_t value) {
  if (m_words != nullptr) {
    m_words->At(row) = value;
  } else if (m_bytes != nullptr) {
    // Keeps the low eight bits: 300 is stored as 44.
    m_bytes->At(row) = static_cast<std::uint8_t>(value & 0xFF);
  }
}

}  // namespace nubrio
