#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace nubrio {

// A position index for one multi-byte text of at most a few kilobytes,
// filled while the text is converted to UTF-16 (ConvertUtf8Text), and used
// to map UTF-16 unit indexes to byte offsets and back without rescanning.
// Every 2^shift bytes and every 2^shift units a checkpoint is kept, and the
// byte length of each unit (2 bits a unit). A character that becomes a
// surrogate pair counts as a first unit of 1 byte and a second unit of the
// remaining bytes.
//
// The paginator maps a position for nearly every item it reads, so a
// mapping must not cost a walk over the units since the checkpoint: the
// bytes taken by the units before every 16th one are kept as they are
// recorded, and the units inside 16 are summed from their length codes at
// once. Answers are those of the walk from the checkpoint.
class MultiByteIndex {
 public:
  static constexpr uint32_t kMaxCheckpoint = 64;

  // Makes the index ready for a text of textBytes bytes with checkpoints
  // every 2^shift; the caller picks shift so that textBytes >> shift is at
  // most 64. False when it is not, or when memory runs out.
  [[nodiscard]] bool Prepare(size_t textBytes, uint32_t shift);
  [[nodiscard]] size_t GetTextBytes() const { return m_textBytes; }
  [[nodiscard]] size_t GetUnitCount() const { return m_unitCount; }

  // Maps a unit index to the byte offset where that unit starts (toByte), or
  // a byte offset to the index of the first unit that starts at or after it.
  // Positions past the end are clamped. Returns the byte offset reached.
  // Without an index the position maps to itself.
  static size_t MapPosition(size_t position, size_t& out, bool toByte, const MultiByteIndex* index);

  // Filling, in text order: each converted character with its first byte,
  // its byte length and its units (1 or 2); then the offset where conversion
  // stopped.
  void AddChar(size_t byteStart, size_t byteLength, uint32_t units);
  // As count characters of one byte and one unit each, from byteStart on:
  // a run of ASCII, recorded at once.
  void AddSingleByteRun(size_t byteStart, size_t count);
  void Finish(size_t consumedEnd);

 private:
  static constexpr size_t kCheckpoints = kMaxCheckpoint + 1;
  static constexpr size_t kUnitsPerWord = 16;

  void RecordByteCheckpointsBefore(size_t byteEnd, size_t unitStartOfFirst, size_t firstUnit, bool pair);
  void RecordUnit(size_t byteStart, size_t byteLength);
  void RecordUnitCheckpoint(size_t unit, size_t byteStart, size_t lengthBefore);
  // The byte lengths of the units before unit, added up.
  [[nodiscard]] size_t LengthBefore(size_t unit) const;
  [[nodiscard]] size_t UnitToByte(size_t unit) const;
  [[nodiscard]] size_t ByteToUnit(size_t byte, size_t& unit) const;

  uint32_t m_shift = 0;
  size_t m_textBytes = 0;
  size_t m_unitCount = 0;
  size_t m_lengthSoFar = 0;
  size_t m_nextByteCheckpoint = 0;
  // For byte checkpoint i: the unit containing byte i << shift, and how many
  // bytes of it lie before that byte (negative before the first unit, when
  // stray continuation bytes were skipped).
  uint32_t m_byteToUnit[kCheckpoints] = {};
  int32_t m_adjust[kCheckpoints] = {};
  // For unit checkpoint i: the byte offset of unit i << shift, and the byte
  // lengths of the units before it added up.
  uint32_t m_unitToByte[kCheckpoints] = {};
  uint32_t m_lengthAtUnitCheckpoint[kCheckpoints] = {};
  // One block of m_codeWords words each: the byte length - 1 of each unit,
  // 16 units a word; then for each word, the byte lengths of the units
  // before its first unit, added up.
  std::unique_ptr<uint32_t[]> m_words;
  size_t m_codeWords = 0;
};

}  // namespace nubrio
