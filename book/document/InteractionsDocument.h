#pragma once

#include <cstdint>
#include <string_view>

namespace nubrio {

class Document;
class DocumentManager;

// Why the interactions page was not made.
enum class InteractionsFailure : uint8_t {
  kNone,
  // The configuration names no dictionary.
  kNoDictionary,
  // The dictionary does not open, or has no indexes of items, classes and
  // descriptions.
  kNotAReference,
  // An item of the list is not in the dictionary, or an entry of it does
  // not read.
  kUnknownItem,
  // No two items of the list interact (an empty list or one item too).
  kNothingInteracts,
  // The page could not be written.
  kNotWritten,
};

// The "interactions" page of the cart: the interactions between the items
// of the log's "interactions" list, found in the dictionary the
// configuration names (its indexes of items, classes and descriptions),
// written as a book in memory under the title. Null, with why, when it is
// not made.
[[nodiscard]] Document* OpenInteractionsDocument(DocumentManager& manager, std::u16string_view title,
                                                 InteractionsFailure& why);

}  // namespace nubrio
