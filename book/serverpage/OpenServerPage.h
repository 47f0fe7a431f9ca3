#pragma once

// Opening a server-side page: its program is compiled (or loaded), run
// against a new server object until it ends or first yields, and the
// output becomes a ServerPageDocument. A page that redirects to itself
// runs again with the new query (at most kMaxSamePageRuns times in one
// opening); a redirect to another page gives no document and hands that
// page's URL back to the caller.

#include <cstdint>

#include "book/document/Document.h"

namespace nubrio {

class DocumentManager;
struct ServerPageOutcome;

// Runs of one page in one opening, the first included, before the opening
// stops with the error text.
inline constexpr std::uint32_t kMaxSamePageRuns = 9;

// url's text is the page's URL with its query. Null without the manager's
// script context, or when the page fails; outcome tells why, or where a
// redirect leads.
[[nodiscard]] RefPtr<Document> OpenServerPage(DocumentManager& manager, Document& container,
                                              const SubpathTarget& target, const ParsedUrl& url,
                                              ServerPageOutcome& outcome);

}  // namespace nubrio
