// Implicit closing: which tags may stand where, and the end tags the
// reader supplies so that its items always nest.

#include "core/keywords/MarkupName.h"
#include "layout/markup/MarkupReader.h"
#include "layout/markup/TagTable.h"

namespace nubrio {
namespace {

// Opening tags of these classes close an open element of the same class
// rather than of the same name (a TD closes a TH).
constexpr std::uint32_t kMatchByClass = (1u << 1) | (1u << 4) | (1u << 6) | (1u << 10);
constexpr std::uint32_t kTablePartClasses = 0xF0;

bool InClassSet(std::uint32_t set, std::uint32_t tagClass) { return ((set >> tagClass) & 1) != 0; }

}  // namespace

bool MarkupReader::HasAttribute(std::uint32_t code) const {
  for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
    if (m_attributes.Get(i).code == code) {
      return true;
    }
  }
  return false;
}

std::uint32_t MarkupReader::InnermostClass() const { return GetTagClass(m_stack[m_depth - 1]); }

bool MarkupReader::IsOpen(std::uint32_t code) const {
  for (std::uint32_t i = 0; i < m_depth; ++i) {
    if (m_stack[i] == code) {
      return true;
    }
  }
  return false;
}

// Queues end tags for the open elements from the innermost down to index
// from, reported at position.
void MarkupReader::QueueEndTags(std::uint32_t from, std::uint32_t position) {
  m_queueRead = 0;
  m_queueCount = 0;
  for (std::uint32_t i = m_depth; i > from; --i) {
    m_queue[m_queueCount++] = m_stack[i - 1];
  }
  m_queuePosition = position;
}

MarkupReader::Nesting MarkupReader::CheckNesting() {
  TagBuild& tag = m_build;
  const std::uint32_t code = tag.code;
  const std::uint32_t tagClass = GetTagClass(code);
  if ((tag.closing && HasTagFlag(code, kTagEmpty)) || HasAttribute(ToCode(MarkupName::VrpIgnore))) {
    return Nesting::kDrop;
  }
  if (HasTagFlag(code, kTagEmpty)) {
    tag.empty = true;
    const bool allowed = m_depth == 0 ? tagClass == 2 : InClassSet(GetAllowedChildrenMask(InnermostClass()), tagClass);
    return allowed ? Nesting::kKeep : Nesting::kDrop;
  }
  if (m_depth == 0) {
    return !tag.closing && (tagClass == 8 || tagClass == 3) ? Nesting::kKeep : Nesting::kDrop;
  }
  const bool byClass = !tag.closing && InClassSet(kMatchByClass, tagClass);
  const std::uint32_t passable = GetCloseThroughMask(tagClass);
  std::uint32_t match = m_depth;
  for (std::uint32_t i = m_depth; i > 0; --i) {
    const std::uint32_t open = m_stack[i - 1];
    if (byClass ? GetTagClass(open) == tagClass : open == code) {
      match = i - 1;
      break;
    }
    if (!InClassSet(passable, GetTagClass(open))) {
      break;
    }
  }
  if (match < m_depth && (tag.closing || HasTagFlag(code, kTagClosesSame))) {
    QueueEndTags(tag.closing ? match + 1 : match, tag.position);
    if (m_queueCount == 0) {
      return Nesting::kKeep;
    }
    m_hasPending = true;
    m_pending = tag;
    return Nesting::kQueued;
  }
  if (tag.closing || !InClassSet(GetAllowedChildrenMask(InnermostClass()), tagClass) || m_depth >= kMaxDepth) {
    return Nesting::kDrop;
  }
  if (code == ToCode(MarkupName::Table)) {
    if ((m_noNestedTables && IsOpen(code)) || (m_tablesNeedInline && !HasAttribute(ToCode(MarkupName::Inline)))) {
      return Nesting::kDrop;
    }
  } else if (InClassSet(kTablePartClasses, tagClass)) {
    tag.empty = false;
  }
  return Nesting::kKeep;
}

ItemResult MarkupReader::ReportQueued() {
  m_code = m_queue[m_queueRead++];
  m_closing = true;
  m_empty = false;
  if (m_queueRead >= m_queueCount) {
    m_queueRead = 0;
    m_queueCount = 0;
  }
  if (m_depth > 0) {
    --m_depth;
  }
  return ItemResult::kTag;
}

// Makes the tag the current item and keeps the stack of open elements.
ItemResult MarkupReader::Report(const TagBuild& tag) {
  if (m_nesting) {
    if (tag.closing) {
      if (m_depth > 0) {
        --m_depth;
      }
    } else if (!tag.empty && m_depth < kMaxDepth) {
      m_stack[m_depth++] = static_cast<std::uint8_t>(tag.code);
    }
  }
  m_code = tag.code;
  m_closing = tag.closing;
  m_empty = tag.empty;
  // The text of a script that stands is raw up to its end tag; a dropped
  // script's text is read as mark-up.
  if (tag.code == ToCode(MarkupName::Script) && !tag.closing && !tag.empty) {
    m_resume = Resume::kRawText;
  }
  return ItemResult::kTag;
}

}  // namespace nubrio
