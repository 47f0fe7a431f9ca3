/*
 * Adds and removes an item's categories, refusing empty and repeated names by exact comparison,
 * and packs two languages into one word.
 */
#include "library/LibraryItem.h"

#include <algorithm>

namespace nubrio {

bool LibraryItem::HasCategory(const std::u16string& name) const {
  return std::find(categories.begin(), categories.end(), name) != categories.end();
}

bool LibraryItem::AddCategory(const std::u16string& name) {
  if (name.empty() || HasCategory(name)) {
    return false;
  }
  categories.push_back(name);
  return true;
}

bool LibraryItem::RemoveCategory(const std::u16string& name) {
  auto found = std::find(categories.begin(), categories.end(), name);
  if (found == categories.end()) {
    return false;
  }
  categories.erase(found);
  return true;
}

// Input 0x0409 and output 0x0407 give 0x0907, which InputLanguage and OutputLanguage of
// LibraryItem split again.
uint16_t PackLanguages(uint32_t input, uint32_t output) {
  return static_cast<uint16_t>(((input & 0xFF) << 8) | (output & 0xFF));
}

}  // namespace nubrio
