#pragma once

// TextString, the program-wide text value: text in one encoding (the
// internal UTF-16 form, UTF-8, a double-byte or a single-byte code page), a
// view range that most operations act on, a read cursor, and a status block
// that records errors instead of failing loudly, so a caller can chain
// operations and test IsOk once at the end. Offsets count bytes whatever the
// encoding. The buffer always keeps two spare bytes after the text, so a
// terminator can be written in place; the text itself is not terminated.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/encoding/Encoding.h"

namespace nubrio {

class DiskFile;
class FileTransform;
class TextStringArray;

enum class TextError : uint32_t {
  kNone = 0,
  kNoMemory = 3,
  kNullInput = 4,           // also: serialised text shorter than its header says
  kWrongWidth = 5,          // the operation does not support the width class
  kConversionFailed = 6,
  kFileError = 7,
  kReadBeforeStart = 8,
  kConversionRetried = 10,  // retried with the system code page
  kForeignEncoding = 11,    // appended bytes in an encoding the text cannot take
  kArrayAllocation = 14,
};

enum class TextCondition : uint32_t {
  kNone = 0,
  kEndOfText = 2,
  kCharactersReplaced = 3,  // a conversion had to replace characters
};

// Space, tab, line feed or carriage return.
[[nodiscard]] constexpr bool IsBlankChar(uint32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A character as comparisons see it: 16 bits, with A-Z folded to a-z
// unless caseSensitive (no other character is folded).
[[nodiscard]] constexpr uint32_t FoldAsciiCase(uint32_t c, bool caseSensitive) {
  c &= 0xFFFF;
  return !caseSensitive && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// A cursor value before the first character.
inline constexpr uint32_t kBeforeStart = 0xFFFFFFFF;

// The status block of texts and text arrays.
class TextStatus {
 public:
  [[nodiscard]] TextError GetError() const { return m_error; }
  [[nodiscard]] TextCondition GetCondition() const { return m_condition; }
  [[nodiscard]] bool IsOk() const { return m_error == TextError::kNone; }
  void ClearStatus() {
    m_error = TextError::kNone;
    m_condition = TextCondition::kNone;
  }
  void ClearCondition() { m_condition = TextCondition::kNone; }
  // Ignored while errors are locked.
  void SetError(TextError error) {
    if (!m_errorsLocked) {
      m_error = error;
    }
  }
  void SetCondition(TextCondition condition) { m_condition = condition; }
  void LockErrors() { m_errorsLocked = true; }
  void UnlockErrors() { m_errorsLocked = false; }
  // A word for callers; nothing in the text reads it.
  [[nodiscard]] uint32_t GetUserWord() const { return m_userWord; }
  void SetUserWord(uint32_t word) { m_userWord = word; }

 protected:
  bool m_errorsLocked = false;
  TextError m_error = TextError::kNone;
  TextCondition m_condition = TextCondition::kNone;
  uint32_t m_userWord = 0;
};

// A read position kept outside the text, so a text can be read without
// moving its own cursor (comparisons do this).
struct TextCursor {
  uint32_t offset = kBeforeStart;
  uint8_t charLength = 1;  // bytes of the character at offset, 0 = not measured
};

// The view and cursor, as SaveView and RestoreView keep them.
struct TextViewState {
  uint32_t viewStart = 0;
  uint32_t viewEnd = 0;
  uint32_t cursor = kBeforeStart;
  uint8_t charLength = 1;
};

class TextString : public TextStatus {
 public:
  TextString() = default;
  // UTF-16 up to the terminating zero (null gives an empty text).
  explicit TextString(const char16_t* text);
  // Bytes in a code page up to the terminating zero. Code page 65002 is not
  // a byte encoding: error 5 (the bytes are still copied).
  TextString(const char* text, int32_t codePage);
  // A deep copy of the other's view.
  TextString(const TextString& other);
  TextString(TextString&& other) noexcept;
  TextString& operator=(const TextString& other);
  TextString& operator=(TextString&& other) noexcept;
  ~TextString();

  // Takes over all of other, which is left empty.
  void MoveFrom(TextString& other);
  // A scratch copy that shares other's buffer, for reading only; it never
  // frees that buffer, and writing to it first makes a buffer of its own.
  void CopyRaw(const TextString& other);
  // Gives up the buffer without freeing it; the text becomes empty.
  void Detach();
  // Frees the buffer; empty text.
  void Reset();
  // Empty text; the buffer stays for reuse.
  void Clear();
  // View [0, 0), cursor before the start, error and condition cleared.
  void ResetView();

  // Encoding.
  [[nodiscard]] int32_t GetCodePage() const { return m_codePage; }
  [[nodiscard]] WidthClass GetWidthClass() const { return m_width; }
  // Sets the code page and its width class; the bytes stay as they are.
  void SetCodePage(int32_t codePage);
  void MarkAsUtf16();
  [[nodiscard]] bool ConvertToCodePage(int32_t codePage);
  [[nodiscard]] bool ConvertToUtf16() { return ConvertToCodePage(kCodePageUtf16); }
  // Brings the text to the encoding family of model (see the .cpp).
  void MatchEncoding(const TextString& model);
  void SwapUtf16ByteOrder();
  [[nodiscard]] bool IsUtf16() const { return m_width == WidthClass::kUtf16; }

  // Buffer access.
  [[nodiscard]] const uint8_t* GetData() const { return m_buffer; }
  [[nodiscard]] uint8_t* GetBuffer() { return m_buffer; }
  // Terminated with one zero byte; null without a buffer.
  [[nodiscard]] const char* GetBytes();
  // Terminated with a zero unit; null without a buffer.
  [[nodiscard]] const char16_t* GetWide();
  // Terminated and lower-cased in place.
  [[nodiscard]] const uint8_t* GetLowerCaseText();
  // Capacity for n characters (and the two spare bytes).
  [[nodiscard]] bool ReserveChars(size_t n);
  [[nodiscard]] bool ReserveBytes(size_t n);
  // Room for size bytes at offset; they become the text's end and its view.
  // Null when out of memory.
  [[nodiscard]] uint8_t* WriteBuffer(size_t offset, size_t size);
  [[nodiscard]] uint32_t GetByteLength() const { return m_length; }
  [[nodiscard]] uint32_t GetCapacity() const { return m_capacity; }
  [[nodiscard]] bool IsEmpty() const { return m_length == 0; }
  [[nodiscard]] uint32_t GetCharCount() const;
  [[nodiscard]] uint32_t GetViewCharCount() const;
  [[nodiscard]] bool IsViewEmpty() const { return m_viewStart >= m_viewEnd; }
  void SetWipeOnFree(bool wipe) { m_wipeOnFree = wipe; }
  [[nodiscard]] bool GetWipeOnFree() const { return m_wipeOnFree; }
  [[nodiscard]] int32_t GetSourceTag() const { return m_sourceTag; }
  void SetSourceTag(int32_t tag) { m_sourceTag = tag; }

  // View and cursor.
  [[nodiscard]] uint32_t GetViewStart() const { return m_viewStart; }
  [[nodiscard]] uint32_t GetViewEnd() const { return m_viewEnd; }
  [[nodiscard]] uint32_t GetViewByteLength() const { return IsViewEmpty() ? 0 : m_viewEnd - m_viewStart; }
  [[nodiscard]] std::span<const uint8_t> GetViewBytes() const;
  // Sets the view in bytes, clamped to the text.
  void SetView(uint32_t start, uint32_t end);
  [[nodiscard]] uint32_t GetCursor() const { return m_cursor; }
  void SelectAll();
  // View = characters [first, last), clamped; returns the characters in it.
  uint32_t SelectChars(uint32_t first, uint32_t last);
  [[nodiscard]] TextViewState SaveView() const;
  void RestoreView(const TextViewState& state);
  void SelectComplement(bool preferAfter);
  void TruncateToView();
  void CompactToView();
  void OverwriteView(const TextString& source);
  [[nodiscard]] bool IsInView(uint32_t offset) const;
  [[nodiscard]] bool IsCursorInView() const { return IsInView(m_cursor); }

  // Characters.
  [[nodiscard]] uint32_t GetCurrentChar();
  // Steps to the next character and returns it; 0 and condition 2 at the
  // end. lineCounter, when given, counts the line feeds returned.
  uint32_t NextChar(uint32_t* lineCounter = nullptr);
  // The same over an external cursor; the text's own state is untouched.
  [[nodiscard]] uint32_t NextCharAt(TextCursor& cursor) const;
  [[nodiscard]] uint32_t GetCharByteSize(uint32_t c);
  // Reads the character at byte offset when it starts before end and moves
  // offset past it; false at the end. The text's own cursor is untouched.
  [[nodiscard]] bool ReadCharBefore(uint32_t& offset, uint32_t end, uint32_t& c) const;

  // Appending; the view does not change.
  void AppendChar(uint32_t c);
  void AppendRepeatedChar(uint32_t c, size_t n);
  void AppendEncoded(const void* bytes, size_t n, int32_t codePage);
  void Append(const TextString& other);
  void AppendAndSelectAll(const TextString& other);
  void AppendConverted(const TextString& other);
  void AppendWideZ(const char16_t* text);

  // Assignment.
  void Assign(const TextString& other);
  void AssignBytes(const void* bytes, size_t n, int32_t codePage);
  void AssignRaw(const void* bytes, size_t n, WidthClass width, int32_t codePage);
  void AssignWide(const char16_t* text);

  // Comparison, on the views; ASCII letters are folded unless caseSensitive,
  // nothing else is. -1, 0 or 1; with prefixOnly, 0 when other is a prefix.
  [[nodiscard]] int Compare(const TextString& other, bool prefixOnly, bool caseSensitive) const;
  [[nodiscard]] bool EqualsWithOptions(const TextString& other, bool prefixOnly, bool caseSensitive) const;
  [[nodiscard]] bool Equals(const TextString& other) const;
  [[nodiscard]] bool EqualsWide(const char16_t* text) const;
  [[nodiscard]] bool MatchesWide(const char16_t* text) const;
  [[nodiscard]] bool StartsWithWide(const char16_t* text) const;
  // Compares with raw text: a byteCount of -1 measures a terminated text, a
  // codePage of -1 means UTF-16.
  [[nodiscard]] int CompareRaw(const void* bytes, int64_t byteCount, int32_t codePage, bool prefixOnly,
                               bool caseSensitive) const;
  [[nodiscard]] bool IsGreaterThan(const TextString& other) const;
  [[nodiscard]] uint32_t CountCommonPrefix(const TextString& other, bool caseSensitive) const;

  // Search and editing.
  // From the cursor; on success the view becomes the match.
  [[nodiscard]] bool FindNext(const TextString& pattern, bool caseSensitive);
  [[nodiscard]] uint32_t CountOccurrences(const TextString& pattern, bool caseSensitive) const;
  // Replaces matches inside the view (at most maxCount, -1 = all); returns
  // the number of replacements.
  uint32_t ReplaceAll(const TextString& from, const TextString& to, int32_t maxCount);
  void Split(const TextString& separator, TextStringArray& parts) const;
  [[nodiscard]] TextString Repeat(uint32_t n) const;
  void SelectTrimmed();
  [[nodiscard]] bool IsViewBlank() const;

  // Numbers and sizes.
  void AppendNumber(uint64_t value, uint32_t radix);
  void AppendSignedNumber(int64_t value, uint32_t radix);
  void AppendPaddedNumber(uint64_t value, uint32_t radix, uint32_t width, bool padLeft, uint32_t padChar);
  // The view's digits, not validated.
  [[nodiscard]] uint64_t ParseViewUnsigned(uint32_t radix) const;
  [[nodiscard]] int64_t ParseViewSigned(uint32_t radix) const;
  // Replaces the text with a size in KB, MB or GB (UTF-16).
  void FormatByteSize(uint64_t bytes);
  // Stored by the annotation and library files: must never change.
  [[nodiscard]] uint32_t ComputeHash() const;
  [[nodiscard]] int32_t SumViewBytes() const;

  // Cursor moves used with the token readers of TextScanner.
  void MoveCursorToEnd();
  void MoveCursorToViewStart();
  void SelectBeforeCursor();
  void SelectFromCursor();
  // From the cursor, with one opening character already consumed: 0 and
  // the view up to the matching close, else 1 and an empty view where the
  // search stopped.
  int FindMatchingClose(uint32_t open, uint32_t close, bool stopAtOpen);

  // Paths; '/' and '\' are separators.
  bool FindLastOf(uint32_t c1, uint32_t c2, bool selectAfter, bool skipSeparator, int64_t maxChars);
  void SelectFileName(bool alreadyName, bool withExtension);
  void SelectFolder(bool includeSeparator);
  void SelectExtension(bool withDot);
  void RemoveTrailingBackslash();
  void SelectFirstSegment();
  void SelectRoot();
  void NormalizePath();
  int AppendPath(const TextString& relative, bool dropLastComponent);
  int ResolveRelative(const TextString& base, bool dropLastComponent);
  int MakeRelative(const TextString& base, bool baseIsFile, bool caseSensitive);
  void ReplaceExtensionInPlace(const TextString& extension);
  bool RemoveFragment();
  bool RemoveQuery();
  [[nodiscard]] bool GetFragment(TextString& out) const;
  // A name made of letters, digits, '_', '.' and '-' only; true when a CRC
  // of the original was added because something was dropped or changed.
  bool MakeSafeFileName(TextString& out, bool keepSpaces) const;

  // Serialisation: a 12-byte header (view length, code page, width class)
  // and the view's bytes. With out empty (null) only advances offset by the
  // size; false, with nothing written, when out is too small.
  [[nodiscard]] bool Serialize(std::span<uint8_t> out, size_t& offset, bool bigEndian) const;
  // Reads one serialised text at cursor; advances cursor and lowers
  // remaining. A short or malformed record empties the text (error 4) and
  // consumes nothing.
  void Deserialize(const uint8_t*& cursor, size_t& remaining);
  // The most bytes of a file that a text is loaded with. The text is read
  // whole, so a larger file is refused before anything is read, as when
  // its buffer cannot be allocated (error 3); documents are read in
  // chunks by their text streams instead.
  static constexpr uint32_t kMaxLoadedBytes = 16u << 20;

  // Replaces the text with a file's contents: UTF-16 (either byte order) or
  // UTF-8 by the byte-order mark, else 7-bit text (code page 20105) read
  // through the transform when one is given. Error 7 when the file cannot be
  // opened or fully read, or a UTF-16 file has an odd length; error 3, with
  // the text left as it was, when it holds more than kMaxLoadedBytes.
  void LoadFromFile(const TextString& path, FileTransform* transform);
  // Replaces the text with the rest of an open file: UTF-16 after a mark,
  // else single-byte text without a code page. Errors as LoadFromFile.
  void LoadFromDiskFile(DiskFile& file);

 protected:
  // Reads the character at offset (inside the text), measuring its length
  // into charLength when that is 0.
  [[nodiscard]] uint32_t ReadCharAt(uint32_t offset, uint8_t& charLength, TextStatus* status) const;
  [[nodiscard]] uint32_t StepCursor(TextCursor& cursor, TextStatus* status) const;
  [[nodiscard]] uint8_t MeasureCharAt(uint32_t offset, TextStatus* status) const;
  // Where reading from the cursor starts: the cursor, or 0 before the start.
  [[nodiscard]] uint32_t ReadStart() const { return m_cursor == kBeforeStart ? 0 : m_cursor; }
  // A read-only text over bytes that it does not own.
  void BorrowBytes(const void* bytes, size_t n, int32_t codePage);
  // Cuts the text before the first such character; false when there is none.
  bool CutAtFirst(uint32_t wanted);
  // Whether other's view occurs at offset (before end); sets matchEnd.
  [[nodiscard]] bool MatchesAt(uint32_t offset, uint32_t end, const TextString& pattern, bool caseSensitive,
                               uint32_t& matchEnd) const;
  // False, with the text left as it was, when no buffer could be had.
  [[nodiscard]] bool ReadBody(DiskFile& file, uint64_t n, bool swapUnits);
  // Appends bytes as they are, whatever the encoding.
  void AppendRaw(const void* bytes, size_t n);
  // Grows the buffer so that it holds at least needed bytes.
  [[nodiscard]] bool EnsureCapacity(uint64_t needed);
  // Every field of other, its buffer included.
  void CopyFields(const TextString& other);
  // Takes other's buffer as the text; other is left empty.
  void TakeBufferOf(TextString& other);
  // The view up to the close that matches an open already consumed, from
  // the cursor; quoted runs are skipped by quoteMode (kNoQuotes: none).
  int FindCloseFrom(uint32_t open, uint32_t close, bool stopAtOpen, int quoteMode);
  // The offset after the quoted run whose quote is at offset: quoteMode 0
  // ends it at the same quote with '\\' escapes, 1 also at '>'.
  [[nodiscard]] uint32_t SkipQuotedRun(uint32_t offset, int quoteMode) const;
  static constexpr int kNoQuotes = -1;
  // Replaces the buffer with a block of its own allocation.
  void AdoptBuffer(uint8_t* buffer, uint32_t capacity, uint32_t length);
  void FreeBuffer();
  void SetWidthAndCodePage(WidthClass width, int32_t codePage);
  [[nodiscard]] TextCursor OwnCursor() const { return {m_cursor, m_charLength}; }
  void SetOwnCursor(const TextCursor& cursor) {
    m_cursor = cursor.offset;
    m_charLength = cursor.charLength;
  }

  WidthClass m_width = WidthClass::kUnset;
  int32_t m_codePage = kCodePageUnset;
  uint32_t m_viewStart = 0;
  uint32_t m_viewEnd = 0;
  uint32_t m_cursor = kBeforeStart;
  int32_t m_sourceTag = -1;
  uint8_t m_charLength = 1;
  bool m_wipeOnFree = false;
  bool m_borrowed = false;
  uint32_t m_capacity = 0;
  uint32_t m_length = 0;
  uint8_t* m_buffer = nullptr;
};

}  // namespace nubrio
