/*
 * Picks up to two lookup languages for a word, from the text's language or the book's declared
 * pair, then drops those that do not fit the word's script.
 */
#include "reader/view/WordLanguages.h"

#include "core/encoding/CharacterTables.h"
#include "layout/flow/TextBreaker.h"

namespace nubrio {

namespace {

// The language, when the first character is of its script; else none.
std::uint16_t OfTheWordsScript(std::uint16_t language, bool ideographic) {
  return language != 0 && TextBreaker::IsCjkLanguage(language) == ideographic ? language : 0;
}

}  // namespace

WordLanguages ChooseWordLanguages(std::u16string_view word, std::uint16_t textLanguage, const BookLanguages& book) {
  WordLanguages chosen{textLanguage, 0};
  if (book.main == textLanguage && book.first != book.second) {
    chosen = {book.first, book.second};
  }
  if (!word.empty()) {
    const bool ideographic = IsCjkChar(word.front());
    chosen.first = OfTheWordsScript(chosen.first, ideographic);
    chosen.second = OfTheWordsScript(chosen.second, ideographic);
  }
  // Keeps first filled whenever a language is left: {Japanese, English} with "cat" becomes {0,
  // English}, then {English, 0}.
  if (chosen.first == 0) {
    chosen = {chosen.second, 0};
  }
  return chosen;
}

}  // namespace nubrio
