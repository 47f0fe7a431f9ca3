#pragma once

namespace nubrio {

class BookWriter;
class Document;
class DocumentManager;

// Closes the book the writer made in memory and opens it as a book document,
// with the manager's reporter and code pages, as the pages the reader writes
// for itself are shown. Null when the book cannot be closed or opened; the
// caller owns the reference of the document returned.
[[nodiscard]] Document* OpenWrittenBook(DocumentManager& manager, BookWriter& writer);

}  // namespace nubrio
