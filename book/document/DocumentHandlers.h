#pragma once

// The parts of opening and showing a document that higher subsystems
// build: the layout's item sources and paginators, the script engine's
// text searchers and server-side pages, the head of a mark-up text, the
// built-in database, the shell's audio source and the library's annotation
// files.
// Each installs its handler at start-up; a missing handler answers null,
// so the document opens without that part.

#include <cstdint>

#include "core/containers/RefCounted.h"
#include "core/system/ParsedUrl.h"

namespace nubrio {

class AnnotationFile;
class BookResource;
class Document;
class DocumentManager;
class ItemSource;
class MarkupTokenReader;
class PalmDatabase;
struct SubpathTarget;
class Paginator;
class TextSearcher;
class TextStream;

// Base of the shell's audio sources, counted so that a player and a
// playlist can share one.
class AudioSource : public RefCounted {};

enum class ItemSourceKind : uint32_t {
  kMarkup,
  kPlainText,
};

enum class PaginatorKind : uint32_t {
  kNone,
  kPaginator,      // over a text or HTML file
  kBookFormatter,  // over a book reader
};

struct ItemSourceRequest {
  TextStream* stream = nullptr;
  ItemSourceKind kind = ItemSourceKind::kMarkup;
  // Mark-up of a book whose header version is below 2.
  bool oldMarkup = false;
  PaginatorKind paginator = PaginatorKind::kNone;
  // The formatter counts positions in bytes of the book's code page.
  bool byteMode = true;
};

// How the opening of a server-side page ended besides its document: a
// redirect to another page (which the caller opens instead), or the code of
// the failure that gave no document.
struct ServerPageOutcome {
  bool redirected = false;
  ParsedUrl redirectUrl;
  uint32_t error = 0;
};

struct DocumentHandlers {
  // Makes the source over request.stream and, when asked, the paginator
  // with the source attached; false leaves both null.
  bool (*createItemSource)(const ItemSourceRequest& request, ItemSource*& source, Paginator*& paginator) = nullptr;
  // Detaches the source from the paginator and destroys the source.
  void (*releaseItemSource)(ItemSource* source, Paginator* paginator) = nullptr;
  TextSearcher* (*createTextSearcher)(TextStream& stream, bool markup) = nullptr;
  // The page a server-side script at a place inside container produces;
  // the url's text is the page's URL with its query.
  Document* (*runServerPage)(DocumentManager& manager, Document& container, const SubpathTarget& target,
                             const ParsedUrl& url, ServerPageOutcome& outcome) = nullptr;
  // A database loaded from a "DUMP" file (which the caller closes
  // afterwards), and a new empty one for a database file that does not
  // exist yet.
  Document* (*loadDatabase)(PalmDatabase& file, const ParsedUrl& url) = nullptr;
  Document* (*createDatabase)(const ParsedUrl& url) = nullptr;
  // An audio source over the resource, which it takes a reference to.
  AudioSource* (*createAudioSource)(BookResource& resource) = nullptr;
  AnnotationFile* (*createAnnotationFile)() = nullptr;
  // A mark-up reader over the stream from its start, for the head of a
  // document (its title, language and reference list).
  MarkupTokenReader* (*createMarkupTokenReader)(TextStream& stream) = nullptr;
};

// The handlers every document uses from now on.
void InstallDocumentHandlers(const DocumentHandlers& handlers);
[[nodiscard]] const DocumentHandlers& GetDocumentHandlers();

// The item source the request describes, and the paginator when one is
// asked for (paginator not null); false, with both null, when there is no
// handler or it fails.
[[nodiscard]] bool CreateItemSource(ItemSourceRequest request, ItemSource*& source, Paginator** paginator,
                                    PaginatorKind paginatorKind);

}  // namespace nubrio
