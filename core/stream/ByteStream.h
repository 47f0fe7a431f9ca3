#pragma once

#include <cstdint>

#include "core/containers/PagedArray.h"

namespace nubrio {

// Where ByteStream::CopyToSink hands its bytes, one page run at a time (a
// database record, for example).
class ByteStreamSink {
 public:
  virtual ~ByteStreamSink() = default;
  [[nodiscard]] virtual bool WriteAt(std::uint64_t offset, const std::uint8_t* bytes,
                                     std::uint32_t length) = 0;
};

// The serialisation buffer of every saved state record: writes append at the
// end, reads consume from the read position, and any overrun or failed
// allocation clears the ok flag, so that a caller may run a series of reads or
// writes and test the flag once at the end.
//
// Wire forms: words are 4 bytes little-endian unless a big-endian form is
// named; a variable-length unsigned integer is 1 to 5 bytes of 7-bit groups,
// least significant first, with bit 7 set only in the last byte; a block is a
// big-endian u32 length L, the L bytes, then zero bytes up to a stream size
// that is a multiple of 4.
class ByteStream {
 public:
  static constexpr std::uint8_t kPageShift = 5;  // 32-byte pages

  ByteStream() : m_bytes(1, kPageShift) {}
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  // Content (in the other's page size), read position and ok flag.
  [[nodiscard]] bool CopyFrom(const ByteStream& other);
  // Takes the other's pages, position and flag; the other is left empty, at
  // position 0 and ok.
  void MoveFrom(ByteStream& other);
  // Drops all bytes and sets ok again; the read position stays.
  void Clear();

  // Both report by their result only; the ok flag is left alone.
  [[nodiscard]] bool Skip(std::uint32_t n);
  // Shorter: truncates. Longer: the new bytes are zero, and a zero byte is
  // kept just past the end for readers of terminated text.
  [[nodiscard]] bool Resize(std::uint32_t n);

  bool WriteBytes(const void* bytes, std::uint32_t n);
  bool WriteWords(const std::uint32_t* words, std::uint32_t n);
  bool WriteWordsBigEndian(const std::uint32_t* words, std::uint32_t n);
  bool WriteVarUInt(std::uint32_t value);
  bool WriteBlock(const ByteStream& other);
  bool AlignWrite(std::uint32_t n);

  // A read that would pass the end reads nothing, keeps the position and
  // clears the ok flag.
  bool ReadBytes(void* bytes, std::uint32_t n);
  bool ReadWords(std::uint32_t* words, std::uint32_t n);
  bool ReadU16sBigEndian(std::uint16_t* values, std::uint32_t n);
  bool ReadWordsBigEndian(std::uint32_t* words, std::uint32_t n);
  bool ReadVarUInt(std::uint32_t& value);
  // Replaces the other stream's content with the next block; the other is
  // left empty when the block is cut short.
  bool ReadBlock(ByteStream& other);
  // Position rounded up to a multiple of n (a power of two), at most the size.
  void AlignRead(std::uint32_t n);

  // Hands n bytes from the read position to the sink, advancing the position
  // and the sink offset.
  [[nodiscard]] bool CopyToSink(ByteStreamSink& sink, std::uint64_t sinkOffset, std::uint32_t n);

  // Room for n more bytes, for the raw appends below.
  [[nodiscard]] bool ReserveAppend(std::uint32_t n);

  // Raw operations for callers that reserved room (appends) or tested the
  // remaining size (takes) themselves; they leave the ok flag alone while
  // that holds. A take past the end zero-fills its output and clears the ok
  // flag rather than read outside the stream.
  void AppendBytesRaw(const void* bytes, std::uint32_t n);
  void AppendU16sRaw(const std::uint16_t* values, std::uint32_t n);
  void AppendWordsRaw(const std::uint32_t* words, std::uint32_t n);
  void AppendU16sBigEndianRaw(const std::uint16_t* values, std::uint32_t n);
  void AppendWordsBigEndianRaw(const std::uint32_t* words, std::uint32_t n);
  void AlignWriteRaw(std::uint32_t n);
  void TakeBytesRaw(void* bytes, std::uint32_t n);
  void TakeU16sRaw(std::uint16_t* values, std::uint32_t n);
  void TakeWordsRaw(std::uint32_t* words, std::uint32_t n);
  void TakeU16sBigEndianRaw(std::uint16_t* values, std::uint32_t n);
  void TakeWordsBigEndianRaw(std::uint32_t* words, std::uint32_t n);

  [[nodiscard]] std::uint32_t Size() const { return m_bytes.Count(); }
  [[nodiscard]] std::uint32_t Position() const { return m_position; }
  // Bytes between the read position and the end (0 when the position lies
  // beyond it).
  [[nodiscard]] std::uint32_t Remaining() const { return m_position < Size() ? Size() - m_position : 0; }
  // The owner places the read position, e.g. back at 0 after writing.
  void SetPosition(std::uint32_t position) { m_position = position; }
  [[nodiscard]] bool IsOk() const { return m_ok; }
  // Marks the content as corrupt (for readers of the stream's records).
  void SetFailed() { m_ok = false; }

  // Whether the two hold the same bytes (positions and flags aside).
  [[nodiscard]] bool HasSameBytes(const ByteStream& other) const;

  // Byte i of the content, for inspection and tests; i must be below Size().
  [[nodiscard]] std::uint8_t ByteAt(std::uint32_t i) const;

 private:
  enum class Order : std::uint8_t { Little, Big };

  template <class T>
  void PutItems(const T* items, std::uint32_t n, Order order);
  template <class T>
  bool TakeItems(T* items, std::uint32_t n, Order order);
  template <class T>
  bool WriteItems(const T* items, std::uint32_t n, Order order);
  template <class T>
  bool ReadItems(T* items, std::uint32_t n, Order order);
  [[nodiscard]] bool HasBytes(std::uint64_t n) const { return std::uint64_t{m_position} + n <= Size(); }

  PagedArray m_bytes;
  std::uint32_t m_position = 0;
  bool m_ok = true;
};

// Bytes a variable-length integer takes on the wire.
[[nodiscard]] constexpr std::uint32_t VarUIntSize(std::uint32_t value) {
  return value < 0x80 ? 1 : value < 0x4000 ? 2 : value < 0x200000 ? 3 : value < 0x10000000 ? 4 : 5;
}

}  // namespace nubrio
