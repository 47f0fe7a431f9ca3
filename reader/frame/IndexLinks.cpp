// The controller's entry-list links: a dictionary named by its URL or its
// title and the entries of it the link lists, shown as the list of those
// matches, or as the one entry.
#include "reader/frame/IndexLinks.h"

#include <vector>

#include "core/system/ParsedUrl.h"
#include "layout/style/LinkTarget.h"
#include "library/AppStrings.h"
#include "pages/pane/EntryPane.h"
#include "pages/pane/LookupResultList.h"
#include "reader/frame/DictionarySearch.h"
#include "reader/frame/LookupWindows.h"
#include "reader/frame/ReaderController.h"
#include "reader/view/LookupRequest.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

// Used in both directions: OpenLinkedDictionary parses an address made with it, and
// BuildEntryLookupRequest writes one into the request.
constexpr char16_t kRedirectTitle[] = u"oeb:redirect?title=";
constexpr char16_t kTableName[] = u"$table=";
constexpr std::uint32_t kMultipleMatches = 5103;
// The low ten bits of a Windows language identifier are its primary language, so 0x0409 and 0x0809
// both give 0x009.
constexpr std::uint32_t kPrimaryLanguageMask = 0x3FF;
// A link of kind 8: an entry of a dictionary (its URL and the entry's
// ordinal).
constexpr auto kEntryLinkKind = static_cast<LinkKind>(8);

// Null when memory runs out; the line that takes it then has no link.
RefPtr<LinkTarget> NewLink(LinkKind kind, const StringSlice& text, std::uint32_t number) {
  RefPtr<LinkTarget> link;
  link.Adopt(new (std::nothrow) LinkTarget(kind, text, number));
  return link;
}

StringSlice Text(std::u16string_view text) { return StringSlice(text); }

// The dictionary by title, else at its URL read against the shown
// document's.
bool OpenLinkedDictionary(ReaderView& view, const StringSlice& dictionary, bool byTitle, DictionaryTables& tables) {
  DocumentManager* manager = view.GetDocumentManager();
  if (manager == nullptr || dictionary.IsEmpty()) {
    return false;
  }
  ParsedUrl url;
  // A title becomes a redirect address and needs no base, so the shown document's URL plays no
  // part in this branch.
  if (byTitle) {
    StringSlice text;
    if (!text.AppendChars(kRedirectTitle) || !text.Append(dictionary) || !url.Parse(text, true)) {
      return false;
    }
  } else {
    ParsedUrl base;
    // With a base URL the text may be relative to it; without one it has to parse on its own.
    const bool parsed =
        view.Navigation().GetBaseUrl(base) ? url.SetText(dictionary, &base) : url.Parse(dictionary, true);
    if (!parsed) {
      return false;
    }
  }
  return OpenDictionaryTablesAt(*manager, url, tables);
}

}  // namespace

// Fills the request step by step, so after a false result it may be partly written and should not
// be used.
bool BuildEntryLookupRequest(DictionaryTables& tables, std::uint32_t ordinal, const StringSlice& title,
                             LookupRequest& request) {
  BookIndexTable& table = *tables.table;
  const IndexPosition position = table.PositionFromOrdinal(ordinal);
  // An ordinal outside the table gives the sentinel position, which has to be ruled out before the
  // key is read.
  if (position.IsSentinel() || !table.GetKeyText(position, request.firstText, false)) {
    return false;
  }
  // Emptied first because everything after it appends, and a reused request would otherwise keep
  // its old title in front.
  request.title = StringSlice();
  if (!request.title.AppendChars(kRedirectTitle) || !request.title.Append(title)) {
    return false;
  }
  const StringSlice& name = table.GetTableName();
  // For a title "Words" and a table named "verbs" the result is
  // "oeb:redirect?title=Words$table=verbs"; a table without a name adds nothing.
  if (!name.IsEmpty() && (!request.title.AppendChars(kTableName) || !request.title.Append(name))) {
    return false;
  }
  request.language = table.GetHeaderCode() & kPrimaryLanguageMask;
  request.index = static_cast<std::int32_t>(ordinal);
  return true;
}

// Gathers the ordinals that the dictionary really holds, then chooses by their number: none gives
// false, one opens that entry, and several open the match list.
bool ReaderController::FollowIndexLink(std::span<const LinkEntryItem> items, const StringSlice& dictionary,
                                       const StringSlice& word, const Point* point, bool byTitle) {
  DictionaryTables tables;
  if (m_documentView == nullptr || !OpenLinkedDictionary(*m_documentView, dictionary, byTitle, tables)) {
    return false;
  }
  // Entries the dictionary does not hold are passed over; the list is
  // bounded as a look-up's matches are.
  std::vector<std::uint32_t> ordinals;
  for (const LinkEntryItem& item : items) {
    // The limit counts entries found, not items read, so ordinals missing from the table do not
    // use up places in the list.
    if (ordinals.size() == kMaxDictionaryMatches) {
      break;
    }
    if (!tables.table->PositionFromOrdinal(item.index).IsSentinel()) {
      ordinals.push_back(item.index);
    }
  }
  // Without a point, the pop-up is asked for at the default Point.
  const Point at = point != nullptr ? *point : Point{};
  if (ordinals.size() > 1) {
    // A dictionary named by title passes an empty word, which leaves out the extra index line at
    // the end of the list.
    return ShowDictionaryMatches(tables, ordinals, byTitle ? StringSlice() : word, at);
  }
  if (ordinals.empty()) {
    return false;
  }
  // Named by URL, the single entry is shown by ShowEntry at the point; named by title, it goes as
  // a request to the view's list page.
  if (!byTitle) {
    return ShowEntry(tables, ordinals[0], at);
  }
  LookupRequest request;
  return BuildEntryLookupRequest(tables, ordinals[0], dictionary, request) &&
         m_documentView->Contents().ShowLookupResult(request);
}

bool ReaderController::ShowDictionaryMatches(DictionaryTables& tables, std::span<const std::uint32_t> ordinals,
                                             const StringSlice& word, const Point& at) {
  BookIndexTable& table = *tables.table;
  // Keeps the low 16 bits of the header code, unlike the request above, which carries the primary
  // language alone.
  const auto language = static_cast<std::uint16_t>(table.GetHeaderCode());
  std::vector<LookupResult> lines;
  for (std::uint32_t ordinal : ordinals) {
    LookupResult line;
    line.firstLanguage = language;
    line.secondLanguage = language;
    // An entry whose key cannot be read is left out, and the rest are still listed.
    if (!table.GetKeyText(table.PositionFromOrdinal(ordinal), line.firstText, false)) {
      continue;
    }
    line.link = NewLink(kEntryLinkKind, Text(tables.path), ordinal);
    lines.push_back(std::move(line));
  }
  if (!word.IsEmpty()) {
    // The word itself opens the dictionary's index at it.
    LookupResult line;
    line.firstLanguage = language;
    line.secondLanguage = language;
    line.firstText = word;
    StringSlice script;
    // When no script can be built, the word still gets its line, but without a link.
    if (BuildIndexSearchScript(Text(tables.path), word, script)) {
      line.link = NewLink(LinkKind::kScript, script, 0);
    }
    lines.push_back(std::move(line));
  }
  return ShowMatchList(at, kMultipleMatches, lines);
}

}  // namespace nubrio
