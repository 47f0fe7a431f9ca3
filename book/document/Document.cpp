/*
 * Keeps a document's lifetime, its open resources and the services built on its reader. Resources
 * are listed by bare pointer while each holds a reference to the document, so the document
 * outlives them and the list does not keep them alive. The finders search that list for a resource
 * that is already open.
 */
#include "book/document/Document.h"

#include <algorithm>

#include "book/document/DocumentHandlers.h"
#include "book/document/DocumentManager.h"

namespace nubrio {

bool Document::Release() {
  if (--m_referenceCount == 0) {
    delete this;
    return true;
  }
  return false;
}

Document::~Document() {
  if (m_manager != nullptr) {
    m_manager->RemoveDocument(*this);
  }
}

bool Document::GetTitle(StringSlice& title) {
  TextStream* reader = GetReader();
  return reader != nullptr && reader->GetTitle(title);
}

BookIdentity Document::GetIdentity() {
  // The lambda captures the bare document pointer and takes no reference, so it may run only while
  // the document lives.
  return BookIdentity::Deferred([this] { return ComputeDocumentKey(kNoDocumentKey, GetReader()); });
}

void Document::ReleaseItemSource(ItemSource* source, Paginator* paginator) {
  if (source != nullptr && GetDocumentHandlers().releaseItemSource != nullptr) {
    GetDocumentHandlers().releaseItemSource(source, paginator);
  }
}

// Mark-up is searched by its text runs, anything else as plain text.
TextSearcher* Document::CreateTextSearcher() {
  TextStream* reader = GetReader();
  auto create = GetDocumentHandlers().createTextSearcher;
  if (reader == nullptr || create == nullptr) {
    return nullptr;
  }
  return create(*reader, reader->GetDocumentKind() == TextStream::kMarkupDocument);
}

void Document::RegisterResource(BookResource& resource) {
  m_openResources.push_back(&resource);
  resource.m_document = this;
  // Balanced by the Release in the resource's destructor.
  AddReference();
}

void Document::UnregisterResource(BookResource& resource) {
  // Only the list entry goes here; the resource drops its reference afterwards, since that may
  // delete this document.
  std::erase(m_openResources, &resource);
}

RefPtr<BookResource> Document::FindResourceByNumber(uint32_t n) const {
  for (BookResource* resource : m_openResources) {
    // The earliest registered match wins.
    if (resource->CompareNumber(n) == 0) {
      return RefPtr<BookResource>(resource);
    }
  }
  return {};
}

RefPtr<BookResource> Document::FindResourceByName(const StringSlice& name) const {
  for (BookResource* resource : m_openResources) {
    if (resource->CompareName(name) == 0) {
      return RefPtr<BookResource>(resource);
    }
  }
  return {};
}

}  // namespace nubrio
