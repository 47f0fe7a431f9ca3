#pragma once

// The dictionaries the general options page offers: those of the library,
// which installs the lister that names them. Without one only the
// automatic choice is offered.

#include <string>
#include <vector>

namespace nubrio {

struct DictionaryChoice {
  std::u16string title;
  std::u16string path;
};

using DictionaryLister = std::vector<DictionaryChoice> (*)();

void SetDictionaryLister(DictionaryLister lister);
[[nodiscard]] std::vector<DictionaryChoice> ListDictionaries();

}  // namespace nubrio
