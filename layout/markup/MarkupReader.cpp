/*
 * Drives the reading one item at a time and keeps the tags nested. Next hands out queued end tags
 * first, then the tag held back behind them, and only then scans; a scanned tag passes the nesting
 * check, which may drop it or queue end tags ahead of it. The stack of open elements changes as
 * tags are reported, not as they are queued. A saved state therefore needs only the stack, the end
 * tags still queued and a position to read on from.
 */
#include "layout/markup/MarkupReader.h"

#include <algorithm>
#include <array>
#include <new>

#include "core/keywords/MarkupName.h"
#include "core/stream/ByteOrder.h"
#include "core/stream/ByteStream.h"
#include "core/text/StreamTextBlockProvider.h"
#include "layout/markup/MarkupLexer.h"
#include "layout/markup/TagTable.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kStateHeaderBytes = 12;

bool IsSavedElement(std::uint8_t code) { return code != 0 && HasTagFlag(code, kTagElement); }

}  // namespace

MarkupReader::MarkupReader(bool nesting) : m_nesting(nesting), m_attributes(4), m_scanner(GetMarkupDescriptor()) {}

MarkupReader::~MarkupReader() {
  m_scanner.SetSource(nullptr, 0);
}

void MarkupReader::SetSource(TextStream* source, std::uint32_t parameter) {
  // The scanner lets go of the old provider before it is destroyed; the other order would leave it
  // a dangling pointer.
  m_scanner.SetSource(nullptr, 0);
  m_ownProvider.reset();
  m_stream = source;
  m_parameter = parameter;
  if (source != nullptr) {
    m_ownProvider.reset(new (std::nothrow) StreamTextBlockProvider(*source));
  }
  m_scanner.SetSource(m_ownProvider.get(), parameter);
  ResetState();
}

void MarkupReader::SetProvider(TextBlockProvider* provider, std::uint32_t parameter) {
  m_scanner.SetSource(nullptr, 0);
  m_ownProvider.reset();
  m_stream = nullptr;
  m_parameter = parameter;
  m_scanner.SetSource(provider, parameter);
  ResetState();
}

// Clears what the reader remembers but not the scanner's position or mode; Restart sets both
// itself.
void MarkupReader::ResetState() {
  m_queueRead = m_queueCount = m_queuePosition = 0;
  m_depth = 0;
  m_resume = Resume::kNone;
  m_inRawText = false;
  m_rereadLimit = 0;
  m_lastResult = ItemResult::kEnd;
  m_code = 0;
  m_closing = m_empty = false;
  m_build = TagBuild{};
  m_hasPending = false;
  m_attributeCount = 0;
  m_run.Release();
  ClearJoin();
}

bool MarkupReader::GetPosition(std::uint32_t& position) {
  if (m_queueCount > 0) {
    position = m_queuePosition;
  } else if (m_hasPending) {
    // The tag behind the queued end tags is read again from its start by a
    // reader restored here.
    position = m_pending.position;
  } else if (m_resume == Resume::kClosingAfterRaw) {
    // The end of a script: its "</" is taken, its name not yet.
    const std::uint32_t scanned = m_scanner.GetPosition();
    // With the scanner at 120 just after "</", this gives 118, so a reader restored there in raw
    // text meets the "</" again.
    position = scanned >= 2 ? scanned - 2 : 0;
  } else {
    position = m_scanner.GetPosition();
  }
  return true;
}

std::uint32_t MarkupReader::GetCurrentTag(bool& closing, bool& empty) {
  closing = m_closing;
  empty = m_empty;
  return m_code;
}

const AttributeRecord* MarkupReader::GetAttribute(std::uint32_t index) {
  return index < GetAttributeCount() ? &m_attributes.Get(index) : nullptr;
}

bool MarkupReader::Restart(std::uint32_t position, bool resynchronise) {
  ResetState();
  m_scanner.Rewind(position);
  SetMode(static_cast<std::uint32_t>(MarkupMode::Content));
  if (position == 0) {
    return true;
  }
  // A start in the middle is taken to lie in the body. With an empty stack the nesting check would
  // keep only tags that may stand outermost.
  m_stack[0] = static_cast<std::uint8_t>(ToCode(MarkupName::Html));
  m_stack[1] = static_cast<std::uint8_t>(ToCode(MarkupName::Body));
  m_depth = 2;
  return !resynchronise || m_scanner.SkipToTagBoundary();
}

void MarkupReader::Seek(std::uint32_t position) { m_scanner.Rewind(position); }

bool MarkupReader::SeekBack(std::uint32_t position) {
  std::uint32_t current = 0;
  (void)GetPosition(current);
  // Going back from 500 to 300, tags whose scan starts below 500 are reported without touching the
  // stack; the first one from 500 on clears the limit and nests as usual.
  m_rereadLimit = current;
  if (position < current) {
    Seek(position);
  }
  return true;
}

void MarkupReader::ReleaseCache() {
  if (m_lastResult != ItemResult::kTag) {
    m_attributeCount = 0;
  }
  m_scanner.ReleaseUnused(nullptr);
}

ItemResult MarkupReader::Next() {
  if (m_queueCount > 0) {
    return m_lastResult = ReportQueued();
  }
  // Held until the queue is empty, because its own push or pop must act on the stack the end tags
  // leave behind.
  if (m_hasPending) {
    m_hasPending = false;
    return m_lastResult = Report(m_pending);
  }
  // Where the item starts matters only while tags are read again.
  const std::uint32_t position = m_rereadLimit != 0 ? m_scanner.GetPosition() : 0;
  const ItemResult result = ScanItem();
  if (result != ItemResult::kTag) {
    return m_lastResult = result;
  }
  if (m_rereadLimit != 0) {
    if (position < m_rereadLimit) {
      // Tags read again below the limit were taken into the nesting once.
      m_code = m_build.code;
      m_closing = m_build.closing;
      // Marked empty, so SkipElement returns at once instead of reading on for an end tag.
      m_empty = true;
      return m_lastResult = ItemResult::kTag;
    }
    m_rereadLimit = 0;
  }
  if (m_nesting) {
    switch (CheckNesting()) {
      case Nesting::kDrop:
        m_hasPending = false;
        m_attributeCount = 0;
        return m_lastResult = ItemResult::kNothing;
      case Nesting::kQueued:
        return m_lastResult = ItemResult::kNothing;
      case Nesting::kKeep:
        break;
    }
  }
  return m_lastResult = Report(m_build);
}

// The saved state: the position, the depth, the number of end tags still
// queued, the open elements outermost first, the queue in reporting order,
// zero padding to 4 bytes, then (when tags are queued) the position they are
// reported at. Words big-endian.
bool MarkupReader::SaveState(ByteStream& stream) {
  const std::uint32_t queued = m_queueCount - m_queueRead;
  const std::uint32_t bytes = kStateHeaderBytes + m_depth + queued;
  // With 3 open elements and 2 queued, 12 + 5 = 17 bytes are padded to 20, and the queue's
  // position makes 24.
  const std::uint32_t padded = (bytes + 3) & ~3u;
  const std::uint32_t total = padded + (queued != 0 ? 4 : 0);
  // Laid out here and appended at once: a layout saves the state after
  // every tag.
  std::array<std::uint8_t, kStateHeaderBytes + 2 * kMaxDepth + 3 + 4> state;
  if (m_depth > kMaxDepth || queued > kMaxDepth || !stream.ReserveAppend(total)) {
    return false;
  }
  std::uint32_t position = 0;
  (void)GetPosition(position);
  WriteBigEndian32(state.data(), position);
  WriteBigEndian32(state.data() + 4, m_depth);
  WriteBigEndian32(state.data() + 8, queued);
  std::copy_n(m_stack.data(), m_depth, state.data() + kStateHeaderBytes);
  std::copy_n(m_queue.data() + m_queueRead, queued, state.data() + kStateHeaderBytes + m_depth);
  std::fill(state.data() + bytes, state.data() + padded, std::uint8_t{0});
  if (queued != 0) {
    WriteBigEndian32(state.data() + padded, m_queuePosition);
  }
  stream.AppendBytesRaw(state.data(), total);
  return stream.IsOk();
}

bool MarkupReader::RestoreState(ByteStream& stream) {
  std::uint32_t header[3] = {};
  if (stream.Remaining() < kStateHeaderBytes || !stream.ReadWordsBigEndian(header, 3)) {
    return false;
  }
  const std::uint32_t depth = header[1];
  const std::uint32_t queued = header[2];
  // Queued end tags belong to elements still on the stack, so there can be no more of them than
  // the depth. The limits also keep the raw copies below within both arrays and the stream.
  if (depth > kMaxDepth || queued > depth || std::uint64_t{depth} + queued > stream.Remaining()) {
    return false;
  }
  // Must come before the stack is read: it clears the state and writes HTML and BODY into the
  // first two slots.
  if (!Restart(header[0], false)) {
    return false;
  }
  stream.TakeBytesRaw(m_stack.data(), depth);
  stream.TakeBytesRaw(m_queue.data(), queued);
  const std::uint32_t bytes = kStateHeaderBytes + depth + queued;
  (void)stream.Skip(((bytes + 3) & ~3u) - bytes);
  for (std::uint32_t i = 0; i < depth + queued; ++i) {
    // One byte that is no element's code rejects the whole state, before the depth and queue count
    // take effect.
    if (!IsSavedElement(i < depth ? m_stack[i] : m_queue[i - depth])) {
      ResetState();
      return false;
    }
  }
  m_depth = depth;
  m_queueCount = queued;
  m_queueRead = 0;
  // Inside a script (nothing else can be open within one) the text is raw.
  if (depth > queued && m_stack[depth - queued - 1] == ToCode(MarkupName::Script)) {
    // Elements with a queued end tag are about to close, so the test looks below them: with depth
    // 3 and one queued, at m_stack[1]. The next scan then starts in raw mode, not in the content
    // mode Restart has set.
    m_resume = Resume::kRawText;
  }
  if (queued != 0) {
    if (stream.Remaining() < 4 || !stream.ReadWordsBigEndian(&m_queuePosition, 1)) {
      ResetState();
      return false;
    }
  }
  return stream.IsOk();
}

}  // namespace nubrio
