#pragma once

// A paged array of texts: 16 items a page, pages made (their items
// constructed empty) as they are first reached, the page table grown to
// max(8, pages needed + 4).

#include <cstddef>
#include <memory>
#include <vector>

#include "core/text/TextString.h"

namespace nubrio {

class StringItemArray {
 public:
  static constexpr size_t kItemsPerPage = 16;

  // The item, the array grown to hold it (the used count raised past it);
  // null when memory runs out.
  [[nodiscard]] TextString* At(size_t index);
  // A copy of the text in the next slot: its index, or -1.
  long Append(const TextString& text);
  [[nodiscard]] size_t Count() const { return m_used; }
  // Destroys the pages and their items; Free also the page table.
  void Clear();
  void Free();

 private:
  struct Page {
    TextString items[kItemsPerPage];
  };
  std::vector<std::unique_ptr<Page>> m_pages;
  size_t m_used = 0;
};

}  // namespace nubrio
