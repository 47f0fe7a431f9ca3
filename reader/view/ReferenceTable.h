#pragma once

// The book's reference table as the document view reads it: the entries
// that name places ("start", "toc"), anchors, index tables and the second
// tables paired with them, each found by name in a lookup mode of the
// book's stream (0 anchors, 2 named places, 4 index tables, 5 second
// tables), and the named places by number.

#include <cstdint>

#include "core/containers/RefCounted.h"
#include "core/text/StringSlice.h"
#include "core/text/TextStream.h"

namespace nubrio {

class BookIndexTable;
class Document;

namespace ReferenceMode {
inline constexpr std::uint32_t kAnchor = 0;
inline constexpr std::uint32_t kNamedPlace = 2;
inline constexpr std::uint32_t kTable = 4;
inline constexpr std::uint32_t kSecondTable = 5;
}  // namespace ReferenceMode

// False without a document, without a stream or when nothing answers.
[[nodiscard]] bool FindReferenceEntry(Document* document, const StringSlice& name, std::uint32_t mode,
                                      EntryInfo& entry);
[[nodiscard]] bool GetReferenceEntry(Document* document, std::uint32_t n, EntryInfo& entry);
// How many named places GetReferenceEntry numbers; 0 without a document.
[[nodiscard]] std::uint32_t CountReferenceEntries(Document* document);
// The index table "table=" + name, or the book's default table without a
// name; null when the book has none so.
[[nodiscard]] RefPtr<BookIndexTable> OpenNamedIndexTable(Document& document, const StringSlice* name);

}  // namespace nubrio
