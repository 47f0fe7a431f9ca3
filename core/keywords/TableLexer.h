#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace nubrio {

// Tables of a table-driven scanner are constant data made by
// tools/gen/tables.py from a .lex definition. A scanner has one or more
// modes; each mode is a deterministic automaton with its own character
// classes.
//
// A row of a mode's transition table belongs to one automaton state and holds
// classCount + 1 signed bytes: one cell per character class, then a last
// column with the index of the token that ends in that state (-1: none).
// A cell means:
//   >= 0  move to that state and consume the character;
//   -1    stop before the character; the token is the last column of the
//         current state's row;
//   < -1  consume the character and end the token -2 - cell.
// Once a token ends, either way, the automaton is back in state 0. A scan that
// runs out of characters or budget keeps its state, so text may arrive in
// pieces. A stop in state 0 (no token starts with the character) consumes
// nothing and reports token -1: the reader that drives the lexer steps over
// the character itself, or it would scan the same place again.
inline constexpr std::size_t kLexerClassMapSize = 129;  // characters 0-127, then one for all above

struct TableLexerMode {
  const std::int8_t* transitions;  // stateCount rows of classCount + 1 cells
  const std::uint8_t* classMap;    // kLexerClassMapSize entries
  std::uint32_t classCount;
  std::uint32_t stateCount;
};

// A row of the token table that travels with the tables. The lexer itself
// only hands out token indexes; the reader that drives it interprets the rows.
inline constexpr std::int16_t kLexerTokenSwitchesMode = 0x20;  // flag in kind: go to nextMode

struct LexerTokenRow {
  std::int16_t kind;  // with flags such as kLexerTokenSwitchesMode
  std::uint16_t code;
  std::uint8_t extra;
  std::uint8_t nextMode;
};

struct TableLexerDescriptor {
  std::span<const TableLexerMode> modes;
  std::uint32_t startMode;
  std::span<const LexerTokenRow> tokens;
};

class TableLexer {
 public:
  // Whether a scan ended a token: a stop or accepting cell was met, or the
  // budget ran out.
  enum class ScanResult : std::uint8_t { NeedMore = 0, Ended = 1 };

  void Init(const TableLexerDescriptor& descriptor);

  // Switches the start mode; the automaton state is kept.
  void SetState(std::uint32_t mode);

  // Scans text from position, consuming at most budget characters. position
  // and budget advance by what was consumed; token is the token index (-1:
  // none). Ended when a token ended or the budget is used up; NeedMore when
  // the text ran out in the middle of a token.
  [[nodiscard]] ScanResult Scan(std::u16string_view text, std::size_t& position, std::size_t& budget,
                                std::int32_t& token);
  // Scan, but a unit above ASCII for which breaksBefore holds ends the
  // scan before it as a spent budget would, except that with
  // takeBreakAlone a scan that starts at one scans that unit alone. Inline
  // because the reader of document text calls it for every word.
  template <class BreakTest>
  [[nodiscard]] ScanResult ScanToBreak(std::u16string_view text, std::size_t& position, std::size_t& budget,
                                       std::int32_t& token, BreakTest breaksBefore, bool takeBreakAlone);

  // Back to the start state of the current mode, forgetting a token that a
  // scan left unfinished (at the end of a text, or when a budget ran out).
  void Reset() {
    m_state = 0;
    m_lastToken = -1;
  }

  [[nodiscard]] std::uint32_t Mode() const { return m_mode; }
  [[nodiscard]] std::uint32_t InitialMode() const { return m_initialMode; }
  [[nodiscard]] std::int32_t State() const { return m_state; }
  [[nodiscard]] std::int32_t LastToken() const { return m_lastToken; }
  [[nodiscard]] std::span<const LexerTokenRow> Tokens() const { return m_tokens; }

 private:
  [[nodiscard]] std::int32_t TokenOfState() const {
    const std::size_t width = m_current->classCount + 1;
    return m_current->transitions[static_cast<std::size_t>(m_state) * width + m_current->classCount];
  }

  const TableLexerMode* m_current = nullptr;
  std::uint32_t m_mode = 0;
  std::uint32_t m_initialMode = 0;
  std::int32_t m_state = 0;
  std::int32_t m_lastToken = -1;
  std::span<const TableLexerMode> m_modes;
  std::span<const LexerTokenRow> m_tokens;
};

template <class BreakTest>
TableLexer::ScanResult TableLexer::ScanToBreak(std::u16string_view text, std::size_t& position, std::size_t& budget,
                                               std::int32_t& token, BreakTest breaksBefore, bool takeBreakAlone) {
  const TableLexerMode& mode = *m_current;
  const std::size_t width = mode.classCount + 1;
  // A state carried over from a scan in another mode may lie beyond this
  // mode's rows; such a scan starts afresh.
  if (static_cast<std::uint32_t>(m_state) >= mode.stateCount) {
    m_state = 0;
  }
  // The walk keeps its state in locals, which the compiler holds in
  // registers, and hands them back once it stops. It steps a pointer and
  // holds the current row, not the state, as a character then costs two
  // loads; the state is worked out from the row only where a scan stops
  // inside a token.
  const std::size_t available = text.size() - std::min(position, text.size());
  const char16_t* const first = text.data() + std::min(position, text.size());
  const char16_t* end = first + std::min(budget, available);
  const char16_t* at = first;
  const std::uint8_t* const classMap = mode.classMap;
  const std::int8_t* const rows = mode.transitions;
  const std::int8_t* row = rows + static_cast<std::size_t>(m_state) * width;
  ScanResult result = ScanResult::NeedMore;
  bool cut = false;  // a break ended the scan
  std::int32_t found = -1;
  while (at < end) {
    const char16_t c = *at;
    if (c >= 128 && breaksBefore(c)) {
      cut = true;
      if (at > first || !takeBreakAlone) {
        break;
      }
      end = at + 1;
    }
    // Written as a min, which compiles to a compare with the constant and a
    // move; the conditional form kept the constant in a register of its own
    // and pushed the class map out of the walk's registers.
    const std::uint8_t cls = classMap[std::min<std::uint32_t>(c, 128)];
    assert(cls < mode.classCount);
    const std::int8_t next = row[cls];
    if (next >= 0) {
      assert(static_cast<std::uint32_t>(next) < mode.stateCount);
      row = rows + static_cast<std::size_t>(next) * width;
      ++at;
      continue;
    }
    if (next == -1) {
      found = row[mode.classCount];
    } else {
      ++at;
      found = -2 - next;
    }
    result = ScanResult::Ended;
    break;
  }
  const std::size_t consumed = static_cast<std::size_t>(at - first);
  budget -= consumed;
  position += consumed;
  m_state = 0;
  if (result != ScanResult::Ended) {
    m_state = static_cast<std::int32_t>(static_cast<std::size_t>(row - rows) / width);
    found = row[mode.classCount];
    result = budget == 0 || cut ? ScanResult::Ended : ScanResult::NeedMore;
  }
  token = found;
  m_lastToken = found;
  return result;
}

}  // namespace nubrio
