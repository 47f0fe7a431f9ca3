#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nubrio {

// The cart's lists: item texts by list name, in memory only, filled by the
// cart's owner and read when a cart page is generated.
class NamedLists {
 public:
  // Null when there is no list of that name.
  [[nodiscard]] const std::vector<std::u16string>* Find(std::u16string_view name) const;
  void Set(std::u16string_view name, std::vector<std::u16string> items);
  void Append(std::u16string_view name, std::u16string item);
  void Remove(std::u16string_view name);

 private:
  std::map<std::u16string, std::vector<std::u16string>, std::less<>> m_lists;
};

}  // namespace nubrio
