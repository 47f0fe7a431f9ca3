#include "book/decode/SplitCharacters.h"

#include <algorithm>

#include "book/decode/TextRecordDecoder.h"
#include "core/encoding/DoubleByteText.h"
#include "core/encoding/Encoding.h"

namespace nubrio {

namespace {

constexpr uint8_t kLeadSkipUnknown = 0xFF;

}  // namespace

std::span<const uint8_t> SplitCharacters::BorrowCharacterEnd(uint16_t record, std::span<const uint8_t> text,
                                                             uint32_t leadSkip, TextRecordDecoder& reader) {
  size_t missing = MissingCharacterBytes(text, leadSkip);
  if (IsDoubleByteCodePage(m_header->codePage)) RememberLeadSkip(record + 1, missing);
  std::span<const uint8_t> head;
  if (missing == 0 || record >= m_header->textRecordCount || !reader.ReadOtherRecordText(record + 1, head))
    return {};
  bool utf8 = m_header->codePage == kCodePageUtf8;
  size_t count = 0;
  while (count < missing && count < head.size() && (!utf8 || (head[count] & 0xC0) == 0x80)) ++count;
  return head.first(count);
}

// How many bytes the last character of the text lacks: the continuation
// bytes of UTF-8, or the trail byte of a double-byte character (read from
// the first character that begins in the text).
size_t SplitCharacters::MissingCharacterBytes(std::span<const uint8_t> text, uint32_t leadSkip) const {
  if (IsDoubleByteCodePage(m_header->codePage)) {
    return DoubleByteOverhang(text.subspan(std::min<size_t>(leadSkip, text.size())), m_header->codePage);
  }
  constexpr size_t kLongestTail = 3;
  for (size_t back = 1; back <= std::min(text.size(), kLongestTail); ++back) {
    uint8_t byte = text[text.size() - back];
    if ((byte & 0xC0) == 0x80) continue;
    uint32_t length = byte < 0xC0 ? 1 : std::min<uint32_t>(Utf8SequenceLength(byte), kLongestTail + 1);
    return length > back ? length - back : 0;
  }
  return 0;
}

// A double-byte record whose first byte ends a character of the record
// before must leave that byte out, and nothing in the byte tells: the end
// of the record before does, unless every byte of it could lead a
// character; then the records before it are read from the nearest one
// whose start is known. UTF-8 text passes over such bytes by itself, and a
// record that cannot be read leaves nothing out.
uint32_t SplitCharacters::FindLeadSkip(uint16_t record, TextRecordDecoder& reader) {
  if (!IsDoubleByteCodePage(m_header->codePage) || record <= 1) return 0;
  if (m_leadSkips.size() > record && m_leadSkips[record] != kLeadSkipUnknown) return m_leadSkips[record];
  std::span<const uint8_t> before;
  if (!reader.ReadOtherRecordText(static_cast<uint16_t>(record - 1), before)) return 0;
  if (std::optional<size_t> told = DoubleByteOverhangFromEnd(before, m_header->codePage)) {
    RememberLeadSkip(record, *told);
    return static_cast<uint32_t>(*told);
  }
  uint16_t known = static_cast<uint16_t>(record - 1);
  while (known > 1 && (m_leadSkips.size() <= known || m_leadSkips[known] == kLeadSkipUnknown)) --known;
  uint32_t skip = known > 1 ? m_leadSkips[known] : 0;
  for (uint16_t at = known; at < record; ++at) {
    std::span<const uint8_t> text;
    if (!reader.ReadOtherRecordText(at, text)) return 0;
    skip = static_cast<uint32_t>(MissingCharacterBytes(text, skip));
    RememberLeadSkip(at + 1, skip);
  }
  return skip;
}

void SplitCharacters::RememberLeadSkip(uint32_t record, size_t skip) {
  if (m_leadSkips.size() <= record)
    m_leadSkips.resize(size_t{m_header->textRecordCount} + 2, kLeadSkipUnknown);
  if (record < m_leadSkips.size()) m_leadSkips[record] = static_cast<uint8_t>(skip);
}

}  // namespace nubrio
