#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace nubrio {

// Items of one fixed size kept in pages that each hold a power of two of
// items, reached through a table of page pointers. Items never move when the
// array grows, so pointers into it stay valid until items are inserted or
// removed before them or the array is cleared. An index splits into a page
// number and an offset by a shift and a mask.
class PagedArray {
 public:
  static constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;
  static constexpr std::uint8_t kDefaultPageShift = 4;
  static constexpr std::uint8_t kMaxPageShift = 15;

  PagedArray() = default;
  explicit PagedArray(std::uint32_t itemSize, std::uint8_t pageShift = kDefaultPageShift) {
    Configure(itemSize, pageShift);
  }
  ~PagedArray();
  PagedArray(const PagedArray&) = delete;
  PagedArray& operator=(const PagedArray&) = delete;

  // 16 items per page, nothing allocated; an array that holds items is
  // cleared first.
  void Init(std::uint32_t itemSize);
  // Geometry, then room for itemReserve items (with a page table of at least
  // tableReserve slots) when itemReserve is not 0.
  [[nodiscard]] bool InitWithPageShift(std::uint32_t itemSize, std::uint8_t pageShift,
                                       std::uint32_t tableReserve, std::uint32_t itemReserve);
  // Sets item size and page geometry; the array must hold no pages.
  void Configure(std::uint32_t itemSize, std::uint8_t pageShift);

  [[nodiscard]] bool GrowPageTable(std::uint32_t slots);
  // Room for n items; pages made before a failure stay. Inline because
  // nearly every append already has room, and that answer should cost no call.
  [[nodiscard]] bool Reserve(std::uint64_t n) { return n <= m_allocated || AllocatePages(n); }
  // Frees the pages after the last one the items need.
  void TrimPages();
  // Frees every page; the page table stays.
  void Clear();

  [[nodiscard]] bool CopyFrom(const PagedArray& source);
  // Takes the source's pages and geometry, so every item keeps its index; the
  // source is left empty.
  void TakeFrom(PagedArray& source);

  // The new item's index, kNoIndex when out of memory.
  [[nodiscard]] std::uint32_t Append(const void* item);
  // The new last item (contents as the page holds them), null when out of memory.
  [[nodiscard]] void* AppendSlot();
  [[nodiscard]] bool InsertRange(std::uint32_t index, const void* items, std::uint32_t n);
  // Copies n items to index, raising the count when they reach past it.
  [[nodiscard]] bool WriteRange(std::uint32_t index, const void* items, std::uint32_t n);
  // Copies n items out; false when they are not all in the array.
  [[nodiscard]] bool ReadRange(std::uint32_t index, void* items, std::uint32_t n) const;
  // Item index and, in run, how many items follow it in the same page
  // (itself included). Null when index is not below the count.
  [[nodiscard]] void* GetRun(std::uint32_t index, std::uint32_t& run) const;
  void RemoveRange(std::uint32_t index, std::uint32_t n);
  // Copies n items from source (which may be this array; overlapping ranges
  // behave as memmove) to dstIndex; the room must be reserved.
  void CopyItems(const PagedArray& source, std::uint32_t srcIndex, std::uint32_t dstIndex, std::uint32_t n);
  // CopyItems after reserving, then the count raised to dstIndex + n when
  // larger; returns dstIndex + n, or kNoIndex when out of memory.
  [[nodiscard]] std::uint32_t CopyRangeFrom(std::uint32_t dstIndex, std::uint32_t n, const PagedArray& source,
                                            std::uint32_t srcIndex);

  // Item i; when i is not below the count the count becomes i + 1. The caller
  // has reserved room for i + 1 items.
  [[nodiscard]] void* At(std::uint32_t i) {
    assert(i < m_allocated);
    if (i >= m_count) {
      m_count = i + 1;
    }
    return Address(i);
  }
  // Item i, which lies in reserved room.
  [[nodiscard]] void* Get(std::uint32_t i) const {
    assert(i < m_allocated);
    return Address(i);
  }

  [[nodiscard]] std::uint32_t Count() const { return m_count; }
  // Lowers or raises the count within the reserved room.
  void SetCount(std::uint32_t count) {
    assert(count <= m_allocated);
    m_count = count < m_allocated ? count : m_allocated;
  }
  [[nodiscard]] std::uint32_t Allocated() const { return m_allocated; }
  [[nodiscard]] std::uint32_t ItemSize() const { return m_itemSize; }
  [[nodiscard]] std::uint32_t ItemsPerPage() const { return m_itemsPerPage; }
  [[nodiscard]] std::uint8_t PageShift() const { return m_pageShift; }
  [[nodiscard]] std::uint32_t PageTableSize() const { return m_tableSize; }

 protected:
  // Item i without any check, for the typed arrays' inner loops.
  [[nodiscard]] std::byte* Address(std::uint32_t i) const {
    return m_pages[i >> m_pageShift] + static_cast<std::size_t>(i & m_mask) * m_itemSize;
  }
  [[nodiscard]] std::uint32_t PagesInUse() const;
  [[nodiscard]] std::byte* PageAt(std::uint32_t page) const { return m_pages[page]; }
  void SetCountUnchecked(std::uint32_t count) { m_count = count; }
  void FreePagesFrom(std::uint32_t firstPage);

 private:
  // Pages for items up to n, which is beyond those allocated.
  [[nodiscard]] bool AllocatePages(std::uint64_t n);
  void MoveItems(std::uint32_t from, std::uint32_t to, std::uint32_t n);
  void ReleaseTable();

  std::uint32_t m_tableSize = 0;
  std::uint32_t m_itemsPerPage = 1u << kDefaultPageShift;
  std::uint8_t m_pageShift = kDefaultPageShift;
  std::uint32_t m_mask = (1u << kDefaultPageShift) - 1;
  std::byte** m_pages = nullptr;
  std::uint32_t m_count = 0;
  std::uint32_t m_allocated = 0;
  std::uint32_t m_itemSize = 0;
};

}  // namespace nubrio
