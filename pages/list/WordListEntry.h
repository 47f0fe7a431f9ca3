#pragma once

// A word on its way into a word list: the word, the form its dictionary
// shows (kept only when it differs from the word), the link that opens the
// dictionary ("oeb:redirect?title=" and the dictionary's title, then
// "$table=" and its table when one is named), the word's language, the
// entry's number in the dictionary (-1 when not known) and its short id.

#include <cstdint>

#include "core/text/StringSlice.h"

namespace nubrio {

struct WordListEntry {
  static constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

  StringSlice word;
  StringSlice formatted;
  StringSlice dictionary;
  std::uint32_t language = 0;
  std::uint32_t entry = kNoEntry;
  StringSlice shortId;

  // False when memory runs out (the entry is then left partly built).
  [[nodiscard]] bool Build(const StringSlice& text, const StringSlice& form, const StringSlice& title,
                           const StringSlice& table, std::uint32_t languageId, std::uint32_t entryNumber,
                           const StringSlice& id);
};

}  // namespace nubrio
