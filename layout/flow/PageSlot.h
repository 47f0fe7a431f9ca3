#pragma once

// One fully laid-out page, ready to paint: its flow with one line record
// per line, its note marks and link areas once built, what the painter
// keeps between passes, and the reader and style states at the page's end,
// from which the next page starts.

#include <cstdint>

#include "core/containers/ObjectPagedArray.h"
#include "core/containers/TypedPagedArray.h"
#include "core/geometry/Rect.h"
#include "core/geometry/RgbColor.h"
#include "core/stream/ByteStream.h"
#include "layout/flow/AnnotationTracker.h"
#include "layout/flow/PageFlow.h"
#include "layout/flow/PageRecord.h"
#include "layout/markup/ClickArea.h"
#include "layout/style/OpenTagStack.h"

namespace nubrio {

class SurfaceStyles;

enum class SlotDisplay : std::uint8_t { kLaidOut = 0, kShown = 1, kHidden = 2 };

// A table the page clips, seen through a window and scrolled there: the
// source position of its table item (its key), the offset its content
// stood at when a drag began, the offset it stands at now, and the largest
// offset (the content less the window, per axis).
struct TableScrollEntry {
  bool selected = false;
  std::uint32_t position = 0;
  Point committed;
  Point current;
  Point maximum;

  // Sets the largest offset, or with grow raises it to at least the
  // given one.
  void SetLimit(const Point& limit, bool grow);
};

// Where the next page starts, as the reader and the style stack stand
// there.
struct PageEndState {
  ByteStream reader;
  OpenTagStack styles;
  TextStyle text;
  BlockStyle block;
};

// One end of a selection: the word it stands on, from its first item to
// after its last, in source positions and in the flow. Empty when start
// equals end.
struct SelectionEnd {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  FlowCursor first;
  FlowCursor last;

  [[nodiscard]] bool IsEmpty() const { return start == end; }
};

// The page's selection: its two ends, the word under the pen that keys
// move, and the area shown for it (drawn inverted: drawing it again
// removes it).
struct PageSelection {
  SelectionEnd anchor;
  SelectionEnd moving;
  SelectionEnd pen;
  ClickArea area;
  bool shown = false;
};

class PageSlot {
 public:
  PageSlot() = default;
  PageSlot(const PageSlot&) = delete;
  PageSlot& operator=(const PageSlot&) = delete;

  // Shows no page any more; the flow keeps its pages for the next one.
  void Empty();
  [[nodiscard]] bool Shows(std::uint32_t pageStart) const { return used && start == pageStart; }

  // Where a position lies on the laid-out page, in 256ths of the page
  // rectangle's height: 255 at or past its end, 128 when no line holds it.
  static constexpr std::uint32_t kFractionScale = 256;
  static constexpr std::uint32_t kFractionAtEnd = 255;
  static constexpr std::uint32_t kFractionNotHeld = 128;
  [[nodiscard]] std::uint32_t GetPositionFraction(std::uint32_t position, const Rect& pageRect) const;
  // Whether the flow's last item is a soft region break.
  [[nodiscard]] bool FlowEndsWithBreak() const;
  // Whether the last break before the end that is no space is a soft region
  // break with no text or inline object after it.
  [[nodiscard]] bool ContentEndsWithBreak() const;
  // Measures the runs and spaces again in the styles' current fonts
  // (nothing without a measurer).
  void RemeasureFlow(SurfaceStyles& styles);

  bool used = false;
  std::uint32_t start = 0;
  std::uint32_t end = kNoPage;
  std::uint32_t number = kNoPage;
  bool numberEstimated = false;
  // Grows by one for every page laid out: the older of two slots goes first.
  std::uint32_t serial = 0;
  PageFlow flow;
  std::int32_t contentHeight = 0;
  std::uint32_t lineCount = 0;
  bool holdsTables = false;
  SlotDisplay display = SlotDisplay::kLaidOut;
  // The page reached the end of the text.
  bool last = false;
  RgbColor background{RgbColor::kNone};
  TextStyle baseText;
  PageEndState endState;

  TypedPagedArray<TableScrollEntry> tables{2};
  PageSelection selection;

  ObjectPagedArray<ClickArea> areas{2};
  bool areasBuilt = false;
  std::uint32_t focusedLink = kNoPage;
  // The note marks in the order they are drawn (NoteMarks.h), and the last
  // one's note and rectangle: a tap there shows the note.
  TypedPagedArray<PlacedMark> marks{2};
  std::uint32_t tipIndex = kNoPage;
  Rect markerRect;

  bool painted = false;
  FlowCursor objectCursor;
};

}  // namespace nubrio
