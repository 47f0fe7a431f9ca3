#include "core/stream/StreamStringPool.h"

#include <algorithm>
#include <new>
#include <span>

#include "core/encoding/Encoding.h"

namespace nubrio {

namespace {

constexpr std::size_t kFirstScratchSize = 128;

// The units as the bytes the UTF-8 encoder reads.
std::span<const std::uint8_t> UnitBytes(std::u16string_view units) {
  return {reinterpret_cast<const std::uint8_t*>(units.data()), units.size() * sizeof(char16_t)};
}

}  // namespace

void StreamStringPool::Reset(ByteStream* stream) {
  m_stream = stream;
  m_written.clear();
  m_pool.Clear();
}

bool StreamStringPool::Fail() {
  if (m_stream != nullptr) {
    m_stream->SetFailed();
  }
  return false;
}

bool StreamStringPool::GrowScratch(std::size_t bytes) {
  if (bytes <= m_scratchSize) {
    return true;
  }
  std::unique_ptr<std::uint8_t[]> bigger(new (std::nothrow) std::uint8_t[bytes]);
  if (bigger == nullptr) {
    return false;
  }
  m_scratch = std::move(bigger);
  m_scratchSize = bytes;
  return true;
}

void StreamStringPool::WriteTag(std::uint8_t tag) {
  if (m_stream != nullptr) {
    m_stream->WriteBytes(&tag, 1);
  }
}

bool StreamStringPool::ReadTag(std::uint8_t& tag) {
  tag = 0;
  return m_stream != nullptr && m_stream->ReadBytes(&tag, 1) && tag <= 2;
}

bool StreamStringPool::ReadEnd() {
  std::uint8_t tag = 1;
  return m_stream != nullptr && m_stream->ReadBytes(&tag, 1) && tag == 0;
}

bool StreamStringPool::WriteString(const StringSlice& slice) {
  if (m_stream == nullptr) {
    return false;
  }
  if (slice.IsEmpty()) {
    return m_stream->WriteVarUInt(0);
  }
  if (auto found = m_written.find(slice.View()); found != m_written.end()) {
    return m_stream->WriteVarUInt(found->second * 2 + 1);
  }
  // The encoder writes a lone surrogate as the three bytes of its own value,
  // so every string a script or a record holds reads back unit for unit.
  const std::span<const std::uint8_t> units = UnitBytes(slice.View());
  std::size_t size = 0;
  bool converted = ConvertToUtf8(units, kCodePageUtf16, nullptr, size) && size <= 0x7FFFFFFF &&
                   GrowScratch(std::max(size, kFirstScratchSize));
  if (converted) {
    std::size_t written = m_scratchSize;
    converted = ConvertToUtf8(units, kCodePageUtf16, m_scratch.get(), written) && written == size;
  }
  const std::uint32_t index = m_pool.Count();
  if (!converted || m_pool.AppendCopy(slice) == StringSliceArray::kNoIndex) {
    return Fail();
  }
  // The pool keeps its own copy of units that belong to the caller, since
  // the index points into them.
  StringSlice& pooled = m_pool.At(index);
  if (!pooled.Buffer()->ownsData && !pooled.MakeUnique()) {
    return Fail();
  }
  m_written.emplace(pooled.View(), index);
  return m_stream->WriteVarUInt(static_cast<std::uint32_t>(size) * 2) &&
         m_stream->WriteBytes(m_scratch.get(), static_cast<std::uint32_t>(size));
}

bool StreamStringPool::ReadString(StringSlice& slice) {
  std::uint32_t value = 0;
  if (m_stream == nullptr || !m_stream->ReadVarUInt(value)) {
    return false;
  }
  if (value == 0) {
    slice.Release();
    return true;
  }
  if ((value & 1) != 0) {
    const std::uint32_t index = value >> 1;
    if (index >= m_pool.Count()) {
      return Fail();
    }
    slice = m_pool.Get(index);
    return true;
  }
  // The length comes from the stream: the bytes must be there before any
  // room is made for them.
  const std::uint32_t bytes = value >> 1;
  if (m_stream->Remaining() < bytes) {
    return Fail();
  }
  if (!GrowScratch(bytes) || !m_stream->ReadBytes(m_scratch.get(), bytes)) {
    return Fail();
  }
  StringSlice decoded;
  char16_t* units = decoded.GetWritable(0, bytes);
  std::size_t size = std::size_t{bytes} * sizeof(char16_t);
  if (units == nullptr || !ConvertUtf8Text({m_scratch.get(), bytes}, kCodePageUtf16, units, size, nullptr) ||
      !decoded.Erase(static_cast<std::uint32_t>(size / sizeof(char16_t)), bytes) ||
      m_pool.AppendCopy(decoded) == StringSliceArray::kNoIndex) {
    return Fail();
  }
  slice = std::move(decoded);
  return true;
}

}  // namespace nubrio
