#pragma once

// The line builder fills a page region line by line from the page flow. It
// walks the flow with a cursor and asks the flow builder for more items
// only when the cursor reaches the flow's end, so text beyond the page is
// never read. For each line it decides which items fit, where the line
// breaks (between words, after a dash, by hyphenation or between
// characters), which items are dropped (collapsed white space, stale line
// records, stray table parts), sizes inline objects, and writes the line
// record the painter reads. A table at the cursor goes to the table layout,
// which lays each cell out with a line builder of its own.

#include <cstdint>

#include "core/geometry/Rect.h"
#include "layout/flow/LineLayoutSite.h"
#include "layout/flow/LineMetrics.h"
#include "layout/flow/PageFlow.h"
#include "layout/flow/PageRecord.h"

namespace nubrio {

// The band one region of a page offers and how far it is filled.
struct RegionMetrics {
  Rect rect;
  LinePosition position;
  LineInsets insets;
  LineMetrics line;
  // A line was placed in the region: later lines must fit its height.
  bool placedLine = false;
  // The region is a table cell: the stops that end cells and rows, and a
  // table's end, close it and are left for the table layout.
  bool cell = false;

  void Init(const Rect& region);
};

// What one page's layout carries from line to line.
struct PageLayout {
  LayoutContext context;
  TextStyle text;
  BlockStyle block;
  bool framed = false;
  RgbColor background{RgbColor::kNone};
  // Set once a line was placed on the page.
  bool placedLine = false;
  // The end-of-document record closed the page.
  bool reachedEnd = false;
  // The position of the break that ended the page's last region, kNoPage
  // when the page filled up.
  std::uint32_t regionEndPosition = kNoPage;
  std::uint32_t lineCount = 0;
  // A table was cut at the page's end: the flow ends where the next page
  // begins.
  bool tableCut = false;
  // Where the page begins: a table is cut only past it, so that paging
  // always moves on.
  std::uint32_t start = 0;
};

// A line state kept at the start of each word, so that a line that
// overflows can end before a word.
struct WordSnapshot {
  FlowCursor cursor;
  std::int32_t remaining = 0;
  std::int32_t lastSpace = 0;
  std::int32_t spaces = 0;
  std::uint8_t wordState = 2;
  // The line held something before the word: only then may it end there.
  bool hasContent = false;
  TextStyle text;
  LineMetrics metrics;
  char16_t first = u' ';
  char16_t last = u' ';
};

class LineBuilder {
 public:
  LineBuilder(LineLayoutSite& site, PageLayout& page, RegionMetrics& region);

  // Lines into the region until it is full, the line does not fit or the
  // text ends; the cursor moves past what was placed. False on failure.
  [[nodiscard]] bool LayOutLines(FlowCursor& cursor, bool singleLine);

 private:
  enum WordState : std::uint8_t { kAfterSpace = 2, kInWord = 7, kAfterObject = 9 };
  static constexpr std::uint32_t kRingSize = 4;

  [[nodiscard]] bool BuildLine(FlowCursor& caller, bool& pageContinues, bool& lineFits);
  void InitLine();
  [[nodiscard]] bool StepItem(bool& closed);
  [[nodiscard]] bool FinishWord(bool& closed);
  [[nodiscard]] bool EndBefore(const WordSnapshot& snapshot);
  [[nodiscard]] bool BreakInside(bool& placed);
  [[nodiscard]] bool TakeBreak(const BreakRecord& record, bool& closed);
  // Whether the page holds content before the cursor that a soft page
  // break ends it after; rules alone do not count.
  [[nodiscard]] bool HoldsContentBefore() const;
  [[nodiscard]] bool TakeTextRun(bool& closed);
  [[nodiscard]] bool TakeInlineObject(bool& closed);
  void TakeBlockStyle(const BlockStyle& block);
  void TakeTextStyle(const TextStyle& style);
  void ApplyMargins(bool firstLine);
  void SetFontMetrics();
  [[nodiscard]] bool CollapseAfterLineEnd();
  // Removes the record of a line that holds nothing.
  void DropLine();
  void WriteLine(LineRecord& line, bool pageContinues);
  void PushSnapshot(char16_t first, char16_t last);
  [[nodiscard]] const WordSnapshot* FindBreakSnapshot() const;
  // The text style in force where the current word began.
  [[nodiscard]] const TextStyle& WordStartStyle() const;
  void Restore(const WordSnapshot& snapshot);
  [[nodiscard]] bool Fetch();
  [[nodiscard]] bool IsEmpty() const { return !m_hasContent; }
  [[nodiscard]] std::int32_t ResolveLength(std::uint32_t length) const;

  LineLayoutSite& m_site;
  PageLayout& m_page;
  RegionMetrics& m_region;
  PageFlow& m_flow;

  // The line being built.
  FlowCursor m_cursor;
  FlowCursor m_lineCursor;
  FlowCursor m_wordStart;
  std::int32_t m_fullWidth = 0;
  std::int32_t m_available = 0;
  std::int32_t m_remaining = 0;
  std::int32_t m_lastSpace = 0;
  std::int32_t m_spaces = 0;
  std::int32_t m_wordWidth = 0;
  std::uint8_t m_wordState = kAfterSpace;
  bool m_hasContent = false;
  bool m_fontPending = true;
  bool m_closedByBreak = false;
  bool m_regionEnd = false;
  bool m_pageContinues = true;
  bool m_firstLine = true;
  bool m_hardBlank = false;
  // A table item stands at the cursor, with nothing on the line before it.
  bool m_tableFollows = false;
  std::uint8_t m_lineFlags = 0;
  std::int32_t m_fontSize = 0;
  std::int32_t m_textAscent = 0;
  std::int32_t m_textDescent = 0;
  char16_t m_wordLast = u' ';
  WordSnapshot m_ring[kRingSize];
  std::uint32_t m_ringCount = 0;
  std::uint32_t m_ringNext = 0;
};

}  // namespace nubrio
