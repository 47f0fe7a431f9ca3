/*
 * Stores text as bytes in one of several encodings, together with a view (a byte range) and a
 * cursor, and does the reading, appending and copying on them. Offsets and lengths are in bytes in
 * every encoding. In-place writers call EnsureCapacity first, which keeps room for a terminator
 * and replaces a borrowed buffer by an own copy, so pointers into the buffer do not outlast such a
 * call. Failures are recorded in the inherited status instead of being thrown. Reading goes
 * through MeasureCharAt and ReadCharAt, which rely on their callers for bounds.
 */
#include "core/text/TextString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/text/Casing.h"

namespace nubrio {

namespace {

// Offsets are 32-bit; a text never grows past this.
constexpr uint64_t kMaxCapacity = 0xFFFFFF00u;
// Growth leaves this much room beyond what a write needs.
constexpr uint32_t kGrowthSlack = 22;
// Room kept after the text for a terminator.
constexpr uint32_t kSpare = 2;

// malloc may answer a request for 0 bytes with null; asking for 1 keeps null as the sign of
// failure.
uint8_t* AllocateBlock(uint64_t bytes) {
  if (bytes > kMaxCapacity) {
    return nullptr;
  }
  return static_cast<uint8_t*>(std::malloc(bytes == 0 ? 1 : static_cast<size_t>(bytes)));
}

// Wipes the whole capacity, not just the text, since bytes of earlier, longer contents may remain
// behind it. explicit_bzero is used because a plain memset before free may be optimized away.
void FreeBlock(uint8_t* block, uint32_t capacity, bool wipe) {
  if (block != nullptr && wipe) {
    explicit_bzero(block, capacity);
  }
  std::free(block);
}

// Counts units without the terminator; callers double it for bytes. text must not be null.
size_t WideLength(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) {
    ++n;
  }
  return n;
}

// Goes through memcpy because the offset may be odd, and reading a char16_t through a misaligned
// pointer is undefined behaviour.
char16_t ReadUnit(const uint8_t* bytes) {
  char16_t unit;
  std::memcpy(&unit, bytes, sizeof unit);
  return unit;
}

void WriteUnit(uint8_t* bytes, char16_t unit) { std::memcpy(bytes, &unit, sizeof unit); }

}  // namespace

TextString::TextString(const char16_t* text) {
  // Set before the null test, so that a null text still gives an empty UTF-16 string.
  SetWidthAndCodePage(WidthClass::kUtf16, kCodePageUtf16);
  if (text != nullptr) {
    AssignRaw(text, WideLength(text) * 2, WidthClass::kUtf16, kCodePageUtf16);
  }
}

TextString::TextString(const char* text, int32_t codePage) {
  AssignBytes(text, text != nullptr ? std::strlen(text) : 0, codePage);
  // strlen cannot measure UTF-16, where a plain letter already contains a zero byte. The error is
  // set last because a successful AssignRaw clears the status.
  if (codePage == kCodePageUtf16) {
    SetError(TextError::kWrongWidth);
  }
}

TextString::TextString(const TextString& other) { Assign(other); }

TextString::TextString(TextString&& other) noexcept { MoveFrom(other); }

TextString& TextString::operator=(const TextString& other) {
  Assign(other);
  return *this;
}

TextString& TextString::operator=(TextString&& other) noexcept {
  MoveFrom(other);
  return *this;
}

TextString::~TextString() { FreeBuffer(); }

// Borrowed bytes are neither wiped nor freed. Length, view and cursor stay as they are, so the
// caller has to set them or attach a buffer with the same contents.
void TextString::FreeBuffer() {
  if (!m_borrowed) {
    FreeBlock(m_buffer, m_capacity, m_wipeOnFree);
  }
  m_buffer = nullptr;
  m_borrowed = false;
  m_capacity = 0;
}

// A shallow copy: afterwards both texts point to the same buffer. The caller must have released
// its own buffer before and must settle the ownership after, as MoveFrom does with Detach and
// CopyRaw with m_borrowed.
void TextString::CopyFields(const TextString& other) {
  static_cast<TextStatus&>(*this) = other;
  m_width = other.m_width;
  m_codePage = other.m_codePage;
  m_viewStart = other.m_viewStart;
  m_viewEnd = other.m_viewEnd;
  m_cursor = other.m_cursor;
  m_sourceTag = other.m_sourceTag;
  m_charLength = other.m_charLength;
  m_wipeOnFree = other.m_wipeOnFree;
  m_borrowed = other.m_borrowed;
  m_capacity = other.m_capacity;
  m_length = other.m_length;
  m_buffer = other.m_buffer;
}

void TextString::MoveFrom(TextString& other) {
  // Without this test a self-move would free the very buffer it is about to take.
  if (&other == this) {
    return;
  }
  FreeBuffer();
  CopyFields(other);
  other.Detach();
}

// Shares the buffer of other instead of copying it, so other must outlive this use and keep its
// buffer in place. The first write here goes through EnsureCapacity and makes an own copy.
void TextString::CopyRaw(const TextString& other) {
  if (&other == this) {
    return;
  }
  FreeBuffer();
  CopyFields(other);
  m_borrowed = m_buffer != nullptr;
}

// Takes buffer, capacity and length, while encoding, view and cursor of this text stay. The two
// texts must differ, as AdoptBuffer frees the present buffer first.
void TextString::TakeBufferOf(TextString& other) {
  const bool borrowed = other.m_borrowed;
  AdoptBuffer(other.m_buffer, other.m_capacity, other.m_length);
  // AdoptBuffer has just cleared the flag through FreeBuffer, so it can be set only now.
  m_borrowed = borrowed;
  other.Detach();
}

// Forgets the buffer without freeing it, for use after another text has taken it over; otherwise
// an owned block would leak. Encoding and status stay.
void TextString::Detach() {
  m_buffer = nullptr;
  m_borrowed = false;
  m_capacity = 0;
  m_length = 0;
  m_viewStart = 0;
  m_viewEnd = 0;
  m_cursor = kBeforeStart;
  m_charLength = 1;
}

// Gives the memory back, unlike Clear, which keeps the buffer for the next contents. Neither
// touches the encoding or the cursor.
void TextString::Reset() {
  FreeBuffer();
  m_length = 0;
  m_viewStart = 0;
  m_viewEnd = 0;
}

void TextString::Clear() {
  m_viewStart = 0;
  m_viewEnd = 0;
  m_length = 0;
  m_sourceTag = -1;
}

// With the cursor at kBeforeStart, the next StepCursor goes to offset 0.
void TextString::ResetView() {
  m_viewStart = 0;
  m_viewEnd = 0;
  m_cursor = kBeforeStart;
  m_charLength = 1;
  ClearStatus();
}

// ---- Buffer ---------------------------------------------------------------

bool TextString::EnsureCapacity(uint64_t needed) {
  // A borrowed buffer does not count as enough, however large: it is copied below so that the
  // lender's bytes are not written.
  if (needed <= m_capacity && m_buffer != nullptr && !m_borrowed) {
    return true;
  }
  // The old capacity is a lower bound so that the present text fits even when needed is smaller.
  // ReserveChars(1) on 100 borrowed single-byte characters needs 3, takes max(3, 100) and
  // allocates 122.
  uint64_t capacity = std::max<uint64_t>(needed, m_capacity);
  capacity = std::min(capacity + kGrowthSlack, kMaxCapacity);
  uint8_t* block = needed <= kMaxCapacity ? AllocateBlock(capacity) : nullptr;
  // On failure the old buffer and text remain as they were.
  if (block == nullptr) {
    SetError(TextError::kNoMemory);
    return false;
  }
  if (m_length > 0) {
    std::memcpy(block, m_buffer, m_length);
  }
  // Frees the old block, so the copy above has to come first. It also leaves m_borrowed false,
  // which makes the new block owned.
  AdoptBuffer(block, static_cast<uint32_t>(capacity), m_length);
  return true;
}

// The buffer must come from malloc, as FreeBlock passes it to free. View and cursor are not
// adapted to the new length.
void TextString::AdoptBuffer(uint8_t* buffer, uint32_t capacity, uint32_t length) {
  FreeBuffer();
  m_buffer = buffer;
  m_capacity = capacity;
  m_length = length;
}

// Changes the labels only; the bytes are not converted.
void TextString::SetWidthAndCodePage(WidthClass width, int32_t codePage) {
  m_width = width;
  m_codePage = codePage;
}

// For UTF-16, 10 characters ask for 22 bytes. Multi-byte text is counted at one byte per
// character, a minimum that later appends may outgrow.
bool TextString::ReserveChars(size_t n) {
  uint64_t bytes = static_cast<uint64_t>(n) * (m_width == WidthClass::kUtf16 ? 2 : 1);
  return EnsureCapacity(bytes + kSpare);
}

bool TextString::ReserveBytes(size_t n) { return EnsureCapacity(static_cast<uint64_t>(n) + kSpare); }

// Length and view are set before the caller has written anything, so it must fill all size bytes.
// WriteBuffer(4, 6) gives length 10 and view [4, 10); text beyond that is dropped.
uint8_t* TextString::WriteBuffer(size_t offset, size_t size) {
  uint64_t end = static_cast<uint64_t>(offset) + size;
  if (!EnsureCapacity(end + kSpare)) {
    return nullptr;
  }
  m_length = static_cast<uint32_t>(end);
  m_viewStart = static_cast<uint32_t>(offset);
  m_viewEnd = m_length;
  return m_buffer + offset;
}

// Not const, because adding the terminator may move the buffer. The terminator lies after m_length
// and is not counted. A text without a buffer gives null, not an empty string.
const char* TextString::GetBytes() {
  if (m_buffer == nullptr || !EnsureCapacity(m_length + kSpare)) {
    return nullptr;
  }
  m_buffer[m_length] = 0;
  return reinterpret_cast<const char*>(m_buffer);
}

const char16_t* TextString::GetWide() {
  if (m_buffer == nullptr || !EnsureCapacity(m_length + kSpare)) {
    return nullptr;
  }
  m_buffer[m_length] = 0;
  // A UTF-16 terminator takes two zero bytes, which is why kSpare is 2.
  m_buffer[m_length + 1] = 0;
  // malloc aligns every block for any type.
  return reinterpret_cast<const char16_t*>(m_buffer);
}

// Changes the text itself, after GetBytes has made the buffer an own one. Single-byte text is
// lowered for A to Z only, and multi-byte text is returned unchanged.
const uint8_t* TextString::GetLowerCaseText() {
  if (GetBytes() == nullptr) {
    return nullptr;
  }
  if (m_width == WidthClass::kSingleByte) {
    for (uint32_t i = 0; i < m_length; ++i) {
      if (m_buffer[i] >= 'A' && m_buffer[i] <= 'Z') {
        m_buffer[i] = static_cast<uint8_t>(m_buffer[i] + ('a' - 'A'));
      }
    }
  } else if (m_width == WidthClass::kUtf16 && GetWide() != nullptr) {
    // The bound i + 1 leaves an odd last byte alone.
    for (uint32_t i = 0; i + 1 < m_length; i += 2) {
      WriteUnit(m_buffer + i, platform::CharLowerW(ReadUnit(m_buffer + i)));
    }
  }
  return m_buffer;
}

// UTF-16 counts units, so a surrogate pair counts as two. Multi-byte text has to be walked from
// the start, which costs time in proportion to its length.
uint32_t TextString::GetCharCount() const {
  switch (m_width) {
    case WidthClass::kSingleByte:
      return m_length;
    case WidthClass::kUtf16:
      return m_length / 2;
    case WidthClass::kMultiByte: {
      uint32_t count = 0;
      for (uint32_t offset = 0; offset < m_length; offset += MeasureCharAt(offset, nullptr)) {
        ++count;
      }
      return count;
    }
    case WidthClass::kUnset:
      break;
  }
  return 0;
}

uint32_t TextString::GetViewCharCount() const {
  if (IsViewEmpty()) {
    return 0;
  }
  // The view may reach past the text after the length has shrunk. Clamping the start as well keeps
  // the unsigned subtraction from wrapping.
  uint32_t end = std::min(m_viewEnd, m_length);
  switch (m_width) {
    case WidthClass::kSingleByte:
      return end - std::min(m_viewStart, end);
    case WidthClass::kUtf16:
      return (end - std::min(m_viewStart, end)) / 2;
    case WidthClass::kMultiByte: {
      uint32_t count = 0;
      for (uint32_t offset = m_viewStart; offset < end; offset += MeasureCharAt(offset, nullptr)) {
        ++count;
      }
      return count;
    }
    case WidthClass::kUnset:
      break;
  }
  return 0;
}

// ---- Encoding ---------------------------------------------------------------

void TextString::SetCodePage(int32_t codePage) {
  // UTF-16 is always labelled with its own width; for other code pages the width is looked up. The
  // bytes stay the same.
  if (codePage == kCodePageUtf16) {
    MarkAsUtf16();
  } else {
    SetWidthAndCodePage(GetWidthClassOfCodePage(codePage), codePage);
  }
}

void TextString::MarkAsUtf16() { SetWidthAndCodePage(WidthClass::kUtf16, kCodePageUtf16); }

void TextString::SwapUtf16ByteOrder() {
  // EnsureCapacity is called for its side effect of making a borrowed buffer an own one, since the
  // swap writes in place.
  if (m_codePage != kCodePageUtf16 || IsViewEmpty() || !EnsureCapacity(m_length + kSpare)) {
    return;
  }
  uint32_t end = std::min(m_viewEnd, m_length);
  for (uint32_t i = m_viewStart; i + 1 < end; i += 2) {
    std::swap(m_buffer[i], m_buffer[i + 1]);
  }
}

void TextString::MatchEncoding(const TextString& model) {
  if (IsUtf16() && !model.IsUtf16()) {
    static_cast<void>(ConvertToCodePage(kCodePageSystem));
    SetWidthAndCodePage(model.m_width, model.m_codePage);
  } else if (!IsUtf16() && model.IsUtf16()) {
    static_cast<void>(ConvertToCodePage(kCodePageUtf16));
  } else {
    // Either both texts are UTF-16 or neither is, so the bytes stay and just the labels follow the
    // model.
    SetWidthAndCodePage(model.m_width, model.m_codePage);
  }
}

// ---- View and cursor ----------------------------------------------------------

std::span<const uint8_t> TextString::GetViewBytes() const {
  // The span points into the buffer and becomes invalid when that is freed or moved.
  if (IsViewEmpty() || m_buffer == nullptr) {
    return {};
  }
  uint32_t end = std::min(m_viewEnd, m_length);
  uint32_t start = std::min(m_viewStart, end);
  return {m_buffer + start, end - start};
}

// The end is clamped first and then limits the start, so SetView(8, 3) on 10 bytes gives the empty
// view [3, 3).
void TextString::SetView(uint32_t start, uint32_t end) {
  m_viewEnd = std::min(end, m_length);
  m_viewStart = std::min(start, m_viewEnd);
}

void TextString::SelectAll() {
  m_viewStart = 0;
  m_viewEnd = m_length;
}

// Selects the characters from first up to, but not including, last and returns how many there are.
// In UTF-16 text of 10 bytes, SelectChars(3, 9) finds 5 characters, sets the view [6, 10) and
// returns 2. A last below first gives an empty view.
uint32_t TextString::SelectChars(uint32_t first, uint32_t last) {
  last = std::max(first, last);
  switch (m_width) {
    case WidthClass::kSingleByte:
    case WidthClass::kUtf16: {
      uint64_t unit = m_width == WidthClass::kUtf16 ? 2 : 1;
      uint32_t chars = m_length / static_cast<uint32_t>(unit);
      m_viewStart = static_cast<uint32_t>(std::min<uint64_t>(first, chars) * unit);
      m_viewEnd = static_cast<uint32_t>(std::min<uint64_t>(last, chars) * unit);
      return std::min(last, chars) - std::min(first, chars);
    }
    case WidthClass::kMultiByte: {
      uint32_t offset = 0;
      uint32_t index = 0;
      // Character positions in multi-byte text are not stored, so the walk begins at offset 0. If
      // the text ends before first, the view is empty at the end.
      for (; index < first && offset < m_length; ++index) {
        offset += MeasureCharAt(offset, this);
      }
      m_viewStart = std::min(offset, m_length);
      uint32_t inView = 0;
      for (; index < last && offset < m_length; ++index, ++inView) {
        offset += MeasureCharAt(offset, this);
      }
      m_viewEnd = std::min(offset, m_length);
      return inView;
    }
    case WidthClass::kUnset:
      break;
  }
  SetError(TextError::kWrongWidth);
  return 0;
}

TextViewState TextString::SaveView() const { return {m_viewStart, m_viewEnd, m_cursor, m_charLength}; }

// Nothing is clamped; the state should come from SaveView on the same contents.
void TextString::RestoreView(const TextViewState& state) {
  m_viewStart = state.viewStart;
  m_viewEnd = state.viewEnd;
  m_cursor = state.cursor;
  m_charLength = state.charLength;
}

// With 10 bytes and the view [3, 6), preferAfter selects [6, 10) and otherwise [0, 3). A view that
// starts at 0 has nothing before it and always gives the part after.
void TextString::SelectComplement(bool preferAfter) {
  if (m_viewStart == 0 || (preferAfter && m_viewEnd < m_length)) {
    m_viewStart = std::min(m_viewEnd, m_length);
    m_viewEnd = m_length;
  } else {
    m_viewEnd = m_viewStart;
    m_viewStart = 0;
  }
}

// Cuts what follows the view and keeps what precedes it. A cursor left beyond the new end moves
// onto it.
void TextString::TruncateToView() {
  m_length = std::min(m_viewEnd, m_length);
  if (m_cursor != kBeforeStart && m_cursor > m_length) {
    m_cursor = m_length;
    m_charLength = 0;
  }
}

void TextString::CompactToView() {
  if (IsViewEmpty()) {
    Clear();
    return;
  }
  // Needed although the text shrinks, because the move below writes into the buffer.
  if (!EnsureCapacity(m_length + kSpare)) {
    return;
  }
  uint32_t end = std::min(m_viewEnd, m_length);
  uint32_t start = std::min(m_viewStart, end);
  std::memmove(m_buffer, m_buffer + start, end - start);
  // The cursor moves with its character. For 10 bytes and the view [4, 8), cursor 6 becomes 2,
  // cursor 9 becomes 4 (the new end) and cursor 2 becomes kBeforeStart.
  if (m_cursor != kBeforeStart) {
    if (m_cursor < start) {
      m_cursor = kBeforeStart;
      m_charLength = 1;
    } else if (m_cursor > end) {
      m_cursor = end - start;
    } else {
      m_cursor -= start;
    }
  }
  m_length = end - start;
  m_viewStart = 0;
  m_viewEnd = m_length;
}

// The text keeps its length: a longer source is cut and a shorter one is filled up with spaces.
// Four UTF-16 bytes written into a view of six leave room for one space.
void TextString::OverwriteView(const TextString& source) {
  if (source.m_width != m_width || source.m_codePage != m_codePage) {
    SetError(TextError::kWrongWidth);
    return;
  }
  if (IsViewEmpty() || !EnsureCapacity(m_length + kSpare)) {
    return;
  }
  // Fetched after EnsureCapacity, because source may be this text and its buffer may just have
  // moved.
  std::span<const uint8_t> from = source.GetViewBytes();
  uint32_t end = std::min(m_viewEnd, m_length);
  uint32_t room = end - std::min(m_viewStart, end);
  uint32_t copied = std::min<uint32_t>(room, static_cast<uint32_t>(from.size()));
  if (m_width == WidthClass::kUtf16) {
    // Rounds down to whole UTF-16 units.
    copied &= ~1u;
  }
  std::memmove(m_buffer + m_viewStart, from.data(), copied);
  for (uint32_t i = m_viewStart + copied; i < end;) {
    if (m_width == WidthClass::kUtf16 && i + 1 < end) {
      WriteUnit(m_buffer + i, u' ');
      i += 2;
    } else {
      m_buffer[i++] = ' ';
    }
  }
}

bool TextString::IsInView(uint32_t offset) const {
  return offset != kBeforeStart && offset >= m_viewStart && offset < m_viewEnd;
}

// ---- Characters ---------------------------------------------------------------

uint8_t TextString::MeasureCharAt(uint32_t offset, TextStatus* status) const {
  // Multi-byte lengths come from the lead byte alone, so offset must lie inside the text, and the
  // result may reach past its end. Each half of a UTF-16 surrogate pair is measured by itself.
  switch (m_width) {
    case WidthClass::kUtf16:
      return 2;
    case WidthClass::kMultiByte: {
      bool supported = true;
      uint32_t trail = GetTrailByteCount(m_codePage, m_buffer[offset], supported);
      if (!supported && status != nullptr) {
        status->SetError(TextError::kConversionFailed);
      }
      return static_cast<uint8_t>(trail + 1);
    }
    default:
      return 1;
  }
}

// Does not check the bounds; the caller makes sure that a whole unit lies at offset. UTF-8 gives a
// code point, other multi-byte code pages the lead and trail byte packed together: 0x81 0x40
// becomes 0x8140. A trail byte cut off by the end counts as 0.
uint32_t TextString::ReadCharAt(uint32_t offset, uint8_t& charLength, TextStatus* status) const {
  charLength = MeasureCharAt(offset, status);
  switch (m_width) {
    case WidthClass::kSingleByte:
      return m_buffer[offset];
    case WidthClass::kUtf16:
      return ReadUnit(m_buffer + offset);
    case WidthClass::kMultiByte: {
      if (m_codePage == kCodePageUtf8) {
        uint32_t codePoint = 0;
        static_cast<void>(DecodeUtf8Char(m_buffer + offset, m_length - offset, codePoint));
        return codePoint;
      }
      uint32_t lead = m_buffer[offset];
      if (charLength == 1) {
        return lead;
      }
      uint32_t trail = offset + 1 < m_length ? m_buffer[offset + 1] : 0;
      return (lead << 8) | trail;
    }
    case WidthClass::kUnset:
      break;
  }
  return 0;
}

bool TextString::ReadCharBefore(uint32_t& offset, uint32_t end, uint32_t& c) const {
  const uint64_t unit = m_width == WidthClass::kUtf16 ? 2 : 1;
  end = std::min(end, m_length);
  // Only the first unit must lie before end, so a multi-byte character can carry offset beyond
  // end, though not beyond m_length. An odd last byte of UTF-16 is not read, and offset stays put
  // on failure.
  if (m_width == WidthClass::kUnset || offset >= end || offset + unit > end) {
    return false;
  }
  uint8_t length = 0;
  c = ReadCharAt(offset, length, nullptr);
  // A multi-byte character cut off by the end of the text ends there.
  offset = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{offset} + length, m_length));
  return true;
}

// The bytes must stay valid and unchanged while they are borrowed. The const is dropped just to
// fit the field, as the writing methods get an own copy from EnsureCapacity first.
void TextString::BorrowBytes(const void* bytes, size_t n, int32_t codePage) {
  FreeBuffer();
  ClearStatus();
  SetCodePage(codePage);
  m_buffer = const_cast<uint8_t*>(static_cast<const uint8_t*>(bytes));
  m_borrowed = m_buffer != nullptr;
  m_length = m_buffer != nullptr ? static_cast<uint32_t>(std::min<uint64_t>(n, kMaxCapacity)) : 0;
  m_capacity = m_length;
  m_cursor = kBeforeStart;
  m_charLength = 1;
  SelectAll();
}

// The cursor stands on the character read last, so a step first passes that one by its length. In
// UTF-8, a cursor at offset 1 with length 2 goes on to 3. The result 0 may also be a zero
// character in the text; the cursor offset tells the end apart.
uint32_t TextString::StepCursor(TextCursor& cursor, TextStatus* status) const {
  if (m_width == WidthClass::kUnset) {
    if (status != nullptr) {
      status->SetError(TextError::kWrongWidth);
    }
    return 0;
  }
  const uint64_t unit = m_width == WidthClass::kUtf16 ? 2 : 1;
  uint64_t next = 0;
  if (cursor.offset != kBeforeStart) {
    uint64_t step = unit;
    if (m_width == WidthClass::kMultiByte) {
      // A length of 0 means it is not known, so it is measured. At the end of the text nothing can
      // be measured and 1 keeps the step beyond the end.
      step = cursor.charLength != 0 ? cursor.charLength
             : cursor.offset < m_length ? MeasureCharAt(cursor.offset, status)
                                        : 1;
    }
    next = cursor.offset + step;
  }
  if (next + unit > m_length) {
    if (status != nullptr) {
      status->SetCondition(TextCondition::kEndOfText);
    }
    // Parked on the end, the cursor gives the same answer on further steps.
    cursor.offset = m_length;
    cursor.charLength = 0;
    return 0;
  }
  cursor.offset = static_cast<uint32_t>(next);
  return ReadCharAt(cursor.offset, cursor.charLength, status);
}

uint32_t TextString::NextChar(uint32_t* lineCounter) {
  TextCursor cursor = OwnCursor();
  uint32_t c = StepCursor(cursor, this);
  if (m_width != WidthClass::kUnset) {
    SetOwnCursor(cursor);
  }
  // Only the line feed counts, so a CR LF pair is one line.
  if (lineCounter != nullptr && c == '\n') {
    ++*lineCounter;
  }
  return c;
}

// Walks with the caller's cursor and without a status, so several walks can run over one text at a
// time.
uint32_t TextString::NextCharAt(TextCursor& cursor) const { return StepCursor(cursor, nullptr); }

// Reads again without moving. Before the start this is an error only if there is text to read, so
// an empty text gives 0 quietly.
uint32_t TextString::GetCurrentChar() {
  if (m_width == WidthClass::kUnset) {
    SetError(TextError::kWrongWidth);
    return 0;
  }
  if (m_cursor == kBeforeStart) {
    if (m_length > 0) {
      SetError(TextError::kReadBeforeStart);
    }
    return 0;
  }
  const uint64_t unit = m_width == WidthClass::kUtf16 ? 2 : 1;
  if (m_cursor + unit > m_length) {
    SetCondition(TextCondition::kEndOfText);
    return 0;
  }
  return ReadCharAt(m_cursor, m_charLength, this);
}

// U+1F600 takes 4 bytes both in UTF-16 and in UTF-8; in another multi-byte code page 0x8140 takes
// 2 and 0x41 takes 1.
uint32_t TextString::GetCharByteSize(uint32_t c) {
  switch (m_width) {
    case WidthClass::kSingleByte:
      return 1;
    case WidthClass::kUtf16:
      return m_codePage == kCodePageUtf16 ? 2 * Utf16UnitCount(c) : 2;
    case WidthClass::kMultiByte:
      return m_codePage == kCodePageUtf8 ? Utf8Length(c) : (c < 256 ? 1 : 2);
    case WidthClass::kUnset:
      break;
  }
  SetError(TextError::kWrongWidth);
  return 1;
}

// ---- Appending ------------------------------------------------------------------

void TextString::AppendChar(uint32_t c) {
  uint32_t n = GetCharByteSize(c);
  if (!EnsureCapacity(static_cast<uint64_t>(m_length) + n + kSpare)) {
    return;
  }
  uint8_t* at = m_buffer + m_length;
  if (n == 1) {
    at[0] = static_cast<uint8_t>(c);
  } else if (m_width == WidthClass::kUtf16) {
    char16_t units[2];
    uint32_t count = m_codePage == kCodePageUtf16 ? EncodeUtf16Char(c, units) : 1;
    if (m_codePage != kCodePageUtf16) {
      units[0] = static_cast<char16_t>(c);
    }
    std::memcpy(at, units, count * 2);
  } else if (m_codePage == kCodePageUtf8) {
    EncodeUtf8Char(c, at);
  } else {
    // Lead byte first, the reverse of how ReadCharAt packs them.
    at[0] = static_cast<uint8_t>(c >> 8);
    at[1] = static_cast<uint8_t>(c);
  }
  // The length grows only after a successful write; AppendRepeatedChar recognizes a failure by an
  // unchanged length.
  m_length += n;
}

void TextString::AppendRepeatedChar(uint32_t c, size_t n) {
  // A longer run reserves its room once instead of growing step by step.
  if (n > 5) {
    uint64_t bytes = static_cast<uint64_t>(GetCharByteSize(c)) * n;
    if (!EnsureCapacity(m_length + bytes + kSpare)) {
      return;
    }
  }
  // Only an append that fails ends the run: an error recorded earlier in the
  // caller's chain must not swallow the characters.
  for (size_t i = 0; i < n; ++i) {
    const uint32_t before = m_length;
    AppendChar(c);
    if (m_length == before) {
      return;
    }
  }
}

void TextString::AppendEncoded(const void* bytes, size_t n, int32_t codePage) {
  if (n == 0) {
    return;
  }
  if (bytes == nullptr) {
    SetError(TextError::kNullInput);
    return;
  }
  // An empty text takes the encoding of its first bytes, whatever its own was.
  if (m_length == 0) {
    SetCodePage(codePage);
  }
  WidthClass width = GetWidthClassOfCodePage(codePage);
  bool sameEncoding = width == m_width && codePage == m_codePage;
  // Also lets UTF-16 into a wide text that has no code page yet. Other differences are refused,
  // since nothing is converted here.
  bool wideIntoWide = m_width == WidthClass::kUtf16 &&
                      (m_codePage == kCodePageUnset || m_codePage == kCodePageUtf16) && codePage == kCodePageUtf16;
  if (!sameEncoding && !wideIntoWide) {
    SetError(TextError::kForeignEncoding);
    return;
  }
  AppendRaw(bytes, n);
}

// Does not look at the encoding and leaves view and cursor alone, so the new bytes are outside the
// view until the caller selects them.
void TextString::AppendRaw(const void* bytes, size_t n) {
  if (n == 0) {
    return;
  }
  // The bytes may lie in this text's own buffer, which growing moves.
  const auto* source = static_cast<const uint8_t*>(bytes);
  bool own = m_buffer != nullptr && source >= m_buffer && source < m_buffer + m_capacity;
  size_t ownOffset = own ? static_cast<size_t>(source - m_buffer) : 0;
  if (!EnsureCapacity(static_cast<uint64_t>(m_length) + n + kSpare)) {
    return;
  }
  std::memmove(m_buffer + m_length, own ? m_buffer + ownOffset : source, n);
  m_length += static_cast<uint32_t>(n);
}

void TextString::Append(const TextString& other) {
  std::span<const uint8_t> view = other.GetViewBytes();
  // Once a text has taken in contents that must be wiped, its own buffer is wiped too.
  m_wipeOnFree = m_wipeOnFree || other.m_wipeOnFree;
  AppendEncoded(view.data(), view.size(), other.m_codePage);
}

void TextString::AppendAndSelectAll(const TextString& other) {
  Append(other);
  SelectAll();
}

void TextString::AppendConverted(const TextString& other) {
  // An empty text without an encoding simply takes the other's.
  if (other.m_codePage == m_codePage || (m_length == 0 && m_codePage == kCodePageUnset)) {
    Append(other);
    return;
  }
  // The conversion works on a copy, which holds just the view of other and leaves other untouched.
  TextString copy(other);
  if (!copy.ConvertToCodePage(m_codePage)) {
    SetError(copy.GetError());
    return;
  }
  // The copy is about to vanish, so its condition has to be passed on by hand.
  if (copy.GetCondition() == TextCondition::kCharactersReplaced) {
    SetCondition(TextCondition::kCharactersReplaced);
  }
  Append(copy);
}

void TextString::AppendWideZ(const char16_t* text) {
  if (text != nullptr) {
    AppendEncoded(text, WideLength(text) * 2, kCodePageUtf16);
  }
}

// ---- Assignment -----------------------------------------------------------------

void TextString::Assign(const TextString& other) {
  if (&other == this) {
    return;
  }
  // Must come before m_wipeOnFree is overwritten, so that the old contents are released under
  // their own flag.
  FreeBuffer();
  ClearStatus();
  m_viewStart = 0;
  m_viewEnd = 0;
  m_length = 0;
  m_cursor = kBeforeStart;
  m_charLength = 1;
  m_wipeOnFree = other.m_wipeOnFree;
  m_sourceTag = other.m_sourceTag;
  // Set before the return below, so a copy of an empty view still has the encoding of other.
  // Otherwise the copy holds the view alone, and its offsets start at 0.
  SetWidthAndCodePage(other.m_width, other.m_codePage);
  std::span<const uint8_t> view = other.GetViewBytes();
  if (view.empty()) {
    return;
  }
  uint8_t* block = AllocateBlock(static_cast<uint64_t>(view.size()) + kSpare);
  if (block == nullptr) {
    SetError(TextError::kNoMemory);
    return;
  }
  std::memcpy(block, view.data(), view.size());
  AdoptBuffer(block, static_cast<uint32_t>(view.size() + kSpare), static_cast<uint32_t>(view.size()));
  SelectAll();
}

void TextString::AssignBytes(const void* bytes, size_t n, int32_t codePage) {
  AssignRaw(bytes, n, GetWidthClassOfCodePage(codePage), codePage);
  SetCodePage(codePage);
}

// n is in bytes. If the input is null or memory runs out, the old contents stay and only the error
// is set.
void TextString::AssignRaw(const void* bytes, size_t n, WidthClass width, int32_t codePage) {
  if (bytes == nullptr && n > 0) {
    SetError(TextError::kNullInput);
    return;
  }
  uint8_t* block = nullptr;
  if (n > 0) {
    block = AllocateBlock(static_cast<uint64_t>(n) + kSpare);
    if (block == nullptr) {
      SetError(TextError::kNoMemory);
      return;
    }
    // Copied before FreeBuffer, so bytes may point into this text's own buffer.
    std::memcpy(block, bytes, n);
  }
  FreeBuffer();
  ClearStatus();
  if (block != nullptr) {
    AdoptBuffer(block, static_cast<uint32_t>(n + kSpare), static_cast<uint32_t>(n));
  } else {
    m_length = 0;
  }
  m_viewStart = 0;
  m_viewEnd = m_length;
  m_cursor = kBeforeStart;
  m_charLength = 0;
  SetWidthAndCodePage(width, codePage);
}

void TextString::AssignWide(const char16_t* text) {
  // A null text has length 0, which AssignRaw accepts, and gives an empty UTF-16 text.
  size_t n = text != nullptr ? WideLength(text) * 2 : 0;
  AssignRaw(text, n, WidthClass::kUtf16, kCodePageUtf16);
}

}  // namespace nubrio
