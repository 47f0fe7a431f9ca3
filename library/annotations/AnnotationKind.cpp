/*
 * Translates between record flags, list bits, icons, words and menu commands by searching one
 * small table. Row 0 stands for every kind, so lookups about a single kind skip it.
 */
#include "library/annotations/AnnotationKind.h"

namespace nubrio::AnnotationKinds {

namespace {

// Links and drawings swap places between the record's flags (32 and 8) and
// the list's bits (8 and 32): the list follows the menu's order.
constexpr AnnotationKindRow kTable[] = {
    {0, kAll, -1, 0, kAllWord, 40001},
    {1, kBookmark, 0, 181, 5193, 40106},
    {2, kNote, 1, 180, 5199, 40107},
    {4, kHighlight, 2, 182, 5196, 40108},
    {32, kLink, 3, 194, 5197, 40158},
    {16, kModification, 4, 195, 5198, 40159},
    {8, kDrawing, 5, 196, 5194, 40160},
};

}  // namespace

std::span<const AnnotationKindRow> Table() { return kTable; }

std::uint32_t KindOfFlags(std::uint32_t flags) {
  // Row 0 has flags 0 and would otherwise turn a record without flags into every kind. The whole
  // word must match: 3 finds nothing and gives 0.
  for (const AnnotationKindRow& row : Table().subspan(1)) {
    if (row.typeFlags == flags) {
      return row.kindBit;
    }
  }
  return 0;
}

std::int32_t IconOf(std::uint32_t kindBit) {
  for (const AnnotationKindRow& row : Table().subspan(1)) {
    if (row.kindBit == kindBit) {
      return row.iconIndex;
    }
  }
  return 0;
}

std::uint16_t WordOf(std::uint32_t mask) {
  // Row 0 takes part here; a mask of several kinds, such as 3, has no row and gets the general
  // word.
  for (const AnnotationKindRow& row : Table()) {
    if (row.kindBit == mask) {
      return row.wordId;
    }
  }
  return kAllWord;
}

// On false, mask is left as it was.
bool MaskOfFilter(std::uint32_t command, std::uint32_t& mask) {
  for (const AnnotationKindRow& row : Table()) {
    if (row.filterCommand == command) {
      mask = row.kindBit;
      return true;
    }
  }
  return false;
}

}  // namespace nubrio::AnnotationKinds
