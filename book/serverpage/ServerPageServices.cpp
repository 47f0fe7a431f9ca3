/*
 * Puts two functions into the documents' handler table, one that runs a server page and one that
 * makes a text searcher, and takes them out again. Both ways copy the current table, change these
 * two entries and install the copy, so other handlers stay as they were.
 */
#include "book/serverpage/ServerPageServices.h"

#include <new>

#include "book/document/DocumentHandlers.h"
#include "book/serverpage/OpenServerPage.h"
#include "script/search/MarkupTextSearcher.h"
#include "script/search/PlainTextSearcher.h"

namespace nubrio {

namespace {

Document* RunServerPage(DocumentManager& manager, Document& container, const SubpathTarget& target,
                        const ParsedUrl& url, ServerPageOutcome& outcome) {
  RefPtr<Document> page = OpenServerPage(manager, container, target, url, outcome);
  Document* result = page.Get();
  if (result != nullptr) {
    result->AddReference();  // the caller's, once page lets go of its own
  }
  return result;
}

TextSearcher* CreateTextSearcher(TextStream& stream, bool markup) {
  // The casts give both branches one type, as the conditional needs. Null when memory runs out,
  // otherwise the new searcher passes to the caller.
  TextSearcher* searcher = markup ? static_cast<TextSearcher*>(new (std::nothrow) MarkupTextSearcher)
                                  : static_cast<TextSearcher*>(new (std::nothrow) PlainTextSearcher);
  if (searcher != nullptr) {
    searcher->SetSource(stream);
  }
  return searcher;
}

}  // namespace

void InstallServerPageServices() {
  DocumentHandlers handlers = GetDocumentHandlers();
  handlers.runServerPage = &RunServerPage;
  handlers.createTextSearcher = &CreateTextSearcher;
  InstallDocumentHandlers(handlers);
}

void RemoveServerPageServices() {
  DocumentHandlers handlers = GetDocumentHandlers();
  handlers.runServerPage = nullptr;
  handlers.createTextSearcher = nullptr;
  InstallDocumentHandlers(handlers);
}

}  // namespace nubrio
