/*
 * Binds a scanner to its constant tables and switches between their modes; the walk itself is the
 * template ScanToBreak, which Scan runs with a break test that never holds.
 */
#include "core/keywords/TableLexer.h"

#include <cassert>

namespace nubrio {

void TableLexer::Init(const TableLexerDescriptor& descriptor) {
  // Init must come before a scan or SetState: until then m_current is null.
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

TableLexer::ScanResult TableLexer::Scan(std::u16string_view text, std::size_t& position, std::size_t& budget,
                                        std::int32_t& token) {
  return ScanToBreak(text, position, budget, token, [](char16_t) { return false; }, false);
}

}  // namespace nubrio
