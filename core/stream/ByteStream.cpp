/*
 * Turns integers, variable-length numbers and length-prefixed blocks into bytes held in a paged
 * array, and back. Writes reserve their room and then append at Size(); reads check the length
 * against m_position before they copy, and then move it. The 16- and 32-bit array forms meet in
 * WriteItems and ReadItems, which fix the byte order through PutItems and TakeItems. A failure
 * recorded in m_ok outlasts later successful reads and writes, so one test after a series is
 * enough; Clear sets it again, and CopyFrom and MoveFrom bring the other stream's flag along.
 */
#include "core/stream/ByteStream.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "core/stream/ByteOrder.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kChunkItems = 64;

// Overloads on the item type let the templates below serve 16-bit and 32-bit items with one body.
void Encode(std::uint8_t* out, std::uint16_t value, bool big) {
  if (big) {
    WriteBigEndian16(out, value);
  } else {
    WriteLittleEndian16(out, value);
  }
}

void Encode(std::uint8_t* out, std::uint32_t value, bool big) {
  if (big) {
    WriteBigEndian32(out, value);
  } else {
    WriteLittleEndian32(out, value);
  }
}

void Decode(const std::uint8_t* in, std::uint16_t& value, bool big) {
  value = big ? ReadBigEndian16(in) : ReadLittleEndian16(in);
}

void Decode(const std::uint8_t* in, std::uint32_t& value, bool big) {
  value = big ? ReadBigEndian32(in) : ReadLittleEndian32(in);
}

// Works in 64 bits so that 0xFFFFFFFF rounds to 0x100000000 instead of wrapping to 0; 5 gives 8,
// and 8 stays 8.
constexpr std::uint64_t RoundUpTo4(std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; }

template <class T>
void ZeroItems(T* items, std::uint32_t n) {
  std::fill(items, items + n, T{0});
}

}  // namespace

// Items are converted a chunk at a time through a small buffer, so every
// copy into or out of the pages still works one page run at a time.
template <class T>
void ByteStream::PutItems(const T* items, std::uint32_t n, Order order) {
  // Room for all n items must be reserved before this runs, as WriteItems does: the result of each
  // WriteRange is dropped. Size() grows with each chunk, so the next one lands right behind it.
  std::uint8_t chunk[kChunkItems * sizeof(T)];
  while (n > 0) {
    const std::uint32_t count = std::min(n, kChunkItems);
    for (std::uint32_t i = 0; i < count; ++i) {
      Encode(chunk + i * sizeof(T), items[i], order == Order::Big);
    }
    (void)m_bytes.WriteRange(Size(), chunk, count * sizeof(T));
    items += count;
    n -= count;
  }
}

template <class T>
bool ByteStream::TakeItems(T* items, std::uint32_t n, Order order) {
  // The whole length is checked before the first chunk, so a refused read leaves both the position
  // and the items untouched. The ok flag is left to ReadItems.
  if (!HasBytes(std::uint64_t{n} * sizeof(T))) {
    return false;
  }
  std::uint8_t chunk[kChunkItems * sizeof(T)];
  while (n > 0) {
    const std::uint32_t count = std::min(n, kChunkItems);
    (void)m_bytes.ReadRange(m_position, chunk, count * sizeof(T));
    m_position += count * sizeof(T);
    for (std::uint32_t i = 0; i < count; ++i) {
      Decode(chunk + i * sizeof(T), items[i], order == Order::Big);
    }
    items += count;
    n -= count;
  }
  return true;
}

template <class T>
bool ByteStream::WriteItems(const T* items, std::uint32_t n, Order order) {
  // The product needs 64 bits: 0x40000000 words are 2^32 bytes, which would wrap to 0 and pass for
  // an empty write.
  const std::uint64_t bytes = std::uint64_t{n} * sizeof(T);
  if (bytes > 0xFFFFFFFFu || !ReserveAppend(static_cast<std::uint32_t>(bytes))) {
    m_ok = false;
    return false;
  }
  PutItems(items, n, order);
  return true;
}

template <class T>
bool ByteStream::ReadItems(T* items, std::uint32_t n, Order order) {
  if (!TakeItems(items, n, order)) {
    m_ok = false;
    return false;
  }
  return true;
}

bool ByteStream::CopyFrom(const ByteStream& other) {
  if (&other == this) {
    return true;
  }
  // The position and flag are taken over after the bytes have been copied, so a failed copy leaves
  // this stream's own in place.
  if (!m_bytes.CopyFrom(other.m_bytes)) {
    return false;
  }
  m_position = other.m_position;
  m_ok = other.m_ok;
  return true;
}

void ByteStream::MoveFrom(ByteStream& other) {
  if (&other == this) {
    return;
  }
  m_bytes.TakeFrom(other.m_bytes);
  m_position = other.m_position;
  m_ok = other.m_ok;
  // Gives the other stream the one-byte items and page size that the constructor sets up, so it
  // can be written again.
  other.m_bytes.Configure(1, kPageShift);
  other.m_position = 0;
  other.m_ok = true;
}

void ByteStream::Clear() {
  m_bytes.Clear();
  m_ok = true;
}

bool ByteStream::Skip(std::uint32_t n) {
  if (!HasBytes(n)) {
    return false;
  }
  m_position += n;
  return true;
}

bool ByteStream::Resize(std::uint32_t n) {
  const std::uint32_t size = Size();
  // Truncating does not move the read position, which may then lie beyond the new end.
  if (n <= size) {
    m_bytes.SetCount(n);
    return true;
  }
  // The count is raised to n + 1 for a moment to cover the terminator, and 0xFFFFFFFF + 1 would
  // wrap to 0.
  if (n == 0xFFFFFFFFu || !m_bytes.Reserve(std::uint64_t{n} + 1)) {
    return false;
  }
  // The new bytes and the terminator after them are zero.
  m_bytes.SetCount(n + 1);
  for (std::uint32_t at = size; at <= n;) {
    // GetRun sets run, so it is called before run is read: the order in
    // which a call's arguments are evaluated is unspecified.
    std::uint32_t run = 0;
    void* bytes = m_bytes.GetRun(at, run);
    std::memset(bytes, 0, run);
    at += run;
  }
  // Leaves the terminator outside the content: Size() is n, and the next append overwrites the
  // zero.
  m_bytes.SetCount(n);
  return true;
}

bool ByteStream::ReserveAppend(std::uint32_t n) { return m_bytes.Reserve(std::uint64_t{Size()} + n); }

bool ByteStream::WriteBytes(const void* bytes, std::uint32_t n) {
  if (!ReserveAppend(n)) {
    m_ok = false;
    return false;
  }
  (void)m_bytes.WriteRange(Size(), bytes, n);
  return true;
}

bool ByteStream::WriteWords(const std::uint32_t* words, std::uint32_t n) {
  return WriteItems(words, n, Order::Little);
}

bool ByteStream::WriteWordsBigEndian(const std::uint32_t* words, std::uint32_t n) {
  return WriteItems(words, n, Order::Big);
}

// The marker bit ends the number instead of continuing it: 300 is written as 2C 82 (low group
// 0x2C, then 2 with 0x80 added), and 0 as the single byte 80. The bytes go out in one WriteBytes
// call, so a failed allocation leaves no partial number behind.
bool ByteStream::WriteVarUInt(std::uint32_t value) {
  std::uint8_t bytes[5];
  const std::uint32_t count = VarUIntSize(value);
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    bytes[i] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  }
  bytes[count - 1] = static_cast<std::uint8_t>(value | 0x80);
  return WriteBytes(bytes, count);
}

bool ByteStream::WriteBlock(const ByteStream& other) {
  const std::uint32_t length = other.Size();
  // With 8 bytes present and a length of 5 this asks for 8 + 4 + 8 = 20: the header ends at 12,
  // the data at 17, and three zeros follow. ReadBlock steps over the padded length, so a block has
  // to begin at a multiple of 4.
  const std::uint64_t needed = std::uint64_t{Size()} + 4 + RoundUpTo4(length);
  if (needed > 0xFFFFFFFFu || !m_bytes.Reserve(needed)) {
    m_ok = false;
    return false;
  }
  std::uint8_t header[4];
  WriteBigEndian32(header, length);
  AppendBytesRaw(header, 4);
  // The length is read before appending, so a stream may write itself.
  (void)m_bytes.CopyRangeFrom(Size(), length, other.m_bytes, 0);
  AlignWriteRaw(4);
  return true;
}

bool ByteStream::AlignWrite(std::uint32_t n) {
  static constexpr std::uint8_t kZeros[16] = {};
  // An n of 0 or above 16 adds nothing and still reports success.
  if (n == 0 || n > sizeof kZeros) {
    return true;
  }
  // The mask needs n to be a power of two. Size 13 with n 8 gives 8 - 5 = 3; at size 16 the outer
  // mask turns 8 into 0.
  const std::uint32_t pad = (n - (Size() & (n - 1))) & (n - 1);
  return pad == 0 || WriteBytes(kZeros, pad);
}

bool ByteStream::ReadBytes(void* bytes, std::uint32_t n) {
  // Even a read of 0 bytes fails when the position lies beyond the end, as it can after Clear or a
  // shorter Resize.
  if (!HasBytes(n)) {
    m_ok = false;
    return false;
  }
  (void)m_bytes.ReadRange(m_position, bytes, n);
  m_position += n;
  return true;
}

bool ByteStream::ReadWords(std::uint32_t* words, std::uint32_t n) {
  return ReadItems(words, n, Order::Little);
}

bool ByteStream::ReadU16sBigEndian(std::uint16_t* values, std::uint32_t n) {
  return ReadItems(values, n, Order::Big);
}

bool ByteStream::ReadWordsBigEndian(std::uint32_t* words, std::uint32_t n) {
  return ReadItems(words, n, Order::Big);
}

// Reads 2C 82 back as 0x2C + (2 << 7) = 300. If the stream ends before a byte with bit 7 set, the
// bytes already taken stay consumed and value holds the groups read so far.
bool ByteStream::ReadVarUInt(std::uint32_t& value) {
  value = 0;
  std::uint32_t shift = 0;
  for (;;) {
    std::uint8_t byte = 0;
    if (!ReadBytes(&byte, 1)) {
      return false;
    }
    // Groups past the 32nd bit carry nothing; the shift stops growing there
    // so that a long run of continuation bytes stays harmless.
    const std::uint32_t group = byte & 0x7Fu;
    // The fifth group is placed at shift 28, so just its low 4 bits fit; shift then becomes 35.
    // Shifting a 32-bit value by 32 or more is undefined.
    if (shift < 32) {
      value |= group << shift;
      shift += 7;
    }
    if ((byte & 0x80) != 0) {
      return true;
    }
  }
}

bool ByteStream::ReadBlock(ByteStream& other) {
  // Emptying the target below would destroy the source if both were the same stream.
  if (&other == this) {
    m_ok = false;
    return false;
  }
  // Emptied before anything can fail. The other's read position and ok flag are not touched, so
  // the caller places the position before reading from it.
  other.m_bytes.SetCount(0);
  std::uint32_t length = 0;
  if (!ReadWordsBigEndian(&length, 1)) {
    return false;
  }
  // The padded length is computed in 64 bits: a length near 2^32 must not
  // wrap to a small one.
  const std::uint64_t padded = RoundUpTo4(length);
  if (!HasBytes(padded)) {
    m_ok = false;
    return false;
  }
  if (other.m_bytes.CopyRangeFrom(0, static_cast<std::uint32_t>(padded), m_bytes, m_position) ==
      PagedArray::kNoIndex) {
    m_ok = false;
    return false;
  }
  // The padding was copied too and is cut off here: a length of 5 copies 8 bytes and keeps 5.
  other.m_bytes.SetCount(length);
  m_position += static_cast<std::uint32_t>(padded);
  return true;
}

void ByteStream::AlignRead(std::uint32_t n) {
  // With n 0 the mask would be all ones, and a nonzero position would jump to the end.
  if (n == 0) {
    return;
  }
  const std::uint64_t aligned = m_position + std::uint64_t{(n - (m_position & (n - 1))) & (n - 1)};
  // Position 13 with n 4 moves to 16, or to 14 if the size is 14. A position beyond the end is
  // pulled back to it.
  m_position = static_cast<std::uint32_t>(std::min<std::uint64_t>(aligned, Size()));
}

bool ByteStream::CopyToSink(ByteStreamSink& sink, std::uint64_t sinkOffset, std::uint32_t n) {
  if (!HasBytes(n)) {
    m_ok = false;
    return false;
  }
  while (n > 0) {
    std::uint32_t run = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(m_bytes.GetRun(m_position, run));
    run = std::min(run, n);
    // A refusal by the sink leaves the ok flag alone, and the position stays after the last run it
    // accepted.
    if (!sink.WriteAt(sinkOffset, bytes, run)) {
      return false;
    }
    m_position += run;
    sinkOffset += run;
    n -= run;
  }
  return true;
}

void ByteStream::AppendBytesRaw(const void* bytes, std::uint32_t n) {
  assert(std::uint64_t{Size()} + n <= m_bytes.Allocated());
  if (!m_bytes.WriteRange(Size(), bytes, n)) {
    m_ok = false;
  }
}

// This and the three typed appends below reserve again through WriteItems. Where NDEBUG removes
// the assert, a failure shows in the ok flag alone.
void ByteStream::AppendU16sRaw(const std::uint16_t* values, std::uint32_t n) {
  [[maybe_unused]] const bool written = WriteItems(values, n, Order::Little);
  assert(written);
}

void ByteStream::AppendWordsRaw(const std::uint32_t* words, std::uint32_t n) {
  [[maybe_unused]] const bool written = WriteItems(words, n, Order::Little);
  assert(written);
}

void ByteStream::AppendU16sBigEndianRaw(const std::uint16_t* values, std::uint32_t n) {
  [[maybe_unused]] const bool written = WriteItems(values, n, Order::Big);
  assert(written);
}

void ByteStream::AppendWordsBigEndianRaw(const std::uint32_t* words, std::uint32_t n) {
  [[maybe_unused]] const bool written = WriteItems(words, n, Order::Big);
  assert(written);
}

void ByteStream::AlignWriteRaw(std::uint32_t n) { (void)AlignWrite(n); }

// The takes return nothing, so the zero fill gives the caller defined values even when the read
// fails.
void ByteStream::TakeBytesRaw(void* bytes, std::uint32_t n) {
  if (!ReadBytes(bytes, n)) {
    std::memset(bytes, 0, n);
  }
}

void ByteStream::TakeU16sRaw(std::uint16_t* values, std::uint32_t n) {
  if (!ReadItems(values, n, Order::Little)) {
    ZeroItems(values, n);
  }
}

void ByteStream::TakeWordsRaw(std::uint32_t* words, std::uint32_t n) {
  if (!ReadItems(words, n, Order::Little)) {
    ZeroItems(words, n);
  }
}

void ByteStream::TakeU16sBigEndianRaw(std::uint16_t* values, std::uint32_t n) {
  if (!ReadItems(values, n, Order::Big)) {
    ZeroItems(values, n);
  }
}

void ByteStream::TakeWordsBigEndianRaw(std::uint32_t* words, std::uint32_t n) {
  if (!ReadItems(words, n, Order::Big)) {
    ZeroItems(words, n);
  }
}

bool ByteStream::HasSameBytes(const ByteStream& other) const {
  if (Size() != other.Size()) {
    return false;
  }
  for (std::uint32_t at = 0; at < Size();) {
    std::uint32_t run = 0;
    std::uint32_t otherRun = 0;
    const void* bytes = m_bytes.GetRun(at, run);
    const void* otherBytes = other.m_bytes.GetRun(at, otherRun);
    // Compares no further than the shorter run, so neither pointer is read past its contiguous
    // piece.
    run = std::min(run, otherRun);
    if (std::memcmp(bytes, otherBytes, run) != 0) {
      return false;
    }
    at += run;
  }
  return true;
}

std::uint8_t ByteStream::ByteAt(std::uint32_t i) const {
  assert(i < Size());
  return *static_cast<const std::uint8_t*>(m_bytes.Get(i));
}

}  // namespace nubrio
