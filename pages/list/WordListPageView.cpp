/*
 * Carries out the actions of a page that shows a word list table. Commands and keys arrive in
 * DoCommand and HandleKey and lead to methods that change the table behind the record set and then
 * refresh the page. A word to add waits in m_pending until AddPendingWord takes it, while
 * ShowEntry finds or adds one without asking. Opening a row goes through FindRowEntry, which looks
 * the word up again in its dictionary and builds a link to that place. The destructor saves the
 * database.
 */
#include "pages/list/WordListPageView.h"

#include <array>

#include "book/document/BookIndexTable.h"
#include "book/document/DocumentManager.h"
#include "book/index/IndexEntryReader.h"
#include "book/index/IndexLookup.h"
#include "core/encoding/LanguageTable.h"
#include "core/system/ParsedUrl.h"
#include "database/engine/Database.h"
#include "database/rows/DatabaseRecordSet.h"
#include "gui/controls/ItemListControl.h"
#include "gui/view/KeyEvent.h"
#include "library/host/HostCommand.h"
#include "library/host/PageWindow.h"
#include "library/host/ShownDocument.h"
#include "library/host/UserPrompts.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kTablePrefix = u"wl_";
constexpr std::u16string_view kDefaultTable = u"$special_table=default";
constexpr std::uint32_t kNoRow = TableAccess::kNoRow;
// Entry numbers that stand for no entry.
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::uint32_t kUnknownEntry = 0xFFFFFFFE;
constexpr std::uint32_t kPositionTag = 1;
constexpr std::uint32_t kDeleteKey = 20;
constexpr std::uint32_t kMarkKey = 23;
constexpr std::uint32_t kMarkCount = 3;
// The view's URL forbids adding words when its last word is this.
constexpr std::uint32_t kReadOnlyUrl = 1;
constexpr std::uint32_t kDisplayWordList = 109;
constexpr std::uint32_t kWindowObject = 25;

enum StringId : std::uint32_t {
  kGenericTitle = 5061,
  kAskAdd = 5096,
  kDeleted = 5109,
  kNotFoundAddAnyway = 5110,
  kWordNotFound = 5111,
  kNoDictionary = 5118,
  kListCaption = 5217,
  kSpanishTitle = 5267,
  kEnglishTitle = 5268,
  kJapaneseTitle = 5269,
  kAskDelete = 5273,
};

// The link up to its first "$".
std::u16string_view CutAtDollar(std::u16string_view link) { return link.substr(0, link.find(u'$')); }

// False for a missing column, a column of another type or a null cell, and text is then left as it
// was. An empty string in the cell still gives true, so callers that need a real form test for
// that too.
bool TextOf(const DatabaseTable& table, std::uint32_t row, std::u16string_view name, StringSlice& text) {
  const std::int32_t column = table.FindColumn(name);
  if (column < 0 || !table.IsStringColumn(column) || table.IsNull(row, column)) {
    return false;
  }
  text = table.GetString(row, column);
  return true;
}

}  // namespace

WordListPageView::WordListPageView(ShownDocument& owner, PageWindow* window, DrawingSurface* surface)
    : ListPageView(ContentKind::kWordList, owner, window, surface) {}

// The ListPageView part is still whole while this body runs, so the records can still be reached
// for the save.
WordListPageView::~WordListPageView() { SaveDatabase(); }

// Null when the page has no records or they are not database rows, so each caller checks before
// touching the table.
DatabaseRecordSet* WordListPageView::Rows() const { return dynamic_cast<DatabaseRecordSet*>(GetRecords()); }

// What was added, deleted or marked while the page was shown is written
// once, when the page goes.
void WordListPageView::SaveDatabase() {
  DatabaseRecordSet* rows = Rows();
  if (rows == nullptr) {
    return;
  }
  // The counted reference keeps the database alive until the save is over.
  RefPtr<Database> database(&rows->GetDatabase());
  (void)database->Save();
}

// Five characters are the least that hold the prefix and two letters. "wl_en" gives "en", and so
// does a longer name such as "wl_en2".
StringSlice WordListPageView::GetLanguageCode() {
  StringSlice name;
  if (GetRecords() == nullptr || !GetRecords()->GetTableName(name, false) || name.Length() < 5 ||
      !name.View().starts_with(kTablePrefix)) {
    return {};
  }
  return StringSlice(name.View().substr(kTablePrefix.size(), 2));
}

std::uint32_t WordListPageView::GetLanguageId() {
  const StringSlice code = GetLanguageCode();
  return code.IsEmpty() ? 0 : LanguageTable::FindLcidByName(code.View().data(), code.Length());
}

// English, Spanish and Japanese lists have titles of their own. Any other code is put behind the
// generic title, so a table "wl_fr" adds " (fr)"; without a code the generic title stands alone.
// When an append fails, the page keeps the title it had.
void WordListPageView::UpdateTitle() {
  const StringSlice code = GetLanguageCode();
  std::uint32_t id = kGenericTitle;
  if (code.View() == u"en") {
    id = kEnglishTitle;
  } else if (code.View() == u"es") {
    id = kSpanishTitle;
  } else if (code.View() == u"ja") {
    id = kJapaneseTitle;
  }
  StringSlice title = StringSlice::FromWide(GetStringResource(id));
  if (id == kGenericTitle && !code.IsEmpty() &&
      (!title.AppendChars(u" (") || !title.Append(code) || !title.AppendChars(u")"))) {
    return;
  }
  SetTitle(title);
}

bool WordListPageView::IsAddingRefused() const {
  return Owner().HasShownDocument() && Owner().ShownUrl().GetExtra() == kReadOnlyUrl;
}

// Looks in the column that tells the entry best: "formatted" when the entry has a form that
// differs from its word, otherwise "orth". The text alone is not enough, as two dictionaries may
// hold the same word, so each row found is also compared by dictionary.
RowPosition WordListPageView::FindWordEntry(const WordListEntry& entry) {
  DatabaseRecordSet* rows = Rows();
  if (rows == nullptr) {
    return RowPosition::AtEnd();
  }
  const DatabaseTable& table = rows->GetTable();
  const bool byForm = !entry.formatted.IsEmpty() && entry.formatted.View() != entry.word.View();
  const std::int32_t column = table.FindColumn(byForm ? u"formatted" : u"orth");
  const std::u16string_view text = byForm ? entry.formatted.View() : entry.word.View();
  if (column < 0) {
    return RowPosition::AtEnd();
  }
  // Only the part before "$" is compared, so links that name different tables of one dictionary
  // count as the same: "oeb:redirect?title=A$table=B" and "oeb:redirect?title=A$table=C" both
  // become "oeb:redirect?title=A".
  const std::u16string_view link = CutAtDollar(entry.dictionary.View());
  for (std::uint32_t row = table.FindRow(0, column, text, 0); row != kNoRow;
       row = table.FindRow(row + 1, column, text, 0)) {
    StringSlice dictionary;
    // An entry without a dictionary takes the first row with its text, whatever that row's
    // dictionary is.
    if (entry.dictionary.IsEmpty() ||
        (TextOf(table, row, u"dict", dictionary) && CutAtDollar(dictionary.View()) == link)) {
      return RowPosition::At(row);
    }
  }
  return RowPosition::AtEnd();
}

RowPosition WordListPageView::AddWordRow(const WordListEntry& entry) {
  DatabaseRecordSet* rows = Rows();
  if (rows == nullptr) {
    return RowPosition::AtEnd();
  }
  DatabaseTable& table = rows->GetTable();
  const std::uint32_t row = table.AddNew();
  if (row == kNoRow) {
    return RowPosition::AtEnd();
  }
  // Columns are found by name and a missing one is passed over, so a table without some of the
  // optional columns can still take the word.
  auto setText = [&](std::u16string_view name, const StringSlice& text) {
    const std::int32_t column = table.FindColumn(name);
    if (column >= 0) {
      (void)table.SetString(row, column, text.View());
    }
  };
  auto setNumber = [&](std::u16string_view name, std::uint32_t value) {
    const std::int32_t column = table.FindColumn(name);
    if (column >= 0) {
      (void)table.SetNumber(row, column, value);
    }
  };
  setText(u"orth", entry.word);
  if (!entry.dictionary.IsEmpty()) {
    setText(u"dict", entry.dictionary);
  }
  // A new row starts at mark 0, so the first cycling of its mark gives 1. A null mark would need
  // one step more, as SetMark(-1) turns null into 0.
  setNumber(u"icon", 0);
  if (!entry.formatted.IsEmpty() && entry.formatted.View() != entry.word.View()) {
    setText(u"formatted", entry.formatted);
  }
  // Neither of the two values for no entry may reach the table, because FindRowEntry reads a
  // stored number as an ordinal in the dictionary.
  if (entry.entry != kNoEntry && entry.entry != kUnknownEntry) {
    setNumber(u"ent", entry.entry);
  }
  if (!entry.shortId.IsEmpty()) {
    setText(u"shortid", entry.shortId);
  }
  return RowPosition::At(row);
}

void WordListPageView::AddPendingWord() {
  if (!m_pending.has_value()) {
    return;
  }
  // The entry is copied and the pending one cleared before anything is asked, so the word is let
  // go on every way out, also when the user declines.
  const WordListEntry entry = *m_pending;
  m_pending.reset();
  // A word without a dictionary takes one of the list's language that
  // holds it; only a word none holds is asked about.
  if (entry.dictionary.IsEmpty() && Window() != nullptr &&
      Window()->AddListWordFromDictionaries(entry.word, GetLanguageId())) {
    return;
  }
  const std::array<StringSlice, 1> shown = {entry.formatted.IsEmpty() ? entry.word : entry.formatted};
  // The question depends on the dictionary: without one the user is told that the word was not
  // found and may add it anyway, with one it is a plain request to add. A page without a window
  // counts as a refusal.
  const bool yes =
      Window() != nullptr &&
      (entry.dictionary.IsEmpty()
           ? Window()->Prompts().AskUserFormatted(kWordNotFound, kNotFoundAddAnyway,
                                                  MessageBoxStyle::kQuestion, shown)
           : Window()->Prompts().AskUserFormatted(kListCaption, kAskAdd, MessageBoxStyle::kQuestion, shown));
  if (!yes) {
    return;
  }
  const RowPosition row = AddWordRow(entry);
  if (!row.IsRow()) {
    RefreshPage();
    return;
  }
  SetMessage(kAddedString);
  SelectRow(row);
  RefreshPage();
}

// FindWordEntry runs first so that showing the same entry twice selects the existing row instead
// of adding a second one. When no row can be added, the page is refreshed with no message and no
// change of selection.
void WordListPageView::ShowEntry(const WordListEntry& entry) {
  RowPosition row = FindWordEntry(entry);
  if (row.IsRow()) {
    SetMessage(kAlreadyThereString);
  } else {
    row = AddWordRow(entry);
    if (!row.IsRow()) {
      RefreshPage();
      return;
    }
    SetMessage(kAddedString);
  }
  SelectRow(row);
  RefreshPage();
}

void WordListPageView::SetMark(std::int32_t value) {
  DatabaseRecordSet* rows = Rows();
  const RowPosition row = GetSelectedRow();
  if (rows == nullptr || !row.IsRow()) {
    return;
  }
  DatabaseTable& table = rows->GetTable();
  const std::int32_t column = table.FindColumn(u"icon");
  // The selection may still name a row that is no longer live, so this is checked before the cell
  // is read or written.
  if (column < 0 || !table.IsNumberColumn(column) || !table.IsLiveRow(row.index)) {
    return;
  }
  std::uint32_t mark = static_cast<std::uint32_t>(value);
  if (value < 0) {
    // A null cell is read as 3, one past the highest mark, which makes the next step wrap to 0.
    // Stored marks go 0, 1, 2 and back to 0, and a stored value above 2 also returns to 0.
    const std::uint32_t current = table.IsNull(row.index, column) ? kMarkCount : table.GetNumber(row.index, column);
    mark = current < kMarkCount - 1 ? current + 1 : 0;
  }
  if (table.SetNumber(row.index, column, mark)) {
    RefreshPage();
  }
}

void WordListPageView::DeleteWord() {
  DatabaseRecordSet* rows = Rows();
  const RowPosition row = GetSelectedRow();
  if (rows == nullptr || !row.IsRow() || Window() == nullptr) {
    return;
  }
  DatabaseTable& table = rows->GetTable();
  StringSlice word;
  // The question shows the form when the row has one that is not empty, otherwise the word from
  // "orth". A row with neither text is not deleted.
  if (!table.IsLiveRow(row.index) ||
      (!(TextOf(table, row.index, u"formatted", word) && !word.IsEmpty()) && !TextOf(table, row.index, u"orth", word))) {
    return;
  }
  const std::array<StringSlice, 1> shown = {word};
  if (!Window()->Prompts().AskUserFormatted(kListCaption, kAskDelete, MessageBoxStyle::kQuestion, shown)) {
    return;
  }
  // The selection steps back to the row shown before the deleted one;
  // the first row deleted leaves nothing selected.
  const RowPosition before = rows->Previous(row);
  // The row before was looked up above while this row was still in its place; the order of the two
  // steps matters.
  table.DeleteRow(row.index);
  if (!before.IsRow()) {
    // The first row was the list's top, and the list lays its rows out from
    // its top even when that row is gone: it starts again from the first.
    (void)GetList()->DoCommand(static_cast<std::uint32_t>(ItemListCommand::kToFirstRow), 0);
  }
  SelectRow(before.IsRow() ? before : RowPosition::AtEnd());
  SetMessage(kDeleted);
  RefreshPage();
}

// Builds the link in three stages: open the index table and the book named in "dict", find the
// entry that matches the row's word and form, then read the entry's text position. A failure at
// any stage gives false, which OpenWord answers with a tip.
bool WordListPageView::FindRowEntry(const RowPosition& row, StringSlice& url) {
  DatabaseRecordSet* rows = Rows();
  DocumentManager* manager = Owner().ShownDocuments();
  StringSlice link;
  if (rows == nullptr || manager == nullptr || !row.IsRow() || !TextOf(rows->GetTable(), row.index, u"dict", link)) {
    return false;
  }
  const DatabaseTable& table = rows->GetTable();
  StringSlice word;
  StringSlice form;
  const bool hasForm = TextOf(table, row.index, u"formatted", form) && !form.IsEmpty();
  (void)TextOf(table, row.index, u"orth", word);
  // A link without "$" names no table, so the default one is added: "oeb:redirect?title=A" becomes
  // "oeb:redirect?title=A$special_table=default".
  if (link.View().find(u'$') == std::u16string_view::npos && !link.AppendChars(kDefaultTable)) {
    return false;
  }
  ParsedUrl tableUrl;
  ParsedUrl bookUrl;
  if (!tableUrl.SetText(link, nullptr) || !bookUrl.SetText(link, nullptr)) {
    return false;
  }
  // Error reports are off while the dictionary is opened, since a missing one is answered by the
  // tip. The former setting is restored before the result is tested, so that the early return
  // cannot leave reports off.
  const bool previous = manager->SetReportErrors(false);
  RefPtr<BookIndexTable> index = BookIndexTable::FromTable(manager->OpenResource(tableUrl));
  RefPtr<Document> book = index ? manager->GetDocument(bookUrl) : RefPtr<Document>();
  manager->RestoreReportErrors(previous);
  if (!index || !book) {
    return false;
  }
  IndexLookup lookup;
  RefPtr<BookIndexTable> naming = index->OpenNamingTable();
  lookup.Attach(*index, naming.Get(), nullptr);
  // The headword must equal "orth" exactly. When the row has a form, the entry's shown text must
  // equal it too, which tells apart entries that share a headword.
  auto matches = [&](const IndexPosition& place) {
    StringSlice headword;
    StringSlice shown;
    return lookup.GetField137Text(place, headword) && headword.View() == word.View() &&
           (!hasForm || (lookup.GetFieldText(place, shown) && shown.View() == form.View()));
  };
  IndexPosition place;
  bool found = false;
  const std::int32_t entryColumn = table.FindColumn(u"ent");
  if (entryColumn >= 0 && table.IsNumberColumn(entryColumn) && !table.IsNull(row.index, entryColumn)) {
    const std::uint32_t ordinal = table.GetNumber(row.index, entryColumn);
    // The stored number is tried first as the short way to the entry. It is checked against the
    // entry count before use, and the entry it leads to must still match the row.
    if (ordinal < index->GetEntryCount()) {
      place = index->PositionFromOrdinal(ordinal);
      found = matches(place);
    }
  }
  // The number may name another entry since the dictionary changed: the
  // entries of the word's own key are walked, and only they.
  if (!found && index->FindKey(word.View(), place, true)) {
    // FindKey has already put place on the first match, so that entry is tested before NextMatch
    // moves on.
    do {
      found = matches(place);
    } while (!found && index->NextMatch(place, true));
  }
  IndexEntryReader reader(*index);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  std::uint32_t position = 0;
  if (!found || !reader.IsValid() || !reader.Seek(place)) {
    return false;
  }
  (void)reader.ResolveLinks(place);
  // Without a position tag there is no place in the book to link to, so an entry that was found
  // still gives false.
  if (!reader.FindTag(kPositionTag, length, perEntry) || !reader.ReadValue(position)) {
    return false;
  }
  // The link's own anchor is emptied first, because the place is appended as text. Position 120,
  // first record 7 and ordinal 3 end the link with "##-pos120-tableid7-entry3".
  bookUrl.SetAnchor(StringSlice());
  return bookUrl.GetFullText(url) && url.AppendChars(u"##-pos") && url.AppendUnsigned(position, 10) &&
         url.AppendChars(u"-tableid") && url.AppendUnsigned(index->GetFirstRecord(), 10) &&
         url.AppendChars(u"-entry") && url.AppendUnsigned(index->OrdinalFromPosition(place), 10);
}

void WordListPageView::OpenWord(const RowPosition& row) {
  StringSlice url;
  if (!FindRowEntry(row, url)) {
    ShowTip(kNoDictionary, kTipMilliseconds);
    return;
  }
  (void)Owner().OpenLink(url);
}

void WordListPageView::OnItemActivated(const RowPosition& row) { OpenWord(row); }

void WordListPageView::AskForWord() {
  std::u16string typed;
  const std::uint32_t mode = GetLanguageCode().View() == u"ja" ? 17 : 9;
  if (Window() == nullptr || !Window()->Prompts().AskForTypedWord(mode, typed) || typed.empty()) {
    return;
  }
  DatabaseRecordSet* rows = Rows();
  // The typed word is compared with "orth" only, and a row that has it is selected whatever its
  // dictionary. This comes before any question about adding.
  const std::int32_t column = rows != nullptr ? rows->GetTable().FindColumn(u"orth") : -1;
  const std::uint32_t found = column >= 0 ? rows->GetTable().FindRow(0, column, typed, 0) : kNoRow;
  if (found != kNoRow) {
    SetMessage(kAlreadyThereString);
    SelectRow(RowPosition::At(found));
    RefreshPage();
    return;
  }
  // The typed word has no dictionary yet, so AddPendingWord first tries the dictionaries of the
  // list's language. It replaces any entry that was still pending.
  WordListEntry entry;
  entry.word = StringSlice(std::u16string_view(typed));
  m_pending = entry;
  AddPendingWord();
}

bool WordListPageView::DoCommand(std::uint32_t command, std::uint32_t argument) {
  switch (command) {
    case kAddPendingAction:
      // A refused command is still reported as handled, so it does not go on to the base class.
      // Command 98 below does the same.
      if (!IsAddingRefused()) {
        AddPendingWord();
      }
      return true;
    case kFirstMarkAction:
    case kFirstMarkAction + 1:
    case kFirstMarkAction + 2:
      // Commands 93, 94 and 95 become marks 0, 1 and 2 by their distance from the first: 94 - 93 =
      // 1.
      SetMark(static_cast<std::int32_t>(command - kFirstMarkAction));
      return true;
    case kCycleMarkAction:
      SetMark(-1);
      return true;
    case kDeleteAction:
      DeleteWord();
      return true;
    case kAskWordAction:
      if (!IsAddingRefused()) {
        AskForWord();
      }
      return true;
    // The request carries only the language code, and the code is empty when the table's name has
    // none.
    case kReopenAction: {
      HostCommand request(kDisplayWordList, kWindowObject);
      const StringSlice code = GetLanguageCode();
      if (request.Append(code, false)) {
        (void)Owner().ReopenWithRequest(request);
      }
      return true;
    }
    default:
      return ListPageView::DoCommand(command, argument);
  }
}

bool WordListPageView::HandleKey(const KeyEvent& key) {
  // Both keys work only with no flags set; with flags they go to the base class like other keys.
  if (key.flags == 0 && key.code == kDeleteKey) {
    DeleteWord();
    return true;
  }
  if (key.flags == 0 && key.code == kMarkKey) {
    SetMark(-1);
    return true;
  }
  return ListPageView::HandleKey(key);
}

}  // namespace nubrio
