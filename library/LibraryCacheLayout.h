/*
 * Names the tags, sizes and field offsets of the cache's records and moves big-endian numbers in
 * and out of bytes. A text reference is four 16-bit words: container record number, offset in its
 * payload, stored length with head, and a word the reader skips.
 */
#pragma once

// The byte layout the cache's reader and writer share.

#include <cstdint>

#include "core/palm/PalmDatabase.h"

namespace nubrio::cache_layout {

inline constexpr uint32_t kHeaderTag = FourCc("MKCH");
inline constexpr uint32_t kDataTag = FourCc("DATA");
inline constexpr uint32_t kBlockTag = FourCc("BOOK");
inline constexpr uint32_t kCreator = FourCc("XELO");
inline constexpr uint32_t kHeadSize = 8;
inline constexpr uint32_t kHeaderPayload = 20;
// Record 0 is the header and record 1 the index, so container numbers begin at 2.
inline constexpr uint32_t kFirstContainer = 2;
inline constexpr uint32_t kUtf16CodePage = 65002;
inline constexpr uint32_t kNoCodePage = 0xFFFFFFFF;

enum class Width : uint32_t { kSingleByte = 1, kUtf16 = 2, kMultiByte = 3 };

// Field offsets inside an item's block.
enum BlockField : uint32_t {
  kPath = 4,
  kTitle = 12,
  kType = 20,
  kLanguages = 24,
  kBookName = 28,
  kAnnotationTime = 36,
  kFileTime = 40,
  kAuthor = 44,
  kFileSize = 52,
  kCreationTime = 56,
  kLastRead = 60,
  kRating = 64,
  kCategories = 68,
  kFolder = 76,
  kOption1 = 80,
  kOption2 = 84,
  kOption3 = 88,
  kIdentity = 92,
};

// The text references, in the order the texts are written and read.
inline constexpr BlockField kTextFields[] = {kPath, kTitle, kBookName, kAuthor, kCategories};

// Built from single bytes, so p needs no alignment and the host's byte order does not matter.
[[nodiscard]] inline uint32_t ReadBe32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
[[nodiscard]] inline uint32_t ReadBe16(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 8) | p[1]; }
inline void WriteBe32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value >> 24);
  p[1] = static_cast<uint8_t>(value >> 16);
  p[2] = static_cast<uint8_t>(value >> 8);
  p[3] = static_cast<uint8_t>(value);
}
// Keeps the low 16 bits: 0x12345 would be stored as 0x2345, so the value must fit.
inline void WriteBe16(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value >> 8);
  p[1] = static_cast<uint8_t>(value);
}

}  // namespace nubrio::cache_layout
