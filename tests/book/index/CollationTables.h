#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "book/index/IndexCollation.h"

namespace nubrio::test {

// Collations the index tests share, with the tables they point into.
struct CollationTables {
  std::array<uint8_t, 256> ordt{};
  std::vector<uint8_t> codeChars;    // big-endian u16
  std::vector<uint8_t> codeWeights;  // of the code width
  bool useOrdt = false;
  IndexCollation shape;  // the flags and count; the tables are filled in by Get

  [[nodiscard]] IndexCollation Get() const {
    IndexCollation collation = shape;
    if (useOrdt) collation.byteWeights = ordt.data();
    if (!codeChars.empty()) collation.codeChars = codeChars.data();
    if (!codeWeights.empty()) collation.codeWeights = codeWeights.data();
    return collation;
  }
};

// ORDT: every byte weighs itself, A-Z as a-z, '-' nothing.
inline CollationTables WordsCollation() {
  CollationTables tables;
  for (size_t b = 0; b < 256; ++b) tables.ordt[b] = static_cast<uint8_t>(b);
  for (size_t c = 'A'; c <= 'Z'; ++c) tables.ordt[c] = static_cast<uint8_t>(c - 'A' + 'a');
  tables.ordt['-'] = 0;
  tables.useOrdt = true;
  return tables;
}

// Codes as the dictionary fixture's "names": 0-31 U+0000-U+001F, 32-57
// a-z, 58-83 A-Z, then `extra` characters; letters weigh 100 + their place,
// codes 1-2 as o, 3-4 as a, 5 as s, the extra ones 200 and on.
inline CollationTables NamesCollation(bool oneByteCodes, const std::u16string& extra = u"") {
  CollationTables tables;
  std::vector<std::pair<char16_t, uint16_t>> codes;
  auto letter = [](char16_t lower) { return static_cast<uint16_t>(100 + lower - u'a' + 1); };
  for (char16_t c = 0; c < 32; ++c) {
    uint16_t weight = c == 1 || c == 2 ? letter(u'o') : c == 3 || c == 4 ? letter(u'a') : c == 5 ? letter(u's') : 0;
    codes.emplace_back(c, weight);
  }
  for (char16_t c = u'a'; c <= u'z'; ++c) codes.emplace_back(c, letter(c));
  for (char16_t c = u'A'; c <= u'Z'; ++c) codes.emplace_back(c, letter(static_cast<char16_t>(c - u'A' + u'a')));
  uint16_t next = 200;
  for (char16_t c : extra) codes.emplace_back(c, next++);
  for (const auto& [c, weight] : codes) {
    tables.codeChars.push_back(static_cast<uint8_t>(c >> 8));
    tables.codeChars.push_back(static_cast<uint8_t>(c));
    if (!oneByteCodes) tables.codeWeights.push_back(static_cast<uint8_t>(weight >> 8));
    tables.codeWeights.push_back(static_cast<uint8_t>(weight));
  }
  tables.shape.codeForm = true;
  tables.shape.oneByteCodes = oneByteCodes;
  tables.shape.codeCount = static_cast<uint32_t>(codes.size());
  return tables;
}

}  // namespace nubrio::test
