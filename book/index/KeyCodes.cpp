/*
 * Translates keys between text and the codes of an index's collation, in both directions.
 * MapKeyToCodes decodes a key character by character into UTF-16 units, resolves prolonged sound
 * marks against the unit before, splits ligatures and writes a code for each part. DecodeCodes
 * goes back through the same code table, restoring marks and rejoining ligatures. AsciiCodes is an
 * optional shortcut for the linear scan of FindCodeOfChar and answers only once Build has run.
 */
#include "book/index/KeyCodes.h"

#include <cstring>

#include "book/index/KeyComparison.h"
#include "core/encoding/Encoding.h"
#include "core/encoding/SearchFolding.h"
#include "platform/text/Cp1252.h"

namespace nubrio {

namespace {

constexpr char16_t kLigatureCodeLast = kLigatureCodeSharpS;

// The placeholders a prolonged sound mark after a kana is stored as.
bool IsMarkPlaceholder(char16_t c) {
  return (c >= 0x10 && c <= 0x14) || (c >= 0x3095 && c <= 0x3098) || c == 0x309F;
}

bool IsHangul(char16_t u) {
  return (u >= 0x1100 && u <= 0x11F9) || (u >= 0x3131 && u <= 0x318E) || (u >= 0xAC00 && u <= 0xD7A3);
}

// One character of the key and the bytes it took; 0 bytes at the end.
size_t ReadKeyChar(std::span<const uint8_t> key, size_t at, int32_t codePage, uint32_t& c) {
  const size_t left = key.size() - at;
  if (left == 0) return 0;
  if (codePage == kCodePageUtf8) {
    return DecodeUtf8Char(key.data() + at, left, c);
  }
  if (codePage == kCodePageUtf16) {
    // A lone last byte is consumed as character 0, which MapKeyToCodes skips, so the loop still
    // reaches the end of the key.
    if (left < 2) {
      c = 0;
      return left;
    }
    char16_t unit = 0;
    std::memcpy(&unit, key.data() + at, 2);
    c = unit;
    return 2;
  }
  c = platform::Cp1252ToUnicode(key[at]);
  return 1;
}

uint32_t WeightOfCode(uint32_t code, const IndexCollation& collation) {
  return collation.oneByteCodes ? ByteWeight(static_cast<uint8_t>(code), collation.codeWeights,
                                             collation.CodeWeightCount())
                                : CodeWeight(code, collation.codeWeights, collation.CodeWeightCount());
}

int32_t CodeOf(char16_t c, const IndexCollation& collation, const AsciiCodes* ascii) {
  int32_t code = -1;
  // A hit may carry -1: the table then knows that the character has no code, and the scan is
  // spared.
  if (ascii != nullptr && ascii->Find(c, code)) return code;
  return FindCodeOfChar(collation, c);
}

// The code of one UTF-16 unit; false when the index has none for it.
bool CodeOfUnit(char16_t u, const IndexCollation& collation, const AsciiCodes* ascii, uint32_t& code) {
  if (IsFoldableChar(u) && !IsHangul(u)) {
    int32_t found = CodeOf(u, collation, ascii);
    // The character's own code goes first; the folded character is tried only when the index has
    // none for it.
    if (found < 0) found = CodeOf(FoldCharForSearch(u), collation, ascii);
    code = found < 0 ? 0 : static_cast<uint32_t>(found);
    return found >= 0;
  }
  // Other units, Hangul among them, are their own code in a two-byte index and have none in a
  // one-byte index.
  code = collation.oneByteCodes ? 0 : u;
  return !collation.oneByteCodes;
}

class CodeWriter {
 public:
  CodeWriter(std::span<uint8_t> out, uint32_t width) : m_out(out), m_width(width) {}

  void Write(uint32_t code) {
    if (m_size + m_width <= m_out.size()) {
      if (m_width == 1) {
        m_out[m_size] = static_cast<uint8_t>(code);
      } else {
        m_out[m_size] = static_cast<uint8_t>(code >> 8);
        m_out[m_size + 1] = static_cast<uint8_t>(code);
      }
    }
    // The size grows even when the code did not fit, so Size tells the room needed. With two-byte
    // codes and three bytes of room, the first code is written, the second is left out whole, and
    // Size is 4.
    m_size += m_width;
  }
  [[nodiscard]] size_t Size() const { return m_size; }

 private:
  std::span<uint8_t> m_out;
  uint32_t m_width;
  size_t m_size = 0;
};

}  // namespace

void AsciiCodes::Build(const IndexCollation& collation) {
  m_codes.fill(-1);
  // Counting down lets the lowest code win, as in FindCodeOfChar: for a character at codes 5 and
  // 9, the 9 is overwritten by the 5.
  for (uint32_t code = collation.CodeCharCount(); code-- > 0;) {
    const char16_t c = collation.CodeChar(code);
    if (c < m_codes.size()) m_codes[c] = static_cast<int32_t>(code);
  }
  m_built = true;
}

bool AsciiCodes::Find(char16_t c, int32_t& code) const {
  if (!m_built || c >= m_codes.size()) return false;
  code = m_codes[c];
  return true;
}

int32_t FindCodeOfChar(const IndexCollation& collation, char16_t c) {
  const uint32_t count = collation.CodeCharCount();
  for (uint32_t code = 0; code < count; ++code) {
    if (collation.CodeChar(code) == c) return static_cast<int32_t>(code);
  }
  return -1;
}

CodeMapping MapKeyToCodes(std::span<const uint8_t> key, int32_t keyCodePage, std::span<uint8_t> out,
                          const IndexCollation& collation, const AsciiCodes* ascii) {
  CodeMapping mapping;
  CodeWriter writer(out, collation.CodeWidth());
  char16_t previous = 0;
  size_t at = 0;
  while (at < key.size()) {
    uint32_t c = 0;
    const size_t used = ReadKeyChar(key, at, keyCodePage, c);
    if (used == 0) break;
    at += used;
    if (c == 0) continue;
    char16_t units[2];
    const uint32_t unitCount = EncodeUtf16Char(c, units);
    for (uint32_t i = 0; i < unitCount; ++i) {
      const auto resolved = static_cast<char16_t>(ResolveProlongedMark(units[i], previous, true));
      // The unit is remembered as it stood in the key, not as resolved.
      previous = units[i];
      char16_t parts[2];
      const size_t partCount = SplitLigature(resolved, parts, true);
      for (size_t p = 0; p < partCount; ++p) {
        uint32_t code = 0;
        if (!CodeOfUnit(parts[p], collation, ascii, code)) mapping.unmappable = true;
        writer.Write(code);
        // Trailing characters of weight 0 are not counted: if only the last of three one-byte
        // characters weighs 0, the length is 2. After an unmappable character every later one
        // counts.
        if (mapping.unmappable || WeightOfCode(code, collation) != 0) mapping.significantLength = at;
      }
    }
  }
  mapping.size = writer.Size();
  return mapping;
}

size_t DecodeCodes(std::span<const uint8_t> codes, const IndexCollation& collation, std::span<char16_t> out) {
  if (out.empty()) return 0;
  const uint32_t width = collation.CodeWidth();
  const size_t count = codes.size() / width;
  const uint32_t tableCount = collation.CodeCharCount();
  auto charAt = [&](size_t i) -> char16_t {
    const uint32_t code = width == 1 ? codes[i] : ReadBigEndian16(codes.data() + i * 2);
    // A code past the table stands for itself, the reverse of what CodeOfUnit does.
    const char16_t c = code < tableCount ? collation.CodeChar(code) : static_cast<char16_t>(code);
    return IsMarkPlaceholder(c) ? static_cast<char16_t>(RestoreProlongedMark(c, true)) : c;
  };
  size_t written = 0;
  char16_t next = count > 0 ? charAt(0) : char16_t{0};
  // One place of the output stays unused: room for 8 units takes at most 7.
  for (size_t i = 0; i < count && written + 1 < out.size();) {
    const char16_t c = next;
    next = i + 1 < count ? charAt(i + 1) : char16_t{0};
    char16_t joined = c;
    const char16_t pair[2] = {c, next};
    if (c >= kLigatureCodeCapitalOE && c <= kLigatureCodeLast && i + 1 < count &&
        JoinLigature(std::u16string_view(pair, 2), joined, true) == 2) {
      out[written++] = joined;
      i += 2;
      // The pair used up the unit read ahead, so the next one is fetched afresh.
      next = i < count ? charAt(i) : char16_t{0};
      continue;
    }
    out[written++] = c;
    ++i;
  }
  return written;
}

}  // namespace nubrio
