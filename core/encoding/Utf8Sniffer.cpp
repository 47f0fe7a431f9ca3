#include "core/encoding/Utf8Sniffer.h"

#include <cstring>

namespace nubrio {

namespace {

// Eight bytes at a time while they are all ASCII.
size_t SkipAscii(std::span<const uint8_t> bytes, size_t at) {
  while (at + 8 <= bytes.size()) {
    uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    if ((word & 0x8080808080808080ull) != 0) {
      break;
    }
    at += 8;
  }
  while (at < bytes.size() && bytes[at] < 0x80) {
    ++at;
  }
  return at;
}

}  // namespace

// The well-formed sequences, as the Unicode standard tables them: E0 takes
// A0-BF next (no overlong forms), ED 80-9F (no surrogates), F0 90-BF and
// F4 80-8F (U+10000 to U+10FFFF); C0, C1 and F5-FF never begin one.
bool Utf8Sniffer::Feed(std::span<const uint8_t> bytes) {
  size_t at = 0;
  while (!m_invalid && at < bytes.size()) {
    if (m_pending == 0) {
      at = SkipAscii(bytes, at);
      if (at == bytes.size()) {
        break;
      }
    }
    const uint8_t byte = bytes[at++];
    if (m_pending > 0) {
      if (byte < m_low || byte > m_high) {
        m_invalid = true;
        break;
      }
      --m_pending;
      m_low = 0x80;
      m_high = 0xBF;
      continue;
    }
    m_multiByte = true;
    if (byte >= 0xC2 && byte <= 0xDF) {
      m_pending = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      m_pending = 2;
      m_low = byte == 0xE0 ? 0xA0 : 0x80;
      m_high = byte == 0xED ? 0x9F : 0xBF;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      m_pending = 3;
      m_low = byte == 0xF0 ? 0x90 : 0x80;
      m_high = byte == 0xF4 ? 0x8F : 0xBF;
    } else {
      m_invalid = true;
    }
  }
  return !m_invalid;
}

void Utf8Sniffer::End() { m_invalid = m_invalid || m_pending > 0; }

}  // namespace nubrio
