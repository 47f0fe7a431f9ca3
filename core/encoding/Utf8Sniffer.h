#pragma once

// Whether bytes without a byte-order mark are UTF-8 text: they are when
// every sequence is well formed (shortest form, no surrogates, nothing past
// U+10FFFF) and at least one character takes more than a byte. Pure ASCII
// is left to the caller's default, as it reads the same in every 8-bit
// code page. The bytes may come in pieces: a sequence cut between two
// pieces is checked across them.

#include <cstddef>
#include <cstdint>
#include <span>

namespace nubrio {

class Utf8Sniffer {
 public:
  // Takes the next piece; false once the bytes seen are not UTF-8 (every
  // later piece is then refused too).
  bool Feed(std::span<const uint8_t> bytes);

  // The bytes have ended: a sequence left open is ill-formed. (Without this
  // call it is not held against the text, whose bytes may have been looked
  // at only in part.)
  void End();

  // True when no ill-formed sequence was seen and a multi-byte character
  // was.
  [[nodiscard]] bool IsUtf8() const { return !m_invalid && m_multiByte; }
  [[nodiscard]] bool SawMultiByte() const { return m_multiByte; }
  [[nodiscard]] bool SawInvalid() const { return m_invalid; }

 private:
  // Continuation bytes still owed by the sequence in progress.
  uint32_t m_pending = 0;
  // The range the next continuation byte must lie in (it is narrower than
  // 0x80-0xBF only right after some lead bytes).
  uint8_t m_low = 0x80;
  uint8_t m_high = 0xBF;
  bool m_multiByte = false;
  bool m_invalid = false;
};

}  // namespace nubrio
