/*
 * Stores fixed-size items in separately allocated pages found through a table of page pointers, so
 * growth adds pages and copies at most the table. Writers reserve room first, then copy bytes in
 * runs that stop at page borders. The pages fill the table from the front without gaps, and the
 * allocated figure follows them; both growing and freeing rely on that.
 */
#include "core/containers/PagedArray.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

namespace nubrio {

namespace {

constexpr std::uint64_t kMaxItems = 0xFFFFFFFFu;

}  // namespace

PagedArray::~PagedArray() { ReleaseTable(); }

// Clear finds the pages through the table, so it has to run before the table is freed.
void PagedArray::ReleaseTable() {
  Clear();
  std::free(m_pages);
  m_pages = nullptr;
  m_tableSize = 0;
}

void PagedArray::Init(std::uint32_t itemSize) {
  ReleaseTable();
  Configure(itemSize, kDefaultPageShift);
}

bool PagedArray::InitWithPageShift(std::uint32_t itemSize, std::uint8_t pageShift, std::uint32_t tableReserve,
                                   std::uint32_t itemReserve) {
  ReleaseTable();
  Configure(itemSize, pageShift);
  if (itemReserve == 0) {
    return true;
  }
  return GrowPageTable(tableReserve) && Reserve(itemReserve);
}

void PagedArray::Configure(std::uint32_t itemSize, std::uint8_t pageShift) {
  assert(m_allocated == 0);
  assert(pageShift <= kMaxPageShift);
  // The clamp still holds where asserts are compiled out. A shift of 4 gives 16 items and mask 15,
  // so index 37 is page 2, offset 5.
  pageShift = std::min(pageShift, kMaxPageShift);
  m_itemSize = itemSize;
  m_pageShift = pageShift;
  m_itemsPerPage = 1u << pageShift;
  m_mask = m_itemsPerPage - 1;
}

bool PagedArray::GrowPageTable(std::uint32_t slots) {
  if (slots <= m_tableSize) {
    return true;
  }
  // At least four spare slots and never fewer than eight; growing by half
  // the table as well keeps a long run of appends linear.
  const std::uint64_t wanted =
      std::max<std::uint64_t>({std::uint64_t{slots} + 4, 8, std::uint64_t{m_tableSize} + m_tableSize / 2});
  // The number of pages that 32-bit item indexes can reach, 0x10000000 for shift 4; a larger table
  // would have slots no index uses.
  const std::uint64_t limit = (kMaxItems >> m_pageShift) + 1;
  const std::uint64_t newSize = std::min(wanted, std::max<std::uint64_t>(limit, slots));
  // Zero-filled because FreePagesFrom takes the first null entry as the end of the pages.
  auto* table = static_cast<std::byte**>(std::calloc(newSize, sizeof(std::byte*)));
  if (table == nullptr) {
    return false;
  }
  if (m_pages != nullptr) {
    std::memcpy(table, m_pages, m_tableSize * sizeof(std::byte*));
    std::free(m_pages);
  }
  m_pages = table;
  m_tableSize = static_cast<std::uint32_t>(newSize);
  return true;
}

bool PagedArray::AllocatePages(std::uint64_t n) {
  if (n > kMaxItems || m_itemSize == 0) {
    return false;
  }
  // Rounds up to whole pages: 17 items at shift 4 give (17 + 15) >> 4 = 2.
  const std::uint64_t pagesNeeded = (n + m_mask) >> m_pageShift;
  if (!GrowPageTable(static_cast<std::uint32_t>(pagesNeeded))) {
    return false;
  }
  const std::size_t pageBytes = static_cast<std::size_t>(m_itemsPerPage) * m_itemSize;
  for (std::uint64_t page = m_allocated >> m_pageShift; page < pagesNeeded; ++page) {
    auto* bytes = static_cast<std::byte*>(std::malloc(pageBytes));
    if (bytes == nullptr) {
      return false;
    }
    m_pages[page] = bytes;
    // Updated after each page, so a later failure leaves the figure true to the pages that exist.
    // The cap matters for the last page, whose end of 2^32 would wrap to 0.
    m_allocated = static_cast<std::uint32_t>(std::min<std::uint64_t>((page + 1) << m_pageShift, kMaxItems));
  }
  return true;
}

std::uint32_t PagedArray::PagesInUse() const {
  return static_cast<std::uint32_t>((std::uint64_t{m_count} + m_mask) >> m_pageShift);
}

void PagedArray::FreePagesFrom(std::uint32_t firstPage) {
  for (std::uint32_t page = firstPage; page < m_tableSize && m_pages[page] != nullptr; ++page) {
    std::free(m_pages[page]);
    m_pages[page] = nullptr;
  }
  // Never raises the figure: with 48 items allocated, freeing from page 1 leaves 16, while freeing
  // from page 5 leaves 48.
  m_allocated =
      std::min<std::uint32_t>(m_allocated, static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                               std::uint64_t{firstPage} << m_pageShift, kMaxItems)));
}

void PagedArray::TrimPages() { FreePagesFrom(PagesInUse()); }

void PagedArray::Clear() {
  FreePagesFrom(0);
  m_count = 0;
  m_allocated = 0;
}

// With equal geometry the present pages are reused and a failed reservation leaves the old items
// alone; with different geometry they are already gone by then.
bool PagedArray::CopyFrom(const PagedArray& source) {
  if (&source == this) {
    return true;
  }
  if (source.m_itemsPerPage != m_itemsPerPage || source.m_itemSize != m_itemSize) {
    ReleaseTable();
    Configure(source.m_itemSize, source.m_pageShift);
  }
  if (!Reserve(source.m_count)) {
    return false;
  }
  m_count = source.m_count;
  const std::size_t pageBytes = static_cast<std::size_t>(m_itemsPerPage) * m_itemSize;
  for (std::uint32_t page = 0; page < source.PagesInUse(); ++page) {
    // The last page is copied only up to the count: with 20 items at shift 4, page 1 copies 4.
    const std::uint64_t remaining = m_count - (std::uint64_t{page} << m_pageShift);
    std::memcpy(m_pages[page], source.m_pages[page],
                std::min<std::uint64_t>(remaining * m_itemSize, pageBytes));
  }
  return true;
}

void PagedArray::TakeFrom(PagedArray& source) {
  if (&source == this) {
    return;
  }
  // Frees this array's own pages before their table pointer is overwritten. The self check above
  // keeps this from freeing the very pages to be taken.
  ReleaseTable();
  m_tableSize = source.m_tableSize;
  m_itemsPerPage = source.m_itemsPerPage;
  m_pageShift = source.m_pageShift;
  m_mask = source.m_mask;
  m_pages = source.m_pages;
  m_count = source.m_count;
  m_allocated = source.m_allocated;
  m_itemSize = source.m_itemSize;
  source.m_pages = nullptr;
  source.m_tableSize = 0;
  source.m_count = 0;
  source.m_allocated = 0;
}

std::uint32_t PagedArray::Append(const void* item) {
  void* slot = AppendSlot();
  if (slot == nullptr) {
    return kNoIndex;
  }
  // Growth moves no items, so item may point at an element of this same array.
  std::memcpy(slot, item, m_itemSize);
  return m_count - 1;
}

void* PagedArray::AppendSlot() {
  if (!Reserve(std::uint64_t{m_count} + 1)) {
    return nullptr;
  }
  return Address(m_count++);
}

void PagedArray::MoveItems(std::uint32_t from, std::uint32_t to, std::uint32_t n) {
  CopyItems(*this, from, to, n);
}

bool PagedArray::InsertRange(std::uint32_t index, const void* items, std::uint32_t n) {
  assert(index <= m_count);
  if (index > m_count || !Reserve(std::uint64_t{m_count} + n)) {
    return false;
  }
  // The tail moves up before the new items are written: inserting 3 at index 4 of 10 moves items
  // 4-9 to 7-12. So items must not point into that tail.
  MoveItems(index, index + n, m_count - index);
  m_count += n;
  return WriteRange(index, items, n);
}

bool PagedArray::WriteRange(std::uint32_t index, const void* items, std::uint32_t n) {
  const std::uint64_t end = std::uint64_t{index} + n;
  if (!Reserve(end)) {
    return false;
  }
  const auto* from = static_cast<const std::byte*>(items);
  while (n > 0) {
    // Stops at the page border: 5 items at index 14 with 16 per page go as 2, then 3.
    const std::uint32_t run = std::min(n, m_itemsPerPage - (index & m_mask));
    std::memcpy(Address(index), from, static_cast<std::size_t>(run) * m_itemSize);
    from += static_cast<std::size_t>(run) * m_itemSize;
    index += run;
    n -= run;
  }
  // Overwriting inside the array keeps the count. Starting past the count leaves a gap holding
  // whatever bytes the pages had.
  m_count = std::max<std::uint32_t>(m_count, static_cast<std::uint32_t>(end));
  return true;
}

bool PagedArray::ReadRange(std::uint32_t index, void* items, std::uint32_t n) const {
  if (std::uint64_t{index} + n > m_count) {
    return false;
  }
  auto* to = static_cast<std::byte*>(items);
  while (n > 0) {
    const std::uint32_t run = std::min(n, m_itemsPerPage - (index & m_mask));
    std::memcpy(to, Address(index), static_cast<std::size_t>(run) * m_itemSize);
    to += static_cast<std::size_t>(run) * m_itemSize;
    index += run;
    n -= run;
  }
  return true;
}

void* PagedArray::GetRun(std::uint32_t index, std::uint32_t& run) const {
  if (index >= m_count) {
    run = 0;
    return nullptr;
  }
  // With 20 items, 16 per page, index 5 gives 11 (page end) and index 17 gives 3 (count).
  run = std::min(m_count - index, m_itemsPerPage - (index & m_mask));
  return Address(index);
}

void PagedArray::RemoveRange(std::uint32_t index, std::uint32_t n) {
  assert(std::uint64_t{index} + n <= m_count);
  if (std::uint64_t{index} + n > m_count) {
    return;
  }
  // Closes the gap by moving the tail down; the pages stay allocated until TrimPages or Clear.
  MoveItems(index + n, index, m_count - index - n);
  m_count -= n;
}

void PagedArray::CopyItems(const PagedArray& source, std::uint32_t srcIndex, std::uint32_t dstIndex,
                           std::uint32_t n) {
  assert(source.m_itemSize == m_itemSize);
  assert(std::uint64_t{dstIndex} + n <= m_allocated && std::uint64_t{srcIndex} + n <= source.m_allocated);
  if (n == 0 || (&source == this && srcIndex == dstIndex)) {
    return;
  }
  const std::size_t itemSize = m_itemSize;
  // Copying forwards here would overwrite source items before they were read.
  if (&source == this && dstIndex > srcIndex && dstIndex < srcIndex + n) {
    // Overlapping move upwards: copy from the end, run by run.
    std::uint32_t srcEnd = srcIndex + n;
    std::uint32_t dstEnd = dstIndex + n;
    while (n > 0) {
      // Counts back from each end to its page start; subtracting 1 first makes an end on a border
      // give a full page, not 0. For srcEnd 20, dstEnd 23 and n 8 the run is min(8, 4, 7) = 4.
      const std::uint32_t run = std::min({n, ((srcEnd - 1) & m_mask) + 1, ((dstEnd - 1) & m_mask) + 1});
      srcEnd -= run;
      dstEnd -= run;
      std::memmove(Address(dstEnd), Address(srcEnd), run * itemSize);
      n -= run;
    }
    return;
  }
  while (n > 0) {
    // Each side is cut by its own mask, since the source may have another page size.
    const std::uint32_t run = std::min(
        {n, source.m_itemsPerPage - (srcIndex & source.m_mask), m_itemsPerPage - (dstIndex & m_mask)});
    std::memmove(Address(dstIndex), source.Address(srcIndex), run * itemSize);
    srcIndex += run;
    dstIndex += run;
    n -= run;
  }
}

std::uint32_t PagedArray::CopyRangeFrom(std::uint32_t dstIndex, std::uint32_t n, const PagedArray& source,
                                        std::uint32_t srcIndex) {
  const std::uint64_t end = std::uint64_t{dstIndex} + n;
  // The source range is checked against its allocated room, not its count, and before this array
  // grows.
  if (std::uint64_t{srcIndex} + n > source.m_allocated || !Reserve(end)) {
    return kNoIndex;
  }
  CopyItems(source, srcIndex, dstIndex, n);
  m_count = std::max<std::uint32_t>(m_count, static_cast<std::uint32_t>(end));
  return static_cast<std::uint32_t>(end);
}


}  // namespace nubrio
