/*
 * Serves UTF-16 text held as a list of pieces, and passes requests for sections other than 0 on to
 * a delegate stream. For section 0, GetChunk first has the producer append pieces until the offset
 * is covered, then finds the piece by its start offset. The delegate's chunks are handed out under
 * ids of this stream, and the table of held chunks turns each id back when it is released. Title,
 * items and language come from the text's own head, which is read once, with the delegate's title
 * and language to fall back on.
 */
#include "book/stream/MemoryTextStream.h"

#include <algorithm>

namespace nubrio {

// A borrowed delegate must still exist here or at an earlier Close, because chunks still held are
// given back to it.
MemoryTextStream::~MemoryTextStream() { Close(); }

void MemoryTextStream::AttachProducer(std::unique_ptr<TextProducer> producer) {
  DropProducer();
  m_producer = producer.get();
  m_ownedProducer = std::move(producer);
}

void MemoryTextStream::AttachProducer(TextProducer& producer) {
  DropProducer();
  m_producer = &producer;
}

void MemoryTextStream::AttachDelegate(std::unique_ptr<TextStream> delegate) {
  if (!delegate) {
    DropDelegate();
    return;
  }
  // Attaching by reference comes first: it drops the old delegate and resets m_ownedDelegate, so
  // ownership stored before it would destroy the new delegate at once.
  AttachDelegate(*delegate);
  m_ownedDelegate = std::move(delegate);
}

void MemoryTextStream::AttachDelegate(TextStream& delegate) {
  DropDelegate();
  m_delegate = &delegate;
  StringSlice title;
  if (delegate.GetTitle(title)) m_title = title;
}

bool MemoryTextStream::AppendPiece(const StringSlice& piece) {
  if (piece.Length() == 0) return true;
  // The sum is made in 64 bits and cannot wrap. Keeping m_length below kUnknownLength lets starts
  // and lengths fit 32 bits and keeps a finished text's length distinct from the unknown one.
  if (m_length + piece.Length() >= kUnknownLength) return false;
  m_pieceStarts.push_back(static_cast<uint32_t>(m_length));
  m_pieces.push_back(piece);
  m_length += piece.Length();
  return true;
}

void MemoryTextStream::Close() {
  DropProducer();
  DropDelegate();
  m_pieces.clear();
  m_pieceStarts.clear();
  m_length = 0;
  m_title.Release();
  // The next metadata query then reads the head afresh instead of reporting the one of the closed
  // text.
  m_head.Forget();
}

void MemoryTextStream::DropProducer() {
  m_producer = nullptr;
  m_ownedProducer.reset();
}

// The delegate's chunks still passed through go back before it goes.
void MemoryTextStream::DropDelegate() {
  if (m_delegate != nullptr) {
    for (const DelegateChunk& held : m_delegateChunks) m_delegate->ReleaseChunk(held.delegateId);
  }
  m_delegateChunks.clear();
  m_delegate = nullptr;
  m_ownedDelegate.reset();
}

// Asks the producer for text until the offset is covered or it has no more.
// A producer that gives nothing ends this request, so a stalled one cannot
// hold the reader in a loop.
bool MemoryTextStream::ProduceUntil(uint32_t offset) {
  // With offset 10 and pieces of 4 units, the length goes 4, 8, 12 and the loop ends after the
  // third call. Text appended by the call that returns false still counts, since the offset is
  // compared again at the end.
  while (offset >= m_length && m_producer != nullptr) {
    uint64_t before = m_length;
    if (!m_producer->ProduceMore(*this)) {
      DropProducer();
    } else if (m_length == before) {
      return false;
    }
  }
  return offset < m_length;
}

bool MemoryTextStream::GetChunk(uint32_t offset, ChunkDescriptor& chunk, uint32_t section, bool raw) {
  chunk = {};
  if (section != 0) return GetDelegateChunk(offset, chunk, section, raw);
  if (raw || !ProduceUntil(offset)) return false;
  // The last piece starting at or before the offset holds it: empty pieces
  // are never stored.
  auto after = std::upper_bound(m_pieceStarts.begin(), m_pieceStarts.end(), offset);
  // For starts 0, 5, 9 and offset 7, upper_bound stops at 9 (index 2), so the piece is index 1.
  // The subtraction cannot go below zero: ProduceUntil succeeded, so there is a first piece, and
  // it starts at 0.
  size_t index = static_cast<size_t>(after - m_pieceStarts.begin()) - 1;
  const StringSlice& piece = m_pieces[index];
  chunk.start = m_pieceStarts[index];
  chunk.recordStart = chunk.start;
  chunk.data = piece.Data();
  chunk.length = piece.Length();
  chunk.decodedLength = piece.Length();
  // Ids run from 1 to 0x7FFF and then repeat: index 32766 gives 32767, index 32767 gives 1 again.
  // Sharing an id does no harm because ReleaseChunk ignores this range.
  chunk.chunkId = static_cast<uint16_t>(index % kLastPieceId + 1);
  return true;
}

bool MemoryTextStream::GetDelegateChunk(uint32_t offset, ChunkDescriptor& chunk, uint32_t section, bool raw) {
  if (m_delegate == nullptr) return false;
  uint16_t id = m_delegateIds.Next([this](uint16_t candidate) {
    return std::any_of(m_delegateChunks.begin(), m_delegateChunks.end(),
                       [candidate](const DelegateChunk& held) { return held.id == candidate; });
  });
  // The id is reserved before the delegate is asked, so running out of ids never leaves a delegate
  // chunk held without an entry to release it by.
  if (id == 0 || !m_delegate->GetChunk(offset, chunk, section, raw)) return false;
  m_delegateChunks.push_back({id, chunk.chunkId});
  chunk.chunkId = id;
  return true;
}

// The pieces stay for the life of the stream; only the delegate's chunks
// are held.
void MemoryTextStream::ReleaseChunk(uint16_t chunkId) {
  if (chunkId < kFirstDelegateId) return;
  auto held = std::find_if(m_delegateChunks.begin(), m_delegateChunks.end(),
                           [chunkId](const DelegateChunk& entry) { return entry.id == chunkId; });
  // An id that is not held, such as one released twice, stops here and does not reach the
  // delegate.
  if (held == m_delegateChunks.end()) return;
  // Copied out first, as erase invalidates the iterator.
  uint16_t delegateId = held->delegateId;
  m_delegateChunks.erase(held);
  if (m_delegate != nullptr) m_delegate->ReleaseChunk(delegateId);
}

uint32_t MemoryTextStream::ChunkToSectionOffset(uint32_t recordStart, uint32_t unitIndex, uint32_t section) {
  if (section != 0) {
    return m_delegate != nullptr ? m_delegate->ChunkToSectionOffset(recordStart, unitIndex, section)
                                 : kNoPosition;
  }
  // Added in 64 bits and held to the end of the text: start 100 and unit 50 in a text of 120 units
  // give 120.
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{recordStart} + unitIndex, m_length));
}

uint32_t MemoryTextStream::SectionOffsetToChunk(uint32_t recordStart, uint32_t offset, uint32_t section) {
  if (section != 0) {
    return m_delegate != nullptr ? m_delegate->SectionOffsetToChunk(recordStart, offset, section)
                                 : kNoPosition;
  }
  return offset >= recordStart ? offset - recordStart : 0;
}

uint32_t MemoryTextStream::GetTextLength() {
  return m_producer != nullptr ? kUnknownLength : static_cast<uint32_t>(m_length);
}

bool MemoryTextStream::FindMetadata(std::u16string_view name, uint32_t kind, EntryInfo& item,
                                    uint32_t extra) {
  if (kind != kMetadataIndexKind) return TextStream::FindMetadata(name, kind, item, extra);
  if (m_delegate == nullptr || !m_delegate->FindMetadata(name, kind, item, extra)) {
    item.Init();
    return false;
  }
  // An entry the delegate finds without a third number is reported as not found, though item stays
  // filled.
  return item.numbers[2] != EntryInfo::kNone;
}

bool MemoryTextStream::HasMetadataKind(uint32_t kind) {
  // Answers from the kind alone without reading the head, so a kind reported here may still have a
  // count of 0.
  return kind == kMetadataItems || kind == kMetadataTitle;
}

const StringSlice& MemoryTextStream::LoadTitle() {
  // Every caller in this class asks for title and language alike, because only the first LoadOnce
  // decides what is read.
  m_head.LoadOnce(*this, true, true);
  return m_head.GetTitle().IsEmpty() ? m_title : m_head.GetTitle();
}

uint32_t MemoryTextStream::GetMetadataCount(uint32_t kind) {
  if (kind == kMetadataTitle) return LoadTitle().IsEmpty() ? 0 : 1;
  if (kind != kMetadataItems) return 0;
  m_head.LoadOnce(*this, true, true);
  return static_cast<uint32_t>(m_head.GetItems().size());
}

bool MemoryTextStream::GetMetadataItem(uint32_t index, uint32_t kind, EntryInfo& item) {
  if (kind == kMetadataItems) {
    m_head.LoadOnce(*this, true, true);
    return m_head.GetItem(index, item);
  }
  return GetTitleItem(index, kind, LoadTitle(), item);
}

uint16_t MemoryTextStream::GetLanguage() {
  m_head.LoadOnce(*this, true, true);
  if (m_head.GetLanguage() != 0) return m_head.GetLanguage();
  return m_delegate != nullptr ? m_delegate->GetLanguage() : 0;
}

uint32_t MemoryTextStream::GetBookType() {
  return m_delegate != nullptr ? m_delegate->GetBookType() : TextStream::GetBookType();
}

}  // namespace nubrio
