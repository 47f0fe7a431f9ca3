/*
 * Derives a 32-bit key for a text and compares stored stamps with it. ComputeDocumentKey uses the
 * given id or hashes the length and leading units, read block by block through a temporary cache.
 * BookIdentity calls its key sources at most once each and keeps the results.
 */
#include "core/text/DocumentKey.h"

#include <algorithm>
#include <string_view>

#include "core/stream/CrcTable.h"
#include "core/text/StreamTextBlockProvider.h"
#include "core/text/TextBlockCache.h"
#include "core/text/TextStream.h"

namespace nubrio {

namespace {

// Feeds the high byte first, so the CRC does not depend on the machine's byte order.
std::uint32_t CrcOfWord(std::uint32_t crc, std::uint32_t word) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
                                 static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
  return CrcTable::Update(crc, bytes);
}

std::uint32_t CrcOfFirstUnits(std::uint32_t crc, TextStream& stream, std::uint32_t sourceParameter) {
  StreamTextBlockProvider provider(stream);
  TextBlockCache cache;
  cache.SetSource(&provider, sourceParameter);
  std::uint32_t units = 0;
  std::uint32_t position = 0;
  TextBlock* block = nullptr;
  std::uint32_t index = 0;
  // Stops at a block that does not advance, which would otherwise loop forever. After a first
  // block of 3000 units, the second adds at most 1096.
  while (units < kDocumentKeyUnits && cache.FindBlock(position, block, index) && block->End() > position) {
    const std::u16string_view text = block->text.View().substr(index);
    const std::size_t take = std::min<std::size_t>(text.size(), kDocumentKeyUnits - units);
    for (std::size_t i = 0; i < take; ++i) {
      const std::uint8_t unit[2] = {static_cast<std::uint8_t>(text[i] >> 8), static_cast<std::uint8_t>(text[i])};
      crc = CrcTable::Update(crc, unit);
    }
    units += static_cast<std::uint32_t>(take);
    position = block->End();
  }
  cache.ReleaseAll();
  return crc;
}

}  // namespace

std::uint32_t ComputeDocumentKey(std::uint32_t uniqueId, TextStream* stream, std::uint32_t sourceParameter) {
  std::uint32_t key = uniqueId;
  if (key == kNoDocumentKey) {
    const std::uint32_t length = stream != nullptr ? stream->GetTextLength() : TextStream::kUnknownLength;
    std::uint32_t crc = CrcOfWord(0xFFFFFFFF, length);
    if (stream != nullptr) {
      crc = CrcOfFirstUnits(crc, *stream, sourceParameter);
    }
    key = ~crc;
  }
  // Applies to given ids too: 0xFFFFFFFF becomes 0xFFFFFFFD and 0xFFFFFFFE becomes 0xFFFFFFFC.
  if (key >= 0xFFFFFFFE) {
    key -= 2;
  }
  return key;
}

BookIdentity BookIdentity::Deferred(KeySource key, KeySource formerKey) {
  BookIdentity identity;
  identity.m_keySource = std::move(key);
  identity.m_formerSource = std::move(formerKey);
  return identity;
}

std::uint32_t BookIdentity::Key() {
  if (!m_key) {
    m_key = m_keySource ? m_keySource() : kNoDocumentKey;
  }
  return *m_key;
}

// Without the IsKnown test, a stamp of all ones would match an unknown key.
bool BookIdentity::HoldsKey(std::uint32_t stamp) { return IsKnown() && StampHolds(stamp, Key()); }

// The key is tried first, so the former key's source runs only for a stamp that the key does not
// explain.
bool BookIdentity::HoldsFormerKey(std::uint32_t stamp) {
  if (!m_formerSource || HoldsKey(stamp)) {
    return false;
  }
  if (!m_former) {
    m_former = m_formerSource();
  }
  return *m_former != kNoDocumentKey && *m_former != Key() && StampHolds(stamp, *m_former);
}

}  // namespace nubrio
