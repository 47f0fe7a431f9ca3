// Laying the runs out: a trial width grown until the text fits the box (or
// the box's width for a fixed view), lines broken into pieces at spaces,
// after punctuation and around each CJK character, and the text cut at the
// bottom or, when a keep run stands below, in the middle.
#include <algorithm>

#include "core/encoding/CharacterTables.h"
#include "gui/surface/DrawingSurface.h"
#include "pages/text/AreaTextView.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kAverageText = u"Some Average Text";
constexpr std::uint32_t kAverageSample = 16;
constexpr std::int64_t kSmallArea = 10000;

bool IsBreakSpace(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

bool EndsPieceAfter(char16_t c) {
  switch (c) {
    case u',': case u'-': case u'.': case u':': case u';': case u'>': case u'?': case u'!': case 0x3002:
      return true;
    default:
      return false;
  }
}

}  // namespace

Size AreaTextView::MeasureText(const char16_t* text, std::uint32_t length, std::uint32_t style) {
  Size size;
  if (DrawingSurface* surface = BeginUpdate(false)) {
    SetStyle(*surface, style, true);
    (void)surface->MeasureText(text, length, size);
  }
  EndUpdate();
  return size;
}

void AreaTextView::MeasureAverageCharacter() {
  const Size size = MeasureText(kAverageText.data(), kAverageSample, 0);
  // A surface that measures nothing must not leave the budget dividing by 0.
  m_averageCharArea = std::max<std::int64_t>(1, std::int64_t{size.width} * size.height / kAverageSample);
}

bool AreaTextView::BreaksAtBoxWidth() const { return m_fixedWidth || m_frameMode != kFramePlain; }

bool AreaTextView::NextPieceEnd(const Run& run, std::uint32_t from, std::uint32_t& end) const {
  const std::uint32_t length = run.text.Length();
  const char16_t first = run.text[from];
  end = from + 1;
  if (IsCjkChar(first) || EndsPieceAfter(first) || IsBreakSpace(first)) {
    return true;
  }
  while (end < length) {
    const char16_t c = run.text[end];
    if (IsBreakSpace(c) || IsLineEnd(c) || IsCjkChar(c)) {
      break;
    }
    ++end;
    if (EndsPieceAfter(c)) {
      break;
    }
  }
  return true;
}

// One line from at; false when the text has ended before the line began.
bool AreaTextView::BreakLine(TextPosition& at, std::int32_t width, BreakResult& result) {
  while (at.run < m_runs.size() && at.at >= m_runs[at.run].text.Length()) {
    ++at.run;
    at.at = 0;
  }
  if (at.run >= m_runs.size()) {
    return false;
  }
  Line line;
  line.firstPiece = static_cast<std::uint32_t>(m_pieces.size());
  const std::uint32_t lineClass = m_runs[at.run].style & kLineClassBits;
  std::int32_t x = 0;
  while (at.run < m_runs.size()) {
    const Run& run = m_runs[at.run];
    if (at.at >= run.text.Length()) {
      ++at.run;
      at.at = 0;
      if (at.run < m_runs.size() && (m_runs[at.run].style & kLineClassBits) != lineClass) {
        break;
      }
      continue;
    }
    const char16_t c = run.text[at.at];
    if (IsLineEnd(c)) {
      ++at.at;
      if (at.at < run.text.Length() && IsLineEnd(run.text[at.at]) && run.text[at.at] != c) {
        ++at.at;
      }
      break;
    }
    // One space or tab before a piece is skipped: at the start of a line
    // it takes no room, between pieces its width.
    TextPosition pieceStart = at;
    std::int32_t gap = 0;
    bool spaced = false;
    if (IsBreakSpace(c) && at.at + 1 < run.text.Length() && !IsBreakSpace(run.text[at.at + 1]) &&
        !IsLineEnd(run.text[at.at + 1])) {
      spaced = true;
      ++pieceStart.at;
      if (line.pieceCount > 0) {
        gap = MeasureText(run.text.Data() + at.at, 1, run.style).width;
      }
    }
    std::uint32_t end = 0;
    (void)NextPieceEnd(run, pieceStart.at, end);
    const Size size = MeasureText(run.text.Data() + pieceStart.at, end - pieceStart.at, run.style);
    std::int32_t pieceWidth = size.width;
    if (std::int64_t{x} + gap + pieceWidth > width) {
      if (line.pieceCount > 0) {
        break;
      }
      // A piece wider than the line alone is drawn cut at the width.
      pieceWidth = width;
      result.clipped = true;
      gap = 0;
    }
    Piece piece;
    piece.run = pieceStart.run;
    piece.from = pieceStart.at;
    piece.count = end - pieceStart.at;
    piece.x = x + gap;
    piece.width = pieceWidth;
    piece.spaced = spaced && line.pieceCount > 0;
    m_pieces.push_back(piece);
    ++line.pieceCount;
    x = piece.x + pieceWidth;
    line.height = std::max(line.height, size.height);
    line.hasKeep = line.hasKeep || (run.style & kStyleKeep) != 0;
    at.run = pieceStart.run;
    at.at = end;
  }
  if (line.pieceCount == 0) {
    // An empty line is as tall as a space of its run.
    const std::uint32_t run = std::min<std::uint32_t>(at.run, static_cast<std::uint32_t>(m_runs.size() - 1));
    line.height = MeasureText(u" ", 1, m_runs[run].style).height;
  }
  line.width = x;
  if (line.hasKeep && result.firstKeepLine < 0) {
    result.firstKeepLine = static_cast<std::int32_t>(m_lines.size());
  }
  result.height += line.height;
  result.widest = std::max(result.widest, line.width);
  result.tallest = std::max(result.tallest, line.height);
  m_lines.push_back(line);
  return true;
}

AreaTextView::BreakResult AreaTextView::BreakLines(std::int32_t width) {
  m_lines.clear();
  m_pieces.clear();
  BreakResult result;
  TextPosition at;
  while (BreakLine(at, width, result)) {
  }
  return result;
}

void AreaTextView::Layout() {
  m_laidOut = true;
  m_areasPlaced = false;
  m_lines.clear();
  m_pieces.clear();
  m_cutFrom = -1;
  m_cutTo = -1;
  m_drawnEnd = 0;
  m_size = Size{};
  // A box smaller than its margins still lays out one pixel's room, so
  // that no width below divides by zero.
  const std::int32_t availableWidth = std::max(1, m_box.width - 2 * m_marginX);
  const std::int32_t availableHeight = std::max(1, m_box.height - 2 * m_marginY);
  if (m_runs.empty()) {
    return;
  }
  m_markerSize = MeasureText(kCutMarker.data(), static_cast<std::uint32_t>(kCutMarker.size()), kStyleMarker);
  const std::int64_t area = m_areaUsed;
  const bool fixed = BreaksAtBoxWidth();
  std::int64_t w = availableWidth;
  std::int64_t h = area / w;
  if (!fixed) {
    std::int64_t side = 100;
    if (area > kSmallArea) {
      while (side * side < area) {
        side += 25;
      }
    }
    w = side + side / 2;
    h = area / w;
    while (w <= availableWidth && h > availableHeight) {
      w += w / 5;
      h = area / w;
    }
  }
  BreakResult result;
  bool clamped = false;
  for (;;) {
    if (!fixed) {
      w += w / 5;
      h += h / 5;
    }
    if (w >= availableWidth) {
      w = availableWidth;
      h = area / w;
      clamped = true;
    }
    result = BreakLines(static_cast<std::int32_t>(w));
    if ((result.height < h && !result.clipped) || clamped || fixed) {
      break;
    }
  }
  m_layoutWidth = static_cast<std::int32_t>(w);
  m_tallestLine = result.tallest;
  m_drawnEnd = static_cast<std::uint32_t>(m_lines.size());
  std::int64_t height = result.height;
  if (height > availableHeight) {
    ApplyCut(result, availableHeight, height);
  }
  const std::int32_t width =
      m_fixedWidth && m_frameMode != kFrameShrinkToText ? availableWidth : result.widest;
  m_size.width = width + 2 * m_marginX;
  m_size.height = static_cast<std::int32_t>(height) + 2 * m_marginY;
}

void AreaTextView::ApplyCut(const BreakResult& result, std::int32_t availableHeight, std::int64_t& height) {
  const std::int64_t tallest = result.tallest;
  if (tallest <= 0) {
    return;
  }
  const std::int64_t n = static_cast<std::int64_t>(m_lines.size());
  const std::int64_t k = result.firstKeepLine;
  const std::int64_t fitting = availableHeight / tallest;
  if (k > 0 && k < n) {
    const std::int64_t room = availableHeight - (n - k) * tallest;
    if (room >= 0) {
      const std::int64_t before = std::min(room / tallest, k);
      m_cutFrom = static_cast<std::int32_t>(before);
      m_cutTo = static_cast<std::int32_t>(k);
      height = (before - k + n) * tallest;
      return;
    }
    // Even the lines from the keep line on are too tall: the first of them
    // fill the box.
    m_cutFrom = 0;
    m_cutTo = static_cast<std::int32_t>(k);
    m_drawnEnd = static_cast<std::uint32_t>(std::min(n, k + fitting));
    height = fitting * tallest;
    return;
  }
  m_drawnEnd = static_cast<std::uint32_t>(std::min(n, fitting));
  height = fitting * tallest;
}

bool AreaTextView::IsLineDrawn(std::uint32_t line) const {
  if (line >= m_drawnEnd) {
    return false;
  }
  const auto index = static_cast<std::int32_t>(line);
  return !(index >= m_cutFrom && index < m_cutTo);
}

}  // namespace nubrio
