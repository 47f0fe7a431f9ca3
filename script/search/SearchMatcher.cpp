/*
 * Builds the lookup tables for case folding and word separators, and does the part of matching
 * that is not inline in the class. Prepare loads a pattern and must succeed before characters are
 * fed, since it sizes the ring buffers to the pattern. In free mode, Feed writes into that ring
 * and calls Matches only when the newest character equals the pattern's last one.
 */
#include "script/search/SearchMatcher.h"

#include <array>

#include "core/encoding/CharacterTables.h"

namespace nubrio {

namespace {

constexpr std::size_t kUnits = 0x10000;

// Folding reaches the Latin space only; a character it would take out of
// 16 bits stays as it is.
std::array<char16_t, kUnits> MakeFoldTable() {
  std::array<char16_t, kUnits> table{};
  for (std::uint32_t c = 0; c < kUnits; ++c) {
    const std::uint32_t lower = ToLowerChar(c);
    table[c] = static_cast<char16_t>(lower < kUnits ? lower : c);
  }
  return table;
}

std::array<std::uint8_t, kUnits> MakeSeparatorTable() {
  std::array<std::uint8_t, kUnits> table{};
  for (std::uint32_t c = 0; c < kUnits; ++c) {
    const CharClass kind = GetCharClass(c);
    table[c] = kind == CharClass::kPunctuation || kind == CharClass::kSpace ? 1 : 0;
  }
  return table;
}

}  // namespace

const char16_t* SearchMatcher::FoldTable() {
  // Built on first use and then shared by every matcher, which keeps only a pointer to it.
  static const std::array<char16_t, kUnits> table = MakeFoldTable();
  return table.data();
}

const std::uint8_t* SearchMatcher::SeparatorTable() {
  static const std::array<std::uint8_t, kUnits> table = MakeSeparatorTable();
  return table.data();
}

bool SearchMatcher::Prepare(std::u16string_view pattern, bool foldCase, bool wholeWord) {
  m_fold = foldCase;
  m_word = wholeWord;
  m_pattern.assign(pattern);
  // Folded with the same table as the text, so both sides compare alike; m_fold must be set before
  // this loop.
  for (char16_t& c : m_pattern) {
    c = Fold(c);
  }
  m_length = static_cast<std::uint32_t>(m_pattern.size());
  m_last = m_length > 0 ? m_pattern.back() : 0;
  m_chars.assign(m_length, 0);
  m_starts.assign(m_length, 0);
  Reset();
  return m_length > 0;
}

void SearchMatcher::Reset() {
  m_head = 0;
  m_fed = 0;
  m_failed = false;
}

bool SearchMatcher::Matches(std::uint32_t end) {
  // The ring is full here, so m_head is the oldest character; the slot wraps at m_length.
  std::uint32_t slot = m_head;
  for (std::uint32_t i = 0; i < m_length; ++i) {
    if (m_chars[slot] != m_pattern[i]) {
      return false;
    }
    slot = slot + 1 == m_length ? 0 : slot + 1;
  }
  m_matchStart = m_starts[m_head];
  m_matchEnd = end;
  // Starting afresh keeps matches apart: "aa" fed "aaa" matches once.
  Reset();
  return true;
}

}  // namespace nubrio
