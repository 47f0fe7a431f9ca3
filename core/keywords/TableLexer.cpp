#include "core/keywords/TableLexer.h"

#include <algorithm>
#include <cassert>

namespace nubrio {

void TableLexer::Init(const TableLexerDescriptor& descriptor) {
  assert(descriptor.startMode < descriptor.modes.size());
  m_modes = descriptor.modes;
  m_tokens = descriptor.tokens;
  m_initialMode = descriptor.startMode;
  m_mode = descriptor.startMode;
  m_current = &m_modes[m_mode];
  m_state = 0;
  m_lastToken = -1;
}

void TableLexer::SetState(std::uint32_t mode) {
  assert(mode < m_modes.size());
  if (mode != m_mode) {
    m_mode = mode;
    m_current = &m_modes[mode];
  }
}

std::int32_t TableLexer::TokenOfState() const {
  const std::size_t width = m_current->classCount + 1;
  return m_current->transitions[static_cast<std::size_t>(m_state) * width + m_current->classCount];
}

TableLexer::ScanResult TableLexer::Scan(std::u16string_view text, std::size_t& position, std::size_t& budget,
                                        std::int32_t& token) {
  const TableLexerMode& mode = *m_current;
  const std::size_t width = mode.classCount + 1;
  // A state carried over from a scan in another mode may lie beyond this
  // mode's rows; such a scan starts afresh.
  if (static_cast<std::uint32_t>(m_state) >= mode.stateCount) {
    m_state = 0;
  }
  // The walk keeps its state in locals, which the compiler holds in
  // registers, and hands them back once it stops.
  const std::size_t end = position + std::min(budget, text.size() - std::min(position, text.size()));
  std::size_t at = position;
  std::int32_t state = m_state;
  ScanResult result = ScanResult::NeedMore;
  std::int32_t found = -1;
  while (at < end) {
    const char16_t c = text[at];
    const std::uint8_t cls = mode.classMap[c < 128 ? c : 128];
    assert(cls < mode.classCount);
    const std::int8_t next = mode.transitions[static_cast<std::size_t>(state) * width + cls];
    if (next == -1) {
      m_state = state;
      found = TokenOfState();
      state = 0;
      result = ScanResult::Ended;
      break;
    }
    ++at;
    if (next < -1) {
      found = -2 - next;
      state = 0;
      result = ScanResult::Ended;
      break;
    }
    assert(static_cast<std::uint32_t>(next) < mode.stateCount);
    state = next;
  }
  budget -= at - position;
  position = at;
  m_state = state;
  if (result != ScanResult::Ended) {
    found = TokenOfState();
    result = budget == 0 ? ScanResult::Ended : ScanResult::NeedMore;
  }
  token = found;
  m_lastToken = found;
  return result;
}

}  // namespace nubrio
