#pragma once

// The languages a selected word is looked up in. A book written in one
// language and teaching another declares the pair; a word in the book's
// own language may then be a word of either. A word whose first character
// is an ideograph (or not) keeps only a language of its own script, so
// that an English word quoted in a Japanese book is not sent to Japanese
// dictionaries, nor a Chinese character in an English book to English
// ones.

#include <cstdint>
#include <string_view>

namespace nubrio {

// What the book says of its languages.
struct BookLanguages {
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  std::uint16_t main = 0;
};

// The word's languages, the first the likelier; 0 for none.
struct WordLanguages {
  std::uint16_t first = 0;
  std::uint16_t second = 0;
};

// textLanguage: the language of the text at the selection.
[[nodiscard]] WordLanguages ChooseWordLanguages(std::u16string_view word, std::uint16_t textLanguage,
                                                const BookLanguages& book);

}  // namespace nubrio
