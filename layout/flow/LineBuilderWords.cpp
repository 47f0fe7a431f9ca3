// The line builder's words: text runs collect into words, a word that does
// not fit ends the line before it or is broken inside, and a ring of the
// last words' starts says where the line may end.
#include <algorithm>

#include "layout/flow/LineBreakTables.h"
#include "layout/flow/LineBuilder.h"
#include "layout/flow/TextBreaker.h"
#include "layout/flow/TextMeasurer.h"

namespace nubrio {

bool LineBuilder::TakeTextRun(bool& closed) {
  TextRunRecord& run = m_flow.TextRunAt(m_cursor.records[7]);
  const std::u16string_view text = run.text.View();
  const char16_t first = text.empty() ? u' ' : text.front();
  const char16_t last = text.empty() ? u' ' : text.back();
  if (m_wordState != kInWord) {
    // The line as it stands before the word, should it have to end there.
    PushSnapshot(first, last);
    m_wordStart = m_cursor;
    m_wordWidth = 0;
    m_wordState = kInWord;
  } else if (m_ringCount != 0) {
    m_ring[(m_ringNext + kRingSize - 1) % kRingSize].last = last;
  }
  if (m_fontPending) {
    SetFontMetrics();
  }
  TextMeasurer* measurer = m_site.Styles().GetMeasurer();
  run.width = measurer != nullptr ? measurer->MeasureText(text) : 0;
  m_region.line.MarkText(run.text);
  m_wordWidth += run.width;
  m_cursor.Advance();
  if (m_wordWidth <= m_fullWidth) {
    return true;
  }
  // The word can never fit a line: it is broken here, whatever follows.
  closed = true;
  bool placed = false;
  if (!BreakInside(placed)) {
    return false;
  }
  if (placed) {
    return true;
  }
  const WordSnapshot* snapshot = FindBreakSnapshot();
  return snapshot == nullptr || EndBefore(*snapshot);
}

bool LineBuilder::FinishWord(bool& closed) {
  if (m_wordWidth <= m_remaining) {
    m_remaining -= m_wordWidth;
    m_wordWidth = 0;
    m_lastSpace = 0;
    m_hasContent = true;
    return true;
  }
  closed = true;
  const TextStyle start = WordStartStyle();
  // A heading's word that fits a line of its own goes to the next line
  // whole.
  if (TextBreaker::WorthTrying(m_remaining, m_fullWidth) && !start.heading) {
    TextBreaker breaker(m_site, m_flow);
    TextStyle after;
    FlowCursor cursor = m_cursor;
    std::int32_t remaining = m_remaining;
    if (breaker.BreakWord(start.language, m_wordStart, cursor, remaining, start, after)) {
      m_cursor = cursor;
      m_remaining = remaining;
      m_lastSpace = 0;
      m_hasContent = true;
      TakeTextStyle(after);
      return true;
    }
    if (breaker.Failed()) {
      return false;
    }
  }
  if (const WordSnapshot* snapshot = FindBreakSnapshot()) {
    return EndBefore(*snapshot);
  }
  bool placed = false;
  return BreakInside(placed);
}

// The word is broken by a dash or a syllable, else between characters; on
// an empty line one character at least is placed, so no text is lost.
bool LineBuilder::BreakInside(bool& placed) {
  placed = false;
  TextBreaker breaker(m_site, m_flow);
  const TextStyle start = WordStartStyle();
  TextStyle after;
  FlowCursor cursor = m_cursor;
  std::int32_t remaining = m_remaining;
  if (!breaker.BreakWord(start.language, m_wordStart, cursor, remaining, start, after)) {
    if (breaker.Failed()) {
      return false;
    }
    cursor = m_cursor;
    remaining = m_remaining;
    if (!breaker.BreakAnywhere(start.language, m_wordStart, cursor, remaining, start, after, !m_hasContent)) {
      return !breaker.Failed();
    }
  }
  m_cursor = cursor;
  m_remaining = remaining;
  m_lastSpace = 0;
  m_hasContent = true;
  m_wordState = kInWord;
  TakeTextStyle(after);
  placed = true;
  return true;
}

const TextStyle& LineBuilder::WordStartStyle() const {
  return m_ringCount != 0 ? m_ring[(m_ringNext + kRingSize - 1) % kRingSize].text : m_page.text;
}

bool LineBuilder::EndBefore(const WordSnapshot& snapshot) {
  Restore(snapshot);
  // The next line starts in the font of the word that moves to it.
  return m_flow.InsertStyleChange(m_cursor, m_page.text, m_cursor.Position(), false);
}

void LineBuilder::PushSnapshot(char16_t first, char16_t last) {
  WordSnapshot& snapshot = m_ring[m_ringNext];
  snapshot.cursor = m_cursor;
  snapshot.remaining = m_remaining;
  snapshot.lastSpace = m_lastSpace;
  snapshot.spaces = m_spaces;
  snapshot.wordState = m_wordState;
  snapshot.hasContent = m_hasContent;
  snapshot.text = m_page.text;
  snapshot.metrics = m_region.line;
  snapshot.first = first;
  snapshot.last = last;
  m_ringNext = (m_ringNext + 1) % kRingSize;
  m_ringCount = std::min(m_ringCount + 1, kRingSize);
}

// From the newest word back: a break before a word is allowed unless its
// first character may not begin a line or the previous word's last may
// not end one. A word at the start of the line never offers a break.
const WordSnapshot* LineBuilder::FindBreakSnapshot() const {
  const WordSnapshot* newest = nullptr;
  for (std::uint32_t back = 0; back < m_ringCount; ++back) {
    const WordSnapshot& snapshot = m_ring[(m_ringNext + kRingSize - 1 - back) % kRingSize];
    if (!snapshot.hasContent) {
      break;
    }
    if (newest == nullptr) {
      newest = &snapshot;
    }
    const char16_t previousLast =
        back + 1 < m_ringCount ? m_ring[(m_ringNext + 2 * kRingSize - 2 - back) % kRingSize].last : u' ';
    if (!NoBreakBefore(snapshot.first) && !NoBreakAfter(previousLast)) {
      return &snapshot;
    }
  }
  return newest;
}

void LineBuilder::Restore(const WordSnapshot& snapshot) {
  m_cursor = snapshot.cursor;
  m_remaining = snapshot.remaining;
  m_lastSpace = snapshot.lastSpace;
  m_spaces = snapshot.spaces;
  m_wordState = snapshot.wordState;
  m_hasContent = snapshot.hasContent;
  m_wordWidth = 0;
  m_region.line = snapshot.metrics;
  TakeTextStyle(snapshot.text);
}

}  // namespace nubrio
