/*
 * Holds one table of handlers for the whole program, replaced entirely at each install, and makes
 * item sources through it.
 */
#include "book/document/DocumentHandlers.h"

namespace nubrio {

namespace {

DocumentHandlers g_handlers;

}  // namespace

void InstallDocumentHandlers(const DocumentHandlers& handlers) { g_handlers = handlers; }

const DocumentHandlers& GetDocumentHandlers() { return g_handlers; }

bool CreateItemSource(ItemSourceRequest request, ItemSource*& source, Paginator** paginator,
                      PaginatorKind paginatorKind) {
  source = nullptr;
  // Overrides any paginator kind already in the request, so none is made without a place to return
  // it.
  request.paginator = paginator != nullptr ? paginatorKind : PaginatorKind::kNone;
  Paginator* made = nullptr;
  if (g_handlers.createItemSource == nullptr || !g_handlers.createItemSource(request, source, made)) {
    // The handler may have set source before failing.
    source = nullptr;
    return false;
  }
  if (paginator != nullptr) {
    *paginator = made;
  }
  return true;
}

}  // namespace nubrio
