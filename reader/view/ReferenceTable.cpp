/*
 * Looks up the book's named entries through the document's text stream and opens its index tables
 * through named resources. The entry functions share one pattern: a missing document or stream
 * gives false or 0 instead of an error.
 */
#include "reader/view/ReferenceTable.h"

#include "book/document/BookIndexTable.h"
#include "book/document/Document.h"

namespace nubrio {

namespace {

constexpr char16_t kTablePrefix[] = u"table=";
constexpr char16_t kDefaultTable[] = u"special_table=default";

}  // namespace

bool FindReferenceEntry(Document* document, const StringSlice& name, std::uint32_t mode, EntryInfo& entry) {
  // The entry is reset before anything can fail, so the caller never reads values left from an
  // earlier look-up.
  entry.Init();
  TextStream* stream = document != nullptr ? document->GetReader() : nullptr;
  return stream != nullptr && stream->FindMetadata(name.View(), mode, entry, EntryInfo::kNone);
}

bool GetReferenceEntry(Document* document, std::uint32_t n, EntryInfo& entry) {
  entry.Init();
  TextStream* stream = document != nullptr ? document->GetReader() : nullptr;
  return stream != nullptr && stream->GetMetadataItem(n, ReferenceMode::kNamedPlace, entry);
}

std::uint32_t CountReferenceEntries(Document* document) {
  TextStream* stream = document != nullptr ? document->GetReader() : nullptr;
  return stream != nullptr ? stream->GetMetadataCount(ReferenceMode::kNamedPlace) : 0;
}

RefPtr<BookIndexTable> OpenNamedIndexTable(Document& document, const StringSlice* name) {
  // A name "words" gives "table=words". Only a null name selects the default table; an empty one
  // gives the bare prefix "table=".
  StringSlice selector(std::u16string_view(name != nullptr ? kTablePrefix : kDefaultTable));
  if (name != nullptr && !selector.Append(*name)) {
    return {};
  }
  return BookIndexTable::FromTable(document.OpenResourceByName(selector));
}

}  // namespace nubrio
