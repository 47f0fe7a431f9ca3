#pragma once

#include <cstdint>

namespace nubrio {

class Document;
class DocumentManager;
class ParsedUrl;

// The "oeb:cart" page: parameters "name" and "title" (missing ones count
// as empty) without "action" make a book in memory of the log's named list
// of that name, under that title, opened as a book; null when it cannot be
// written. With an "action", the name "interactions" gives the
// interactions page (OpenInteractionsDocument) and any other name null.
[[nodiscard]] Document* OpenCartDocument(DocumentManager& manager, ParsedUrl& url, uint32_t flags,
                                         bool& alreadyHandled);

}  // namespace nubrio
