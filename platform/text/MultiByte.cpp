/*
 * Converts text between code pages and UTF-16 by checking the arguments, choosing a codec by code
 * page and letting it write into a sink that counts past the end of the buffer. Both directions
 * take the same path: ResolveCodePage, IsValidCodePage, InputSpan, the codec, then Finish, which
 * turns the sink's count into the return value or an error. Codecs with iconv descriptors are
 * function-local statics shared by all callers, and IconvCodec's own locks serialize their use.
 */
#include "platform/text/MultiByte.h"

#include <array>
#include <cstring>
#include <span>

#include "platform/text/AnsiCodePage.h"
#include "platform/text/Cp1252.h"
#include "platform/text/HzCodec.h"
#include "platform/text/IconvCodec.h"
#include "platform/text/OutputSink.h"
#include "platform/text/Utf16.h"
#include "platform/text/Utf8Codec.h"

namespace nubrio::platform {

namespace {

constexpr UINT kCodePage1252 = 1252;
constexpr UINT kCodePage7Bit = 20105;
constexpr UINT kCodePageHz = 52936;

// The Windows code pages that iconv converts, under their glibc names.
#define NUBRIO_ICONV_CODE_PAGES(X)                                                                  \
  X(37, "IBM037") X(437, "CP437") X(737, "CP737") X(775, "CP775") X(850, "CP850") X(852, "CP852")   \
  X(855, "CP855") X(857, "CP857") X(858, "CP858") X(860, "CP860") X(861, "CP861") X(862, "CP862")   \
  X(863, "CP863") X(864, "CP864") X(865, "CP865") X(866, "CP866") X(869, "CP869") X(874, "CP874")   \
  X(932, "CP932") X(936, "CP936") X(949, "CP949") X(950, "CP950") X(1250, "CP1250")                 \
  X(1251, "CP1251") X(1253, "CP1253") X(1254, "CP1254") X(1255, "CP1255") X(1256, "CP1256")         \
  X(1257, "CP1257") X(1258, "CP1258") X(1361, "JOHAB") X(10000, "MACINTOSH")                        \
  X(10007, "MAC-CYRILLIC") X(10029, "MAC-CENTRALEUROPE") X(10079, "MAC-IS") X(20127, "ASCII")       \
  X(20866, "KOI8-R") X(20932, "EUC-JP") X(21866, "KOI8-U") X(28591, "ISO-8859-1")                   \
  X(28592, "ISO-8859-2") X(28593, "ISO-8859-3") X(28594, "ISO-8859-4") X(28595, "ISO-8859-5")       \
  X(28596, "ISO-8859-6") X(28597, "ISO-8859-7") X(28598, "ISO-8859-8") X(28599, "ISO-8859-9")       \
  X(28603, "ISO-8859-13") X(28605, "ISO-8859-15") X(50220, "ISO-2022-JP") X(50225, "ISO-2022-KR")   \
  X(50227, "ISO-2022-CN") X(51932, "EUC-JP") X(51936, "EUC-CN") X(51949, "EUC-KR")                  \
  X(54936, "GB18030") X(65000, "UTF-7")

struct IconvCodePage {
  UINT id;
  const char* glibcName;
};

#define NUBRIO_ROW(id, name) IconvCodePage{id, name},
// Rows are found by a linear search on the id, so their order is free.
constexpr IconvCodePage kIconvCodePages[] = {NUBRIO_ICONV_CODE_PAGES(NUBRIO_ROW)};
#undef NUBRIO_ROW
constexpr size_t kIconvCount = std::size(kIconvCodePages);

// One cached codec per row of the table above; the descriptors inside are
// opened on first use.
IconvCodec* FindIconvCodec(UINT codePage) {
#define NUBRIO_CODEC(id, name) IconvCodec{name},
  // Built from the same list as kIconvCodePages, so codecs[i] belongs to row i; a row added to the
  // list reaches both. Ids that share a glibc name, such as 20932 and 51932, still get a codec
  // each.
  static IconvCodec codecs[] = {NUBRIO_ICONV_CODE_PAGES(NUBRIO_CODEC)};
#undef NUBRIO_CODEC
  for (size_t i = 0; i < kIconvCount; ++i) {
    if (kIconvCodePages[i].id == codePage) {
      return &codecs[i];
    }
  }
  return nullptr;
}

HzCodec& TheHzCodec() {
  static HzCodec codec;
  return codec;
}

// The conversions resolve first because their branches compare real ids; CP_ACP itself matches
// none of them.
UINT ResolveCodePage(UINT codePage) { return codePage == CP_ACP ? GetACP() : codePage; }

constexpr std::array<char16_t, 256> MakeCp1252Table() {
  std::array<char16_t, 256> table{};
  for (size_t b = 0; b < table.size(); ++b) {
    table[b] = Cp1252ToUnicode(static_cast<uint8_t>(b));
  }
  return table;
}
// Filled at compile time, so decoding a byte costs one lookup.
constexpr std::array<char16_t, 256> kCp1252Table = MakeCp1252Table();

void DecodeSingleByte(std::span<const uint8_t> bytes, OutputSink<char16_t>& out, bool sevenBit) {
  // One byte gives exactly one unit, so room for the whole output can be asked for at once. When
  // it does not fit, nothing is written, not even a part.
  char16_t* direct = out.Reserve(bytes.size());
  if (direct != nullptr) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      // The 7-bit page drops the high bit rather than reporting an error: 0xC1 decodes as 0x41,
      // 'A'.
      direct[i] = sevenBit ? char16_t(bytes[i] & 0x7F) : kCp1252Table[bytes[i]];
    }
  }
  // Measuring, or too small: the count alone is what matters.
  out.Commit(bytes.size());
}

// The byte of a character in Windows-1252, or -1 when it has none.
int Cp1252ByteOf(char16_t c) {
  // In these ranges the byte equals the character's code. The remaining characters need the
  // reverse table.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    return c;
  }
  // Binary search over the half-open range [lo, hi); it relies on the rows being in ascending
  // order of character.
  size_t lo = 0;
  size_t hi = kCp1252ReverseRows.size();
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (kCp1252ReverseRows[mid].character == c) {
      return kCp1252ReverseRows[mid].byte;
    }
    if (kCp1252ReverseRows[mid].character < c) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return -1;
}

void EncodeSingleByte(std::span<const char16_t> units, OutputSink<char>& out, bool sevenBit,
                      const char* defaultChar, bool& usedDefault) {
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t c = units[i];
    int byte = sevenBit ? (c < 0x80 ? c : -1) : Cp1252ByteOf(c);
    if (byte >= 0) {
      out.Put(static_cast<char>(byte));
      continue;
    }
    usedDefault = true;
    if (defaultChar != nullptr) {
      out.PutAll(defaultChar, std::strlen(defaultChar));
    } else {
      out.Put('?');
    }
    // A surrogate pair is one character and gets one default.
    i += UnitsOfCharAt(units, i) - 1;
  }
}

// The input of a conversion: a count of -1 reaches up to and including the
// terminating zero. False for arguments the platform refuses.
template <typename T>
bool InputSpan(const T* text, int count, std::span<const T>& span) {
  // An empty input is refused here, so a later count of 0 can only come from input that converted
  // to nothing.
  if (text == nullptr || count == 0 || count < -1) {
    return false;
  }
  size_t n = 0;
  if (count == -1) {
    while (text[n] != 0) {
      ++n;
    }
    // The zero is part of the input and is converted too: "ab" with -1 gives n = 3.
    ++n;
  } else {
    n = static_cast<size_t>(count);
  }
  span = std::span<const T>(text, n);
  return true;
}

// The answer of a conversion from the sink: the count, or 0 with the error.
template <typename T>
int Finish(const OutputSink<T>& out) {
  // A sink that only measures does not count as overflowed, so its full count is returned below as
  // the size needed.
  if (out.Overflowed()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The sink counts in size_t, but the result is an int; a larger count would turn negative or
  // wrong in the cast.
  if (out.Count() > static_cast<size_t>(INT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (out.Count() == 0) {
    // Input made only of shift sequences, such as "~{~}" in HZ, yields no units. Clearing the
    // error lets the caller tell this 0 from a failure.
    SetLastError(ERROR_SUCCESS);
  }
  return static_cast<int>(out.Count());
}

}  // namespace

bool IsValidCodePage(UINT codePage) {
  codePage = ResolveCodePage(codePage);
  return codePage == kCodePage1252 || codePage == kCodePage7Bit || codePage == CP_UTF8 ||
         codePage == kCodePageHz || FindIconvCodec(codePage) != nullptr;
}

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, const char* multiByte, int byteCount, WCHAR* wide,
                        int wideCount) {
  codePage = ResolveCodePage(codePage);
  std::span<const char> input;
  // This check is also what lets the last branch below use the result of FindIconvCodec without a
  // null test.
  if (!IsValidCodePage(codePage) || !InputSpan(multiByte, byteCount, input) || wideCount < 0 ||
      (wideCount > 0 && wide == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  // A count of 0 makes the sink measure only, even if a buffer was passed.
  OutputSink<char16_t> out(wide, static_cast<size_t>(wideCount));
  bool known = true;
  if (codePage == kCodePage1252 || codePage == kCodePage7Bit) {
    DecodeSingleByte(bytes, out, codePage == kCodePage7Bit);
  } else if (codePage == CP_UTF8) {
    DecodeUtf8(bytes, out);
  } else if (codePage == kCodePageHz) {
    known = TheHzCodec().Decode(bytes, out);
  } else {
    known = FindIconvCodec(codePage)->Decode(bytes, out);
  }
  // A listed code page can still fail here, since the validity check looks only at the table and
  // iconv_open may refuse the name on this host.
  if (!known) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Finish(out);
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, const WCHAR* wide, int wideCount, char* multiByte,
                        int byteCount, const char* defaultChar, BOOL* usedDefaultChar) {
  codePage = ResolveCodePage(codePage);
  std::span<const char16_t> units;
  if (!IsValidCodePage(codePage) || !InputSpan(wide, wideCount, units) || byteCount < 0 ||
      (byteCount > 0 && multiByte == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  OutputSink<char> out(multiByte, static_cast<size_t>(byteCount));
  bool usedDefault = false;
  bool known = true;
  if (codePage == kCodePage1252 || codePage == kCodePage7Bit) {
    EncodeSingleByte(units, out, codePage == kCodePage7Bit, defaultChar, usedDefault);
  } else if (codePage == CP_UTF8) {
    // UTF-8 takes neither the default character nor the flag, so usedDefault stays false on this
    // path.
    EncodeUtf8(units, out);
  } else if (codePage == kCodePageHz) {
    known = TheHzCodec().Encode(units, out, defaultChar, usedDefault);
  } else {
    known = FindIconvCodec(codePage)->Encode(units, out, defaultChar, usedDefault);
  }
  if (!known) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Stored before Finish, so the caller gets the flag even when the buffer proves too small. The
  // failures above leave it untouched.
  if (usedDefaultChar != nullptr) {
    *usedDefaultChar = usedDefault ? TRUE : FALSE;
  }
  return Finish(out);
}

}  // namespace nubrio::platform
