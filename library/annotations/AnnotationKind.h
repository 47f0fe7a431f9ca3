#pragma once

// The kinds of annotation the list shows: which record type each stands
// for, its icon, the word that names it in the status bar and the filter
// menu, and the filter command that selects it. One table holds them all.

#include <cstdint>
#include <span>

namespace nubrio {

struct AnnotationKindRow {
  std::uint32_t typeFlags;      // the record's flags word; 0 for the row of every kind
  std::uint32_t kindBit;        // the list's own bit, or the mask of all
  std::int32_t iconIndex;       // into the list's image list; -1 for every kind
  std::uint16_t iconResource;   // 0 for every kind
  std::uint16_t wordId;         // string id
  std::uint16_t filterCommand;  // menu command
};

namespace AnnotationKinds {
inline constexpr std::uint32_t kAll = 63;
inline constexpr std::uint32_t kBookmark = 1;
inline constexpr std::uint32_t kNote = 2;
inline constexpr std::uint32_t kHighlight = 4;
inline constexpr std::uint32_t kLink = 8;
inline constexpr std::uint32_t kModification = 16;
inline constexpr std::uint32_t kDrawing = 32;
inline constexpr std::uint16_t kAllWord = 5353;

// The row of every kind first, then one row per kind.
[[nodiscard]] std::span<const AnnotationKindRow> Table();
// The kind bit of a record's flags word; 0 (never shown) for a word that is
// no single kind, such as a bookmark of the second sort group or a record
// marked undeletable only.
[[nodiscard]] std::uint32_t KindOfFlags(std::uint32_t flags);
// The icon index of a kind bit; 0 for no kind.
[[nodiscard]] std::int32_t IconOf(std::uint32_t kindBit);
// The word of a mask: its row's, else "Annotations".
[[nodiscard]] std::uint16_t WordOf(std::uint32_t mask);
// The mask a filter command selects; false for another command.
[[nodiscard]] bool MaskOfFilter(std::uint32_t command, std::uint32_t& mask);
}  // namespace AnnotationKinds

}  // namespace nubrio
