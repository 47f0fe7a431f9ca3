/*
 * Keeps lists of texts in a map by name: a list comes into being with its first Set or Append and
 * lasts until Remove.
 */
#include "book/log/NamedLists.h"

namespace nubrio {

const std::vector<std::u16string>* NamedLists::Find(std::u16string_view name) const {
  const auto found = m_lists.find(name);
  // Points into the map, so the pointer is good only until that list is removed.
  return found != m_lists.end() ? &found->second : nullptr;
}

void NamedLists::Set(std::u16string_view name, std::vector<std::u16string> items) {
  m_lists[std::u16string(name)] = std::move(items);
}

void NamedLists::Append(std::u16string_view name, std::u16string item) {
  m_lists[std::u16string(name)].push_back(std::move(item));
}

void NamedLists::Remove(std::u16string_view name) {
  const auto found = m_lists.find(name);
  if (found != m_lists.end()) m_lists.erase(found);
}

}  // namespace nubrio
