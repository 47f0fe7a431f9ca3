/*
 * Ends a resource's life and clamps its reads; the last Release deletes it, which takes it off its
 * document's list before dropping the document reference.
 */
#include "book/document/BookResource.h"

#include <algorithm>

#include "book/document/Document.h"

namespace nubrio {

bool BookResource::Release() {
  if (--m_referenceCount == 0) {
    delete this;
    return true;
  }
  return false;
}

BookResource::~BookResource() {
  if (m_document != nullptr) {
    m_document->UnregisterResource(*this);
    m_document->Release();
  }
}

bool BookResource::Read(uint64_t position, void* destination, uint32_t count, uint32_t& read) {
  const uint64_t size = Size();
  // With size 100, position 90 and count 20, read becomes 10.
  read = position >= size ? 0 : static_cast<uint32_t>(std::min<uint64_t>(count, size - position));
  return read > 0 && ReadAt(position, destination, read);
}

}  // namespace nubrio
