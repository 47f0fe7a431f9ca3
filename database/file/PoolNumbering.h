#pragma once

// PoolNumbering: the pooled texts as a database file holds them. A save
// writes only the texts that cells hold, in pool order, numbered from 0. A
// pooled cell of column 7 or later that was never set reads as an empty
// text without being null, so it is written as one: the used empty text of
// the pool, else an extra empty text after the others. After a load the
// same cells hold that text, so the file reads back as it was seen.

#include <cstdint>

#include "core/containers/TypedPagedArray.h"

namespace nubrio {

class Database;

class PoolNumbering {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  // False when memory runs out.
  [[nodiscard]] bool Build(const Database& database);

  // The texts the file holds.
  [[nodiscard]] std::uint32_t Count() const { return m_entries.Count(); }
  // The pool index of file text n; kNone for the extra empty text.
  [[nodiscard]] std::uint32_t PoolIndexOf(std::uint32_t n) const { return m_entries.Get(n); }
  // The cells that hold file text n.
  [[nodiscard]] std::uint32_t UsesOf(std::uint32_t n) const { return m_uses.Get(n); }
  // The file number of a pooled cell's index (kNone for a cell that was
  // never set).
  [[nodiscard]] std::uint32_t NumberOf(std::uint32_t poolIndex) const {
    return poolIndex < m_numbers.Count() ? m_numbers.Get(poolIndex) : m_unsetNumber;
  }

 private:
  [[nodiscard]] static std::uint32_t CountUnsetCells(const Database& database);

  WordArray m_numbers{10};  // by pool index
  WordArray m_entries{10};  // by file number
  WordArray m_uses{10};     // by file number
  std::uint32_t m_unsetNumber = kNone;
};

}  // namespace nubrio
