#include "book/decode/TextRecordDecoder.h"

#include <algorithm>
#include <cstring>

#include "book/decode/Lz77Decoder.h"
#include "book/decode/TrailingEntries.h"
#include "core/encoding/CodePage.h"

namespace nubrio {

void TextRecordDecoder::Attach(PalmDatabase* database, const BookHeader* header,
                               const HuffmanDecoder* huffman) {
  m_database = database;
  m_header = header;
  m_huffman = huffman;
  m_splits.Attach(header);
  m_splits.Forget();
}

void TextRecordDecoder::ReleaseBuffers() {
  ReleaseWorkBuffer(m_staging);
  ReleaseWorkBuffer(m_nextStaging);
}

// The record's text is decompressed into the staging buffer when
// compressed. For UTF-8 and the double-byte code pages the rest of a
// character that continues into the next record is kept after the text:
// from the multibyte trailer when the book has one, else from the start of
// the next record.
size_t TextRecordDecoder::GetTextCapacity(const RecordSpan& span) const {
  uint64_t units =
      std::min<uint64_t>(std::max<uint64_t>(m_header->textRecordSize, span.length), kMaxTextRecordUnits);
  return static_cast<size_t>(units) * m_header->UnitBytes() + kRecordSlack;
}

bool TextRecordDecoder::ExtractText(const RecordSpan& span, std::span<const uint8_t> source,
                                    std::span<const uint8_t>& text, bool raw, uint32_t& leadSkip) {
  leadSkip = 0;
  std::span<const uint8_t> body;
  if (!StripTrailingEntries(source, body)) return false;
  uint32_t trailer = m_header->HasMultibyteTrailer() ? GetMultibyteTrailerSize(body, m_header->codePage) : 0;
  if (trailer > body.size()) return false;
  std::span<const uint8_t> own = body.first(body.size() - trailer);
  std::span<const uint8_t> carried = body.subspan(own.size(), trailer > 0 ? trailer - 1 : 0);
  size_t capacity = GetTextCapacity(span);
  if (m_header->compression == BookCompression::kNone) {
    // The carried bytes follow the text in place; only the size byte goes.
    text = raw ? own : body.first(own.size() + carried.size());
    carried = {};
    if (text.size() > capacity - kRecordSlack / 2) return false;
  } else {
    if (!m_staging.Reserve(capacity) || !DecodeText(own, m_staging, capacity, text)) return false;
  }
  if (raw || !CodePage::HasMultiByteIndex(m_header->codePage)) return true;
  if (trailer == 0) {
    leadSkip = m_splits.FindLeadSkip(span.record, *this);
    carried = m_splits.BorrowCharacterEnd(span.record, text, leadSkip, *this);
  }
  if (carried.empty()) return true;
  // The text moves to the staging buffer when it still lies in the record.
  size_t needed = text.size() + carried.size();
  if (needed > capacity) return false;
  if (text.data() != m_staging.Data()) {
    if (!m_staging.Reserve(needed)) return false;
    std::memcpy(m_staging.Data(), text.data(), text.size());
  }
  std::memcpy(m_staging.Data() + text.size(), carried.data(), carried.size());
  text = std::span<const uint8_t>(m_staging.Data(), text.size() + carried.size());
  return true;
}

bool TextRecordDecoder::StripTrailingEntries(std::span<const uint8_t> source,
                                             std::span<const uint8_t>& body) const {
  std::optional<uint32_t> entries = GetTrailingEntriesSize(source, m_header->trailingFlags);
  if (!entries) return false;
  body = source.first(source.size() - *entries);
  return true;
}

// Decompresses one record's packed text into the buffer, leaving room after
// it, within the capacity, for the bytes of a character carried over from
// the next record.
bool TextRecordDecoder::DecodeText(std::span<const uint8_t> packed, WorkBuffer& buffer, size_t capacity,
                                   std::span<const uint8_t>& text) {
  size_t length = 0;
  std::span<uint8_t> out(buffer.Data(), capacity - kRecordSlack / 2);
  bool decoded = m_header->compression == BookCompression::kLz77
                     ? DecodeLz77Record(packed, out, length)
                     : m_huffman->DecodeRecord(packed, out, length);
  text = std::span<const uint8_t>(buffer.Data(), length);
  return decoded;
}

bool TextRecordDecoder::ReadOtherRecordText(uint16_t record, std::span<const uint8_t>& text) {
  text = {};
  RecordPtr handle = m_database->GetRecord(record, false);
  if (!handle) return false;
  std::span<const uint8_t> body;
  // Its place in the text is not known here: any record of a readable
  // length will do.
  size_t capacity = GetTextCapacity({record, 0, kMaxTextRecordUnits});
  bool ok = StripTrailingEntries(handle->GetBytes(), body);
  if (ok && m_header->compression == BookCompression::kNone) {
    ok = body.size() <= capacity && m_nextStaging.Reserve(body.size());
    if (ok && !body.empty()) std::memcpy(m_nextStaging.Data(), body.data(), body.size());
    if (ok) text = std::span<const uint8_t>(m_nextStaging.Data(), body.size());
  } else if (ok) {
    ok = m_nextStaging.Reserve(capacity) && DecodeText(body, m_nextStaging, capacity, text);
  }
  m_database->ReleaseRecord(std::move(handle), false);
  return ok;
}

}  // namespace nubrio
