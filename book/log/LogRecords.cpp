/*
 * Defines the byte layout of the log's text, use and form records and the order they are sorted
 * in. The Make functions build records and the Parse functions check them, giving out texts as
 * views into the record instead of copies. CompareLogRecords takes damaged records too, because
 * the database search and sort need an order for whatever a file holds. Numbers are big-endian, so
 * comparing bytes compares values. FindLogTextReference tells where a record keeps its text index,
 * so that it can be rewritten in place.
 */
#include "book/log/LogRecords.h"

#include <algorithm>
#include <cstring>

#include "core/stream/ByteOrder.h"

namespace nubrio {

namespace {

constexpr uint32_t kUseIndexOffset = 1 + kLogUseTextBytes;
constexpr uint32_t kUseCountOffset = kUseIndexOffset + 4;
constexpr uint32_t kFormIndexOffset = 4;
constexpr uint32_t kFormSequenceOffset = 8;
constexpr uint32_t kFormCodePageOffset = 12;
constexpr uint32_t kFormHeaderLengthOffset = 16;
// An empty record has no kind: it sorts after every kind.
constexpr int kNoKind = 256;

uint8_t ByteAt(std::span<const uint8_t> record, size_t i) { return i < record.size() ? record[i] : 0; }

int Sign(int value) { return (value > 0) - (value < 0); }

// Bytes [from, to) of both, missing bytes taken as 0.
int CompareRange(std::span<const uint8_t> a, std::span<const uint8_t> b, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (ByteAt(a, i) != ByteAt(b, i)) return ByteAt(a, i) < ByteAt(b, i) ? -1 : 1;
  }
  return 0;
}

// The text of a text record, cut to the record when its length runs past.
std::span<const uint8_t> TextBytes(std::span<const uint8_t> record) {
  if (record.size() <= kLogTextHeader) return {};
  const size_t length = ReadBigEndian16(record.data() + 4);
  return record.subspan(kLogTextHeader, std::min(length, record.size() - kLogTextHeader));
}

int CompareTexts(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  // The form bytes decide first; the length field after them is left out, since it would put "b"
  // before "ab". Texts go by their bytes, and a text that begins another comes first: "ab", "abc",
  // "b".
  const int head = CompareRange(a, b, 1, 4);
  if (head != 0) return head;
  const std::span<const uint8_t> textA = TextBytes(a);
  const std::span<const uint8_t> textB = TextBytes(b);
  const size_t shorter = std::min(textA.size(), textB.size());
  // An empty span may have a null pointer, which memcmp must not be given even for 0 bytes.
  const int bytes = shorter == 0 ? 0 : Sign(std::memcmp(textA.data(), textB.data(), shorter));
  if (bytes != 0) return bytes;
  return textA.size() == textB.size() ? 0 : (textA.size() < textB.size() ? -1 : 1);
}

}  // namespace

bool ParseLogText(std::span<const uint8_t> record, LogText& text) {
  // The stated length must match the record exactly, so trailing bytes count as damage. The size
  // test comes first, as the others read from the header.
  if (record.size() < kLogTextHeader || record[0] != static_cast<uint8_t>(LogRecordKind::kText) || record[3] != 0 ||
      ReadBigEndian16(record.data() + 4) + uint64_t{kLogTextHeader} != record.size()) {
    return false;
  }
  text.form[0] = record[1];
  text.form[1] = record[2];
  text.text = record.subspan(kLogTextHeader);
  return true;
}

bool ParseLogUse(std::span<const uint8_t> record, LogUse& use) {
  if (record.size() != kLogUseSize || record[0] != static_cast<uint8_t>(LogRecordKind::kUse)) {
    return false;
  }
  use.text = record.subspan(1, kLogUseTextBytes);
  use.textIndex = ReadBigEndian32(record.data() + kUseIndexOffset);
  use.count = ReadBigEndian32(record.data() + kUseCountOffset);
  return true;
}

bool ParseLogFormHeader(std::span<const uint8_t> record, LogFormHeader& header) {
  // Just the header is checked; the entries behind it may still be broken, which is left to
  // whoever reads them.
  if (record.size() < kLogFormHeader || record[0] != static_cast<uint8_t>(LogRecordKind::kForm) || record[1] != 0 ||
      record[2] != 0 || record[3] != 0 || ReadBigEndian32(record.data() + kFormCodePageOffset) != kLogFormCodePage ||
      ReadBigEndian32(record.data() + kFormHeaderLengthOffset) != kLogFormHeader) {
    return false;
  }
  header.textIndex = ReadBigEndian32(record.data() + kFormIndexOffset);
  header.sequence = ReadBigEndian32(record.data() + kFormSequenceOffset);
  return true;
}

std::vector<uint8_t> MakeLogText(std::span<const uint8_t> text, uint8_t form1, uint8_t form2) {
  // The length field has 16 bits. An empty result stands for a text that is too long, and
  // FindOrAddText refuses it.
  if (text.size() > kMaxLogTextBytes) return {};
  std::vector<uint8_t> record(kLogTextHeader + text.size());
  record[0] = static_cast<uint8_t>(LogRecordKind::kText);
  record[1] = form1;
  record[2] = form2;
  WriteBigEndian16(record.data() + 4, static_cast<uint16_t>(text.size()));
  std::copy(text.begin(), text.end(), record.begin() + kLogTextHeader);
  return record;
}

std::vector<uint8_t> MakeLogUse(std::span<const uint8_t> text, uint32_t textIndex, uint32_t count) {
  std::vector<uint8_t> record(kLogUseSize, 0);
  record[0] = static_cast<uint8_t>(LogRecordKind::kUse);
  // The text is cut to its field by bytes, so longer texts with the same beginning and text index
  // share a record; a shorter one leaves zeros behind it.
  std::copy_n(text.begin(), std::min<size_t>(text.size(), kLogUseTextBytes), record.begin() + 1);
  WriteBigEndian32(record.data() + kUseIndexOffset, textIndex);
  WriteBigEndian32(record.data() + kUseCountOffset, count);
  return record;
}

std::vector<uint8_t> MakeLogFormHeader(uint32_t textIndex, uint32_t sequence) {
  std::vector<uint8_t> record(kLogFormHeader, 0);
  record[0] = static_cast<uint8_t>(LogRecordKind::kForm);
  WriteBigEndian32(record.data() + kFormIndexOffset, textIndex);
  WriteBigEndian32(record.data() + kFormSequenceOffset, sequence);
  WriteBigEndian32(record.data() + kFormCodePageOffset, kLogFormCodePage);
  WriteBigEndian32(record.data() + kFormHeaderLengthOffset, kLogFormHeader);
  return record;
}

int CompareLogRecords(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  const int kindA = a.empty() ? kNoKind : a[0];
  const int kindB = b.empty() ? kNoKind : b[0];
  if (kindA != kindB) return kindA < kindB ? -1 : 1;
  switch (kindA) {
    case static_cast<int>(LogRecordKind::kText):
      return CompareTexts(a, b);
    case static_cast<int>(LogRecordKind::kUse):
      // The count is left out, so counting a use does not move the record. The text index does
      // take part.
      return CompareRange(a, b, 1, kUseCountOffset);
    case static_cast<int>(LogRecordKind::kForm):
      // Text index 255 (00 00 00 FF) comes before 256 (00 00 01 00), and within a text the
      // sequence decides.
      return CompareRange(a, b, 0, kLogFormHeader);
    default:
      return CompareRange(a, b, 0, std::max(a.size(), b.size()));
  }
}

bool FindLogTextReference(std::span<const uint8_t> record, uint32_t& textIndex, uint32_t& offset) {
  if (record.empty() || (record[0] != static_cast<uint8_t>(LogRecordKind::kUse) &&
                         record[0] != static_cast<uint8_t>(LogRecordKind::kForm))) {
    return false;
  }
  offset = record[0] == static_cast<uint8_t>(LogRecordKind::kUse) ? kUseIndexOffset : kFormIndexOffset;
  // A record too short to hold the whole index has nothing that can be rewritten.
  if (record.size() < offset + 4) return false;
  textIndex = ReadBigEndian32(record.data() + offset);
  return true;
}

}  // namespace nubrio
