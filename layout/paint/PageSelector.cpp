// The selection on the current page: a range of words marked with the pen
// or with keys, held as the words at its two ends, shown as an area of
// rectangles drawn inverted, and read back as text for copying and for a
// dictionary's lookup.
//
// A word is a run of word items (text runs, style changes, inline objects
// and soft hyphens) between separators (lines, other breaks, table parts).
#include "layout/paint/PageSelector.h"

#include <algorithm>
#include <memory>
#include <new>

#include "gui/surface/DrawingSurface.h"
#include "layout/flow/LineItemWalker.h"
#include "layout/flow/PageSlot.h"
#include "layout/flow/TextBreaker.h"
#include "layout/paint/PagePresenter.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kLookupWords = 3;
constexpr std::uint32_t kIdeographicLookupWords = 7;
constexpr std::size_t kLookupEnoughCharacters = 10;
// Even, because each draw inverts the area: four draws turn a shown selection off, on, off and on
// again, so it ends as it began.
constexpr int kFlashDraws = 4;

// One entry of a page's word list. The line number serves only to tell whether two words stand on
// the same line.
struct PageWord {
  SelectionEnd word;
  std::uint32_t line = 0;
};

// Gives null for an item that is no break. The callers check the kind first, so they use the
// result without a test.
const BreakRecord* BreakAt(const PageFlow& flow, const FlowCursor& at) {
  return at.Kind() == FlowKind::kBreak ? static_cast<const BreakRecord*>(flow.RecordAt(FlowKind::kBreak, at.records[2]))
                                       : nullptr;
}

bool IsWordItem(const PageFlow& flow, const FlowCursor& at) {
  switch (at.Kind()) {
    case FlowKind::kTextRun:
    case FlowKind::kTextStyle:
    case FlowKind::kInlineObject:
      return true;
    case FlowKind::kBreak:
      return BreakAt(flow, at)->subtype == BreakSubtype::kHyphen;
    default:
      return false;
  }
}

// The source position just after an item.
std::uint32_t ItemEnd(const PageFlow& flow, const FlowCursor& at) {
  // A run without a source length of its own counts its text's length instead. An inline object
  // takes one position, while style changes and soft hyphens take none, so a word of these alone
  // would have an empty range.
  if (at.Kind() == FlowKind::kTextRun) {
    const TextRunRecord& run = flow.GetTextRun(at.records[7]);
    return at.Position() + (run.sourceLength != 0 ? run.sourceLength : run.text.Length());
  }
  return at.Position() + (at.Kind() == FlowKind::kInlineObject ? 1 : 0);
}

// Walks a line's items as the painter places them, remembering where the
// current word began.
struct WordWalk {
  const PageFlow& flow;
  FlowCursor wordFirst;
  bool inWord = false;

  // The start is kept until another word begins, so a caller that stops inside a word can still
  // read where it started.
  void Step(const LineItem& item) {
    const bool word = IsWordItem(flow, item.at);
    if (word && !inWord) {
      wordFirst = item.at;
    }
    inWord = word;
  }
};

// The text of the items in [from, to), at most `words` words (0: any),
// and the language of the nearest style at or before its first run.
struct TextCollector {
  const PageFlow& flow;
  std::u16string& text;
  bool crlf;
  std::uint32_t words;
  std::uint16_t language = 0;

  void Collect(const FlowCursor& from, const FlowCursor& to, std::uint16_t baseLanguage) {
    text.clear();
    language = baseLanguage;
    FlowCursor at;
    at.Init(flow, true);
    std::uint16_t styleLanguage = baseLanguage;
    // Walks from the page's start rather than from the range, because the style in force at the
    // first run may have been set long before it. A language of 0 in a style change means no
    // change.
    for (; at.item < from.item && !at.AtEnd(); at.Advance()) {
      if (at.Kind() == FlowKind::kTextStyle && flow.GetStyleChange(at.records[8]).language != 0) {
        styleLanguage = flow.GetStyleChange(at.records[8]).language;
      }
    }
    // Starts as true so that separators at the head of the range add no space to the text.
    bool afterSeparator = true;
    bool inWord = false;
    bool sawRun = false;
    std::uint32_t counted = 0;
    for (; at.item < to.item && !at.AtEnd(); at.Advance()) {
      const bool word = IsWordItem(flow, at);
      // The count rises when a word begins, and the walk stops at the first word too many: with a
      // limit of 3 the fourth raises it to 4 and ends the loop. The separator after the third word
      // has been added by then, so the text may end in a space.
      if (word && !inWord && words != 0 && ++counted > words) {
        break;
      }
      inWord = word;
      switch (at.Kind()) {
        case FlowKind::kTextStyle:
          if (flow.GetStyleChange(at.records[8]).language != 0) {
            styleLanguage = flow.GetStyleChange(at.records[8]).language;
          }
          break;
        case FlowKind::kTextRun:
          if (!sawRun) {
            sawRun = true;
            language = styleLanguage;
          }
          text += flow.GetTextRun(at.records[7]).text.View();
          afterSeparator = false;
          break;
        case FlowKind::kInlineObject:
          // The object adds no text, but it counts as content, so the next separator is written
          // out.
          afterSeparator = false;
          break;
        case FlowKind::kBreak:
          AddBreak(*BreakAt(flow, at), afterSeparator);
          break;
        default:
          break;
      }
    }
  }

  void AddBreak(const BreakRecord& record, bool& afterSeparator) {
    // A soft hyphen and a space of value 0 leave no trace in the text. The latter still ends a
    // word, so words parted by it are counted singly yet joined without a gap.
    if (record.subtype == BreakSubtype::kHyphen || (record.subtype == BreakSubtype::kSpace && record.value == 0)) {
      return;
    }
    // Of several separators in a row only the first adds text.
    if (afterSeparator) {
      return;
    }
    afterSeparator = true;
    const bool lineEnd = record.subtype == BreakSubtype::kRegion || record.subtype == BreakSubtype::kParagraph ||
                         record.subtype == BreakSubtype::kLine;
    text += crlf && lineEnd ? u"\r\n" : u" ";
  }
};

}  // namespace

bool PageSelector::FindWordAt(const PageSlot& slot, const Point& point, SelectionEnd& out) const {
  const PageFlow& flow = slot.flow;
  FlowCursor at;
  at.Init(flow, true);
  for (; !at.AtEnd(); at.Advance()) {
    if (at.Kind() != FlowKind::kLine) {
      continue;
    }
    const auto* line = static_cast<const LineRecord*>(flow.RecordAt(FlowKind::kLine, at.records[3]));
    // The band covers the full width and height of the line, so a point in its margins or above
    // its letters still belongs to it.
    const Rect band{line->x - line->leftEdge, line->y, line->fullWidth, line->height};
    if (!band.ContainsPoint(point)) {
      continue;
    }
    LineItemWalker walker(flow, at, m_site.GetDisplaySettings().defaultAlignment);
    WordWalk words{flow, {}, false};
    LineItem item;
    bool found = false;
    FlowCursor last;
    while (walker.Next(item)) {
      words.Step(item);
      // Once the hit item is found the walk goes on only to the word's end, to learn its last
      // item.
      if (found) {
        if (!words.inWord) {
          break;
        }
        last = item.at;
        continue;
      }
      const bool placed = item.kind == FlowKind::kTextRun || item.kind == FlowKind::kInlineObject;
      // Takes the first item whose right edge lies beyond the point. With items at 10 to 30 and 40
      // to 60, a point at 35 finds the second, and one at 5 the first; a point at 60 or further
      // right finds nothing.
      if (placed && item.x + item.width > point.x) {
        found = true;
        out.first = words.wordFirst;
        last = item.at;
      }
    }
    if (!found) {
      return false;
    }
    out.start = out.first.Position();
    out.end = ItemEnd(flow, last);
    out.last = last;
    // The last cursor is kept one past the word's final item, as the range loops treat it as
    // exclusive.
    out.last.Advance();
    return out.end > out.start;
  }
  return false;
}

bool PageSelector::OrderedRange(const PageSlot& slot, FlowCursor& from, FlowCursor& to, std::uint32_t& start,
                             std::uint32_t& end) const {
  const PageSelection& selection = slot.selection;
  // Both ends must be set. The outputs are written only after this test, so on failure they keep
  // the caller's values.
  if (selection.anchor.IsEmpty() || selection.moving.IsEmpty()) {
    return false;
  }
  // Whole words are ordered by their start, so the range covers both end words whichever way it
  // was drawn. With the anchor at 120 to 126 and the moving end at 40 to 45, it runs from 40 to
  // 126.
  const bool forward = selection.moving.start >= selection.anchor.start;
  const SelectionEnd& first = forward ? selection.anchor : selection.moving;
  const SelectionEnd& second = forward ? selection.moving : selection.anchor;
  from = first.first;
  to = second.last;
  start = first.start;
  end = second.end;
  return true;
}

// The area of the ordered range: a rectangle over its items on each line.
// With draw only the difference between the old area and the new one is
// inverted on the surface.
bool PageSelector::RedrawSelection(PageSlot& slot, bool draw) {
  ClickArea area;
  FlowCursor from;
  FlowCursor to;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  if (OrderedRange(slot, from, to, start, end)) {
    // Running out of memory here or at an append returns before the slot is touched, so the old
    // area and its shown flag still match the surface.
    auto rects = std::unique_ptr<RectList>(new (std::nothrow) RectList(4));
    if (!rects) {
      return false;
    }
    FlowCursor at;
    at.Init(slot.flow, true);
    while (!at.AtEnd() && at.item < to.item) {
      if (at.Kind() != FlowKind::kLine) {
        at.Advance();
        continue;
      }
      LineItemWalker walker(slot.flow, at, m_site.GetDisplaySettings().defaultAlignment);
      const LineRecord& line = walker.Line();
      std::int64_t left = 0;
      std::int64_t right = 0;
      bool any = false;
      LineItem item;
      while (walker.Next(item)) {
        // Items outside the range and those without width are passed over; a line with nothing
        // left gets no rectangle.
        if (item.at.item < from.item || item.at.item >= to.item || item.width <= 0) {
          continue;
        }
        left = any ? std::min<std::int64_t>(left, item.x) : item.x;
        // Summed in 64 bits, since a position plus a width could overflow 32.
        right = any ? std::max<std::int64_t>(right, std::int64_t{item.x} + item.width) : std::int64_t{item.x} + item.width;
        any = true;
      }
      if (any) {
        const Rect rect{static_cast<std::int32_t>(left), line.y + line.spaceAbove, static_cast<std::int32_t>(right - left),
                        line.height - line.spaceAbove - line.spaceBelow};
        if (rects->Append(rect) == PagedArray::kNoIndex) {
          return false;
        }
      }
      at = walker.Cursor();
    }
    area.SetRectList(std::move(rects));
  }
  PageSelection& selection = slot.selection;
  DrawingSurface* surface = m_site.GetSurface();
  if (draw && surface != nullptr) {
    m_site.Presenter().BeginUpdate();
    ClickArea change;
    // Inverting twice restores the pixels, so drawing only what differs is enough: when a word
    // joins the selection, that word alone is inverted. If the difference can't be had, the old
    // area is inverted back and the new one drawn whole.
    if (selection.shown && ClickArea::SymmetricDifference(selection.area, area, change)) {
      change.Draw(*surface);
    } else {
      if (selection.shown) {
        selection.area.Draw(*surface);
      }
      area.Draw(*surface);
    }
    m_site.Presenter().EndUpdate();
    selection.shown = !area.IsEmpty();
  } else if (!draw) {
    selection.shown = false;
  }
  return selection.area.CopyFrom(area);
}

bool PageSelector::GetSelectionRange(std::uint32_t& from, std::uint32_t& to) {
  from = to = 0;
  PageSlot* slot = m_site.GetCurrentSlot();
  FlowCursor first;
  FlowCursor last;
  return slot != nullptr && OrderedRange(*slot, first, last, from, to);
}

bool PageSelector::CopySelectionText(std::u16string& text, std::uint16_t& language, bool crlf) {
  text.clear();
  language = 0;
  PageSlot* slot = m_site.GetCurrentSlot();
  if (slot == nullptr) {
    return false;
  }
  FlowCursor from;
  FlowCursor to;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  // No selection is a success with empty text; only a missing slot fails.
  if (!OrderedRange(*slot, from, to, start, end)) {
    return true;
  }
  // A limit of 0 lets the collector take the whole range.
  TextCollector collector{slot->flow, text, crlf, m_copyWholeSelection ? 0 : kCopyWordLimit};
  collector.Collect(from, to, slot->baseText.language);
  language = collector.language;
  return true;
}

bool PageSelector::SetSelectionPoint(const Point& point, bool anchor, bool draw) {
  PageSlot* slot = m_site.LayOutCurrentPage();
  SelectionEnd word;
  // A miss returns before the ends are changed, so the former selection stays.
  if (slot == nullptr || !FindWordAt(*slot, point, word)) {
    return false;
  }
  slot->selection.moving = word;
  slot->selection.pen = word;
  if (anchor) {
    slot->selection.anchor = word;
  }
  return RedrawSelection(*slot, draw);
}

// Brings the selection to where MovePenWord left the pen, since that method moves only the pen and
// draws nothing.
bool PageSelector::SelectPenWord(bool anchor, bool draw) {
  PageSlot* slot = m_site.LayOutCurrentPage();
  if (slot == nullptr || slot->selection.pen.IsEmpty()) {
    return false;
  }
  slot->selection.moving = slot->selection.pen;
  if (anchor) {
    slot->selection.anchor = slot->selection.pen;
  }
  return RedrawSelection(*slot, draw);
}

namespace {

// The words of a page in order, each with the number of its line.
bool ListWords(const PageFlow& flow, TypedPagedArray<PageWord>& words) {
  FlowCursor at;
  at.Init(flow, true);
  std::uint32_t line = 0;
  bool inWord = false;
  for (; !at.AtEnd(); at.Advance()) {
    const bool word = IsWordItem(flow, at);
    if (word && !inWord) {
      PageWord entry;
      entry.word.first = at;
      entry.word.start = at.Position();
      entry.line = line;
      if (words.Append(entry) == PagedArray::kNoIndex) {
        return false;
      }
    }
    if (word) {
      // There is an entry to extend, because the first word item of the page has just appended
      // one. Each further item pushes the exclusive end cursor on, and the maximum keeps the end
      // position from moving back.
      SelectionEnd& last = words.At(words.Count() - 1).word;
      last.last = at;
      last.last.Advance();
      last.end = std::max(last.end, ItemEnd(flow, at));
    }
    if (at.Kind() == FlowKind::kLine) {
      ++line;
    }
    inWord = word;
  }
  return true;
}

}  // namespace

bool PageSelector::SelectPositions(std::uint32_t start, std::uint32_t end, bool draw) {
  PageSlot* slot = m_site.LayOutCurrentPage();
  TypedPagedArray<PageWord> words(5);
  if (slot == nullptr || end <= start || !ListWords(slot->flow, words)) {
    return false;
  }
  std::uint32_t first = words.Count();
  std::uint32_t last = words.Count();
  for (std::uint32_t i = 0; i < words.Count(); ++i) {
    const SelectionEnd& word = words.Get(i).word;
    // Any overlap selects the whole word: for 12 to 20, a word at 10 to 15 is taken, but one at 5
    // to 12 only touches and is not.
    if (word.end > start && word.start < end) {
      first = first == words.Count() ? i : first;
      last = i;
    }
  }
  if (first == words.Count()) {
    return false;
  }
  slot->selection.anchor = slot->selection.pen = words.Get(first).word;
  slot->selection.moving = words.Get(last).word;
  return RedrawSelection(*slot, draw);
}

// The pen's word moves a word at a time, or to the first word of the line
// before or after; without one it starts at the page's start (forward) or
// end (back).
bool PageSelector::MovePenWord(std::uint32_t code) {
  PageSlot* slot = m_site.LayOutCurrentPage();
  if (slot == nullptr || code < 1 || code > 4) {
    return false;
  }
  TypedPagedArray<PageWord> words(5);
  if (!ListWords(slot->flow, words) || words.Count() == 0) {
    return false;
  }
  // Code 1 goes a line back, 2 a line forward, 3 a word back and 4 a word forward.
  const bool forward = code == 2 || code == 4;
  const bool byLine = code == 1 || code == 2;
  const SelectionEnd& pen = slot->selection.pen;
  std::uint32_t index = words.Count();
  for (std::uint32_t i = 0; i < words.Count() && !pen.IsEmpty(); ++i) {
    if (words.Get(i).word.start == pen.start) {
      index = i;
      break;
    }
  }
  std::uint32_t target = 0;
  // Also reached when no listed word starts where the pen does.
  if (index == words.Count()) {
    target = forward ? 0 : words.Count() - 1;
  } else if (!byLine) {
    if ((forward && index + 1 >= words.Count()) || (!forward && index == 0)) {
      return false;
    }
    target = forward ? index + 1 : index - 1;
  } else {
    const std::uint32_t line = words.Get(index).line;
    std::uint32_t i = index;
    if (forward) {
      // Lines without words have no entries, so they are skipped over.
      while (i < words.Count() && words.Get(i).line == line) {
        ++i;
      }
      if (i == words.Count()) {
        return false;
      }
    } else {
      // Stops on the last word of the line before, or at index 0. With words 0 to 2 on one line
      // and 3 to 5 on the next, a pen at 4 steps to 2, and the loop below takes it to 0.
      while (i > 0 && words.Get(i).line == line) {
        --i;
      }
      if (words.Get(i).line == line) {
        return false;
      }
      // The first word of that line.
      const std::uint32_t previous = words.Get(i).line;
      while (i > 0 && words.Get(i - 1).line == previous) {
        --i;
      }
    }
    target = i;
  }
  slot->selection.pen = words.Get(target).word;
  return true;
}

void PageSelector::ClearSelection(bool draw) {
  PageSlot* slot = m_site.GetCurrentSlot();
  if (slot == nullptr) {
    return;
  }
  PageSelection& selection = slot->selection;
  DrawingSurface* surface = m_site.GetSurface();
  if (draw && selection.shown && surface != nullptr) {
    m_site.Presenter().BeginUpdate();
    // A second inversion wipes the selection off, so it is done only while the area is shown.
    selection.area.Draw(*surface);
    m_site.Presenter().EndUpdate();
  }
  selection.shown = false;
  selection.area.Reset();
  selection.anchor = selection.moving = selection.pen = SelectionEnd{};
}

void PageSelector::ShowAfterPaint(PageSlot& slot) {
  PageSelection& selection = slot.selection;
  DrawingSurface* surface = m_site.GetSurface();
  FlowCursor from;
  FlowCursor to;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  // The fresh paint has covered any inverted area, so drawing must start from a page that shows
  // none.
  selection.shown = false;
  // An area kept from before is used again; only an empty one is worked out, without drawing, as
  // the draw follows below.
  if (surface == nullptr || !OrderedRange(slot, from, to, start, end) ||
      (selection.area.IsEmpty() && !RedrawSelection(slot, false)) || selection.area.IsEmpty()) {
    return;
  }
  m_site.Presenter().BeginUpdate();
  selection.area.Draw(*surface);
  m_site.Presenter().EndUpdate();
  selection.shown = true;
}

void PageSelector::FlashSelection() {
  PageSlot* slot = m_site.GetCurrentSlot();
  DrawingSurface* surface = m_site.GetSurface();
  if (slot == nullptr || !slot->selection.shown || surface == nullptr) {
    return;
  }
  for (int i = 0; i < kFlashDraws; ++i) {
    m_site.Presenter().BeginUpdate();
    slot->selection.area.Draw(*surface);
    m_site.Presenter().EndUpdate();
    surface->FlushScroller();
  }
}

bool PageSelector::GetSelectionBounds(Rect& out) {
  PageSlot* slot = m_site.GetCurrentSlot();
  if (slot == nullptr || slot->selection.area.IsEmpty()) {
    return false;
  }
  out = slot->selection.area.GetBounds();
  return true;
}

bool PageSelector::GetLookupText(std::u16string& text) {
  text.clear();
  PageSlot* slot = m_site.LayOutCurrentPage();
  if (slot == nullptr) {
    return false;
  }
  FlowCursor from;
  if (!slot->selection.pen.IsEmpty()) {
    from = slot->selection.pen.first;
  } else {
    from.Init(slot->flow, true);
  }
  FlowCursor to;
  to.Init(slot->flow, false);
  TextCollector collector{slot->flow, text, false, kLookupWords};
  collector.Collect(from, to, slot->baseText.language);
  // The language is known only after a first pass, hence the second one, which clears the text and
  // starts over. Three words of 4 characters in all are collected again with up to 7 words.
  if (text.size() < kLookupEnoughCharacters && TextBreaker::IsCjkLanguage(collector.language)) {
    collector.words = kIdeographicLookupWords;
    collector.Collect(from, to, slot->baseText.language);
  }
  // The break after the last word belongs to no word.
  while (!text.empty() && text.back() == u' ') {
    text.pop_back();
  }
  return true;
}

}  // namespace nubrio
