#pragma once

// What each tag and attribute code means for nesting: its class (0..17)
// and flags, the classes a closing tag may pass over, and the classes an
// open element may hold. Codes are those of core/keywords/MarkupName.kw.

#include <cstdint>

#include "core/keywords/MarkupName.h"

namespace nubrio {

inline constexpr std::uint32_t kMarkupCodeCount = 211;  // codes 0..210
inline constexpr std::uint32_t kTagClassCount = 18;

// Bits of a tag table entry.
inline constexpr std::uint16_t kTagClassBits = 0x1F;
inline constexpr std::uint16_t kTagElement = 0x20;      // a tag may be opened with the name
inline constexpr std::uint16_t kTagParsedValue = 0x40;  // an attribute whose value is parsed
inline constexpr std::uint16_t kTagClosesSame = 0x80;   // opening it first closes an open one of its kind
inline constexpr std::uint16_t kTagEmpty = 0x100;       // no content, no end tag
inline constexpr std::uint16_t kTagPlainText = 0x200;   // string-valued attribute, text-only element

// The entry of a code; 0 for codes outside the table.
[[nodiscard]] std::uint16_t GetTagEntry(std::uint32_t code);
[[nodiscard]] inline std::uint32_t GetTagClass(std::uint32_t code) { return GetTagEntry(code) & kTagClassBits; }
[[nodiscard]] inline bool HasTagFlag(std::uint32_t code, std::uint16_t flag) {
  return (GetTagEntry(code) & flag) != 0;
}
[[nodiscard]] constexpr std::uint32_t ToCode(MarkupName name) { return static_cast<std::uint32_t>(name); }

// Class tests.
[[nodiscard]] bool IsTablePartClass(std::uint32_t code);  // classes 4..7
[[nodiscard]] bool IsBlockListClass(std::uint32_t code);  // classes 1, 9, 10, 11, 12
[[nodiscard]] bool IsObjectClass(std::uint32_t code);     // classes 2, 14, 17
[[nodiscard]] bool IsInlineClass(std::uint32_t code);     // class 0

// Bit n set: a closing tag of this class may pass over an open element of
// class n; an element of class n may be opened inside one of this class.
[[nodiscard]] std::uint32_t GetCloseThroughMask(std::uint32_t tagClass);
[[nodiscard]] std::uint32_t GetAllowedChildrenMask(std::uint32_t tagClass);

}  // namespace nubrio
