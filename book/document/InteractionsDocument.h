#pragma once

#include <string_view>

namespace nubrio {

class Document;
class DocumentManager;

// The "interactions" page of the cart: the interactions between the items
// of the log's "interactions" list, found in the dictionary the
// configuration names (its indexes of items, classes and descriptions),
// written as a book in memory under the title. Null when there is no
// dictionary, its indexes do not open, an item is not in it or nothing
// interacts.
[[nodiscard]] Document* OpenInteractionsDocument(DocumentManager& manager, std::u16string_view title);

}  // namespace nubrio
