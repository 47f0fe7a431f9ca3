/*
 * Converts text between code pages, UTF-8, UTF-16 and Windows-1252, and answers questions about
 * lead bytes and character lengths. ConvertToWide and ConvertFromWide handle a few code pages here
 * and pass the others to the platform, while ConvertUtf8Text and ConvertToUtf8 do their own
 * decoding on top of the small character helpers. In these four, size goes in as the capacity in
 * bytes and comes out as the bytes written, or as the bytes needed when the buffer is too short,
 * so a caller can enlarge it and call again.
 */
#include "core/encoding/Encoding.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstring>

#include "core/encoding/MultiByteIndex.h"
#include "platform/AsciiDigits.h"
#include "platform/Types.h"
#include "platform/shell/Modules.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/Cp1252.h"
#include "platform/text/Locale.h"
#include "platform/text/MultiByte.h"
#include "platform/text/Utf16.h"

namespace nubrio {

namespace {

// Stands in for a character without a Latin mapping when ConvertUtf8Text writes Windows-1252.
constexpr uint8_t kBulletByte = 0x95;

bool IsContinuationByte(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The lead-byte rule of UTF-8 as the own converter reads it: every byte
// from 0xF0 up announces three trail bytes.
constexpr uint32_t Utf8TrailCount(uint8_t lead) {
  // A continuation byte counts as a character without trail bytes. Unlike Utf8SequenceLength,
  // which gives 5 for 0xF8, this stays at 3 trail bytes, the last index of kUtf8PayloadMask.
  return lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
}

// Indexed by trail count. Entry 0 keeps the full byte, so a stray 0x85 within a text decodes to
// U+0085.
constexpr uint8_t kUtf8PayloadMask[4] = {0xFF, 0x1F, 0x0F, 0x07};

// (mode word in/out, code page, source, source length in/out, destination,
// destination length in units in/out) -> 0 on success.
using ConvertINetMultiByteToUnicodeFunction = platform::LONG (*)(platform::DWORD* mode, platform::DWORD codePage,
                                                                 const char* source, platform::INT* sourceLength,
                                                                 platform::WCHAR* destination,
                                                                 platform::INT* destinationLength);

// The language-conversion library's entry point, looked up by name until it
// is found and then kept (with its library) for the life of the process.
ConvertINetMultiByteToUnicodeFunction FindLanguageConverter() {
  // Threads that arrive together may each do the look-up; they store the same entry point, so the
  // order does not matter. A failed look-up is not remembered and is tried again on the next call.
  static std::atomic<ConvertINetMultiByteToUnicodeFunction> found{nullptr};
  ConvertINetMultiByteToUnicodeFunction convert = found.load();
  if (convert != nullptr) {
    return convert;
  }
  platform::HMODULE library = platform::LoadLibraryW(u"Mlang.dll");
  if (library == nullptr) {
    return nullptr;
  }
  platform::FARPROC entry = platform::GetProcAddressW(library, u"ConvertINetMultiByteToUnicode");
  if (entry == nullptr) {
    // Nothing from the library is kept on this path, so its reference is given back; on success it
    // stays loaded because the stored pointer leads into it.
    platform::FreeLibrary(library);
    return nullptr;
  }
  convert = reinterpret_cast<ConvertINetMultiByteToUnicodeFunction>(entry);
  found.store(convert);
  return convert;
}

// The upper range of Windows-1252 by character, with the non-breaking
// hyphen read as a plain hyphen.
constexpr std::array<CharTableRow, 33> MakeCp1252ReverseTable() {
  std::array<CharTableRow, 33> table{};
  size_t next = 0;
  bool hyphenPlaced = false;
  for (const platform::Cp1252Row& row : platform::kCp1252ReverseRows) {
    // LookupCharTable searches by halving, so the extra row goes in just before the first larger
    // character to keep the keys ascending. This relies on the platform's rows being in ascending
    // order themselves.
    if (!hyphenPlaced && row.character > 0x2011) {
      table[next++] = {0x2011, 0x2D};
      hyphenPlaced = true;
    }
    table[next++] = {row.character, row.byte};
  }
  return table;
}

constexpr std::array<CharTableRow, 33> kCp1252ReverseTable = MakeCp1252ReverseTable();

// Characters from U+0100 up mapped to the Latin-1 character they are built on.
constexpr CharTableRow kLatinFallbackTable[] = {
#include "core/encoding/generated/LatinFallbackTable.inc"
};

}  // namespace

WidthClass GetWidthClassOfCodePage(int32_t codePage) {
  switch (codePage) {
    case kCodePageUnset:
      return WidthClass::kUnset;
    case kCodePageShiftJis:
    case kCodePageGbk:
    case kCodePageKorean:
    case kCodePageBig5:
    case kCodePageIso2022Jp:
    case kCodePageEucJp:
    case kCodePageHz:
    case kCodePageUtf7:
    case kCodePageUtf8:
      return WidthClass::kMultiByte;
    case kCodePageUtf16:
      return WidthClass::kUtf16;
    // A code page not listed above counts as single-byte, Windows-1252 among them.
    default:
      return WidthClass::kSingleByte;
  }
}

int32_t GetAnsiCodePage() { return static_cast<int32_t>(platform::GetACP()); }

uint16_t GetUserLanguage() { return platform::GetUserDefaultLangID(); }

// Follows the long form of UTF-8 with up to six bytes, and gives 7 for 0xFE. Continuation bytes
// and 0xFF give 1, so a caller that steps by this length always moves on.
uint32_t Utf8SequenceLength(uint8_t lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  if (lead < 0xFC) return 5;
  if (lead < 0xFE) return 6;
  return lead == 0xFE ? 7 : 1;
}

// Returns the bytes consumed, with codePoint 0 when they held no character. A zero byte in the
// text also gives codePoint 0, so the two cases look alike to the caller. Trail bytes are not
// checked for their 10 prefix.
size_t DecodeUtf8Char(const uint8_t* bytes, size_t available, uint32_t& codePoint) {
  codePoint = 0;
  if (available == 0) {
    return 0;
  }
  size_t skipped = 0;
  // A run of continuation bytes at the start is the rest of some earlier character, and is passed
  // over in one step.
  while (skipped < available && IsContinuationByte(bytes[skipped])) {
    ++skipped;
  }
  if (skipped > 0) {
    return skipped;
  }
  uint8_t lead = bytes[0];
  if (lead >= 0xFE) {
    return 1;
  }
  size_t length = Utf8SequenceLength(lead);
  // A sequence cut off by the end of the input uses up whatever is left, with codePoint still 0.
  if (length > available) {
    return available;
  }
  // The mask keeps the payload bits of the lead: 0x1F for length 2, 0x0F for length 3. Bytes E2 80
  // 91 start as 2, become 0x80 and end as 0x2011.
  uint32_t value = length == 1 ? lead : lead & (0x7Fu >> length);
  for (size_t i = 1; i < length; ++i) {
    value = (value << 6) | (bytes[i] & 0x3F);
  }
  codePoint = value;
  return length;
}

// Must agree with EncodeUtf8Char, which writes exactly this many bytes; ConvertToUtf8 uses it to
// check the room beforehand. Surrogate values get three bytes like their neighbours.
uint32_t Utf8Length(uint32_t codePoint) {
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  if (codePoint < 0x10000) return 3;
  if (codePoint < 0x200000) return 4;
  if (codePoint < 0x4000000) return 5;
  return 6;
}

// The caller provides room for up to six bytes; no capacity is checked here.
uint32_t EncodeUtf8Char(uint32_t codePoint, uint8_t* out) {
  static constexpr uint8_t kLeadMarks[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  uint32_t length = Utf8Length(codePoint);
  if (length == 1) {
    out[0] = static_cast<uint8_t>(codePoint);
    return 1;
  }
  // Trail bytes are filled from the last to the first, each taking the low six bits, until only
  // the lead's bits remain. For 0x20AC that writes 0xAC, then 0x82, and leaves 2 for the lead
  // 0xE2.
  for (uint32_t i = length - 1; i > 0; --i) {
    out[i] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
    codePoint >>= 6;
  }
  out[0] = static_cast<uint8_t>(kLeadMarks[length] | codePoint);
  return length;
}

// Returns the units written, so out needs room for two. A lone surrogate value is passed through
// as one unit.
uint32_t EncodeUtf16Char(uint32_t codePoint, char16_t* out) {
  if (codePoint <= 0xFFFF) {
    out[0] = static_cast<char16_t>(codePoint);
    return 1;
  }
  // 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give 0xD83D; the low ten bits 0x200 give
  // 0xDE00. The low unit needs no subtraction because 0x10000 has no bits there. The masks keep
  // both units in the surrogate ranges even for values above 0x10FFFF.
  out[0] = static_cast<char16_t>(0xD800 + (((codePoint - 0x10000) >> 10) & 0x3FF));
  out[1] = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
  return 2;
}

// The supported flag tells a byte without trail bytes from a code page this function does not
// cover, as both return 0. The ranges are not those of IsConverterLeadByte: for kCodePageGbk leads
// begin at 0xA1 here and at 0x81 there, so the two cannot be swapped for one another.
uint32_t GetTrailByteCount(int32_t codePage, uint8_t lead, bool& supported) {
  supported = true;
  switch (codePage) {
    case kCodePageShiftJis:
      return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 1 : 0;
    case kCodePageGbk:
      return lead >= 0xA1 && lead <= 0xFE ? 1 : 0;
    case kCodePageKorean:
    case kCodePageBig5:
      return lead >= 0x81 && lead <= 0xFE ? 1 : 0;
    case kCodePageEucJp:
      return lead == 0x8F ? 2 : (lead == 0x8E || (lead >= 0xA1 && lead <= 0xFE)) ? 1 : 0;
    case kCodePageUtf8:
      return Utf8SequenceLength(lead) - 1;
    case kCodePageUnset:
      return 0;
    default:
      supported = false;
      return 0;
  }
}

// Tries the code pages handled here, then the platform's converter, then the language-conversion
// library. False with a larger size means the buffer was too short; other failures may leave size
// as it was.
bool ConvertToWide(std::span<const uint8_t> bytes, int32_t codePage, char16_t* out, size_t& size) {
  const size_t n = bytes.size();
  if (n == 0) {
    size = 0;
    return true;
  }
  if (codePage == kCodePage7Bit || codePage == kCodePageUtf8 || codePage == kCodePageRefused) {
    // The room is checked before the refused code page is turned down, so a short buffer reports a
    // needed size for that one too.
    if (n > size / 2) {
      size = 2 * n;
      return false;
    }
    if (codePage == kCodePage7Bit) {
      for (size_t i = 0; i < n; ++i) {
        // The top bit is dropped rather than refused: 0xC1 becomes 0x41.
        out[i] = static_cast<char16_t>(bytes[i] & 0x7F);
      }
      size = 2 * n;
      return true;
    }
    return codePage == kCodePageUtf8 && ConvertUtf8Text(bytes, kCodePageUtf16, out, size, nullptr);
  }
  if (n > INT_MAX || codePage < 0) {
    return false;
  }
  const char* source = reinterpret_cast<const char*>(bytes.data());
  // The platform counts in int, so a larger buffer is offered only up to INT_MAX units.
  const int units = static_cast<int>(std::min<size_t>(size / 2, INT_MAX));
  const auto cp = static_cast<platform::UINT>(codePage);
  if (units > 0) {
    int converted = platform::MultiByteToWideChar(cp, platform::MB_PRECOMPOSED, source, static_cast<int>(n), out, units);
    if (converted > 0) {
      size = static_cast<size_t>(converted) * 2;
      return true;
    }
  }
  // With no room at all the first call was skipped, so its error code must not be read; the order
  // of this test sees to that. The second call passes no destination and only measures.
  if (units == 0 || platform::GetLastError() == platform::ERROR_INSUFFICIENT_BUFFER) {
    int needed = platform::MultiByteToWideChar(cp, platform::MB_PRECOMPOSED, source, static_cast<int>(n), nullptr, 0);
    if (needed > 0) {
      if (static_cast<size_t>(needed) * 2 > size) {
        size = static_cast<size_t>(needed) * 2;
      }
      return false;
    }
  }
  // The error read here belongs to the last platform call made above, so no other platform call
  // may come between them.
  if (platform::GetLastError() != platform::ERROR_INVALID_PARAMETER) {
    return false;
  }
  // The platform does not know the code page: the language-conversion
  // library may, when the device has it.
  const ConvertINetMultiByteToUnicodeFunction convert = FindLanguageConverter();
  if (convert == nullptr) {
    return false;
  }
  platform::DWORD mode = 0;
  platform::INT sourceLength = static_cast<platform::INT>(n);
  platform::INT destinationLength = units;
  // Both lengths are read and written by the call, which is why they are set again before the
  // measuring call below.
  if (units > 0 && convert(&mode, static_cast<platform::DWORD>(codePage), source, &sourceLength, out,
                           &destinationLength) == 0) {
    size = static_cast<size_t>(destinationLength) * 2;
    return true;
  }
  mode = 0;
  sourceLength = static_cast<platform::INT>(n);
  destinationLength = 0;
  convert(&mode, static_cast<platform::DWORD>(codePage), source, &sourceLength, nullptr, &destinationLength);
  // The measured length is reported, but the result is still false because nothing was written by
  // this call.
  size = static_cast<size_t>(std::max(destinationLength, 0)) * 2;
  return false;
}

// The reverse of ConvertToWide, with no fallback to the language-conversion library. On failure
// usedDefault is left as it was.
bool ConvertFromWide(std::span<const char16_t> units, int32_t codePage, uint8_t* out, size_t& size,
                     bool* usedDefault) {
  const size_t n = units.size();
  if (codePage == kCodePage7Bit || codePage == kCodePageRefused) {
    if (size < n) {
      size = n;
      return false;
    }
    if (codePage == kCodePageRefused) {
      return false;
    }
    bool replaced = false;
    for (size_t i = 0; i < n; ++i) {
      out[i] = static_cast<uint8_t>(units[i] & 0x7F);
      // Any unit from 0x80 up loses bits in the mask and so counts as replaced.
      replaced = replaced || out[i] != units[i];
    }
    if (usedDefault != nullptr) {
      *usedDefault = replaced;
    }
    size = n;
    return true;
  }
  if (n > INT_MAX || codePage < 0) {
    return false;
  }
  // Handled before the platform call, which treats a length of 0 as an error; usedDefault is not
  // written on this path.
  if (n == 0) {
    size = 0;
    return true;
  }
  // The device adds "no best fit" only on another platform family, so the
  // flags here are the composite check alone (none for UTF-8).
  const auto cp = static_cast<platform::UINT>(codePage);
  const platform::DWORD flags = codePage == kCodePageUtf8 ? 0 : platform::WC_COMPOSITECHECK;
  platform::BOOL used = platform::FALSE;
  // The platform's converter rejects a used-default pointer for UTF-8, so none is passed there and
  // the caller gets false.
  platform::BOOL* usedPointer = usedDefault != nullptr && codePage != kCodePageUtf8 ? &used : nullptr;
  const int capacity = static_cast<int>(std::min<size_t>(size, INT_MAX));
  if (capacity > 0) {
    int written = platform::WideCharToMultiByte(cp, flags, units.data(), static_cast<int>(n),
                                                reinterpret_cast<char*>(out), capacity, nullptr, usedPointer);
    if (written > 0) {
      if (usedDefault != nullptr) {
        *usedDefault = used != platform::FALSE;
      }
      size = static_cast<size_t>(written);
      return true;
    }
    if (platform::GetLastError() != platform::ERROR_INSUFFICIENT_BUFFER) {
      return false;
    }
  }
  // Reached when there was no capacity or the buffer was too short. This call only measures, and
  // the caller is expected to try again with the size it returns.
  int needed = platform::WideCharToMultiByte(cp, flags, units.data(), static_cast<int>(n), nullptr, 0, nullptr,
                                             nullptr);
  if (needed > 0 && static_cast<size_t>(needed) > size) {
    size = static_cast<size_t>(needed);
  }
  return false;
}

namespace {

// Writes one decoded character in the target form; returns the units (or
// bytes) written.
uint32_t PutDecoded(uint32_t c, int32_t target, void* out, size_t at) {
  if (target == kCodePageWindows1252) {
    // One byte is written whether or not the character has a mapping, so byte output never
    // outgrows the count of characters.
    static_cast<uint8_t*>(out)[at] = static_cast<uint8_t>(MapToLatinOrDefault(c, kBulletByte));
    return 1;
  }
  // The offset counts units here, not bytes.
  return EncodeUtf16Char(c, static_cast<char16_t*>(out) + at);
}

// Copies a run of ASCII into UTF-16, eight bytes at a time; returns where
// the run ends.
size_t CopyAsciiRun(const uint8_t* bytes, size_t i, size_t n, char16_t* out, size_t& units) {
  // A block with one byte above 0x7F ends the run at the block's start, so up to seven ASCII bytes
  // may be left to the caller. The caller has already made sure of two output bytes per input
  // byte.
  while (n - i >= 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if ((word & 0x8080808080808080ull) != 0) {
      break;
    }
    for (size_t k = 0; k < 8; ++k) {
      out[units + k] = bytes[i + k];
    }
    units += 8;
    i += 8;
  }
  return i;
}

}  // namespace

// Room is checked once, for the worst case, which lets the loop write without further checks: no
// sequence gives more units than it has bytes. 100 bytes ask for 200 bytes of output in UTF-16 and
// 100 in Windows-1252. The index, when given, must have been prepared for at least this many
// bytes.
bool ConvertUtf8Text(std::span<const uint8_t> bytes, int32_t target, void* out, size_t& size,
                     MultiByteIndex* index) {
  if (target != kCodePageWindows1252 && target != kCodePageUtf16) {
    size = 0;
    return false;
  }
  const size_t n = bytes.size();
  const size_t needed = target == kCodePageUtf16 ? 2 * n : n;
  if (size < needed || (index != nullptr && index->GetTextBytes() < n)) {
    size = needed;
    return false;
  }
  const uint8_t* src = bytes.data();
  size_t i = 0;
  // Continuation bytes at the start end a character begun before this block. Only these are passed
  // over; later stray ones are decoded as characters.
  while (i < n && IsContinuationByte(src[i])) {
    ++i;
  }
  const bool fast = target == kCodePageUtf16;
  size_t units = 0;
  while (i < n) {
    if (fast && src[i] < 0x80) {
      const size_t runStart = i;
      i = CopyAsciiRun(src, i, n, static_cast<char16_t*>(out), units);
      if (index != nullptr) {
        index->AddSingleByteRun(runStart, i - runStart);
      }
      // At the end or at a byte above 0x7F the loop starts over. Otherwise an ASCII byte remains
      // that did not fill a clean block of eight, and it is decoded below, so each turn makes
      // progress.
      if (i == n || src[i] >= 0x80) {
        continue;
      }
    }
    const uint32_t trail = Utf8TrailCount(src[i]);
    // With lead 0xE2 and two bytes left, trail is 2 and the sequence needs three, so decoding
    // stops.
    if (trail >= n - i) {
      break;  // a sequence cut off by the end of the input stays unconverted
    }
    uint32_t c = src[i] & kUtf8PayloadMask[trail];
    for (uint32_t k = 1; k <= trail; ++k) {
      c = (c << 6) | (src[i + k] & 0x3F);
    }
    const uint32_t written = PutDecoded(c, target, out, units);
    if (index != nullptr) {
      // The index counts UTF-16 units whatever the target: U+1F600 adds two units even where only
      // one byte is written.
      index->AddChar(i, trail + 1, target == kCodePageUtf16 ? written : Utf16UnitCount(c));
    }
    units += written;
    i += trail + 1;
  }
  if (index != nullptr) {
    // Receives the bytes actually consumed, which is less than n when the last sequence was cut
    // off.
    index->Finish(i);
  }
  size = target == kCodePageUtf16 ? units * 2 : units;
  return true;
}

namespace {

// Copies the unit because the byte span need not be aligned for char16_t.
char16_t WideUnitAt(std::span<const uint8_t> bytes, size_t i) {
  char16_t unit;
  std::memcpy(&unit, bytes.data() + i, sizeof unit);
  return unit;
}

// The character whose first unit starts at byte i of UTF-16 text; step
// becomes its byte count. A high surrogate joins only a low one right after
// it: any other surrogate stands for itself, so that text holding a lone one
// (a script's string, a cut record) keeps every other character and reads
// back unit for unit.
uint32_t ReadWideChar(std::span<const uint8_t> bytes, size_t i, size_t& step) {
  const char16_t unit = WideUnitAt(bytes, i);
  step = 2;
  // The length test must precede the read of the next unit, as a high surrogate may be the last
  // two bytes of the text.
  if (!platform::IsHighSurrogate(unit) || bytes.size() - i < 4) {
    return unit;
  }
  const char16_t next = WideUnitAt(bytes, i + 2);
  if (!platform::IsLowSurrogate(next)) {
    return unit;
  }
  step = 4;
  // 0xD83D followed by 0xDE00 gives 0x10000 + 0xF400 + 0x200, which is 0x1F600.
  return 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) + (next - 0xDC00);
}

// How many ASCII characters follow from byte i on, in units of unitBytes
// (1 or 2) bytes.
size_t CountAsciiUnits(std::span<const uint8_t> bytes, size_t i, size_t unitBytes) {
  // Eight bytes at a time while none has a bit above 0x7F in its unit.
  const uint64_t nonAscii = unitBytes == 2 ? 0xFF80FF80FF80FF80ull : 0x8080808080808080ull;
  size_t count = 0;
  for (uint64_t word = 0; i + sizeof word <= bytes.size(); i += sizeof word, count += sizeof word / unitBytes) {
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if ((word & nonAscii) != 0) {
      break;
    }
  }
  // Finishes by single units: the ASCII ahead of the first other character in the word that
  // stopped the loop, or a tail shorter than eight bytes.
  for (; i + unitBytes <= bytes.size(); i += unitBytes, ++count) {
    const uint32_t unit = unitBytes == 2 ? WideUnitAt(bytes, i) : bytes[i];
    if (unit >= 0x80) {
      break;
    }
  }
  return count;
}

}  // namespace

// With out null it only measures and returns true. When the buffer is too short it goes on
// counting, so size still ends as the full length needed while the result is false. UTF-16 input
// with an odd byte count is refused with size 0.
bool ConvertToUtf8(std::span<const uint8_t> bytes, int32_t source, uint8_t* out, size_t& size) {
  const bool wide = source == kCodePageUtf16;
  if ((source != kCodePageWindows1252 && !wide) || (wide && bytes.size() % 2 != 0)) {
    size = 0;
    return false;
  }
  const size_t capacity = size;
  const size_t unitBytes = wide ? 2 : 1;
  bool fits = true;
  size_t total = 0;
  size_t step = 1;
  for (size_t i = 0; i < bytes.size(); i += step) {
    // Runs of ASCII, most of a book's text, are copied a unit to a byte.
    if (const size_t run = CountAsciiUnits(bytes, i, unitBytes); run > 0) {
      if (out != nullptr && fits) {
        // While fits holds, total has not passed capacity, so the subtraction cannot wrap. An
        // ASCII run may be copied in part.
        const size_t copied = std::min(run, capacity - total);
        if (wide) {
          for (size_t k = 0; k < copied; ++k) {
            out[total + k] = static_cast<uint8_t>(WideUnitAt(bytes, i + 2 * k));
          }
        } else {
          std::memcpy(out + total, bytes.data() + i, copied);
        }
        fits = copied == run;
      }
      total += run;
      // The step is in bytes: a run of 10 UTF-16 units moves on by 20.
      step = run * unitBytes;
      continue;
    }
    // Stays 1 for Windows-1252; ReadWideChar sets it to 2 or 4.
    step = 1;
    const uint32_t c = wide ? ReadWideChar(bytes, i, step) : platform::Cp1252ToUnicode(bytes[i]);
    const uint32_t length = Utf8Length(c);
    if (out != nullptr && fits && total + length <= capacity) {
      EncodeUtf8Char(c, out + total);
    } else if (out != nullptr) {
      // After the first character that does not fit nothing more is written, even if a shorter one
      // would, so the output is an unbroken start of the text without a split character.
      fits = false;
    }
    total += length;
  }
  size = total;
  return fits;
}

uint8_t UnicodeToCp1252Byte(uint32_t c, uint8_t defaultByte) {
  // These characters have the same number in both sets. 0x80 to 0x9F are left to the table, as
  // Windows-1252 mostly uses those bytes for other characters.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    return static_cast<uint8_t>(c);
  }
  return LookupCharTable(c, kCp1252ReverseTable, defaultByte);
}

// The keys must be in ascending order. The bounds are signed so that hi can reach -1, which also
// makes an empty table return defaultByte.
uint8_t LookupCharTable(uint32_t c, std::span<const CharTableRow> table, uint8_t defaultByte) {
  int64_t lo = 0;
  int64_t hi = static_cast<int64_t>(table.size()) - 1;
  while (lo <= hi) {
    int64_t mid = lo + (hi - lo) / 2;
    uint32_t key = table[static_cast<size_t>(mid)].key;
    if (key == c) {
      return table[static_cast<size_t>(mid)].byte;
    }
    if (key < c) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return defaultByte;
}

bool MapToLatin(uint32_t& c) {
  // Zero marks "not found" in the look-ups below, so the zero character has to be accepted before
  // them.
  if (c == 0) {
    return true;
  }
  uint8_t byte = UnicodeToCp1252Byte(c, 0);
  // The exact Windows-1252 byte takes precedence; the base-letter table is tried only when there
  // is none. On failure c keeps its value.
  if (byte == 0) {
    byte = LookupCharTable(c, kLatinFallbackTable, 0);
  }
  if (byte == 0) {
    return false;
  }
  c = byte;
  return true;
}

uint32_t MapToLatinOrDefault(uint32_t c, uint32_t defaultValue) {
  return MapToLatin(c) ? c : defaultValue;
}

// For the two unset values the table and m_codePage stay as they are; nothing is cleared.
void LeadByteTable::Init(int32_t codePage) {
  if (codePage != kCodePageUnset && codePage != kCodePageUnsetAlt) {
    Build(codePage);
  }
}

void LeadByteTable::SetRange(uint8_t first, uint8_t last, uint32_t trailCount) {
  // The counter is wider than a byte so that a range ending at 0xFF can finish.
  for (uint32_t b = first; b <= last; ++b) {
    // Each byte value has two bits, sixteen values to a word: 0x8F lies in word 8 at bits 30 and
    // 31. Counts above 3 would spill into the next entry, and since bits are only added, ranges
    // must not overlap.
    m_entries[b >> 4] |= trailCount << ((b & 15) * 2);
  }
}

void LeadByteTable::Build(int32_t codePage) {
  m_codePage = codePage;
  // Entries of an earlier code page must go first, because SetRange adds bits and never clears
  // them.
  std::fill(std::begin(m_entries), std::end(m_entries), 0u);
  switch (codePage) {
    case kCodePageShiftJis:
      SetRange(0x81, 0x9F, 1);
      SetRange(0xE0, 0xFC, 1);
      break;
    case kCodePageGbk:
      SetRange(0xA1, 0xFE, 1);
      break;
    case kCodePageKorean:
    case kCodePageBig5:
      SetRange(0x81, 0xFE, 1);
      break;
    case kCodePageEucJp:
      SetRange(0x8E, 0x8E, 1);
      SetRange(0x8F, 0x8F, 2);
      SetRange(0xA1, 0xFE, 1);
      break;
    // Three trail bytes is the most two bits can hold, and these ranges match Utf8TrailCount.
    case kCodePageUtf8:
      SetRange(0xC0, 0xDF, 1);
      SetRange(0xE0, 0xEF, 2);
      SetRange(0xF0, 0xFF, 3);
      break;
    // The table stays zero, so each byte is a character of its own.
    default:
      break;
  }
}

uint32_t MaxBytesPerChar(int32_t codePage) {
  switch (codePage) {
    case kCodePageShiftJis:
    case kCodePageGbk:
    case kCodePageBig5:
      return 2;
    case kCodePageUtf8:
      return 4;
    default:
      return 1;
  }
}

// The value in c is the code page's own code, not Unicode: 0x82 0xA0 in kCodePageShiftJis gives
// 0x82A0. The trail byte is taken without a range check, and code pages outside the switch are
// read a byte at a time.
bool ReadDbcsChar(int32_t codePage, const uint8_t* bytes, size_t n, size_t& length, uint32_t& c) {
  if (n == 0) {
    length = 0;
    return false;
  }
  const uint8_t lead = bytes[0];
  bool twoBytes = false;
  switch (codePage) {
    case kCodePageShiftJis:
      twoBytes = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
      break;
    case kCodePageGbk:
      twoBytes = lead >= 0xA1 && lead <= 0xFE;
      break;
    case kCodePageBig5:
      twoBytes = lead >= 0x81 && lead <= 0xFE;
      break;
    default:
      break;
  }
  if (!twoBytes) {
    length = 1;
    c = lead;
    return true;
  }
  // A lead byte without its trail byte fails and leaves length and c untouched, so the caller
  // cannot step by length here.
  if (n < 2) {
    return false;
  }
  length = 2;
  c = (static_cast<uint32_t>(lead) << 8) | bytes[1];
  return true;
}

// Bytes compare as unsigned values: 0x80 against 0x7F gives 1. A length of 0 counts as equal.
int CompareMemory(const void* a, const void* b, size_t n) {
  const auto* left = static_cast<const uint8_t*>(a);
  const auto* right = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < n; ++i) {
    if (left[i] != right[i]) {
      return static_cast<int>(left[i]) - static_cast<int>(right[i]);
    }
  }
  return 0;
}

// Digits above 9 come out in lower case; a value from 16 up gives 0, not a character.
char16_t HexDigitChar(uint32_t value) {
  if (value < 10) return static_cast<char16_t>(u'0' + value);
  if (value < 16) return static_cast<char16_t>(u'a' + value - 10);
  return 0;
}

// The characters 4 and 1 give 0x41; if the first is no digit, only the low half is filled.
uint8_t HexPairValue(char16_t high, char16_t low) {
  // A unit that is no digit counts as 0.
  const int highValue = std::max(0, platform::HexDigitValue(high));
  const int lowValue = std::max(0, platform::HexDigitValue(low));
  return static_cast<uint8_t>((highValue << 4) | lowValue);
}

}  // namespace nubrio
