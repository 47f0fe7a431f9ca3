/*
 * Turns one disk file into a document. Open hands the opened file to the document's stream, which
 * from then on serves the text kinds. A binary kind gives its stream no length and serves its
 * bytes through a resource that opens the stored path again. The kind fixed at construction
 * decides which of the two routes the later calls take.
 */
#include "book/document/TextFileDocument.h"

#include <new>

#include "book/document/BookFileResource.h"
#include "book/document/DocumentHandlers.h"
#include "core/encoding/Encoding.h"
#include "core/files/FileQueries.h"
#include "core/files/OpenFlags.h"

namespace nubrio {

namespace {

constexpr uint32_t kReadFlags = OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead;

}  // namespace

RefPtr<Document> TextFileDocument::Open(const TextString& path, TextContentKind kind, int32_t codePage,
                                        int32_t secondCodePage, BookError& error) {
  error = BookError::kNone;
  const std::u16string wide = WidePath(path);
  auto file = std::unique_ptr<DiskFile>(new (std::nothrow) DiskFile);
  // No memory, an empty path and a refused open all end here. The size query tells a missing file
  // from one that is there but cannot be opened; the latter leaves kNone, so callers must test the
  // returned pointer and not the error.
  if (!file || wide.empty() || !file->Open(wide.c_str(), kReadFlags, OpenFlag::kAttributeDefault)) {
    uint32_t size = 0;
    if (!QueryFileSize(path, &size)) {
      error = BookError::kNotFound;
    }
    return {};
  }
  RefPtr<Document> result;
  auto* document = new (std::nothrow) TextFileDocument(path, kind);
  if (document == nullptr) {
    error = BookError::kNoMemory;
    return {};
  }
  // Adopted before the checks below, so that a failed open drops the document along with result.
  result.Adopt(document);
  // A picture or audio file has no text to read.
  const uint32_t textLength = kind == TextContentKind::kBinary ? 0 : FileTextStream::kRestOfFile;
  if (!document->m_path.IsOk() ||
      !document->m_stream.Open(std::move(file), wide.c_str(), codePage, secondCodePage, 0, textLength)) {
    return {};
  }
  if (kind != TextContentKind::kBinary) {
    document->m_stream.SetDocumentKind(kind == TextContentKind::kHtml ? TextStream::kMarkupDocument
                                                                     : TextStream::kPlainTextDocument);
  }
  return result;
}

RefPtr<Document> TextFileDocument::OpenAsReader(const TextString& path, TextContentKind kind, BookError& error) {
  return Open(path, kind, GetAnsiCodePage(), kCodePageUtf16, error);
}

RefPtr<BookResource> TextFileDocument::OpenResourceByNumber(uint32_t /*number*/) {
  if (m_kind != TextContentKind::kBinary) {
    return {};
  }
  // The number asked for is ignored: the file is one resource, looked up under 0, and it is
  // registered below so that a later call can find it again.
  if (RefPtr<BookResource> open = FindResourceByNumber(0)) {
    return open;
  }
  const std::u16string wide = WidePath(m_path);
  RefPtr<BookResource> resource =
      wide.empty() ? RefPtr<BookResource>() : BookFileResource::Create(wide.c_str(), 0, BookFileResource::kToEnd);
  if (resource) {
    RegisterResource(*resource);
  }
  return resource;
}

// HTML, and the text of pictures and audio files, are mark-up; the rest is
// plain text.
bool TextFileDocument::CreateItemSource(ItemSource*& source, Paginator** paginator) {
  ItemSourceRequest request;
  request.stream = &m_stream;
  request.kind = m_kind == TextContentKind::kPlainText ? ItemSourceKind::kPlainText : ItemSourceKind::kMarkup;
  return nubrio::CreateItemSource(request, source, paginator, PaginatorKind::kPaginator);
}

}  // namespace nubrio
