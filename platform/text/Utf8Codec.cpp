/*
 * Converts between UTF-8 and UTF-16, putting U+FFFD in place of malformed input instead of
 * failing. Decoding copies ASCII in blocks while the sink has room and otherwise goes character by
 * character, with RuleOf giving the length and second-byte range that DecodeSequence checks.
 * Encoding joins surrogate pairs first and then picks the length from the code point.
 */
#include "platform/text/Utf8Codec.h"

#include <cstring>

#include "platform/text/Utf16.h"

namespace nubrio::platform {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The allowed range of the second byte after a lead byte; the later bytes
// of a sequence are plain continuation bytes.
struct LeadRule {
  // 0 marks a byte that cannot start a sequence.
  uint8_t trailCount;
  uint8_t secondLow;
  uint8_t secondHigh;
};

LeadRule RuleOf(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF};
  if (lead == 0xE0) return {2, 0xA0, 0xBF};
  // Stops at 0x9F to keep out the surrogates D800 to DFFF. It must come before the wider E1 to EF
  // test, which would accept them.
  if (lead == 0xED) return {2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF};
  if (lead == 0xF0) return {3, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF};
  if (lead == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};
}

void PutCodePoint(uint32_t c, OutputSink<char16_t>& out) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out.Put(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.Put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    out.Put(static_cast<char16_t>(c));
  }
}

// Decodes the sequence that starts at bytes[i] (not ASCII); returns the
// bytes it consumed.
size_t DecodeSequence(std::span<const uint8_t> bytes, size_t i, OutputSink<char16_t>& out) {
  uint8_t lead = bytes[i];
  LeadRule rule = RuleOf(lead);
  if (rule.trailCount == 0) {
    out.Put(kReplacement);
    return 1;
  }
  // Keeps the lead's payload bits, masking with 0x1F, 0x0F or 0x07 for 1, 2 or 3 trail bytes. E2
  // 82 AC builds up as 0x2, 0x82, 0x20AC.
  uint32_t c = lead & (0x7F >> (rule.trailCount + 1));
  size_t used = 1;
  for (; used <= rule.trailCount; ++used) {
    if (i + used >= bytes.size()) {
      out.Put(kReplacement);
      return used;
    }
    uint8_t next = bytes[i + used];
    bool fits = used == 1 ? next >= rule.secondLow && next <= rule.secondHigh : IsContinuation(next);
    if (!fits) {
      out.Put(kReplacement);
      // The byte that does not fit is left for the next call: E2 82 41 gives one U+FFFD, then 'A'.
      return used;
    }
    c = (c << 6) | (next & 0x3F);
  }
  PutCodePoint(c, out);
  return used;
}

}  // namespace

void DecodeUtf8(std::span<const uint8_t> bytes, OutputSink<char16_t>& out) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    // Runs of ASCII are copied eight bytes at a time.
    if (char16_t* run = out.Reserve(8); run != nullptr && n - i >= 8) {
      uint64_t word;
      // Copied because the input need not be aligned for a 64-bit read.
      std::memcpy(&word, bytes.data() + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        for (size_t k = 0; k < 8; ++k) {
          run[k] = bytes[i + k];
        }
        out.Commit(8);
        i += 8;
        continue;
      }
    }
    if (bytes[i] < 0x80) {
      out.Put(bytes[i++]);
    } else {
      i += DecodeSequence(bytes, i, out);
    }
  }
}

void EncodeUtf8(std::span<const char16_t> units, OutputSink<char>& out) {
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (UnitsOfCharAt(units, i) == 2) {
        // Steps onto the low half too, so the loop moves past the pair: D83D DE00 gives 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
      } else {
        c = kReplacement;
      }
    }
    if (c < 0x80) {
      out.Put(static_cast<char>(c));
    } else if (c < 0x800) {
      out.Put(static_cast<char>(0xC0 | (c >> 6)));
      out.Put(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.Put(static_cast<char>(0xE0 | (c >> 12)));
      out.Put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.Put(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.Put(static_cast<char>(0xF0 | (c >> 18)));
      out.Put(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.Put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.Put(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

}  // namespace nubrio::platform
