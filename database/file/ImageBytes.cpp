/*
 * Appends raw bytes, big-endian words, numbers and texts to one heap block. The writes here ask
 * Room for space, fill it and only then advance the size, so a failed one leaves no half-written
 * bytes counted. The first failure clears the ok flag, and Room refuses from then on.
 */
#include "database/file/ImageBytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "book/decode/TrailingEntries.h"
#include "core/encoding/Encoding.h"

namespace nubrio {

namespace {

// A record of a Palm database file holds at most this many bytes.
constexpr std::size_t kMaxImageSize = 0xFFFFFF00;
constexpr std::size_t kFirstCapacity = 4096;

}  // namespace

ImageBytes::~ImageBytes() { std::free(m_data); }

std::uint8_t* ImageBytes::Room(std::size_t n) {
  // The size never passes the limit, so the subtraction cannot wrap, and the test also keeps the
  // sum below from overflowing.
  if (!m_ok || n > kMaxImageSize - m_size) {
    m_ok = false;
    return nullptr;
  }
  if (m_size + n > m_capacity) {
    // Small writes grow the block to 4096, 6144, 9216 and so on; a write too large for that step
    // gets just the size it needs.
    const std::size_t wanted = std::max({m_size + n, m_capacity + m_capacity / 2, kFirstCapacity});
    auto* grown = static_cast<std::uint8_t*>(std::realloc(m_data, wanted));
    // A failed realloc leaves the old block alive, still held by m_data for the destructor to
    // free.
    if (grown == nullptr) {
      m_ok = false;
      return nullptr;
    }
    m_data = grown;
    m_capacity = wanted;
  }
  return m_data + m_size;
}

void ImageBytes::Put(const void* bytes, std::size_t n) {
  if (std::uint8_t* room = Room(n)) {
    std::memcpy(room, bytes, n);
    m_size += n;
  }
}

void ImageBytes::PutBigEndian32(std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24),
                                 static_cast<std::uint8_t>(value >> 16),
                                 static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  Put(bytes, sizeof bytes);
}

void ImageBytes::PutLongNumber(std::uint32_t value) {
  // At seven bits to a byte, 32 bits take at most five; 300 becomes 0x02 0xAC.
  std::uint8_t bytes[5];
  Put(bytes, EncodeVarint(bytes, value));
}

// Short ASCII texts, most of a table's, are measured and copied in one
// pass.
void ImageBytes::PutText(std::u16string_view text) {
  if (text.size() < 0x80 && std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
    PutNumber(static_cast<std::uint32_t>(text.size()));
    if (std::uint8_t* room = Room(text.size())) {
      std::transform(text.begin(), text.end(), room, [](char16_t c) { return static_cast<std::uint8_t>(c); });
      m_size += text.size();
    }
    return;
  }
  const std::span<const std::uint8_t> units(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size() * sizeof(char16_t));
  std::size_t length = 0;
  (void)ConvertToUtf8(units, kCodePageUtf16, nullptr, length);
  if (length > 0xFFFFFFFF) {
    m_ok = false;
    return;
  }
  PutNumber(static_cast<std::uint32_t>(length));
  std::uint8_t* room = Room(length);
  if (room == nullptr) {
    return;
  }
  // The length already stands in the image, so a second conversion that gave another count would
  // put everything after it out of step; that counts as a failure.
  std::size_t written = length;
  if (length > 0 && (!ConvertToUtf8(units, kCodePageUtf16, room, written) || written != length)) {
    m_ok = false;
    return;
  }
  m_size += length;
}

}  // namespace nubrio
