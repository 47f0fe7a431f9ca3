// The special pages of the requests that carry arguments: the word list (its table
// "wl_" + the language's name in the open database, with the word that
// waits to be added), query pages and index pages. Each reads its
// arguments by position; a missing required one, or an options word that
// is no number, fails the request.
#include <string>

#include "core/encoding/LanguageTable.h"
#include "database/engine/Database.h"
#include "database/rows/DatabaseRecordSet.h"
#include "pages/list/WordListPageView.h"
#include "pages/wordsearch/WordSearchView.h"
#include "reader/view/ActionRunner.h"
#include "reader/view/BookGuide.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ReferenceTable.h"
#include "reader/view/RequestArguments.h"
#include "reader/view/ShownPage.h"
#include "reader/view/SpecialPagePresenter.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"
#include "script/names/ScriptName.h"
#include "script/names/ScriptNameCode.h"

namespace nubrio {

namespace {

using Name = ScriptNameCode;


constexpr std::uint32_t kLanguageBits = 0x3FF;
constexpr char16_t kWordListPrefix[] = u"wl_";
// The spaces are part of the text: they keep the keyword apart from the query before it and the
// condition behind it.
constexpr char16_t kBulletCondition[] = u" __vrp_bwhere ";
constexpr char16_t kTrue[] = u"true";
constexpr std::uint32_t kNoStart = 0xFFFFFFFF;

struct WordListColumn {
  std::u16string_view name;
  CellType type;
};

// The columns of a word list table, in the order they are added.
constexpr WordListColumn kWordListColumns[] = {
    {u"orth", CellType::kString},   {u"dict", CellType::kPooledString}, {u"icon", CellType::kUByte},
    {u"formatted", CellType::kString}, {u"ent", CellType::kUInt},      {u"shortid", CellType::kString},
};

// Where the index requests keep their arguments (-1: not given).
struct IndexArguments {
  std::uint32_t member;
  std::int32_t key;
  std::int32_t headerText;
  std::int32_t levelTwoText;
  std::int32_t stateText;
  std::int32_t positionName;
  std::int32_t recordSetName;
  std::int32_t options;
  // The least argument count. A value of 2 or more also tells OpenIndexRequest that argument 1
  // names a second table.
  std::uint32_t required;
};

// The tables have no column of their own: argument 0 names the first, and argument 1 the second
// where one is required. For cond_index_search, argument 2 is then the key, 3 the level-two text,
// 4 the state text, 5 the position name, 6 the record set and 7 the options.
constexpr IndexArguments kIndexArguments[] = {
    {NameCode(Name::index_search), -1, 1, -1, 2, 3, 4, 5, 0},
    {NameCode(Name::filtered_index_search), -1, 2, 3, 4, 5, 6, 7, 2},
    {NameCode(Name::cond_index_search), 2, -1, 3, 4, 5, 6, 7, 3},
    {NameCode(Name::ideogram_search), -1, 1, -1, -1, 2, 3, 4, 0},
};

// The row icons of the bullets the pages name; every other bullet is blue.
std::uint32_t BulletIcon(std::int32_t bullet) {
  // A bullet given as a number arrives here as it is, so the default case must also cover values
  // that name no bullet.
  switch (static_cast<Name>(bullet)) {
    case Name::BUL_CROSS_RED: return 230;
    case Name::BUL_CHECK_GREEN: return 225;
    case Name::BUL_HOSPITAL: return 232;
    default: return 224;
  }
}

// Takes the bullet as a number or as a script name; an unknown name fails. Argument 0 is read
// without a count test, so the caller must have made sure that it exists.
bool ReadBullet(const HostCommand& request, std::int32_t& bullet) {
  if (request.IsNumberAt(0)) {
    return request.GetInteger(0, bullet);
  }
  const std::uint32_t code = ScriptNames::Lookup(request.At(0).text.View());
  bullet = static_cast<std::int32_t>(code);
  return code != kNoNameCode;
}

// The language a request names, else the view's: a primary language id.
bool RequestLanguage(const HostCommand& request, std::uint32_t index, std::uint32_t& language) {
  const StringSlice name = OptionalText(request, static_cast<std::int32_t>(index));
  if (name.IsEmpty()) {
    language = GetUiLanguage();
    return true;
  }
  // An id of 0x409 becomes 0x009. A result of 0 fails the request, unlike a missing name, which
  // takes the interface language.
  language = LanguageTable::FindLcidByName(name.Data(), name.Length()) & kLanguageBits;
  return language != 0;
}

}  // namespace

// Finds or makes the table, completes its columns and returns a new record set over it. The output
// primary is set before the first check, so it is filled even when null comes back.
RefPtr<TableSource> SpecialPagePresenter::OpenWordListRecords(std::uint32_t language, std::uint32_t& primary) {
  primary = language & kLanguageBits;
  auto* database = dynamic_cast<Database*>(m_shown.GetOpenDocument());
  std::size_t length = 0;
  const char16_t* languageName = LanguageTable::FindNameByLcid(primary, length);
  if (database == nullptr || languageName == nullptr) {
    return {};
  }
  StringSlice tableName{std::u16string_view(kWordListPrefix)};
  if (!tableName.AppendChars(languageName, static_cast<std::uint32_t>(length))) {
    return {};
  }
  std::int32_t index = database->FindTable(tableName.View());
  if (index < 0) {
    index = database->CreateTable(tableName);
  }
  DatabaseTable* table = index >= 0 ? database->GetTable(index) : nullptr;
  if (table == nullptr) {
    return {};
  }
  // Columns can be added only while no record set uses the table.
  for (const WordListColumn& column : kWordListColumns) {
    // Adds only the columns that are missing, so an existing table keeps its own, and one left
    // half made by a failed call is completed by the next.
    if (table->FindColumn(column.name) < 0 &&
        table->AddField(StringSlice(column.name), static_cast<std::uint32_t>(column.type)) < 0) {
      return {};
    }
  }
  RefPtr<TableSource> records;
  records.Adopt(new (std::nothrow) DatabaseRecordSet(*database, index));
  return records;
}

// For display_wordlist the language is argument 0; the adding requests have the word at 0 and the
// language at 1. Only add_entry_to_wordlist reads 4, the entry number, and the texts at 5 and 6.
// An adding request with an empty word just opens the list.
std::unique_ptr<SpecialContent> SpecialPagePresenter::OpenWordListRequest(const HostCommand& request,
                                                                          StringSlice& anchor) {
  const std::uint32_t member = request.GetMember();
  const bool display = member == NameCode(Name::display_wordlist);
  std::uint32_t language = 0;
  if (!RequestLanguage(request, display ? 0 : 1, language) || !m_shown.HasDocument() ||
      !m_shown.GetOpenDocument()->IsDatabase()) {
    return nullptr;
  }
  ListPageRequest page;
  page.kind = ContentKind::kWordList;
  page.records = OpenWordListRecords(language, page.language);
  if (!page.records) {
    return nullptr;
  }
  const StringSlice word = OptionalText(request, 0);
  if (!display && !word.IsEmpty()) {
    const bool entryGiven = member == NameCode(Name::add_entry_to_wordlist);
    std::uint32_t entryNumber = WordListEntry::kNoEntry;
    // The number is required for add_entry_to_wordlist alone; a plain word keeps kNoEntry.
    if (entryGiven && !ReadDecimalArgument(request, 4, entryNumber)) {
      return nullptr;
    }
    WordListEntry entry;
    if (!entry.Build(word, entryGiven ? OptionalText(request, 5) : StringSlice(), OptionalText(request, 2),
                     OptionalText(request, 3), page.language, entryNumber,
                     entryGiven ? OptionalText(request, 6) : StringSlice())) {
      return nullptr;
    }
    page.entry = entry;
  }
  std::unique_ptr<ListPageView> made = CreateListPage(page, anchor);
  if (made == nullptr) {
    return nullptr;
  }
  if (page.entry.has_value()) {
    // A word already there is only pointed at; a new one is asked about
    // once the page shows, by the action that adds it.
    auto& words = static_cast<WordListPageView&>(*made);
    // The cast above holds because page.kind is kWordList, for which CreateListPage makes a
    // WordListPageView. That call also gave the page the pending entry, which is why a word
    // already listed has to clear it again.
    const RowPosition found = words.FindWordEntry(*page.entry);
    if (found.IsRow()) {
      words.ClearPendingEntry();
      words.SetMessage(WordListPageView::kAlreadyThereString);
      words.SelectRow(found);
    } else if (ActionRunner* actions = m_view.Services().actions) {
      actions->QueueAction(WordListPageView::kAddPendingAction);
    }
  }
  return made;
}

// For sql_search, arguments 0 to 4 are query, title, start, record set and options. Any other
// member is read as a bullet request, with bullet, icon flag, query, condition, title, start and
// record set at 0 to 6, and its options stay 0.
std::unique_ptr<SpecialContent> SpecialPagePresenter::OpenQueryRequest(const HostCommand& request,
                                                                       StringSlice& anchor) {
  QueryPageRequest page;
  std::uint32_t startIndex = 0;
  if (request.GetMember() == NameCode(Name::sql_search)) {
    if (!request.GetText(0, page.query) || !ReadOptionalNumber(request, 4, page.options)) {
      return nullptr;
    }
    page.title = OptionalText(request, 1);
    page.recordSetName = OptionalText(request, 3);
    startIndex = 2;
  } else {
    std::int32_t bullet = 0;
    // The count is tested first, since arguments 0 to 3 are then read directly.
    if (request.Count() < 4 || !ReadBullet(request, bullet)) {
      return nullptr;
    }
    page.iconNumber = BulletIcon(bullet);
    page.iconFlag = request.At(1).text.View() == kTrue;
    page.query = request.At(2).text;
    const StringSlice& condition = request.At(3).text;
    // Query q with condition c becomes q __vrp_bwhere c; an empty condition leaves the query
    // alone. The joined text is also what the anchor stores, so reopening runs the same query.
    if (!condition.IsEmpty() && (!page.query.AppendChars(kBulletCondition) || !page.query.Append(condition))) {
      return nullptr;
    }
    page.title = OptionalText(request, 4);
    page.recordSetName = OptionalText(request, 6);
    startIndex = 5;
  }
  std::unique_ptr<WordSearchView> made = OpenQueryPage(page, anchor);
  if (made == nullptr) {
    return nullptr;
  }
  std::uint32_t start = kNoStart;
  // The start may be a number or a name: 12 is used directly, and text that is not read as a
  // decimal number is looked up in the guide.
  if (ReadDecimalArgument(request, startIndex, start)) {
    made->SetReferencePosition(static_cast<std::int32_t>(start));
  } else {
    made->SetReferencePosition(m_guide.FindReferencePosition(OptionalText(request, static_cast<std::int32_t>(startIndex))));
  }
  return made;
}

// Picks the argument layout by member and resolves the table names to ids, but leaves opening the
// tables and finding the key to CreateIndexPage. The reference position is set last, on the
// finished page.
std::unique_ptr<SpecialContent> SpecialPagePresenter::OpenIndexRequest(const HostCommand& request,
                                                                       StringSlice& anchor) {
  const IndexArguments* layout = nullptr;
  for (const IndexArguments& row : kIndexArguments) {
    if (row.member == request.GetMember()) {
      layout = &row;
    }
  }
  if (layout == nullptr || request.Count() < layout->required) {
    return nullptr;
  }
  IndexPageRequest page;
  // With no arguments this id stays, and CreateIndexPage opens the default special table. A table
  // name that is given must resolve, or the request fails.
  page.name.tableId = kDefaultSpecialTableId;
  EntryInfo entry;
  if (request.Count() > 0) {
    if (!FindReferenceEntry(m_shown.GetOpenDocument(), request.At(0).text, ReferenceMode::kTable, entry)) {
      return nullptr;
    }
    page.name.tableId = entry.numbers[0];
  }
  if (layout->required >= 2) {
    if (!FindReferenceEntry(m_shown.GetOpenDocument(), request.At(1).text, ReferenceMode::kSecondTable, entry)) {
      return nullptr;
    }
    // The entry now holds the second lookup, with the table in numbers[0] and the ordinal in
    // numbers[1]; the first table's id had to be copied out before this reuse.
    page.name.secondTableId = entry.numbers[0];
    page.name.secondOrdinal = entry.numbers[1];
  }
  if (!ReadOptionalNumber(request, layout->options, page.options)) {
    return nullptr;
  }
  page.key = OptionalText(request, layout->key);
  page.headerText = OptionalText(request, layout->headerText);
  page.levelTwoText = OptionalText(request, layout->levelTwoText);
  page.stateText = OptionalText(request, layout->stateText);
  page.name.recordSetName = OptionalText(request, layout->recordSetName);
  page.name.ideographic = request.GetMember() == NameCode(Name::ideogram_search);
  std::unique_ptr<WordSearchView> made = CreateIndexPage(page, anchor);
  if (made == nullptr) {
    return nullptr;
  }
  made->SetReferencePosition(m_guide.FindReferencePosition(OptionalText(request, layout->positionName)));
  return made;
}

// Reads no arguments, and the records alone decide whether the page can be tried; unlike
// OpenSearchHistoryAnchor, it does not look at the open document.
std::unique_ptr<SpecialContent> SpecialPagePresenter::OpenSearchHistoryRequest(StringSlice& anchor) {
  ListPageRequest page;
  page.kind = ContentKind::kSearchHistory;
  page.records = m_moves.GetSearchHistoryRecords();
  if (!page.records) {
    return nullptr;
  }
  return CreateListPage(page, anchor);
}

}  // namespace nubrio
