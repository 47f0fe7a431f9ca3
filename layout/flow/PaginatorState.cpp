// The page state record: where the current page starts, with the reader
// and style states there, saved so that a later session shows the same
// page with the same lines. Words are big-endian:
//   magic 0x45425653, version 4, document key, states flag (1 when the
//   states follow), block length L, then L bytes: the focused link, the
//   anchor count and 12 bytes per anchor; then, with the flag, the reader
//   state as a block and the open-tag stack.
// A saved record is untrusted: every count is checked against what the
// stream holds, and a record of another text is refused.
#include "core/stream/ByteStream.h"
#include "layout/flow/Paginator.h"
#include "layout/markup/ItemSource.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kHeaderWords = 5;
constexpr std::uint32_t kAnchorBytes = 12;
constexpr std::uint32_t kFixedBlockBytes = 8;

// The record's fixed part and anchors; false for a record that must be
// refused. statesFollow tells whether the reader and style states come. A
// record saved under the text's former key is taken: the next save writes
// it under the present one.
bool ReadHeader(ByteStream& stream, BookIdentity& identity, PageRecord& record, bool& statesFollow) {
  statesFollow = true;
  if (stream.Remaining() < 12) {
    return true;
  }
  std::uint32_t words[3] = {};
  if (!stream.ReadWordsBigEndian(words, 3) || words[0] != Paginator::kPageStateMagic ||
      !identity.Matches(words[2])) {
    return false;
  }
  const std::uint32_t version = words[1];
  if (version <= 1) {
    statesFollow = false;
    return true;
  }
  if (version >= 4) {
    std::uint32_t flag = 0;
    if (!stream.ReadWordsBigEndian(&flag, 1) || flag > 1) {
      return false;
    }
    statesFollow = flag == 1;
  } else {
    statesFollow = false;
  }
  std::uint32_t block[2] = {};
  if (!stream.ReadWordsBigEndian(block, 2)) {
    return false;
  }
  const std::uint32_t length = block[0];
  record.focusedLink = block[1];
  std::uint64_t used = 4;
  if (version >= 3) {
    std::uint32_t count = 0;
    if (!stream.ReadWordsBigEndian(&count, 1)) {
      return false;
    }
    const std::uint64_t needed = kFixedBlockBytes + std::uint64_t{kAnchorBytes} * count;
    if (needed > length || std::uint64_t{kAnchorBytes} * count > stream.Remaining()) {
      return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      AnchorEntry entry;
      std::uint32_t anchor[3] = {};
      if (!stream.ReadWordsBigEndian(anchor, 3)) {
        return false;
      }
      entry.position = anchor[0];
      entry.words[0] = anchor[1];
      entry.words[1] = anchor[2];
      if (record.anchors.Append(entry) == PagedArray::kNoIndex) {
        return false;
      }
    }
    used = needed;
  }
  if (length < used || length - used > stream.Remaining()) {
    return false;
  }
  return stream.Skip(static_cast<std::uint32_t>(length - used));
}

}  // namespace

bool Paginator::SavePagePosition(PagePosition& position, ByteStream& stream) {
  PageRecord* record = CurrentRecord();
  if (record == nullptr) {
    return false;
  }
  position = record->Position();
  const std::uint32_t count = record->anchors.Count();
  const std::uint32_t header[kHeaderWords] = {kPageStateMagic, kPageStateVersion, m_identity.GetDocumentKey(),
                                              1, kFixedBlockBytes + kAnchorBytes * count};
  stream.WriteWordsBigEndian(header, kHeaderWords);
  const std::uint32_t block[2] = {record->focusedLink, count};
  stream.WriteWordsBigEndian(block, 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    const AnchorEntry& entry = record->anchors.Get(i);
    const std::uint32_t anchor[3] = {entry.position, entry.words[0], entry.words[1]};
    stream.WriteWordsBigEndian(anchor, 3);
  }
  stream.WriteBlock(record->readerState);
  return record->elementState.Write(stream) && stream.IsOk();
}

bool Paginator::RestorePagePosition(const PagePosition& position, ByteStream& stream) {
  if (m_source == nullptr || !m_pages.HasHome()) {
    return false;
  }
  const std::uint32_t length = GetSourceLength();
  if (length != kNoPage && position.start >= length && position.start != m_pages.Home().start) {
    return false;
  }
  if (PageRecord* cached = m_pages.FindByStart(position.start)) {
    HideCurrentPage();
    ShowRecord(*cached);
    return true;
  }
  PageRecord record;
  bool statesFollow = true;
  BookIdentity identity = m_identity.GetIdentity();
  if (!ReadHeader(stream, identity, record, statesFollow)) {
    return false;
  }
  FreeMemory();
  bool restored = false;
  if (statesFollow && stream.ReadBlock(record.readerState) &&
      record.elementState.Read(stream, m_styles.GetBaseStyle(), m_styles)) {
    // The states must place the reader where the page starts.
    ByteStream probe;
    std::uint32_t reached = kNoPage;
    restored = probe.CopyFrom(record.readerState) && m_source->RestoreState(probe) &&
               m_source->GetPosition(reached) && reached == position.start;
  }
  PagePosition page = position;
  if (restored) {
    const StyleRecord* inner = record.elementState.GetStyle(0);
    record.textStyle = inner != nullptr ? inner->text : m_styles.GetBaseStyle().text;
    record.blockStyle = inner != nullptr ? inner->block : m_styles.GetBaseStyle().block;
    record.start = position.start;
    record.number =
        position.number != kNoPage ? position.number : m_numbers.EstimatePageNumber(position.start);
    record.numberEstimated = position.number == kNoPage;
    record.flags = 0;
  } else {
    const std::uint32_t focused = record.focusedLink;
    if (!LayOutPageStart(page, record, true)) {
      return false;
    }
    record.focusedLink = focused;
  }
  record.reference = record.start;
  record.steps = 0;
  PageRecord* stored = StoreRecord(record);
  if (stored == nullptr) {
    return false;
  }
  HideCurrentPage();
  ShowRecord(*stored);
  return true;
}

}  // namespace nubrio
