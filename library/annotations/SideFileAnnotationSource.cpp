/*
 * Passes changes straight to the side file and reports success only for kDone; a null file gives
 * false, and so does a page lookup while no page function is set.
 */
#include "library/annotations/SideFileAnnotationSource.h"

#include "book/sidefile/AnnotationFile.h"

namespace nubrio {

bool SideFileAnnotationSource::GetPageOfPosition(std::uint32_t position, std::uint32_t& page) {
  return m_pages && m_pages(position, page);
}

bool SideFileAnnotationSource::DeleteAnnotation(std::uint32_t key) {
  return m_file != nullptr && m_file->DeleteAnnotation(key) == StoreStatus::kDone;
}

bool SideFileAnnotationSource::SetAnnotationText(std::uint32_t key, std::u16string_view text) {
  return m_file != nullptr && m_file->SetBookmarkText(key, BookmarkSlot::kNote, text) == StoreStatus::kDone;
}

}  // namespace nubrio
