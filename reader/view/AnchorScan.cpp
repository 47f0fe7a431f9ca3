/*
 * Looks for a named place by reading a document's items in order through an item source of its
 * own. The constructor opens the source at the start, Scan reads on from where the last call
 * stopped, and the destructor gives the source back to the document, which must therefore outlive
 * the scan.
 */
#include "reader/view/AnchorScan.h"

#include "book/document/Document.h"
#include "core/keywords/MarkupName.h"
#include "layout/markup/ItemSource.h"

namespace nubrio {
namespace {

bool IsNamedTag(ItemSource& source, const StringSlice& name) {
  bool closing = false;
  bool empty = false;
  const std::uint32_t tag = source.GetCurrentTag(closing, empty);
  // A closing tag marks no place. An opening tag matches by the name attribute on A alone, or by
  // the id attribute on whatever tag carries it.
  if (closing) {
    return false;
  }
  StringSlice value;
  if (tag == static_cast<std::uint32_t>(MarkupName::A) &&
      source.GetAttributeText(static_cast<std::uint32_t>(MarkupName::Name), value) &&
      value.CompareTo(name, false) == 0) {
    return true;
  }
  return source.GetAttributeText(static_cast<std::uint32_t>(MarkupName::Id), value) &&
         value.CompareTo(name, false) == 0;
}

}  // namespace

AnchorScan::AnchorScan(Document& document, const StringSlice& name) : m_document(document), m_name(name.View()) {
  if (m_name.IsEmpty() || !document.CreateItemSource(m_source, nullptr) || m_source == nullptr ||
      !m_source->Restart(0, false)) {
    // Ended from the start, so the first Scan answers kMissing without touching the source, which
    // may be null.
    m_ended = true;
  }
}

AnchorScan::~AnchorScan() {
  if (m_source != nullptr) {
    m_document.ReleaseItemSource(m_source, nullptr);
  }
}

AnchorScan::Result AnchorScan::Scan(std::uint64_t items) {
  for (std::uint64_t read = 0; read < items && !m_ended; ++read) {
    const ItemResult result = m_source->Next();
    if (result == ItemResult::kEnd) {
      m_ended = true;
    } else if (result == ItemResult::kTag && IsNamedTag(*m_source, m_name) && m_source->GetPosition(m_position)) {
      return Result::kFound;
    }
  }
  return m_ended ? Result::kMissing : Result::kGoingOn;
}

}  // namespace nubrio
