// TextString: conversion between code pages and the serialised form.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/text/TextString.h"

namespace nubrio {

namespace {

// Converts a text to another code page and writes or reads it as a binary record. UTF-16 is the
// common form: going from one byte encoding to another decodes into one block and encodes into a
// second. The new bytes are built in a ConvertedBlock while the old buffer is still being read,
// and replace it only when the conversion has succeeded. A record is a 12-byte header of three
// 32-bit words (byte length, code page, width class) followed by the bytes of the view, and the
// reader works out the byte order from the width word.
constexpr uint32_t kSpare = 2;
constexpr uint64_t kMaxBlock = 0xFFFFFF00u;
constexpr size_t kHeaderBytes = 12;

// A block of converted text owned until it is handed to a TextString.
class ConvertedBlock {
 public:
  // With wipe set, the block is overwritten before it is freed, so converted copies of a text
  // marked m_wipeOnFree do not linger in the heap.
  explicit ConvertedBlock(bool wipe) : m_wipe(wipe) {}
  ~ConvertedBlock() { Release(); }
  ConvertedBlock(const ConvertedBlock&) = delete;
  ConvertedBlock& operator=(const ConvertedBlock&) = delete;

  [[nodiscard]] bool Allocate(uint64_t bytes) {
    Release();
    // The sum is made in 64 bits and checked first, so the cast of the capacity to 32 bits below
    // cannot cut it short.
    if (bytes + kSpare > kMaxBlock) {
      return false;
    }
    m_data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes + kSpare)));
    m_capacity = m_data != nullptr ? static_cast<uint32_t>(bytes + kSpare) : 0;
    return m_data != nullptr;
  }
  void Release() {
    // The wipe needs the old capacity, so it comes before the fields are zeroed.
    if (m_data != nullptr && m_wipe) {
      explicit_bzero(m_data, m_capacity);
    }
    std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_length = 0;
  }
  // Ownership passes to the caller, who must free the block. With m_data null the destructor
  // neither wipes nor frees it.
  uint8_t* Take() {
    uint8_t* data = m_data;
    m_data = nullptr;
    return data;
  }
  [[nodiscard]] uint8_t* Data() const { return m_data; }
  // Valid only after a successful Allocate; with a capacity of 0 the subtraction would wrap.
  [[nodiscard]] uint32_t Room() const { return m_capacity - kSpare; }
  [[nodiscard]] uint32_t Capacity() const { return m_capacity; }
  [[nodiscard]] uint32_t Length() const { return m_length; }
  void SetLength(size_t length) { m_length = static_cast<uint32_t>(length); }
  [[nodiscard]] std::span<const char16_t> Units() const {
    return {reinterpret_cast<const char16_t*>(m_data), m_length / 2};
  }

 private:
  bool m_wipe;
  uint8_t* m_data = nullptr;
  uint32_t m_capacity = 0;
  uint32_t m_length = 0;
};

// Runs a converter into a fresh block of room bytes, once more with the
// room it asks for when that was too small. convert(out, size) answers as
// the buffer converters do.
template <typename Convert>
bool ConvertIntoBlock(uint64_t room, ConvertedBlock& out, Convert convert) {
  // Two attempts are enough because the first reports the size it needs. If room is 22 and the
  // converter asks for 30, the second pass allocates 30 bytes plus the spare ones.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!out.Allocate(room)) {
      return false;
    }
    size_t size = out.Room();
    if (convert(out.Data(), size)) {
      out.SetLength(size);
      return true;
    }
    // A size that already fits means the converter failed for another reason than space, so a
    // larger block would not help.
    if (size <= out.Room()) {
      return false;
    }
    room = size;
  }
  return false;
}

// Decodes bytes into UTF-16, sized by the character count of the text.
bool DecodeBytes(std::span<const uint8_t> bytes, int32_t codePage, uint64_t charCount, ConvertedBlock& out) {
  // Sizes are in bytes and a unit takes two, with one unit to spare: 10 characters give 22 bytes.
  return ConvertIntoBlock((charCount + 1) * 2, out, [&](uint8_t* data, size_t& size) {
    return ConvertToWide(bytes, codePage, reinterpret_cast<char16_t*>(data), size);
  });
}

bool EncodeUnits(std::span<const char16_t> units, int32_t codePage, WidthClass width, ConvertedBlock& out,
                 bool& replaced) {
  // One UTF-16 unit needs at most 3 bytes in UTF-8, and a surrogate pair needs 4 for its two
  // units. Other multi-byte targets that need more are served by the second attempt.
  const uint64_t room = static_cast<uint64_t>(units.size()) * (width == WidthClass::kMultiByte ? 3 : 1);
  return ConvertIntoBlock(room, out, [&](uint8_t* data, size_t& size) {
    // Cleared on each attempt, so that a first pass that ran out of room leaves no stale answer.
    replaced = false;
    return ConvertFromWide(units, codePage, data, size, &replaced);
  });
}

uint32_t ReadWord(const uint8_t* bytes, bool bigEndian) {
  if (bigEndian) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
  }
  return (uint32_t{bytes[3]} << 24) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[0];
}

void WriteWord(uint8_t* bytes, uint32_t value, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    int shift = bigEndian ? 24 - 8 * i : 8 * i;
    bytes[i] = static_cast<uint8_t>(value >> shift);
  }
}

}  // namespace

// On failure the buffer, width and code page stay as they were and false is returned. On success
// the old buffer is replaced.
bool TextString::ConvertToCodePage(int32_t codePage) {
  const WidthClass width = GetWidthClassOfCodePage(codePage);
  if (width == m_width && codePage == m_codePage) {
    SelectAll();
    return true;
  }
  // When either code page is unset and the width agrees, only the label changes and the bytes are
  // kept.
  if ((codePage == kCodePageUnset || m_codePage == kCodePageUnset) && width == m_width) {
    m_codePage = codePage;
    return true;
  }
  if (m_length == 0) {
    SetWidthAndCodePage(width, codePage);
    return true;
  }
  if (m_width == WidthClass::kUnset || width == WidthClass::kUnset) {
    SetError(TextError::kConversionFailed);
    return false;
  }
  std::span<const uint8_t> bytes(m_buffer, m_length);
  const int32_t sourceCodePage =
      m_codePage == kCodePageUnset || m_codePage == kCodePageUnsetAlt ? kCodePageSystem : m_codePage;
  uint64_t charCount = m_length;
  if (m_width == WidthClass::kUtf16) {
    charCount = m_length / 2;
  } else if (m_width == WidthClass::kMultiByte) {
    // A multi-byte text has no fixed ratio of bytes to characters, so a call without a destination
    // measures it. The answer is in bytes, hence the division by 2.
    size_t measured = 0;
    static_cast<void>(ConvertToWide(bytes, sourceCodePage, nullptr, measured));
    charCount = measured / 2;
  }

  ConvertedBlock result(m_wipeOnFree);
  if (width == WidthClass::kUtf16) {
    if (!DecodeBytes(bytes, sourceCodePage, charCount, result)) {
      // The error is recorded before the second try, which reads the bytes in the system code page
      // and takes one character per byte as the first estimate.
      SetError(TextError::kConversionRetried);
      if (!DecodeBytes(bytes, kCodePageSystem, m_length, result)) {
        return false;
      }
    }
  } else {
    // Declared outside the branches because units may point into it and must stay valid until
    // EncodeUnits returns.
    ConvertedBlock wide(m_wipeOnFree);
    std::span<const char16_t> units;
    if (m_width == WidthClass::kUtf16) {
      // malloc aligns the buffer for its units.
      units = {reinterpret_cast<const char16_t*>(m_buffer), m_length / 2};
    } else if (DecodeBytes(bytes, sourceCodePage, charCount, wide)) {
      units = wide.Units();
    } else {
      SetError(TextError::kConversionFailed);
      return false;
    }
    bool replaced = false;
    if (!EncodeUnits(units, codePage, width, result, replaced)) {
      SetError(TextError::kConversionFailed);
      return false;
    }
    if (replaced) {
      SetCondition(TextCondition::kCharactersReplaced);
    }
  }
  uint32_t capacity = result.Capacity();
  uint32_t length = result.Length();
  AdoptBuffer(result.Take(), capacity, length);
  SetWidthAndCodePage(width, codePage);
  SelectAll();
  return true;
}

// A null destination only measures: a view of 5 bytes moves offset on by 17. When the record does
// not fit, false is returned and offset is unchanged.
bool TextString::Serialize(std::span<uint8_t> out, size_t& offset, bool bigEndian) const {
  std::span<const uint8_t> view = GetViewBytes();
  const uint64_t total = kHeaderBytes + view.size();
  if (out.data() == nullptr) {
    offset += total;
    return true;
  }
  // Subtracting from the size, after checking offset against it, avoids a sum that could wrap.
  if (offset > out.size() || total > out.size() - offset) {
    return false;
  }
  uint8_t* at = out.data() + offset;
  WriteWord(at, static_cast<uint32_t>(view.size()), bigEndian);
  WriteWord(at + 4, static_cast<uint32_t>(m_codePage), bigEndian);
  WriteWord(at + 8, static_cast<uint32_t>(m_width), bigEndian);
  at += kHeaderBytes;
  if (bigEndian && m_width == WidthClass::kUtf16) {
    // Host-order units written high byte first.
    for (size_t i = 0; i + 1 < view.size(); i += 2) {
      char16_t unit;
      std::memcpy(&unit, view.data() + i, sizeof unit);
      at[i] = static_cast<uint8_t>(unit >> 8);
      at[i + 1] = static_cast<uint8_t>(unit);
    }
  } else if (!view.empty()) {
    std::memcpy(at, view.data(), view.size());
  }
  offset += total;
  return true;
}

// The cursor and the remaining count move past the record only on success, so after a failure they
// still point at its start.
void TextString::Deserialize(const uint8_t*& cursor, size_t& remaining) {
  auto fail = [this] {
    Reset();
    SetError(TextError::kNullInput);
  };
  if (cursor == nullptr || remaining < kHeaderBytes) {
    fail();
    return;
  }
  // The width class, read big-endian, is small in a big-endian record.
  const bool bigEndian = ReadWord(cursor + 8, true) < 0x10000;
  const uint32_t length = ReadWord(cursor, bigEndian);
  int32_t codePage = static_cast<int32_t>(ReadWord(cursor + 4, bigEndian));
  const uint32_t widthValue = ReadWord(cursor + 8, bigEndian);
  const bool wide = widthValue == static_cast<uint32_t>(WidthClass::kUtf16);
  // The length comes from the input, so it is widened before the header is added; 0xFFFFFFFF would
  // otherwise wrap to a small number and pass. UTF-16 data must also have an even length.
  if (static_cast<uint64_t>(length) + kHeaderBytes > remaining || widthValue > 3 || (wide && length % 2 != 0)) {
    fail();
    return;
  }
  if (wide && (codePage == kCodePageUnset || codePage == kCodePageUnsetAlt)) {
    codePage = kCodePageUtf16;
  }
  AssignRaw(cursor + kHeaderBytes, length, static_cast<WidthClass>(widthValue), codePage);
  if (!IsOk()) {
    return;
  }
  // The bytes 00 41 form the unit 0x0041, which is stored back in host order over the same two
  // bytes.
  if (wide && bigEndian) {
    for (uint32_t i = 0; i + 1 < m_length; i += 2) {
      char16_t unit = static_cast<char16_t>((m_buffer[i] << 8) | m_buffer[i + 1]);
      std::memcpy(m_buffer + i, &unit, sizeof unit);
    }
  }
  cursor += kHeaderBytes + length;
  remaining -= kHeaderBytes + length;
}

}  // namespace nubrio
