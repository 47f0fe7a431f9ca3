// The book's guide: its reference table names places ("start", "toc") and
// index tables whose entries point into the text. The navigator goes to the
// start, to the table of contents (else the start, else the container's
// table of contents, else the first page), to entry N of the named places
// and to a random entry of an index.
#include "book/document/BookIndexTable.h"
#include "book/document/Document.h"
#include "book/index/IndexEntryReader.h"
#include "core/system/LifetimeGuard.h"
#include "core/system/RandomGenerator.h"
#include "reader/view/Navigator.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ReferenceTable.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

namespace {

constexpr char16_t kStartName[] = u"start";
constexpr char16_t kTocName[] = u"toc";
constexpr std::uint32_t kPositionTag = 1;

StringSlice Text(const char16_t* text) { return StringSlice(std::u16string_view(text)); }

}  // namespace

bool Navigator::GoToStart() {
  EntryInfo entry;
  return m_shown.HasDocument() &&
         FindReferenceEntry(m_shown.GetOpenDocument(), Text(kStartName), ReferenceMode::kNamedPlace, entry) &&
         GoToEntry(entry);
}

bool Navigator::GoToStartEntry() { return GoToStart(); }

bool Navigator::GoToTableOfContents() {
  Document* document = m_shown.GetOpenDocument();
  if (document == nullptr || document->GetReader() == nullptr) {
    return false;
  }
  EntryInfo entry;
  const bool found = FindReferenceEntry(document, Text(kTocName), ReferenceMode::kNamedPlace, entry) ||
                     FindReferenceEntry(document, Text(kStartName), ReferenceMode::kNamedPlace, entry);
  if (found && GoToEntry(entry)) {
    return true;
  }
  const ParsedUrl& url = document->GetUrl();
  if (url.GetKind() == UrlKind::kBookLink && url.GetNumber() > 0) {
    StringSlice container;
    container.AssignRange(url.GetText(), 0, url.GetNumber());
    if (!container.IsEmpty()) {
      LifetimeGuard guard(&m_view.Lifetime());
      return m_moves.Navigate(container, false) && guard.IsAlive() && GoToTableOfContents();
    }
  }
  return GoToFirstPage();
}

bool Navigator::GoToEntryNumber(std::uint32_t n) {
  EntryInfo entry;
  return m_shown.HasDocument() && GetReferenceEntry(m_shown.GetOpenDocument(), n, entry) && GoToEntry(entry);
}

bool Navigator::GoToRandomEntry(const StringSlice* table) {
  if (!m_shown.HasDocument()) {
    return false;
  }
  RefPtr<BookIndexTable> index = OpenNamedIndexTable(*m_shown.GetOpenDocument(), table);
  // An index without entries has no entry to go to (and nothing to divide
  // the drawn value by).
  const std::uint32_t count = index ? index->GetEntryCount() : 0;
  if (count == 0) {
    return false;
  }
  RandomGenerator random;
  if (m_randomSeed.has_value()) {
    random.SetSeed(*m_randomSeed);
  }
  IndexPosition position = index->PositionFromOrdinal(random.Next() % count);
  IndexEntryReader entry(*index);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  std::uint32_t textPosition = 0;
  if (!entry.IsValid() || !entry.Seek(position) || !entry.ResolveLinks(position) || !entry.Seek(position) ||
      !entry.FindTag(kPositionTag, length, perEntry) || !entry.ReadValue(textPosition)) {
    return false;
  }
  return m_moves.GoToPosition(textPosition);
}

}  // namespace nubrio
