#pragma once

// The style in force inside an open element: how the element breaks the
// flow, the text style (font, colours, language, link) and the block style
// (indents and spacing, alignment, lists, background and border).

#include <cstdint>

#include "core/containers/ObjectPagedArray.h"
#include "core/containers/RefCounted.h"
#include "core/geometry/RgbColor.h"
#include "layout/style/LinkTarget.h"

namespace nubrio {

// Block kinds of a style.
enum class BlockKind : std::uint32_t {
  kInline = 0,
  kBlock = 1,
  kBreak = 2,
  kTable = 3,
  kRow = 7,
  kCell = 8,
  kSection = 9,
};

// Font flags of a text style.
inline constexpr std::uint8_t kFontBold = 0x01;
inline constexpr std::uint8_t kFontItalic = 0x02;
inline constexpr std::uint8_t kFontUnderline = 0x04;
inline constexpr std::uint8_t kFontStrikeOut = 0x08;
inline constexpr std::uint8_t kFontVerticalBits = 0xF0;
inline constexpr std::uint8_t kFontSuperscript = 0x60;
inline constexpr std::uint8_t kFontSubscript = 0x70;
inline constexpr std::uint8_t kFaceFixedPitch = 2;

// Block flags.
inline constexpr std::uint8_t kBlockStart = 0x01;  // first-line indent and space before apply
inline constexpr std::uint8_t kBlockBorder = 0x02;
inline constexpr std::uint8_t kBlockOwnBackground = 0x04;

// Alignments as ALIGN parses them.
enum class Alignment : std::uint8_t { kNone = 0, kLeft = 1, kRight = 2, kCenter = 3, kJustify = 4, kPoetry = 5 };

struct TextStyle {
  std::int8_t sizeStep = 0;  // half steps of the SIZE scale: 0 is SIZE 3
  std::uint8_t flags = 0;
  std::uint8_t face = 0;
  RgbColor color{RgbColor::kNone};
  RgbColor background{RgbColor::kNone};  // behind the text (BGCOLOR of an inline tag)
  std::uint16_t language = 0;
  // Text of a heading, whose words are broken only when one cannot fit a
  // line of its own: a short heading reads badly with a hyphen in it.
  bool heading = false;
  RefPtr<LinkTarget> link;

  // Equal fonts, colours, language, heading and the same link object.
  [[nodiscard]] bool SameAs(const TextStyle& other) const;
};

inline constexpr std::uint32_t kBlockLengthCount = 5;
// Which length is which.
inline constexpr std::uint32_t kLeftIndent = 0;
inline constexpr std::uint32_t kBlockWidth = 1;
inline constexpr std::uint32_t kBlockHeight = 3;
inline constexpr std::uint32_t kSpaceAfter = 4;

// The mark a list item's first line carries, in the low list field: a
// bullet (UL) or the item's number (OL).
enum class ListMark : std::uint8_t { kNone = 0, kBullet = 1, kNumber = 2 };

struct BlockStyle {
  [[nodiscard]] ListMark GetListMark() const {
    const std::uint8_t low = listFields & 0x03;
    return low == 1 ? ListMark::kBullet : low == 2 ? ListMark::kNumber : ListMark::kNone;
  }

  std::uint32_t lengths[kBlockLengthCount] = {};
  std::uint8_t alignment = 0;
  std::uint8_t listFields = 0;  // two 2-bit fields: bits 0-1 and 2-3
  std::uint8_t flags = 0;
  RgbColor background{RgbColor::kNone};
  RgbColor border{RgbColor::kNone};
  std::uint32_t listNumber = 0;  // the counter of a list, the number of an item

  bool operator==(const BlockStyle&) const = default;
};

struct StyleRecord {
  BlockKind blockKind = BlockKind::kInline;
  // Break values at the start and the end of the element (0 none).
  std::uint32_t startBreak = 0;
  std::uint32_t endBreak = 0;
  TextStyle text;
  BlockStyle block;
  // The background of a row, cell or section.
  RgbColor value{RgbColor::kNone};
};

// Style records kept in pages: each holds its link by reference, copied
// with the record and released when the record goes.
using StyleRecordArray = ObjectPagedArray<StyleRecord>;

}  // namespace nubrio
