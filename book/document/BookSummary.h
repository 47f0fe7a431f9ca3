#pragma once

#include <array>
#include <cstdint>

#include "core/palm/PalmDatabase.h"
#include "core/text/StringSlice.h"

namespace nubrio {

// What the library shows of a book without opening it: the texts of the
// extended-header records 101, 105, 100 and 103 and the numbers of 201,
// 202 and 203, read straight from record 0.
struct BookSummary {
  static constexpr std::array<uint32_t, 4> kTextTypes = {101, 105, 100, 103};
  static constexpr uint32_t kAbsent = 65535;

  std::array<StringSlice, 4> texts;  // in the order of kTextTypes; empty when absent
  uint32_t value201 = kAbsent;
  uint32_t value202 = kAbsent;
  bool value203 = false;
};

// True when record 0 is that of a book with an extended header's place
// (IsBook, with the database's own type and creator); the texts are
// converted from the book's code page to UTF-16.
[[nodiscard]] bool ReadBookSummary(PalmDatabase& database, BookSummary& summary);

}  // namespace nubrio
