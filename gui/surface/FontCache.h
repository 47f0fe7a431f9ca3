#pragma once

#include <cstdint>

namespace nubrio {

// One face of the reader's font table: whether it is a built-in bitmap
// face, and the name that a platform font or a built-in face is made from.
struct FontCacheEntry {
  static constexpr std::uint32_t kNameSize = 32;

  std::uint8_t builtIn = 0;
  char16_t name[kNameSize] = {};
};

// The reader's table of font faces that a drawing surface draws with; the
// reader shell defines it and hands it to each surface.
class FontCache {
 public:
  virtual ~FontCache() = default;
  // Null for a face the table does not hold.
  [[nodiscard]] virtual const FontCacheEntry* At(std::uint32_t face) const = 0;
  // Non-zero for a built-in bitmap face.
  [[nodiscard]] std::uint8_t GetEntryFlag(std::uint32_t face) const {
    const FontCacheEntry* entry = At(face);
    return entry != nullptr ? entry->builtIn : 0;
  }
};

}  // namespace nubrio
