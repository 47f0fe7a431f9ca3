/*
 * Converts between HZ text and UTF-16 with a scan that is either in ASCII or in GB mode and starts
 * each call in ASCII. Decoding gathers GB pairs in a run that the EUC-CN codec converts in blocks.
 * Anything else is put straight into the sink, so the run is flushed first or the output would
 * come out of order. Encoding asks the same codec about one character at a time and writes a shift
 * sequence only when the mode changes.
 */
#include "platform/text/HzCodec.h"

#include <cstring>

#include "platform/text/Utf16.h"

namespace nubrio::platform {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsGbByte(uint8_t byte) { return byte >= 0x21 && byte <= 0x7E; }

// GB pairs are gathered as EUC-CN bytes and decoded a run at a time.
class GbRun {
 public:
  GbRun(IconvCodec& gb, OutputSink<char16_t>& out) : m_gb(gb), m_out(out) {}

  [[nodiscard]] bool Add(uint8_t first, uint8_t second) {
    if (m_used + 2 > sizeof m_bytes && !Flush()) {
      return false;
    }
    m_bytes[m_used++] = static_cast<uint8_t>(first | 0x80);
    m_bytes[m_used++] = static_cast<uint8_t>(second | 0x80);
    return true;
  }

  [[nodiscard]] bool Flush() {
    bool ok = m_used == 0 || m_gb.Decode(std::span<const uint8_t>(m_bytes, m_used), m_out);
    m_used = 0;
    return ok;
  }

 private:
  IconvCodec& m_gb;
  OutputSink<char16_t>& m_out;
  uint8_t m_bytes[512];
  size_t m_used = 0;
};

}  // namespace

bool HzCodec::Decode(std::span<const uint8_t> bytes, OutputSink<char16_t>& out) {
  GbRun run(m_gb, out);
  bool inGb = false;
  size_t i = 0;
  while (i < bytes.size()) {
    uint8_t b = bytes[i];
    // Past the end this reads as 0, which completes neither an escape nor a pair, so a lone last
    // byte is handled singly below.
    uint8_t next = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    if (b == '~' && (next == '{' || next == '}' || next == '~' || next == '\n')) {
      if (!run.Flush()) {
        return false;
      }
      if (next == '~' && !inGb) {
        out.Put(u'~');
      } else if (next == '{' || next == '}') {
        inGb = next == '{';
      }
      i += 2;
    } else if (inGb && IsGbByte(b) && IsGbByte(next)) {
      if (!run.Add(b, next)) {
        return false;
      }
      i += 2;
    } else {
      if (!run.Flush()) {
        return false;
      }
      out.Put(!inGb && b < 0x80 && b != '~' ? char16_t{b} : kReplacement);
      ++i;
    }
  }
  return run.Flush();
}

bool HzCodec::Encode(std::span<const char16_t> units, OutputSink<char>& out, const char* defaultChar,
                     bool& usedDefault) {
  bool inGb = false;
  auto leaveGb = [&] {
    if (inGb) {
      out.PutAll("~}", 2);
      inGb = false;
    }
  };
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t c = units[i];
    if (c < 0x80) {
      leaveGb();
      c == u'~' ? out.PutAll("~~", 2) : out.Put(static_cast<char>(c));
      continue;
    }
    char pair[4];
    OutputSink<char> pairOut(pair, sizeof pair);
    bool unmappable = false;
    // A fresh flag shows whether this very character failed. One unit is enough: half a surrogate
    // pair comes back unmappable, and the pair is then skipped whole.
    if (!m_gb.Encode(units.subspan(i, 1), pairOut, nullptr, unmappable)) {
      return false;
    }
    auto high = [](char byte) { return static_cast<uint8_t>(byte) >= 0xA1 && static_cast<uint8_t>(byte) <= 0xFE; };
    if (unmappable || pairOut.Count() != 2 || !high(pair[0]) || !high(pair[1])) {
      usedDefault = true;
      leaveGb();
      defaultChar != nullptr ? out.PutAll(defaultChar, std::strlen(defaultChar)) : out.Put('?');
      i += UnitsOfCharAt(units, i) - 1;
      continue;
    }
    if (!inGb) {
      out.PutAll("~{", 2);
      inGb = true;
    }
    // EUC-CN D6 D0 becomes 56 50, so that character alone is written as ~{VP~}.
    out.Put(static_cast<char>(pair[0] & 0x7F));
    out.Put(static_cast<char>(pair[1] & 0x7F));
  }
  leaveGb();
  return true;
}

}  // namespace nubrio::platform
