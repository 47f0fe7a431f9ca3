#pragma once

#include <cstdint>
#include <cstring>
#include <new>

namespace nubrio {

// Cells of one tag in pages of 2^PageShift, reached through a page table,
// so a cell never moves while its pool lives. Emptying the pool keeps its
// first page: a pool that empties and fills again at every temporary value
// (the common case) then never allocates.
template <class Cell, unsigned PageShift>
class ScriptCellPool {
 public:
  static constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;
  static constexpr std::uint32_t kCellsPerPage = 1u << PageShift;
  static constexpr std::uint64_t kCellBytes = sizeof(Cell);

  ScriptCellPool() = default;
  ScriptCellPool(const ScriptCellPool&) = delete;
  ScriptCellPool& operator=(const ScriptCellPool&) = delete;
  ~ScriptCellPool() {
    FreePagesFrom(0);
    delete[] m_pages;
  }

  [[nodiscard]] std::uint32_t Count() const { return m_count; }
  [[nodiscard]] Cell& At(std::uint32_t index) { return m_pages[index >> PageShift][index & (kCellsPerPage - 1)]; }

  // A new cell at the end, as the page holds it; kNoIndex when memory runs
  // out or the pool holds limit cells.
  [[nodiscard]] std::uint32_t Append(std::uint32_t limit) {
    if (m_count >= limit) {
      return kNoIndex;
    }
    const std::uint32_t page = m_count >> PageShift;
    if (page >= m_pageCount && !AddPage()) {
      return kNoIndex;
    }
    return m_count++;
  }

  // No cells; every page but the first is freed. Only a pool whose cells
  // are all free (their payloads already let go) is emptied.
  void Empty() {
    FreePagesFrom(1);
    m_count = 0;
  }

 private:
  [[nodiscard]] bool AddPage() {
    if (m_pageCount == m_tableSize) {
      const std::uint32_t size = m_tableSize == 0 ? 8 : m_tableSize * 2;
      Cell** table = new (std::nothrow) Cell*[size];
      if (table == nullptr) {
        return false;
      }
      if (m_pageCount > 0) {
        std::memcpy(table, m_pages, m_pageCount * sizeof(Cell*));
      }
      delete[] m_pages;
      m_pages = table;
      m_tableSize = size;
    }
    Cell* page = new (std::nothrow) Cell[kCellsPerPage];
    if (page == nullptr) {
      return false;
    }
    m_pages[m_pageCount++] = page;
    return true;
  }

  void FreePagesFrom(std::uint32_t first) {
    while (m_pageCount > first) {
      delete[] m_pages[--m_pageCount];
    }
  }

  Cell** m_pages = nullptr;
  std::uint32_t m_pageCount = 0;
  std::uint32_t m_tableSize = 0;
  std::uint32_t m_count = 0;
};

}  // namespace nubrio
