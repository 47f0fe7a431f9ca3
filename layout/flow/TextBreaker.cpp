/*
 * Finds a place inside an overlong word where the line can end, and splits the flow there. Both
 * entry points first call Collect, which fills m_chars with one entry per character, its offset
 * from the word's start and its widths. They then choose an entry index, and Apply walks the same
 * flow records again to turn that index into a run and an offset within it. The index therefore
 * holds only while the word's records stay as Collect saw them. The measurer's selected font is
 * shared state too, so each measuring step depends on the last style selected.
 */
#include "layout/flow/TextBreaker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/encoding/CharacterTables.h"
#include "core/encoding/Hyphenation.h"
#include "layout/flow/LineLayoutSite.h"
#include "layout/flow/TextMeasurer.h"

namespace nubrio {
namespace {

// The low ten bits of a language identifier hold the primary language and the rest the regional
// variant: 0x0411 & 0x3FF is 17, Japanese.
constexpr std::uint16_t kPrimaryLanguageBits = 0x3FF;
constexpr std::uint16_t kChinese = 4;
constexpr std::uint16_t kJapanese = 17;
constexpr std::uint16_t kKorean = 18;

bool IsDash(char16_t c) { return c == u'-' || c == 0x2013 || c == 0x2014 || c == 0x00AD; }

bool IsLetter(char16_t c) { return static_cast<std::uint8_t>(GetCharSubclass(c)) < 3; }

char16_t Lower(char16_t c) { return static_cast<char16_t>(ToLowerChar(c)); }

bool OneOf(char16_t c, std::u16string_view set) { return set.find(c) != std::u16string_view::npos; }

}  // namespace

bool TextBreaker::IsCjkLanguage(std::uint16_t language) {
  const std::uint16_t primary = language & kPrimaryLanguageBits;
  return primary == kChinese || primary == kJapanese || primary == kKorean;
}

// Measures in whatever font is selected at the moment, so the style must be selected before the
// call. Without a measurer the hyphen counts as 0 wide.
std::int32_t TextBreaker::MeasureHyphen() {
  TextMeasurer* measurer = m_site.Styles().GetMeasurer();
  return measurer != nullptr ? measurer->MeasureText(u"-") : 0;
}

// Returns false both for a word without characters and for a failed append; m_failed is set for
// the second alone, which is how a caller tells them apart.
bool TextBreaker::Collect(const FlowCursor& wordStart, const FlowCursor& end, const TextStyle& start) {
  m_chars.Clear();
  m_site.Styles().SelectStyleFont(start);
  TextMeasurer* measurer = m_site.Styles().GetMeasurer();
  std::int32_t hyphen = MeasureHyphen();
  std::int32_t x = 0;
  for (FlowCursor at = wordStart; at.item < end.item && !at.AtEnd(); at.Advance()) {
    const FlowKind kind = at.Kind();
    if (kind == FlowKind::kTextStyle) {
      // A style change within the word alters the font of what follows, so the hyphen is measured
      // anew and later entries carry the new width.
      m_site.Styles().SelectStyleFont(m_flow.GetStyleChange(at.records[8]));
      hyphen = MeasureHyphen();
      continue;
    }
    if (kind != FlowKind::kTextRun) {
      continue;
    }
    const TextRunRecord& run = m_flow.GetTextRun(at.records[7]);
    const std::u16string_view text = run.text.View();
    for (std::size_t i = 0; i < text.size(); ++i) {
      CharEntry entry;
      entry.x = x;
      // A run of one character already has its width stored, which saves a question to the
      // measurer.
      entry.width = text.size() == 1 || measurer == nullptr ? run.width : measurer->MeasureText(text.substr(i, 1));
      entry.hyphen = hyphen;
      entry.c = text[i];
      if (m_chars.Append(entry) == PagedArray::kNoIndex) {
        m_failed = true;
        return false;
      }
      // Offsets are running sums across runs: widths 6, 5 and 7 give x values 0, 6 and 11.
      x += entry.width;
    }
  }
  return m_chars.Count() != 0;
}

// Tries a dash first, and goes on to hyphenation when no dash fits. A dash wins even if a
// hyphenated break further on would fit more of the word.
bool TextBreaker::BreakWord(std::uint16_t language, const FlowCursor& wordStart, FlowCursor& cursor,
                            std::int32_t& remaining, const TextStyle& start, TextStyle& after) {
  if (!Collect(wordStart, cursor, start)) {
    return false;
  }
  // A dash: the line may end after it, and no hyphen is drawn.
  std::uint32_t dash = kNoPage;
  for (std::uint32_t i = 0; i < m_chars.Count(); ++i) {
    const CharEntry& entry = m_chars.Get(i);
    // The character must end short of remaining: with 40 left, one that ends at 40 stops the
    // search. BreakAnywhere, by contrast, accepts an exact fit.
    if (entry.x + entry.width >= remaining) {
      break;
    }
    // A dash at index 0 is passed over, so a word such as "-5" does not leave its sign alone on
    // the line. Later dashes overwrite earlier ones, which leaves the last that fits.
    if (i > 0 && IsDash(entry.c)) {
      dash = i;
    }
  }
  if (dash != kNoPage) {
    return Apply(dash, false, wordStart, start, cursor, remaining, after);
  }
  // Where the language has hyphenation patterns they place the breaks;
  // the syllable rule serves the others.
  if (IsCjkLanguage(language) || !(Hyphenation::HasPatterns(language) ? MarkPatterns(language) : MarkSyllables())) {
    return false;
  }
  std::uint32_t best = kNoPage;
  for (std::uint32_t i = 0; i < m_chars.Count(); ++i) {
    const CharEntry& entry = m_chars.Get(i);
    // The hyphen's width counts as well, in the font of the character it follows. With x 30, width
    // 6 and hyphen 4, remaining must be at least 41.
    if (entry.breakAfter && entry.x + entry.width + entry.hyphen < remaining) {
      best = i;
    }
  }
  return best != kNoPage && Apply(best, true, wordStart, start, cursor, remaining, after);
}

// Narrows the word from both ends, punctuation first and then spaces. A word of punctuation alone
// gives an empty core with first and end both at the count, leading set and trailing clear.
TextBreaker::WordCore TextBreaker::FindCore() const {
  const auto count = static_cast<std::int32_t>(m_chars.Count());
  auto classOf = [this](std::int32_t i) { return GetCharClass(m_chars.Get(static_cast<std::uint32_t>(i)).c); };
  WordCore core;
  core.end = count;
  while (core.first < count && classOf(core.first) == CharClass::kPunctuation) {
    ++core.first;
  }
  // Taken before the spaces are skipped, so that leading reports punctuation and not mere spaces;
  // trailing is set at the same stage below.
  core.leading = core.first > 0;
  while (core.first < count && classOf(core.first) == CharClass::kSpace) {
    ++core.first;
  }
  while (core.end > core.first && classOf(core.end - 1) == CharClass::kPunctuation) {
    --core.end;
  }
  core.trailing = core.end < count;
  while (core.end > core.first && classOf(core.end - 1) == CharClass::kSpace) {
    --core.end;
  }
  return core;
}

// The patterns see just the lowercased core, so the positions they return are relative to
// core.first.
bool TextBreaker::MarkPatterns(std::uint16_t language) {
  const WordCore core = FindCore();
  std::u16string lower;
  for (std::int32_t i = core.first; i < core.end; ++i) {
    lower += Lower(m_chars.Get(static_cast<std::uint32_t>(i)).c);
  }
  std::vector<std::uint8_t> breaks;
  if (!Hyphenation::FindBreaks(language, lower, breaks)) {
    return false;
  }
  bool offered = false;
  for (std::size_t i = 0; i < breaks.size(); ++i) {
    if (breaks[i] != 0) {
      // Shifts back to a word index: with one leading quote, core.first is 1 and breaks[2] marks
      // entry 3.
      m_chars.At(static_cast<std::uint32_t>(core.first) + static_cast<std::uint32_t>(i)).breakAfter = true;
      offered = true;
    }
  }
  return offered;
}

// Syllable starts found from the word's end backwards; a break is offered
// after the character before each, when the word has syllables enough.
bool TextBreaker::MarkSyllables() {
  auto classOf = [this](std::int32_t i) { return GetCharClass(m_chars.Get(static_cast<std::uint32_t>(i)).c); };
  auto lowerAt = [this](std::int32_t i) { return Lower(m_chars.Get(static_cast<std::uint32_t>(i)).c); };
  const WordCore core = FindCore();
  const std::int32_t first = core.first;
  const std::int32_t end = core.end;
  const bool leading = core.leading;
  const bool trailing = core.trailing;
  // Starts at 1, so the count is one more than the syllables found.
  std::uint32_t syllables = 1;
  // With trailing punctuation the start of the last syllable, the first one met here, is counted
  // but not marked.
  bool marking = !trailing;
  // Each turn skips closing consonants, then a group of vowels, then lets the letters before it
  // decide the start. In "table" the first turn finds "e" and takes "bl" with it, so start is 2
  // and entry 1 is marked; the second turn reaches 0. The break reads "ta-ble". A turn that finds
  // a vowel moves at down by at least one, so the loop ends.
  for (std::int32_t at = end; at > first;) {
    std::int32_t j = at;
    while (j > first && classOf(j - 1) == CharClass::kConsonant) {
      --j;
    }
    std::int32_t vowel = j;
    while (vowel > first && classOf(vowel - 1) == CharClass::kVowel) {
      --vowel;
    }
    // No vowel stands before the consonants, either because the core's start is reached or because
    // a character of another class is in the way.
    if (vowel == j) {
      break;
    }
    std::int32_t start = vowel;
    if (vowel - 1 >= first) {
      const char16_t c1 = lowerAt(vowel - 1);
      // The zero stands for a letter before the core. It matches none of the sets below, so a
      // cluster cannot reach past first.
      const char16_t c2 = vowel - 2 >= first ? lowerAt(vowel - 2) : u'\0';
      const char16_t c3 = vowel - 3 >= first ? lowerAt(vowel - 3) : u'\0';
      // Pairs that begin a syllable together are kept whole, such as "bl", "gn" or "tr"; otherwise
      // one consonant goes with the vowel.
      if (c1 == u'l') {
        start = vowel - (OneOf(c2, u"bcfgp") ? 2 : 1);
      } else if (c1 == u'n') {
        start = vowel - (c2 == u'g' ? 2 : 1);
      } else if (c1 == u'r') {
        start = vowel - (OneOf(c2, u"bcdfgptv") ? 2 : 1);
      } else if (c1 == u'h') {
        // "sch" moves as three letters and "th" as two, so "mother" divides before "ther".
        start = vowel - (c3 == u's' && c2 == u'c' ? 3 : OneOf(c2, u"cpstw") ? 2 : 1);
      } else if (classOf(vowel - 1) == CharClass::kConsonant) {
        start = vowel - 1;
      }
    }
    start = std::max(start, first);
    ++syllables;
    // The mark goes on the character before the syllable, which a start of 0 does not have.
    if (start > 0 && marking) {
      m_chars.At(static_cast<std::uint32_t>(start - 1)).breakAfter = true;
    }
    marking = true;
    at = start;
  }
  // A bare word, or one with punctuation on one side, needs 3, which means two syllables found, as
  // the count began at 1. Punctuation on both sides raises it to 4, three syllables found.
  const std::uint32_t needed = std::max<std::uint32_t>((leading ? 2 : 1) + (trailing ? 2 : 1), 3);
  if (syllables < needed) {
    return false;
  }
  bool offered = false;
  // After leading punctuation the first mark is dropped wherever it falls, since it can lie
  // between the punctuation and the core's first letter.
  bool leadingCleared = !leading;
  for (std::uint32_t i = 0; i < m_chars.Count(); ++i) {
    CharEntry& entry = m_chars.At(i);
    if (!entry.breakAfter) {
      continue;
    }
    // Two characters at least stay before a hyphen.
    if (!leadingCleared || i == 0) {
      leadingCleared = true;
      entry.breakAfter = false;
      continue;
    }
    offered = true;
  }
  return offered;
}

bool TextBreaker::BreakAnywhere(std::uint16_t language, const FlowCursor& wordStart, FlowCursor& cursor,
                                std::int32_t& remaining, const TextStyle& start, TextStyle& after, bool placeOne) {
  if (!Collect(wordStart, cursor, start)) {
    return false;
  }
  const bool cjk = IsCjkLanguage(language);
  std::uint32_t index = 0;
  while (index < m_chars.Count()) {
    const CharEntry& entry = m_chars.Get(index);
    // Room for a hyphen is kept whether or not one is drawn in the end. With widths of 10, a
    // hyphen of 4 and 34 left, three characters fit, since 30 + 4 is not above 34.
    if (entry.x + entry.width + entry.hyphen > remaining) {
      break;
    }
    ++index;
  }
  if (index == 0 && !placeOne) {
    return false;
  }
  // An index of 0 gets here only under placeOne: the first character is then placed even if it
  // overruns, and remaining can drop below zero.
  const std::uint32_t breakAfter = index == 0 ? 0 : index - 1;
  const CharEntry& last = m_chars.Get(breakAfter);
  // No hyphen follows the word's last character, as nothing is carried over. The width test
  // matters for the forced first character; the others passed it in the loop.
  const bool hyphen = !cjk && IsLetter(last.c) && breakAfter + 1 < m_chars.Count() &&
                      last.x + last.width + last.hyphen <= remaining;
  return Apply(breakAfter, hyphen, wordStart, start, cursor, remaining, after);
}

// Writes cursor, remaining and after on success alone, so a false return leaves all three as the
// caller had them.
bool TextBreaker::Apply(std::uint32_t index, bool hyphen, const FlowCursor& wordStart, const TextStyle& start,
                        FlowCursor& cursor, std::int32_t& remaining, TextStyle& after) {
  TextStyle style = start;
  std::uint32_t counted = 0;
  FlowCursor at = wordStart;
  // Looks for the run that holds the index and follows style changes on the way. The cursor must
  // still mark the word's end here, as it bounds the walk. With runs of 3 and 5 characters and
  // index 4, the walk stops at the second run with counted at 3.
  for (; !at.AtEnd() && at.item < cursor.item; at.Advance()) {
    if (at.Kind() == FlowKind::kTextStyle) {
      style = m_flow.GetStyleChange(at.records[8]);
    } else if (at.Kind() == FlowKind::kTextRun) {
      const std::uint32_t length = m_flow.GetTextRun(at.records[7]).text.Length();
      if (index < counted + length) {
        break;
      }
      counted += length;
    }
  }
  if (at.AtEnd() || at.Kind() != FlowKind::kTextRun) {
    return false;
  }
  // Collect left the font of the word's last style selected; the pieces measured below need the
  // font in force at the break.
  m_site.Styles().SelectStyleFont(style);
  const CharEntry& entry = m_chars.Get(index);
  const std::int32_t headWidth = entry.x + entry.width;
  const std::int32_t hyphenWidth = hyphen ? entry.hyphen : 0;
  TextRunRecord& run = m_flow.TextRunAt(at.records[7]);
  const std::uint32_t runPosition = at.Position();
  const std::uint32_t length = run.text.Length();
  // The number of characters that stay: index 4 with counted 3 gives 2. If that is the whole run,
  // nothing is split and the break falls between items.
  const std::uint32_t head = index - counted + 1;
  FlowCursor next = at;
  next.Advance();
  std::uint32_t nextPosition = next.Position();
  if (head < length) {
    // Positions stay exact only where each character stands at its own.
    const bool linear = run.sourceLength == length;
    TextRunRecord tail;
    // The tail must be copied out before the run is cut to its head, since both are taken from
    // run.text.
    tail.text.AssignRange(run.text, head, length - head);
    // A run at position 100 with 8 characters and a head of 3 gives a tail at 103 with source
    // length 5. When the lengths differ, both pieces get 0 and share the run's position; as 0
    // equals no piece's length, a later split stays inexact too.
    tail.sourceLength = linear ? length - head : 0;
    nextPosition = linear ? runPosition + head : runPosition;
    run.text.AssignRange(run.text, 0, head);
    run.sourceLength = linear ? head : 0;
    TextMeasurer* measurer = m_site.Styles().GetMeasurer();
    if (measurer != nullptr) {
      run.width = measurer->MeasureText(run.text.View());
      tail.width = measurer->MeasureText(tail.text.View());
    }
    if (!m_flow.InsertTextRun(next, tail, nextPosition, false)) {
      m_failed = true;
      return false;
    }
  }
  if (hyphen) {
    // The record has one byte for the width, hence the clamp; remaining below loses the full
    // hyphenWidth.
    BreakRecord marker{BreakSubtype::kHyphen, static_cast<std::uint8_t>(std::clamp(hyphenWidth, 0, 255)), 0};
    if (!m_flow.InsertItem(FlowKind::kBreak, next, &marker, nextPosition, false)) {
      m_failed = true;
      return false;
    }
    // Steps over the marker, so that it belongs to the line being ended and the next line starts
    // with the tail.
    next.Advance();
  }
  remaining -= headWidth + hyphenWidth;
  cursor = next;
  after = style;
  return true;
}

}  // namespace nubrio
