#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/stream/ByteOrder.h"

namespace nubrio {

// A bounded view of one record's bytes. Every read names its offset and
// width and fails, instead of reading, when they do not fit; offsets and
// sums are 64-bit so that no stored value can wrap them.
class RecordBytes {
 public:
  RecordBytes() = default;
  explicit RecordBytes(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  [[nodiscard]] size_t Size() const { return m_bytes.size(); }
  [[nodiscard]] const uint8_t* Data() const { return m_bytes.data(); }
  [[nodiscard]] std::span<const uint8_t> Span() const { return m_bytes; }

  [[nodiscard]] bool Has(uint64_t offset, uint64_t count) const {
    return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
  }
  [[nodiscard]] bool ReadBe16(uint64_t offset, uint32_t& value) const {
    if (!Has(offset, 2)) return false;
    value = ReadBigEndian16(m_bytes.data() + offset);
    return true;
  }
  [[nodiscard]] bool ReadBe32(uint64_t offset, uint32_t& value) const {
    if (!Has(offset, 4)) return false;
    value = ReadBigEndian32(m_bytes.data() + offset);
    return true;
  }
  [[nodiscard]] bool ReadLe32(uint64_t offset, uint32_t& value) const {
    if (!Has(offset, 4)) return false;
    value = ReadLittleEndian32(m_bytes.data() + offset);
    return true;
  }
  [[nodiscard]] bool HasMagic(uint64_t offset, const char (&magic)[5]) const {
    if (!Has(offset, 4)) return false;
    for (size_t i = 0; i < 4; ++i) {
      if (m_bytes[offset + i] != static_cast<uint8_t>(magic[i])) return false;
    }
    return true;
  }
  // The bytes [offset, offset + count), or an empty span when they do not fit.
  [[nodiscard]] std::span<const uint8_t> Sub(uint64_t offset, uint64_t count) const {
    if (!Has(offset, count)) return {};
    return m_bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(count));
  }

 private:
  std::span<const uint8_t> m_bytes;
};

}  // namespace nubrio
