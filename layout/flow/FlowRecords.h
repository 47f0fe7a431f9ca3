#pragma once

// The records a page flow holds, one array per kind of item.

#include <cstdint>

#include "core/containers/RefCounted.h"
#include "core/geometry/Rect.h"
#include "core/geometry/RgbColor.h"
#include "core/text/StringSlice.h"
#include "gui/image/InlineDrawable.h"
#include "layout/style/StyleLength.h"
#include "layout/style/StyleRecord.h"

namespace nubrio {

enum class FlowKind : std::uint32_t {
  kBlockStyle = 0,
  kOwnerValue = 1,
  kBreak = 2,
  kLine = 3,
  kTable = 4,
  kRow = 5,
  kCell = 6,
  kTextRun = 7,
  kTextStyle = 8,
  kInlineObject = 9,
};
inline constexpr std::uint32_t kFlowKindCount = 10;
inline constexpr std::uint32_t kPlainKindCount = 7;  // kinds 0..6 keep plain records

// Kind 1: the page background, from a section's colour.
struct OwnerValueRecord {
  RgbColor color;
  std::uint8_t start = 0;  // 1 for a start tag, 0 for an end tag
};

// Kind 2 subtypes.
enum class BreakSubtype : std::uint32_t {
  kRegion = 0,     // closes the page, or the table cell being laid out
  kParagraph = 1,  // with space after
  kLine = 2,
  kRegionEnd = 3,  // also the end of a table
  kStopFive = 4,
  kStopSix = 5,
  kSpace = 6,   // measured space; 0 = a zero-width break opportunity
  kHyphen = 7,  // made by word breaking
  kEndOfDocument = 8,
};
inline constexpr std::uint8_t kBreakFromChangedBlockEnd = 0x01;

struct BreakRecord {
  BreakSubtype subtype = BreakSubtype::kRegion;
  std::uint8_t value = 0;  // soft (1) or hard (0); the width of a space
  std::uint8_t flags = 0;
};

// Line flags.
inline constexpr std::uint8_t kLineParagraphEnd = 0x01;
inline constexpr std::uint8_t kLineNotClosedByBreak = 0x02;
inline constexpr std::uint8_t kLineFirstOfBlock = 0x04;
inline constexpr std::uint8_t kLineSpaceAfter = 0x08;
// No visible text: the painter draws no runs on it.
inline constexpr std::uint8_t kLineNoText = 0x10;
// A block (a paragraph, a list item) begins on the line.
inline constexpr std::uint8_t kLineBlockStart = 0x20;

// Kind 3: a laid-out line, made by the line builder. Positions are page
// pixels; the edges are the block's margins inside the band.
struct LineRecord {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t fullWidth = 0;
  std::int32_t height = 0;
  std::int32_t leftEdge = 0;
  std::int32_t rightEdge = 0;
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  // Remaining width plus the width of a trailing space.
  std::int32_t freeWidth = 0;
  // Spaces kept in the line, plus 1 when it ends inside a word.
  std::int32_t gaps = 0;
  std::int32_t baseline = 0;
  std::int32_t top = 0;     // baseline - ascent
  std::int32_t bottom = 0;  // baseline + descent
  std::int32_t spaceAbove = 0;
  std::int32_t spaceBelow = 0;
  std::uint8_t flags = 0;
  BlockStyle block;
};

// Kinds 4, 5 and 6: the style fields of a table part.
struct TableBoxRecord {
  std::uint32_t width = StyleLength::kAbsent;
  std::uint32_t height = StyleLength::kAbsent;
  RgbColor background{RgbColor::kNone};
  FourSided frame;
  std::uint32_t verticalAlignment = 8;
  FourSided spacing[2];
};

// Absent, the cell padding still reads as 1 once bit 30 is masked off.
inline constexpr std::uint32_t kNoCellPadding = 0x40000001;

struct TableRecord {
  // The dumps tell the widths of this many columns at most.
  static constexpr std::uint32_t kShownColumns = 64;

  TableBoxRecord box;
  std::uint32_t cellPadding = kNoCellPadding;
  // Set by the table layout, in page pixels: the table's rectangle (its
  // height held to the room the page had), the size of all its laid-out
  // rows, and, for a table the page clips, the window it is seen through
  // (empty when it is not clipped or cannot scroll).
  Rect rect;
  std::int32_t contentWidth = 0;
  std::int32_t contentHeight = 0;
  // The part of rect inside the band and the page, and the window within
  // it (the part the controls leave).
  Rect visible;
  Rect window;
  // The least width of its columns, for the cell around a nested table.
  std::int32_t minimumWidth = 0;
  std::uint32_t columnCount = 0;
  std::uint32_t rowCount = 0;
  // The widths of the first columns, as the dumps tell them.
  std::int32_t columnWidths[kShownColumns] = {};
};

struct RowRecord {
  TableBoxRecord box;
};

struct CellRecord {
  TableBoxRecord box;
  std::uint32_t columnSpan = 1;
  std::uint32_t rowSpan = 1;
  // Set by the table layout: the cell's place on the page's part of the
  // grid, its rectangle in page pixels, and its frame.
  std::uint32_t row = 0;
  std::uint32_t column = 0;
  Rect rect;
  std::int32_t frame[4] = {0, 0, 0, 0};
};

// Kind 7: a text run, measured by the line builder.
struct TextRunRecord {
  std::int32_t width = 0;
  std::int32_t height = 0;
  StringSlice text;
  // Source units the run was read from; equal to the text's length when
  // each character stands at its own position, 0 when unknown.
  std::uint32_t sourceLength = 0;
};

// Kind 8 is a TextStyle: the font, colours, language and link of the text
// that follows.

// Kind 9 flags.
inline constexpr std::uint8_t kObjectInline = 0x01;
inline constexpr std::uint8_t kObjectSizeAnswered = 0x02;
inline constexpr std::uint8_t kObjectKeepsAspect = 0x04;
inline constexpr std::uint8_t kObjectJoinsLink = 0x08;

// Kind 9: an inline object (picture, rule, form control, anchor marker).
struct InlineObjectRecord {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t marginX = 1;
  std::int32_t marginY = 1;
  std::int32_t wantedWidth = 0;
  std::int32_t wantedHeight = 0;
  std::uint8_t flags = 0;
  std::uint32_t alignment = 0;
  std::int32_t alignmentOffset = 0;
  RefPtr<InlineDrawable> object;
};

}  // namespace nubrio
