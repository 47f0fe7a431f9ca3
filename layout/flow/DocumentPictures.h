#pragma once

// The pictures of IMG tags opened from the document being laid out: by
// record from the document itself, by URL through its document manager.

#include "layout/flow/Paginator.h"

namespace nubrio {

class Document;
class DocumentManager;

class DocumentPictures final : public PictureOpener {
 public:
  // Neither is owned; both must outlive the opener's use.
  DocumentPictures(Document& document, DocumentManager& manager) : m_document(document), m_manager(manager) {}

  [[nodiscard]] InlineDrawable* OpenByUrl(const StringSlice& url) override;
  [[nodiscard]] InlineDrawable* OpenRecord(std::uint32_t index) override;

 private:
  Document& m_document;
  DocumentManager& m_manager;
};

}  // namespace nubrio
