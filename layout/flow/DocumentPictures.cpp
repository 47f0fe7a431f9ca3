/*
 * Passes picture requests on to DocumentPicture: a URL goes with the manager and the document's
 * own URL, a record index with the document.
 */
#include "layout/flow/DocumentPictures.h"

#include "book/document/Document.h"
#include "book/document/DocumentPicture.h"
#include "gui/image/Picture.h"

namespace nubrio {

InlineDrawable* DocumentPictures::OpenByUrl(const StringSlice& url) {
  return DocumentPicture::OpenUrlText(m_manager, url, &m_document.GetUrl(), 0xFFFFFFFF);
}

InlineDrawable* DocumentPictures::OpenRecord(std::uint32_t index) {
  return DocumentPicture::OpenRecord(m_document, index, 0);
}

}  // namespace nubrio
