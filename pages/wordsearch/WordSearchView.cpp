/*
 * Keeps track of which level of a word list is shown, what was typed there and which table or
 * query result feeds it. The setters install a query or one or two tables and go through
 * SelectLevel, which points m_current at that level's state and empties the rows. Refresh, or
 * becoming visible, then builds the header and puts the rows back in position. CurrentSource,
 * IsLastLevel and GetLevelCount all derive their answers from the query, the second table and the
 * level, so these must change together. On destruction the typed text goes to the reader settings
 * for the next look-up.
 */
#include "pages/wordsearch/WordSearchView.h"

#include <algorithm>
#include <sstream>

#include "book/document/BookIndexTable.h"
#include "database/query/QueryResult.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "library/host/PageWindow.h"
#include "library/host/ShownDocument.h"
#include "platform/backend/Utf8.h"

namespace nubrio {

namespace {

// Codes that differ only above the low ten bits store the same language: 0x0409 and 0x0809 both
// give 9.
constexpr std::uint32_t kLanguageBits = 0x3FF;
constexpr char16_t kGlobalSuffix[] = u"(__global_recordset)";

// The reader actions that make no sense over a list of headwords.
bool IsDisabledAction(std::uint32_t command) {
  // The ranges leave gaps on purpose of the test: 40 lies between two of them and stays enabled.
  return command == 4 || command == 16 || (command >= 26 && command <= 39) || (command >= 41 && command <= 44) ||
         (command >= 50 && command <= 54) || (command >= 74 && command <= 82);
}

std::string Utf8(const StringSlice& text) { return platform::Utf16ToUtf8(text.View()); }

}  // namespace

// m_services starts at the view's own m_noServices, so pop-up and search calls have a target
// before a window installs others. Window and surface may be null; the code that uses them tests
// for that.
WordSearchView::WordSearchView(ShownDocument& owner, PageWindow* window, DrawingSurface* surface)
    : m_owner(owner), m_window(window), m_surface(surface), m_services(&m_noServices) {
  m_background.Set(255, 255, 255);
  RgbColor light;
  light.Set(221, 221, 221);
  RgbColor grey;
  grey.Set(127, 127, 127);
  RgbColor black;
  m_header.SetColors(light, grey);
  m_header.SetFrameMode(TextRunBox::kFrameFitWidth);
  m_pane.SetColors(light, black);
  m_pane.SetFrameMode(TextRunBox::kFrameTopLine);
}

WordSearchView::~WordSearchView() {
  // The timer was registered with this view and must be stopped before the view goes, or it would
  // fire into a destroyed object. StoreLastLookup reads the settings through m_owner, so the owner
  // has to outlive the view.
  if (m_window != nullptr) {
    m_window->WindowTimers().Stop(this, &m_typeAheadTimer);
  }
  StoreLastLookup();
}

// What was typed stays for the next look-up, with its input mode and the
// table's language.
void WordSearchView::StoreLastLookup() {
  ReaderSettings* settings = Settings();
  LevelSource source = CurrentSource();
  // With nothing typed the earlier stored look-up stays, rather than being replaced by an empty
  // one.
  if (settings == nullptr || source.table == nullptr || Current().typed.IsEmpty()) {
    return;
  }
  LastLookup lookup;
  lookup.text = std::u16string(Current().typed.View());
  lookup.inputMode = InputMode();
  lookup.language = source.table->GetHeaderCode() & kLanguageBits;
  settings->SetLastLookup(lookup);
}

ReaderSettings* WordSearchView::Settings() const { return m_owner.ShownSettings(); }

void WordSearchView::SetQuery(RefPtr<QueryResult> result, const StringSlice& title, const StringSlice& storedQuery) {
  m_query = std::move(result);
  m_headerTemplate = title;
  m_storedQuery = storedQuery;
  const std::uint32_t tables = m_query ? m_query->CountActiveTables() : 0;
  // There is one level per active table and a last one for the result itself: two active tables
  // give levels 0, 1 and 2. The assignment can move the storage m_current points into, so
  // SelectLevel must follow it.
  m_levels.assign(tables + 1, LevelState());
  m_table = m_query ? RefPtr<BookIndexTable>(m_query->GetTable()) : RefPtr<BookIndexTable>();
  SelectLevel(0);
}

void WordSearchView::SetRecordSetName(const StringSlice& name) {
  m_recordSetName = name;
  m_globalRecordSetName = name;
  // The name "words" becomes "words(__global_recordset)". If appending fails the global name is
  // emptied, so no half-built name is used.
  if (!m_globalRecordSetName.AppendChars(kGlobalSuffix)) {
    m_globalRecordSetName = StringSlice();
  }
}

void WordSearchView::SetTable(RefPtr<BookIndexTable> table) {
  m_table = std::move(table);
  m_secondTable = RefPtr<BookIndexTable>();
  SelectLevel(0);
}

void WordSearchView::SetTables(RefPtr<BookIndexTable> topTable, RefPtr<BookIndexTable> levelTwoTable,
                               std::uint32_t entryCount) {
  m_table = std::move(topTable);
  m_secondTable = std::move(levelTwoTable);
  m_secondEntryCount = entryCount;
  // Level 1 is the top list of a two-level index; without a second table the page falls back to
  // level 0.
  SelectLevel(m_secondTable ? 1 : 0);
}

void WordSearchView::SetTablesAt(RefPtr<BookIndexTable> topTable, RefPtr<BookIndexTable> levelTwoTable,
                                 std::uint32_t entryCount, std::uint32_t entryOrdinal) {
  SetTables(std::move(topTable), std::move(levelTwoTable), entryCount);
  if (m_secondTable && m_level == 1) {
    // Opens directly on the second level, noting the chosen top entry in m_savedFirstPosition so
    // that the first list's place is known. The top table must not be null when a second one is
    // given.
    m_savedFirstPosition = m_table->PositionFromOrdinal(entryOrdinal);
    SelectLevel(2);
    m_second.top = m_secondTable->PositionFromOrdinal(0);
  }
}

void WordSearchView::SetTexts(const StringSlice& header, const StringSlice& levelTwo) {
  m_headerTemplate = header;
  m_levelTwoTemplate = levelTwo;
}

void WordSearchView::SetRowFont(const FontDescriptor& font) {
  m_rowFont = font;
  m_header.SetFont(font);
  m_pane.SetFont(font);
}

void WordSearchView::RestoreTypedText(const StringSlice& text) {
  // The search box exists only some of the time, as hiding the view drops it; the text is applied
  // with or without it.
  if (m_searchBox != nullptr) {
    m_searchBox->SetText(text);
  }
  ApplyTypedText(text, true);
}

std::int32_t WordSearchView::GetLevelCount() const {
  if (m_query) {
    return static_cast<std::int32_t>(m_levels.size());
  }
  return m_secondTable && !m_levelTwoMode ? 2 : 1;
}

// Levels 1 and 2 of a two-level index, or one level of a query; level 0 is
// the only level of a one-table page.
void WordSearchView::SelectLevel(std::int32_t level) {
  m_level = level;
  if (m_query) {
    const auto last = static_cast<std::int32_t>(m_levels.size()) - 1;
    // An empty m_levels makes last -1, and std::clamp needs its upper bound no lower than its
    // lower one, hence the inner max. With three levels a request for 5 selects level 2.
    m_level = std::clamp(level, 0, std::max(0, last));
    m_current = m_levels.empty() ? &m_first : &m_levels[static_cast<std::size_t>(m_level)];
  } else {
    m_current = level == 2 ? &m_second : &m_first;
  }
  // The rows belong to the level just left; they go even when the same level is selected again.
  m_rows.clear();
}

bool WordSearchView::IsLastLevel() const {
  if (m_query) {
    return m_level + 1 >= static_cast<std::int32_t>(m_levels.size());
  }
  // On a table page only level 1 with a second table, outside m_levelTwoMode, has a level after
  // it.
  return !(m_secondTable && !m_levelTwoMode && m_level == 1);
}

bool WordSearchView::ShowsSearchBox() const {
  const bool last = IsLastLevel();
  // The option bits hide rather than show, so with no bits set the box appears on every level.
  // ShowsHeader works the same way with its own two bits.
  return !((!last && (m_options & WordSearchOption::kNoBoxBeforeLast) != 0) ||
           (last && (m_options & WordSearchOption::kNoBoxOnLast) != 0));
}

bool WordSearchView::ShowsHeader() const {
  const bool last = IsLastLevel();
  return !((!last && (m_options & WordSearchOption::kNoHeaderBeforeLast) != 0) ||
           (last && (m_options & WordSearchOption::kNoHeaderOnLast) != 0));
}

WordSearchView::LevelSource WordSearchView::CurrentSource() const {
  LevelSource source;
  if (m_query) {
    const auto tables = static_cast<std::int32_t>(m_levels.size()) - 1;
    // Levels before the last list an active table alone. Only the last level fills in
    // source.query, which is how a caller tells a result from a plain table.
    if (m_level < tables) {
      source.table = m_query->GetActiveTable(static_cast<std::uint32_t>(m_level)).Get();
    } else {
      source.table = m_query->GetTable();
      source.query = m_query.Get();
    }
  } else {
    source.table = m_level == 2 ? m_secondTable.Get() : m_table.Get();
  }
  return source;
}

void WordSearchView::OnTimer(TimerList& /*list*/, std::uint32_t /*timerId*/) {
  // The timer has fired, so its id is forgotten before anything could try to stop it. The typed
  // text itself stays.
  m_typeAheadTimer = TimerList::kNoTimer;
  m_newText = true;
}

void WordSearchView::Refresh() {
  BuildHeader();
  Reposition();
}

Rect& WordSearchView::Arrange(Rect& out, const Rect& available) {
  m_viewRect = available;
  SetArranged(true);
  if (m_visible) {
    BuildHeader();
  }
  // The view takes all the space and hands back an empty strip at its bottom edge: 300 by 400 at
  // the origin leaves y 400 with height 0.
  out = Rect{available.x, available.y + available.height, available.width, 0};
  return out;
}

bool WordSearchView::SetVisible(bool visible) {
  if (visible == m_visible) {
    return false;
  }
  m_visible = visible;
  if (!visible) {
    // Hiding drops the rows and the box but not the level states, so showing the view again can
    // start from the typed text and selection kept there.
    m_rows.clear();
    m_searchBox.reset();
    return true;
  }
  BuildHeader();
  // Typed text without a selection is applied again to find its place; otherwise the kept position
  // is enough. The result tells whether the visibility changed.
  if (!Current().typed.IsEmpty() && Current().selected < 0) {
    ApplyTypedText(Current().typed, true);
  } else {
    Reposition();
  }
  return true;
}

void WordSearchView::OnCovered(const Rect& rect, bool covered) {
  // Covers are counted because they can overlap: after two covers and one uncover the box is still
  // covered. A surplus uncover stops at zero.
  m_covers = covered ? m_covers + 1 : std::max(m_covers - 1, 0);
  if (m_searchBox != nullptr) {
    m_searchBox->SetCovered(m_covers > 0);
  }
  ContainerView::OnCovered(rect, covered);
}

bool WordSearchView::IsCommandEnabled(std::uint32_t command) { return !(m_visible && IsDisabledAction(command)); }

void WordSearchView::Repaint() {
  if (m_surface != nullptr) {
    m_surface->Invalidate(&m_viewRect);
  }
}

std::string WordSearchView::DescribePage() {
  std::ostringstream out;
  out << "page kind=2 title=\"" << Utf8(m_header.PlainText()) << "\" message=\""
      << Utf8(m_hintShown ? m_pane.PlainText() : StringSlice()) << "\" level=" << m_level << '/'
      << GetLevelCount() << " selected=" << Current().selected << " text=\"" << Utf8(Current().typed)
      << "\" empty=" << (m_emptyResult ? 1 : 0) << '\n';
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const Row& row = m_rows[i];
    out << "row " << i << " \"" << Utf8(row.text) << '"' << (row.heading ? " heading" : "")
        << (row.fits ? "" : " strip") << '\n';
  }
  return out.str();
}

}  // namespace nubrio
