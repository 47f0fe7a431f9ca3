/*
 * Holds UTF-16 text as a range of a reference-counted buffer, so copies and subranges share units
 * instead of duplicating them. Edits that move or overwrite units first obtain a buffer this slice
 * may write: appends and inserts call ReserveForAppend, which leads, directly or through Reserve,
 * to ReplaceBuffer when the units are shared, caller-owned or short of room. AppendGrowing is the
 * exception and may extend a shared buffer past its used end. Failed allocations come back as
 * false or null, usually with the old text kept, though MakeUnique and AttachChars leave the slice
 * empty.
 */
#include "core/text/StringSlice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/encoding/CharacterTables.h"
#include "core/text/TextString.h"

namespace nubrio {

namespace {

constexpr std::uint64_t kMaxUnits = 0x7FFFFFFF;

// A count of zero still asks for one unit, because malloc(0) may return null and callers read null
// as failure.
char16_t* AllocateUnits(std::uint64_t count) {
  if (count > kMaxUnits) {
    return nullptr;
  }
  return static_cast<char16_t*>(std::malloc(std::max<std::uint64_t>(count, 1) * sizeof(char16_t)));
}

// On null the caller still owns data and has to free it.
StringSliceBuffer* NewBuffer(char16_t* data, std::uint32_t capacity, bool ownsData) {
  auto* buffer = new (std::nothrow) StringSliceBuffer;
  if (buffer != nullptr) {
    buffer->data = data;
    buffer->capacity = capacity;
    buffer->ownsData = ownsData;
  }
  return buffer;
}

// Out of line: dropping a reference seldom frees, and its callers stay
// lean without the frees in them.
[[gnu::noinline]] void FreeBuffer(StringSliceBuffer* buffer) {
  if (buffer->ownsData) {
    std::free(buffer->data);
  }
  delete buffer;
}

void Unref(StringSliceBuffer* buffer) {
  if (buffer != nullptr && --buffer->refCount == 0) {
    FreeBuffer(buffer);
  }
}

// A negative end, like one past the text, means the end of the text: for length 10, both -1 and 25
// give 10.
std::uint32_t ClampTo(std::int64_t to, std::uint32_t length) {
  return to < 0 || to > length ? length : static_cast<std::uint32_t>(to);
}

// Makes one unit of each byte; empty input and a failed allocation both give an empty slice.
template <class Widen>
StringSlice FromByteUnits(std::span<const std::uint8_t> bytes, Widen widen) {
  StringSlice slice;
  char16_t* units = bytes.empty() ? nullptr : slice.GetWritable(0, static_cast<std::uint32_t>(bytes.size()));
  if (units == nullptr) {
    return StringSlice();
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    units[i] = widen(bytes[i]);
  }
  return slice;
}

}  // namespace

// A failed allocation leaves an empty slice, which AppendChars and InsertChars detect by comparing
// the copy's length with the wanted one.
StringSlice::StringSlice(std::u16string_view units) {
  if (!AppendChars(units)) {
    Release();
  }
}

// Shares the units and only raises the count; copying is left to a later write.
StringSlice::StringSlice(const StringSlice& other)
    : m_start(other.m_start), m_length(other.m_length), m_buffer(other.m_buffer) {
  if (m_buffer != nullptr) {
    ++m_buffer->refCount;
  }
}

StringSlice::StringSlice(StringSlice&& other) noexcept
    : m_start(std::exchange(other.m_start, 0)),
      m_length(std::exchange(other.m_length, 0)),
      m_buffer(std::exchange(other.m_buffer, nullptr)) {}

StringSlice& StringSlice::operator=(StringSlice&& other) noexcept {
  if (this != &other) {
    Release();
    m_start = std::exchange(other.m_start, 0);
    m_length = std::exchange(other.m_length, 0);
    m_buffer = std::exchange(other.m_buffer, nullptr);
  }
  return *this;
}

StringSlice StringSlice::FromWide(const char16_t* text) {
  return StringSlice(std::u16string_view(text != nullptr ? text : u"", CountWideChars(text)));
}

// Sign-extends each byte, so 0x41 gives 0x0041 but 0xE9 gives 0xFFE9, where FromLatin1 gives
// 0x00E9.
StringSlice StringSlice::FromBytes(std::span<const std::uint8_t> bytes) {
  return FromByteUnits(bytes,
                       [](std::uint8_t b) { return static_cast<char16_t>(static_cast<std::int8_t>(b)); });
}

StringSlice StringSlice::FromLatin1(std::span<const std::uint8_t> bytes) {
  return FromByteUnits(bytes, [](std::uint8_t b) { return static_cast<char16_t>(b); });
}

void StringSlice::Release() {
  Unref(m_buffer);
  m_buffer = nullptr;
  m_start = 0;
  m_length = 0;
}

// Borrows the units without copying, so they must stay in place as long as a slice still refers to
// them.
bool StringSlice::AttachChars(const char16_t* units, std::uint32_t n) {
  Release();
  // The buffer never writes or frees caller-owned units.
  m_buffer = NewBuffer(const_cast<char16_t*>(units), 0, false);
  if (m_buffer == nullptr) {
    return false;
  }
  m_length = n;
  return true;
}

// Clamps the range to the other's text: with length 10, a request for 20 units from 4 yields 6. An
// empty result drops the buffer instead of keeping it alive.
void StringSlice::AssignOtherRange(const StringSlice& other, std::uint32_t from, std::uint32_t n) {
  from = std::min(from, other.m_length);
  n = std::min(n, other.m_length - from);
  if (n == 0) {
    Release();
    return;
  }
  // The other's count goes up before this one's old buffer is released, so
  // a slice that takes a range of itself keeps its buffer alive.
  if (m_buffer != other.m_buffer) {
    ++other.m_buffer->refCount;
    Unref(m_buffer);
    m_buffer = other.m_buffer;
  }
  m_start = other.m_start + from;
  m_length = n;
}

void StringSlice::AssignTail(const StringSlice& other, std::uint32_t from) {
  AssignRange(other, from, other.m_length - std::min(from, other.m_length));
}

void StringSlice::AssignLast(const StringSlice& other, std::uint32_t n) {
  n = std::min(n, other.m_length);
  AssignRange(other, other.m_length - n, n);
}

// The bounds may come in either order: 7 and 3 select the four units from 3.
void StringSlice::AssignBetween(const StringSlice& other, std::uint32_t a, std::uint32_t b) {
  if (a > b) {
    std::swap(a, b);
  }
  AssignRange(other, a, b - a);
}

// Moves the text to the front of a new block. The capacity must be at least m_length, as the whole
// text is copied. The old block is let go only after that, so a failure leaves the slice as it
// was.
bool StringSlice::ReplaceBuffer(std::uint32_t capacity) {
  char16_t* data = AllocateUnits(capacity);
  if (data == nullptr) {
    return false;
  }
  if (m_length > 0) {
    std::memcpy(data, Data(), m_length * sizeof(char16_t));
  }
  // A sole owner keeps its buffer record and swaps the block inside it; otherwise other slices may
  // still read through the old record.
  if (IsUniqueOwned()) {
    std::free(m_buffer->data);
    m_buffer->data = data;
    m_buffer->capacity = capacity;
    m_buffer->used = StringSliceBuffer::kUntracked;
  } else {
    StringSliceBuffer* buffer = NewBuffer(data, capacity, true);
    if (buffer == nullptr) {
      std::free(data);
      return false;
    }
    Unref(m_buffer);
    m_buffer = buffer;
  }
  m_start = 0;
  return true;
}

// Every writer comes through here (or replaces the buffer), so a buffer
// written in place stops tracking its used units.
bool StringSlice::Reserve(std::uint32_t n) {
  // Never below the present length, so Reserve(0) just makes the present units writable.
  const std::uint32_t need = std::max(n, m_length);
  if (IsUniqueOwned()) {
    m_buffer->used = StringSliceBuffer::kUntracked;
    return std::uint64_t{m_start} + need <= m_buffer->capacity || ReplaceBuffer(need);
  }
  // With nothing to reserve this succeeds even without a buffer, which is why GetWritable checks
  // m_buffer afterwards.
  return need == 0 || ReplaceBuffer(need);
}

bool StringSlice::AppendGrowing(const StringSlice& other) {
  const std::uint32_t n = other.m_length;
  if (n == 0) {
    return true;
  }
  const std::uint64_t end = std::uint64_t{m_start} + m_length;
  // Slices sharing a tracked buffer end at or before used, so none of them sees units written from
  // there on. A slice that ends earlier, such as a copy made before another append, fails the test
  // and gets its own buffer, since the units after its end belong to another slice's text.
  if (m_buffer != nullptr && m_buffer->ownsData && m_buffer->used == end && end + n <= m_buffer->capacity) {
    // other's units lie before the used end (or elsewhere): no overlap.
    std::memcpy(m_buffer->data + end, other.Data(), n * sizeof(char16_t));
    m_buffer->used = static_cast<std::uint32_t>(end + n);
    m_length += n;
    return true;
  }
  const std::uint64_t total = std::uint64_t{m_length} + n;
  if (total > kMaxUnits) {
    return false;
  }
  // A total of 10 units gets room for 10 + 5 + 8 = 23, so following appends of up to 13 units need
  // no new block.
  const auto capacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(kMaxUnits, total + total / 2 + 8));
  char16_t* data = AllocateUnits(capacity);
  StringSliceBuffer* buffer = data != nullptr ? NewBuffer(data, capacity, true) : nullptr;
  if (buffer == nullptr) {
    std::free(data);
    return false;
  }
  if (m_length > 0) {
    std::memcpy(data, Data(), m_length * sizeof(char16_t));
  }
  std::memcpy(data + m_length, other.Data(), n * sizeof(char16_t));
  buffer->used = static_cast<std::uint32_t>(total);
  Unref(m_buffer);
  m_buffer = buffer;
  m_start = 0;
  m_length = static_cast<std::uint32_t>(total);
  return true;
}

// Only a sole owner that runs out of room gets extra capacity; a first buffer, or one replacing a
// shared one, is sized exactly by Reserve. For a total of 100 this tries 150, then 100 if the
// larger block cannot be had.
bool StringSlice::ReserveForAppend(std::uint64_t total) {
  if (total > kMaxUnits) {
    return false;
  }
  if (IsUniqueOwned() && std::uint64_t{m_start} + total > m_buffer->capacity) {
    // Growing by half again keeps a run of appends linear.
    const std::uint64_t grown = std::min<std::uint64_t>(kMaxUnits, total + total / 2);
    return ReplaceBuffer(static_cast<std::uint32_t>(grown)) ||
           ReplaceBuffer(static_cast<std::uint32_t>(total));
  }
  return Reserve(static_cast<std::uint32_t>(total));
}

// A failure empties the slice rather than leaving it on the shared units.
bool StringSlice::MakeUnique() {
  if (!Reserve(0)) {
    Release();
    return false;
  }
  return true;
}

bool StringSlice::Append(const StringSlice& other) { return AppendChars(other.Data(), other.m_length); }

bool StringSlice::AppendRange(const StringSlice& other, std::uint32_t from, std::uint32_t n) {
  from = std::min(from, other.m_length);
  n = std::min(n, other.m_length - from);
  return n == 0 || AppendChars(other.Data() + from, n);
}

bool StringSlice::AppendChars(const char16_t* units, std::uint32_t n) {
  if (n == 0) {
    return true;
  }
  // Units from this slice's own block would move or vanish when the block
  // grows; they are copied out first.
  if (IsUniqueOwned() && units >= m_buffer->data && units < m_buffer->data + m_buffer->capacity) {
    const StringSlice copy(std::u16string_view(units, n));
    return copy.m_length == n && AppendChars(copy.Data(), n);
  }
  // Units from a shared or caller-owned buffer need no such copy: when this slice leaves it,
  // another reference or the caller keeps them in place.
  if (!ReserveForAppend(std::uint64_t{m_length} + n)) {
    return false;
  }
  std::memcpy(MutableData() + m_length, units, n * sizeof(char16_t));
  m_length += n;
  return true;
}

bool StringSlice::AppendRepeated(char16_t c, std::uint32_t n) {
  if (n == 0) {
    return true;
  }
  if (!ReserveForAppend(std::uint64_t{m_length} + n)) {
    return false;
  }
  std::fill_n(MutableData() + m_length, n, c);
  m_length += n;
  return true;
}

// With 5 units, inserting 3 at 2 moves the last 3 from 2 to 5 and gives length 8. A position past
// the end appends.
bool StringSlice::InsertChars(const char16_t* units, std::uint32_t n, std::uint32_t at) {
  if (n == 0) {
    return true;
  }
  at = std::min(at, m_length);
  if (IsUniqueOwned() && units >= m_buffer->data && units < m_buffer->data + m_buffer->capacity) {
    const StringSlice copy(std::u16string_view(units, n));
    return copy.m_length == n && InsertChars(copy.Data(), n, at);
  }
  if (!ReserveForAppend(std::uint64_t{m_length} + n)) {
    return false;
  }
  char16_t* data = MutableData();
  std::memmove(data + at + n, data + at, (m_length - at) * sizeof(char16_t));
  std::memcpy(data + at, units, n * sizeof(char16_t));
  m_length += n;
  return true;
}

// Cutting at either end only narrows the range, so it needs neither sole ownership nor memory; a
// cut in the middle has to move units.
bool StringSlice::Erase(std::uint32_t at, std::uint32_t n) {
  at = std::min(at, m_length);
  n = std::min(n, m_length - at);
  if (n == 0) {
    return true;
  }
  if (at + n == m_length) {
    m_length = at;
    return true;
  }
  if (at == 0) {
    m_start += n;
    m_length -= n;
    return true;
  }
  // Erasing 3 of 10 units at 2 moves the 5 units from 5 down to 2.
  if (IsUniqueOwned()) {
    m_buffer->used = StringSliceBuffer::kUntracked;
    char16_t* data = MutableData();
    std::memmove(data + at, data + at + n, (m_length - at - n) * sizeof(char16_t));
    m_length -= n;
    return true;
  }
  char16_t* data = AllocateUnits(m_length - n);
  StringSliceBuffer* buffer = data != nullptr ? NewBuffer(data, m_length - n, true) : nullptr;
  if (buffer == nullptr) {
    std::free(data);
    return false;
  }
  std::memcpy(data, Data(), at * sizeof(char16_t));
  std::memcpy(data + at, Data() + at + n, (m_length - at - n) * sizeof(char16_t));
  Unref(m_buffer);
  m_buffer = buffer;
  m_start = 0;
  m_length -= n;
  return true;
}

// Extends the text to at + n where needed and returns a pointer to unit at. With 3 units, a
// request for 2 at 5 zeroes units 3 and 4 and sets length 7; the caller must fill the two it asked
// for. A later change of the slice may move the units and leave the pointer stale.
char16_t* StringSlice::GetWritable(std::uint32_t at, std::uint32_t n) {
  const std::uint64_t end = std::uint64_t{at} + n;
  if (!ReserveForAppend(std::max<std::uint64_t>(end, m_length)) || m_buffer == nullptr) {
    return nullptr;
  }
  char16_t* data = MutableData();
  if (end > m_length) {
    if (at > m_length) {
      std::fill(data + m_length, data + at, u'\0');
    }
    m_length = static_cast<std::uint32_t>(end);
  }
  return data + at;
}

char16_t* StringSlice::GetWritableUnchecked(std::uint32_t at, std::uint32_t n) {
  return n == 0 ? nullptr : GetWritable(at, n);
}

// Returns before Reserve when nothing would change, so shared units are not copied needlessly.
bool StringSlice::ReplaceChar(char16_t from, char16_t to, std::uint32_t maxCount) {
  if (from == to || maxCount == 0 || View().find(from) == std::u16string_view::npos) {
    return true;
  }
  if (!Reserve(0)) {
    return false;
  }
  char16_t* data = MutableData();
  for (std::uint32_t i = 0; i < m_length && maxCount > 0; ++i) {
    if (data[i] == from) {
      data[i] = to;
      --maxCount;
    }
  }
  return true;
}

// Counting first gives the exact size for a new block and spares the copy when the character is
// absent.
bool StringSlice::RemoveChar(std::uint8_t c) {
  const std::uint32_t count = CountChar(c, 0, kToEnd);
  if (count == 0) {
    return true;
  }
  const std::uint32_t kept = m_length - count;
  if (!IsUniqueOwned()) {
    char16_t* data = AllocateUnits(kept);
    StringSliceBuffer* buffer = data != nullptr ? NewBuffer(data, kept, true) : nullptr;
    if (buffer == nullptr) {
      std::free(data);
      return false;
    }
    std::remove_copy(Data(), Data() + m_length, data, static_cast<char16_t>(c));
    Unref(m_buffer);
    m_buffer = buffer;
    m_start = 0;
  } else {
    m_buffer->used = StringSliceBuffer::kUntracked;
    // The kept units move forward in order, and the length set below cuts off the leftovers.
    std::remove(MutableData(), MutableData() + m_length, static_cast<char16_t>(c));
  }
  m_length = kept;
  return true;
}

bool StringSlice::ToLower() {
  if (m_length == 0) {
    return true;
  }
  if (!Reserve(0)) {
    return false;
  }
  char16_t* data = MutableData();
  for (std::uint32_t i = 0; i < m_length; ++i) {
    data[i] = static_cast<char16_t>(ToLowerChar(data[i]));
  }
  return true;
}

// Orders by unit value, a shorter text before a longer one that begins with it. With prefixOnly,
// "abc" against "ab" gives 0 instead of 1, while "ab" against "abc" gives -1 either way.
int StringSlice::CompareChars(const char16_t* units, std::uint32_t n, bool prefixOnly) const {
  const std::uint32_t common = std::min(m_length, n);
  const char16_t* mine = Data();
  if (mine != units) {
    for (std::uint32_t i = 0; i < common; ++i) {
      if (mine[i] != units[i]) {
        return mine[i] < units[i] ? -1 : 1;
      }
    }
  }
  if (n > m_length) {
    return -1;
  }
  return prefixOnly || m_length == n ? 0 : 1;
}

int StringSlice::CompareTo(const StringSlice& other, bool prefixOnly) const {
  return CompareChars(other.Data(), other.m_length, prefixOnly);
}

// Writes index only on a match. As c is a byte, units above 0xFF are never found.
bool StringSlice::FindChar(std::uint8_t c, std::uint32_t& index, std::uint32_t from, std::int64_t to) const {
  const std::uint32_t end = ClampTo(to, m_length);
  for (std::uint32_t i = from; i < end; ++i) {
    if (Data()[i] == c) {
      index = i;
      return true;
    }
  }
  return false;
}

// A miss gives the end of the searched range, not of the text: with to at 6, a miss in 10 units
// returns 6.
std::uint32_t StringSlice::FindCharOrEnd(std::uint8_t c, std::uint32_t from, std::int64_t to) const {
  std::uint32_t index = 0;
  return FindChar(c, index, from, to) ? index : ClampTo(to, m_length);
}

std::uint32_t StringSlice::CountChar(std::uint8_t c, std::uint32_t from, std::int64_t to) const {
  const std::uint32_t end = ClampTo(to, m_length);
  return from >= end ? 0 : static_cast<std::uint32_t>(std::count(Data() + from, Data() + end, char16_t{c}));
}

// A miss returns this text's length. When either slice has no buffer the answer is 0, whatever
// from is.
std::uint32_t StringSlice::Find(const StringSlice& other, std::uint32_t from) const {
  if (m_buffer == nullptr || other.m_buffer == nullptr) {
    return 0;
  }
  const std::size_t found = View().find(other.View(), from);
  return found == std::u16string_view::npos ? m_length : static_cast<std::uint32_t>(found);
}

namespace {

// Copies what fits of units into out (size elements): everything and the
// terminator when there is room, else size - 1 elements with the terminator
// over the last of them.
template <class Out, class Convert>
bool CopyOutUnits(std::u16string_view units, Out* out, std::uint32_t size, bool terminate, Convert convert) {
  // With no room at all the answer is false even for an empty text, and out is not touched.
  if (size == 0) {
    return false;
  }
  const std::uint64_t needed = units.size() + (terminate ? 1 : 0);
  const bool fits = needed <= size;
  const std::uint32_t copied = fits ? static_cast<std::uint32_t>(units.size()) : size - 1;
  for (std::uint32_t i = 0; i < copied; ++i) {
    out[i] = convert(units[i]);
  }
  if (terminate) {
    out[fits ? copied : (copied == 0 ? 0 : copied - 1)] = 0;
  }
  return fits;
}

}  // namespace

bool StringSlice::CopyToBytes(std::uint8_t* bytes, std::uint32_t size, bool terminate) const {
  return CopyOutUnits(View(), bytes, size, terminate,
                      [](char16_t u) { return static_cast<std::uint8_t>(u); });
}

bool StringSlice::CopyToWide(char16_t* units, std::uint32_t size, bool terminate) const {
  return CopyOutUnits(View(), units, size, terminate, [](char16_t u) { return u; });
}

// Returns null when memory runs out. Room for a terminator is allocated in either case; without
// terminate that last unit is left unset.
std::unique_ptr<char16_t[]> StringSlice::DuplicateChars(bool terminate) const {
  std::unique_ptr<char16_t[]> copy(new (std::nothrow) char16_t[m_length + 1]);
  if (copy != nullptr) {
    std::copy_n(Data(), m_length, copy.get());
    if (terminate) {
      copy[m_length] = u'\0';
    }
  }
  return copy;
}

bool StringSlice::CopyToString(TextString& text) const {
  text.AssignRaw(Data(), std::size_t{m_length} * sizeof(char16_t), WidthClass::kUtf16, kCodePageUtf16);
  return text.IsOk();
}

// Builds the text aside and moves it in at the end, so a failed conversion or allocation leaves
// this slice untouched. An empty source succeeds and empties it.
bool StringSlice::AssignString(const TextString& text) {
  if (text.GetViewByteLength() == 0) {
    Release();
    return true;
  }
  TextString wide(text);
  if (!wide.IsOk() || !wide.ConvertToUtf16()) {
    return false;
  }
  const std::uint32_t units = wide.GetByteLength() / sizeof(char16_t);
  if (units == 0) {
    Release();
    return true;
  }
  StringSlice result;
  char16_t* data = result.GetWritable(0, units);
  if (data == nullptr) {
    return false;
  }
  std::memcpy(data, wide.GetData(), std::size_t{units} * sizeof(char16_t));
  *this = std::move(result);
  return true;
}

// Counts up to the first zero unit; null counts as empty, which lets FromWide take a null pointer.
std::uint32_t CountWideChars(const char16_t* text) {
  return text == nullptr ? 0 : static_cast<std::uint32_t>(std::char_traits<char16_t>::length(text));
}

std::uint32_t CountBytes(const char* text) {
  return text == nullptr ? 0 : static_cast<std::uint32_t>(std::strlen(text));
}

}  // namespace nubrio
