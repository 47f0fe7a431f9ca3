/*
 * Supplies the functions through which the book and document code reaches the layout: a first-tag
 * probe, a pair that builds and tears down an item source with its optional paginator, and a maker
 * of markup token readers. Installing them only stores function pointers. What CreateSource
 * allocates, ReleaseSource deletes.
 */
#include "layout/LayoutHandlers.h"

#include <new>

#include "book/decode/BookReader.h"
#include "book/document/DocumentHandlers.h"
#include "layout/BookFormatter.h"
#include "layout/flow/Paginator.h"
#include "layout/markup/MarkupReader.h"
#include "layout/markup/MarkupTokenSource.h"
#include "layout/markup/PlainTextReader.h"

namespace nubrio {
namespace {

// The code of the first tag of a text, 0 when the text ends, or offers a
// break opportunity, before any tag.
std::uint32_t ProbeFirstTag(TextStream& stream) {
  MarkupReader reader(true);
  reader.SetSource(&stream, 0);
  if (!reader.Restart(0, false)) {
    return 0;
  }
  for (;;) {
    switch (reader.Next()) {
      case ItemResult::kTag: {
        bool closing = false;
        bool empty = false;
        return reader.GetCurrentTag(closing, empty);
      }
      case ItemResult::kEnd:
      case ItemResult::kBreak:
        return 0;
      // Text and other items before the first tag are skipped.
      default:
        break;
    }
  }
}

ItemSource* MakeItemSource(const ItemSourceRequest& request) {
  if (request.kind == ItemSourceKind::kMarkup) {
    auto* reader = new (std::nothrow) MarkupReader(true);
    if (reader != nullptr) {
      reader->SetTableOptions(true, request.oldMarkup);
    }
    return reader;
  }
  return new (std::nothrow) PlainTextReader();
}

// A book's formatter knows the book it lays out; text and HTML files get
// the plain paginator.
Paginator* MakePaginator(const ItemSourceRequest& request) {
  if (request.paginator != PaginatorKind::kBookFormatter) {
    return new (std::nothrow) Paginator();
  }
  auto* formatter = new (std::nothrow) BookFormatter();
  if (formatter != nullptr) {
    // The cast gives null for a stream that is not a book, which SetBook accepts.
    formatter->SetBook(dynamic_cast<BookReader*>(request.stream));
  }
  return formatter;
}

bool CreateSource(const ItemSourceRequest& request, ItemSource*& source, Paginator*& paginator) {
  paginator = nullptr;
  source = request.stream != nullptr ? MakeItemSource(request) : nullptr;
  if (source == nullptr) {
    return false;
  }
  source->SetSource(request.stream, 0);
  // The source must restart at position 0 before a paginator is made for it. Each failure from
  // here on deletes the source and nulls the pointer, so the caller never gets half a pair.
  if (!source->Restart(0, false)) {
    delete source;
    source = nullptr;
    return false;
  }
  if (request.paginator != PaginatorKind::kNone) {
    paginator = MakePaginator(request);
    if (paginator == nullptr) {
      delete source;
      source = nullptr;
      return false;
    }
    paginator->AttachReader(source);
  }
  return true;
}

void ReleaseSource(ItemSource* source, Paginator* paginator) {
  if (paginator != nullptr) {
    // The paginator refers to the source, so it lets go and is deleted first.
    paginator->DetachReader();
    delete paginator;
  }
  delete source;
}

MarkupTokenReader* CreateMarkupTokens(TextStream& stream) { return MarkupTokenSource::Create(stream); }

}  // namespace

void InstallLayoutHandlers() {
  BookReader::SetFirstTagProbe(&ProbeFirstTag);
  // Starting from the current set keeps the handlers not assigned below.
  DocumentHandlers handlers = GetDocumentHandlers();
  handlers.createItemSource = &CreateSource;
  handlers.releaseItemSource = &ReleaseSource;
  handlers.createMarkupTokenReader = &CreateMarkupTokens;
  InstallDocumentHandlers(handlers);
}

}  // namespace nubrio
