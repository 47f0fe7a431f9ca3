#pragma once

// StringSlice: a start and a length over a shared, reference-counted buffer
// of UTF-16 units, the string type of the script engine, the database engine
// and the page code. Taking a substring, copying a slice or passing it on
// never copies characters; a slice copies its characters only before it
// writes into a buffer that someone else also sees. Offsets and lengths count
// UTF-16 units. Slices and their buffers belong to one thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace nubrio {

class TextString;

struct StringSliceBuffer {
  static constexpr std::uint32_t kUntracked = 0xFFFFFFFF;

  std::uint32_t refCount = 1;
  bool ownsData = true;  // false: the units belong to the caller; never written or freed
  char16_t* data = nullptr;
  std::uint32_t capacity = 0;  // in units, when the data is owned
  // Units from the start of the data that slices may see: kept by
  // StringSlice::AppendGrowing, kUntracked (all of them) once anything else
  // writes.
  std::uint32_t used = kUntracked;
};

class StringSlice {
 public:
  StringSlice() = default;
  // A copy of the units (empty when memory runs out).
  explicit StringSlice(std::u16string_view units);
  // Shares other's buffer.
  StringSlice(const StringSlice& other);
  StringSlice(StringSlice&& other) noexcept;
  StringSlice& operator=(const StringSlice& other) {
    Assign(other);
    return *this;
  }
  StringSlice& operator=(StringSlice&& other) noexcept;
  ~StringSlice() { Release(); }

  // A copy of a terminated UTF-16 text; null gives an empty slice.
  [[nodiscard]] static StringSlice FromWide(const char16_t* text);
  // Each byte becomes one unit, widened with its sign (0x80-0xFF become
  // 0xFF80-0xFFFF), as the byte-oriented callers have always stored them.
  [[nodiscard]] static StringSlice FromBytes(std::span<const std::uint8_t> bytes);
  // Each byte becomes the unit of the same value.
  [[nodiscard]] static StringSlice FromLatin1(std::span<const std::uint8_t> bytes);

  // Drops the buffer reference; the slice becomes empty without a buffer.
  void Release();
  // Wraps caller-owned units without copying them; they must outlive every
  // slice that shares them.
  [[nodiscard]] bool AttachChars(const char16_t* units, std::uint32_t n);

  // Sharing and ranges: none copies characters. Ranges are clamped to
  // other's length.
  void Assign(const StringSlice& other) { AssignRange(other, 0, other.m_length); }
  // Inline for a range of the buffer this slice shares already, which
  // changes no count: a reader hands out word after word of one block.
  void AssignRange(const StringSlice& other, std::uint32_t from, std::uint32_t n) {
    if (m_buffer == other.m_buffer && n != 0 && from <= other.m_length && n <= other.m_length - from) {
      m_start = other.m_start + from;
      m_length = n;
      return;
    }
    AssignOtherRange(other, from, n);
  }
  void AssignTail(const StringSlice& other, std::uint32_t from);
  void AssignLast(const StringSlice& other, std::uint32_t n);
  // The range between two indexes given in either order.
  void AssignBetween(const StringSlice& other, std::uint32_t a, std::uint32_t b);

  // Writing. Each makes the buffer unique and owned first and returns false
  // when memory runs out, leaving the slice as it was.
  [[nodiscard]] bool Reserve(std::uint32_t n);
  // Reserve (0); on failure the slice is released.
  [[nodiscard]] bool MakeUnique();
  [[nodiscard]] bool Append(const StringSlice& other);
  [[nodiscard]] bool AppendRange(const StringSlice& other, std::uint32_t from, std::uint32_t n);
  [[nodiscard]] bool AppendChars(const char16_t* units, std::uint32_t n);
  [[nodiscard]] bool AppendChars(std::u16string_view units) {
    return AppendChars(units.data(), static_cast<std::uint32_t>(units.size()));
  }
  [[nodiscard]] bool AppendRepeated(char16_t c, std::uint32_t n);
  // Appends for a run of appends to texts that share a buffer (a script's
  // s = s + c): when this slice ends where the buffer's written units end
  // and there is room, the units go after them in place, unseen by the
  // other slices, which all end before; otherwise into a new buffer with
  // room to grow. No other slice ever sees a change.
  [[nodiscard]] bool AppendGrowing(const StringSlice& other);
  [[nodiscard]] bool InsertChars(const char16_t* units, std::uint32_t n, std::uint32_t at);
  [[nodiscard]] bool Erase(std::uint32_t at, std::uint32_t n);
  // Room for units [at, at + n), the length raised to at + n when shorter
  // (units between the old length and at become 0). Null when out of memory.
  [[nodiscard]] char16_t* GetWritable(std::uint32_t at, std::uint32_t n);
  // The same for callers that reserved the room; n = 0 gives null.
  [[nodiscard]] char16_t* GetWritableUnchecked(std::uint32_t at, std::uint32_t n);
  // Replaces up to maxCount units equal to from.
  [[nodiscard]] bool ReplaceChar(char16_t from, char16_t to, std::uint32_t maxCount);
  // Removes every unit equal to the 8-bit value c.
  [[nodiscard]] bool RemoveChar(std::uint8_t c);
  [[nodiscard]] bool ToLower();
  // Length 0; the buffer stays.
  void Clear() { m_length = 0; }
  // Appends into room reserved before; they reserve it themselves when the
  // caller did not.
  [[nodiscard]] bool AppendUnchecked(const StringSlice& other) { return Append(other); }
  [[nodiscard]] bool AppendRangeUnchecked(const StringSlice& other, std::uint32_t from, std::uint32_t n) {
    return AppendRange(other, from, n);
  }
  [[nodiscard]] bool AppendCharsUnchecked(const char16_t* units, std::uint32_t n) {
    return AppendChars(units, n);
  }
  [[nodiscard]] bool FillUnchecked(char16_t c, std::uint32_t n) { return AppendRepeated(c, n); }

  // Reading.
  [[nodiscard]] std::uint32_t Length() const { return m_length; }
  [[nodiscard]] bool IsEmpty() const { return m_length == 0; }
  // The first unit, null without a buffer.
  [[nodiscard]] const char16_t* Data() const {
    return m_buffer != nullptr ? m_buffer->data + m_start : nullptr;
  }
  [[nodiscard]] std::u16string_view View() const { return {Data(), m_length}; }
  [[nodiscard]] char16_t operator[](std::uint32_t i) const { return Data()[i]; }
  [[nodiscard]] std::uint32_t Start() const { return m_start; }
  [[nodiscard]] const StringSliceBuffer* Buffer() const { return m_buffer; }
  [[nodiscard]] bool IsUniqueOwned() const {
    return m_buffer != nullptr && m_buffer->ownsData && m_buffer->refCount == 1;
  }
  // -1, 0 or 1, comparing units as unsigned values; with prefixOnly a slice
  // that starts with the units counts as equal.
  [[nodiscard]] int CompareChars(const char16_t* units, std::uint32_t n, bool prefixOnly) const;
  [[nodiscard]] int CompareChars(std::u16string_view units, bool prefixOnly) const {
    return CompareChars(units.data(), static_cast<std::uint32_t>(units.size()), prefixOnly);
  }
  [[nodiscard]] int CompareTo(const StringSlice& other, bool prefixOnly) const;
  // The 8-bit value c in [from, to) (to = kToEnd: the end).
  static constexpr std::int64_t kToEnd = -1;
  [[nodiscard]] bool FindChar(std::uint8_t c, std::uint32_t& index, std::uint32_t from,
                              std::int64_t to) const;
  [[nodiscard]] std::uint32_t FindCharOrEnd(std::uint8_t c, std::uint32_t from, std::int64_t to) const;
  [[nodiscard]] std::uint32_t CountChar(std::uint8_t c, std::uint32_t from, std::int64_t to) const;
  // The first occurrence of other at or after from; the length when there is
  // none, 0 when either slice has no buffer.
  [[nodiscard]] std::uint32_t Find(const StringSlice& other, std::uint32_t from) const;
  // Copy into a caller buffer of size elements; true when everything fitted.
  // When it does not, size - 1 elements are copied and, with terminate, the
  // last of them is overwritten by the terminator.
  [[nodiscard]] bool CopyToBytes(std::uint8_t* bytes, std::uint32_t size, bool terminate) const;
  [[nodiscard]] bool CopyToWide(char16_t* units, std::uint32_t size, bool terminate) const;
  [[nodiscard]] std::unique_ptr<char16_t[]> DuplicateChars(bool terminate) const;
  [[nodiscard]] bool CopyToString(TextString& text) const;
  // The text's view converted to UTF-16; an empty text releases the slice.
  [[nodiscard]] bool AssignString(const TextString& text);

  // Numbers: digits 0-9, then a-z or A-Z for 10-35, nothing else (no sign,
  // blank or prefix); false on overflow.
  [[nodiscard]] bool ParseUnsigned(std::uint32_t base, std::uint32_t& value) const;
  // An optional sign, blanks after it, then the digits; the magnitude must be
  // below 2^31.
  [[nodiscard]] bool ParseInteger(std::uint32_t base, std::int32_t& value) const;
  [[nodiscard]] bool AppendUnsigned(std::uint32_t value, std::uint32_t base);
  [[nodiscard]] bool AppendSigned(std::int32_t value);
  // Drops blanks (space, tab, CR, LF, U+00A0) at the chosen ends.
  void Trim(bool leading, bool trailing);

  // URI escaping in place: see StringSliceTransforms.cpp.
  [[nodiscard]] bool EscapeUri(bool encode, bool component);
  // The slice as a format with %1..%9 and %0 (the tenth) standing for the
  // arguments and %% for one percent sign.
  [[nodiscard]] bool FormatArgs(std::span<const StringSlice> arguments, StringSlice& result) const;

 private:
  void AssignOtherRange(const StringSlice& other, std::uint32_t from, std::uint32_t n);
  [[nodiscard]] bool ReserveForAppend(std::uint64_t total);
  [[nodiscard]] bool ReplaceBuffer(std::uint32_t capacity);
  [[nodiscard]] char16_t* MutableData() { return m_buffer->data + m_start; }

  std::uint32_t m_start = 0;
  std::uint32_t m_length = 0;
  StringSliceBuffer* m_buffer = nullptr;
};

// Length of a terminated text, 0 for null.
[[nodiscard]] std::uint32_t CountWideChars(const char16_t* text);
[[nodiscard]] std::uint32_t CountBytes(const char* text);

}  // namespace nubrio
