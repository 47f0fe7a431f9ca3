#pragma once

// Encodings on raw buffers: the UTF-8 and UTF-16 character codecs, the own
// UTF-8 converter (with its position index for multi-byte text), the
// Windows-1252 mapping and its fallback to plain Latin letters, the
// lead-byte rules of the double-byte code pages, and the conversion of
// everything else through the platform.

#include <cstddef>
#include <cstdint>
#include <span>

namespace nubrio {

class MultiByteIndex;

// Code-page values used throughout the system. 65002 is not a Windows code
// page: it marks the internal UTF-16 form.
inline constexpr int32_t kCodePageUnset = -1;
inline constexpr int32_t kCodePageUnsetAlt = -2;
inline constexpr int32_t kCodePageSystem = 0;
inline constexpr int32_t kCodePageShiftJis = 932;
inline constexpr int32_t kCodePageGbk = 936;
inline constexpr int32_t kCodePageKorean = 949;
inline constexpr int32_t kCodePageBig5 = 950;
inline constexpr int32_t kCodePageWindows1252 = 1252;
inline constexpr int32_t kCodePage7Bit = 20105;
inline constexpr int32_t kCodePageIso2022Jp = 50220;
inline constexpr int32_t kCodePageEucJp = 51932;
inline constexpr int32_t kCodePageHz = 52936;
inline constexpr int32_t kCodePageUtf7 = 65000;
inline constexpr int32_t kCodePageUtf8 = 65001;
inline constexpr int32_t kCodePageUtf16 = 65002;
inline constexpr int32_t kCodePageRefused = 65020;

// How a text's characters are laid out in bytes.
enum class WidthClass : uint32_t { kUnset = 0, kSingleByte = 1, kUtf16 = 2, kMultiByte = 3 };

[[nodiscard]] WidthClass GetWidthClassOfCodePage(int32_t codePage);
[[nodiscard]] constexpr int32_t GetWideCodePage() { return kCodePageUtf16; }
// The platform's system code page (1252).
[[nodiscard]] int32_t GetAnsiCodePage();
[[nodiscard]] uint16_t GetUserLanguage();

// Character codecs. UTF-8 is read without validating continuation bytes and
// with the historic five- and six-byte forms.
[[nodiscard]] uint32_t Utf8SequenceLength(uint8_t lead);
// Decodes the character at bytes (available bytes readable). Leading
// continuation bytes are skipped: their count is returned and the code point
// is 0. A sequence longer than available returns available and 0.
[[nodiscard]] size_t DecodeUtf8Char(const uint8_t* bytes, size_t available, uint32_t& codePoint);
[[nodiscard]] uint32_t Utf8Length(uint32_t codePoint);
// Writes Utf8Length(codePoint) bytes; returns that length.
uint32_t EncodeUtf8Char(uint32_t codePoint, uint8_t* out);
[[nodiscard]] constexpr uint32_t Utf16UnitCount(uint32_t codePoint) { return codePoint > 0xFFFF ? 2 : 1; }
// Writes one unit or a surrogate pair; returns 1 or 2.
uint32_t EncodeUtf16Char(uint32_t codePoint, char16_t* out);
[[nodiscard]] constexpr uint32_t Utf16SequenceLength(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF ? 2 : 1;
}

// Trail bytes after a lead byte in a multi-byte code page (UTF-8: the
// sequence length - 1). supported is cleared for a multi-byte code page
// without a lead-byte rule (50220, 52936, 65000...), which gives 0.
[[nodiscard]] uint32_t GetTrailByteCount(int32_t codePage, uint8_t lead, bool& supported);

// Buffer converters. Sizes are in bytes: size holds the capacity of out on
// entry and the bytes produced (or, on failure, the bytes needed) on return.
// Each answers true on success.
//
// bytes in codePage -> UTF-16 units.
[[nodiscard]] bool ConvertToWide(std::span<const uint8_t> bytes, int32_t codePage, char16_t* out, size_t& size);
// UTF-16 units (byteCount bytes) -> bytes in codePage; usedDefault (when
// asked) tells whether a character had to be replaced.
[[nodiscard]] bool ConvertFromWide(std::span<const char16_t> units, int32_t codePage, uint8_t* out, size_t& size,
                                   bool* usedDefault);
// The own UTF-8 decoder into UTF-16 (target 65002, out holds char16_t) or
// Windows-1252 bytes (target 1252). An incomplete sequence at the end of the
// input is left unconverted. out must hold 2 bytes per input byte for
// 65002, 1 for 1252; the index, when given, is filled for the text.
[[nodiscard]] bool ConvertUtf8Text(std::span<const uint8_t> bytes, int32_t target, void* out, size_t& size,
                                   MultiByteIndex* index);
// The own UTF-8 encoder from Windows-1252 bytes or UTF-16 (65002, bytes of
// host-order units). A surrogate without its partner is encoded on its own,
// as three bytes. With out null only measures; size is always the total
// length, and a full out makes the result false.
[[nodiscard]] bool ConvertToUtf8(std::span<const uint8_t> bytes, int32_t source, uint8_t* out, size_t& size);

// Windows-1252 and plain Latin.
struct CharTableRow {
  char16_t key;
  uint8_t byte;
};
[[nodiscard]] uint8_t UnicodeToCp1252Byte(uint32_t c, uint8_t defaultByte);
// Binary search of a table sorted by key.
[[nodiscard]] uint8_t LookupCharTable(uint32_t c, std::span<const CharTableRow> table, uint8_t defaultByte);
// c becomes its Windows-1252 byte or the Latin character it is built on;
// false (c unchanged) when it has neither. 0 stays 0.
[[nodiscard]] bool MapToLatin(uint32_t& c);
[[nodiscard]] uint32_t MapToLatinOrDefault(uint32_t c, uint32_t defaultValue);

// Lead bytes of the multi-byte code pages.
class LeadByteTable {
 public:
  // Nothing for code pages -1 and -2.
  void Init(int32_t codePage);
  void Build(int32_t codePage);
  [[nodiscard]] uint32_t TrailCount(uint8_t lead) const { return (m_entries[lead >> 4] >> ((lead & 15) * 2)) & 3; }
  [[nodiscard]] int32_t GetCodePage() const { return m_codePage; }

 private:
  void SetRange(uint8_t first, uint8_t last, uint32_t trailCount);

  int32_t m_codePage = kCodePageUnset;
  uint32_t m_entries[16] = {};
};

[[nodiscard]] uint32_t MaxBytesPerChar(int32_t codePage);
// Reads one character of a double-byte code page: (lead << 8) | trail for a
// two-byte character. False when a lead byte has no trail byte in n.
[[nodiscard]] bool ReadDbcsChar(int32_t codePage, const uint8_t* bytes, size_t n, size_t& length, uint32_t& c);

// Small helpers.
[[nodiscard]] int CompareMemory(const void* a, const void* b, size_t n);
[[nodiscard]] char16_t HexDigitChar(uint32_t value);
[[nodiscard]] uint8_t HexPairValue(char16_t high, char16_t low);

}  // namespace nubrio
