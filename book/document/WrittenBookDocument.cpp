/*
 * Turns a finished in-memory book into an open document: closing the writer has to succeed before
 * its database is taken and handed to the book factory.
 */
#include "book/document/WrittenBookDocument.h"

#include "book/document/BookFactory.h"
#include "book/document/DocumentManager.h"
#include "book/writer/BookWriter.h"

namespace nubrio {

Document* OpenWrittenBook(DocumentManager& manager, BookWriter& writer) {
  if (!writer.Close()) {
    return nullptr;
  }
  RefPtr<Document> document;
  if (CreateBookDocument(writer.TakeDatabase(), manager.GetReporter(), DocumentManager::kDefaultCodePage,
                         DocumentManager::kSecondCodePage, document) != BookError::kNone ||
      !document) {
    return nullptr;
  }
  Document* opened = document.Get();
  // The local RefPtr gives up its reference on return; this one is the caller's.
  opened->AddReference();
  return opened;
}

}  // namespace nubrio
