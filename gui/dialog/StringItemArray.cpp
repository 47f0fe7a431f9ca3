/*
 * Stores texts in pages held by pointer, so growing the page table moves the pointers but not the
 * texts, and an item's address holds until Clear or Free. Append goes through At, which makes the
 * page and raises the count.
 */
#include "gui/dialog/StringItemArray.h"

#include <algorithm>
#include <new>

namespace nubrio {

TextString* StringItemArray::At(size_t index) {
  const size_t page = index / kItemsPerPage;
  if (page >= m_pages.size()) {
    if (page > (SIZE_MAX / 4) / sizeof(void*)) {
      return nullptr;
    }
    // Page 0 reserves 8 slots; page 8 reserves max(8, 13) = 13.
    const size_t slots = std::max<size_t>(8, page + 1 + 4);
    m_pages.reserve(slots);
    m_pages.resize(page + 1);
  }
  if (m_pages[page] == nullptr) {
    m_pages[page].reset(new (std::nothrow) Page);
    if (m_pages[page] == nullptr) {
      return nullptr;
    }
  }
  // Reached only once the page exists, so a failed allocation leaves the count alone.
  m_used = std::max(m_used, index + 1);
  return &m_pages[page]->items[index % kItemsPerPage];
}

long StringItemArray::Append(const TextString& text) {
  const size_t index = m_used;
  TextString* slot = At(index);
  if (slot == nullptr) {
    return -1;
  }
  slot->Assign(text);
  return static_cast<long>(index);
}

void StringItemArray::Clear() {
  for (auto& page : m_pages) {
    page.reset();
  }
  m_used = 0;
}

void StringItemArray::Free() {
  Clear();
  m_pages.clear();
  m_pages.shrink_to_fit();
}

}  // namespace nubrio
