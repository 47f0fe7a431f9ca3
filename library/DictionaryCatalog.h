#pragma once

// The dictionaries on the device as the look-ups see them: the present
// library items that declare an input and an output language, numbered in
// library order.

#include <cstdint>
#include <string>
#include <vector>

namespace nubrio {

// The modes of a look-up (the reader actions that start it).
inline constexpr uint32_t kLookupAnyDictionary = 45;
inline constexpr uint32_t kLookupBilingual = 46;
inline constexpr uint32_t kLookupSameLanguage = 47;

class DictionaryCatalog {
 public:
  [[nodiscard]] virtual uint32_t GetDictionaryCount() = 0;
  // False for an index past the count.
  [[nodiscard]] virtual bool GetDictionaryTitle(uint32_t index, std::u16string& title) = 0;
  [[nodiscard]] virtual bool GetDictionaryFileName(uint32_t index, std::u16string& path) = 0;
  // The dictionaries for a word of language source (or alternative) to be
  // read in language target: those into target first, then the
  // same-language ones, then those into other languages. A source of 0
  // takes every input language. True when any was found.
  [[nodiscard]] virtual bool FindDictionaries(uint32_t source, uint32_t alternative, uint32_t target,
                                              std::vector<uint32_t>& result, uint32_t mode) = 0;

 protected:
  ~DictionaryCatalog() = default;
};

}  // namespace nubrio
