#pragma once

// The ligature table ("LIGT") of an index: entries of 4 bytes {source
// byte, second source byte or 0, first stored byte, second stored byte or
// 0}. Search keys are turned into the stored form before they are looked
// up (forward), and stored keys back into text (reverse).

#include <cstddef>
#include <cstdint>
#include <span>

namespace nubrio {

struct LigatureResult {
  size_t size = 0;        // bytes written
  bool complete = false;  // every input byte was read and every byte written fitted
};

// Forward matches the source bytes and writes the stored ones; reverse the
// other way round. Every entry that matches a byte (and the byte after it,
// when the entry names a second byte) writes its output; a byte no entry
// matches is copied. No write goes past the output.
[[nodiscard]] LigatureResult SubstituteLigatures(std::span<const uint8_t> in, std::span<uint8_t> out,
                                                 std::span<const uint8_t> table, bool forward);

}  // namespace nubrio
