#pragma once

// WordSearchView: the page content (kind 2) that index and query pages show
// in place of a laid-out book page. It lists the headwords of an index (a
// dictionary's words, a query's result, or the two levels of a two-level
// index) as rows under a header and a search box, with a hint line below.
// Typing moves the list to the first headword that matches the text; Enter
// opens the selected entry or, when nothing matches, runs the fall-back
// searches that the page's options ask for (wildcard pattern, exact
// spelling, similar words, spelling correction), else shows "Sorry, can't
// help."; tapping a row opens it. Its state (levels, texts, places) goes
// into a saved place ("INDX"), so that going back shows the page as it
// was.
//
// The operations live in files of their own: construction, levels and the
// content interface here; typing, Enter and the list actions
// (WordSearchActions); the fall-back searches and opening an entry
// (WordSearchOpen); the header and hint (WordSearchHeader); rows, list
// commands, painting and the pointer (WordSearchRows); the saved state
// (WordSearchState).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/index/IndexLookup.h"
#include "book/index/IndexPosition.h"
#include "core/containers/RefCounted.h"
#include "core/geometry/Rect.h"
#include "core/geometry/RgbColor.h"
#include "core/text/StringSlice.h"
#include "core/time/TimerList.h"
#include "database/query/QueryCursor.h"
#include "gui/surface/FontDescriptor.h"
#include "gui/view/ContainerView.h"
#include "library/host/SpecialContent.h"
#include "pages/wordsearch/SearchBox.h"
#include "pages/wordsearch/TextRunBox.h"
#include "pages/wordsearch/WordSearchServices.h"

namespace nubrio {

class BookIndexTable;
class ShownDocument;
class DrawingSurface;
class QueryResult;
class PageWindow;
class ReaderSettings;
struct KeyEvent;

// The page's options word.
namespace WordSearchOption {
inline constexpr std::uint32_t kSimilar = 0x0001;
inline constexpr std::uint32_t kSimilarPattern = 0x0002;
inline constexpr std::uint32_t kCorrection = 0x0004;
inline constexpr std::uint32_t kWildcard = 0x0008;
inline constexpr std::uint32_t kExact = 0x0010;
inline constexpr std::uint32_t kNoBoxBeforeLast = 0x0100;
inline constexpr std::uint32_t kNoHeaderBeforeLast = 0x0200;
inline constexpr std::uint32_t kNoUnderline = 0x0400;
inline constexpr std::uint32_t kNoBoxOnLast = 0x0800;
inline constexpr std::uint32_t kNoHeaderOnLast = 0x1000;
inline constexpr std::uint32_t kIgnoreKeysWithoutBox = 0x2000;
inline constexpr std::uint32_t kNoPreview = 0x4000;
inline constexpr std::uint32_t kInputModeMask = 0xF0000;
inline constexpr std::uint32_t kSearchMask = 0x00FF;
}  // namespace WordSearchOption

// The reader actions and list commands the view answers.
namespace WordSearchAction {
inline constexpr std::uint32_t kSelect = 4;
// View key codes 11-16 move the rows as the list commands 66-71 do.
inline constexpr std::uint32_t kPageForwardKey = 11;
inline constexpr std::uint32_t kPageBackKey = 12;
inline constexpr std::uint32_t kRowForwardKey = 13;
inline constexpr std::uint32_t kRowBackKey = 14;
inline constexpr std::uint32_t kThreeForwardKey = 15;
inline constexpr std::uint32_t kThreeBackKey = 16;
inline constexpr std::uint32_t kErase = 19;
inline constexpr std::uint32_t kEnter = 23;
inline constexpr std::uint32_t kClear = 24;
inline constexpr std::uint32_t kTyped = 25;
// The argument of kTyped when the search box tells that its text changed:
// above every character, so that no typed one is taken for it.
inline constexpr std::uint32_t kBoxChanged = 0x10000;
inline constexpr std::uint32_t kCarryOut = 26;
// The reader actions of the text size, taken as commands.
inline constexpr std::uint32_t kLargerTextCommand = 13;
inline constexpr std::uint32_t kSmallerTextCommand = 14;
inline constexpr std::uint32_t kFullScreen = 55;
inline constexpr std::uint32_t kPageForward = 66;
inline constexpr std::uint32_t kPageBack = 67;
inline constexpr std::uint32_t kRowForward = 68;
inline constexpr std::uint32_t kRowBack = 69;
inline constexpr std::uint32_t kThreeForward = 70;
inline constexpr std::uint32_t kThreeBack = 71;
inline constexpr std::uint32_t kNextPaging = 1035;
inline constexpr std::uint32_t kPreviousPaging = 1036;
inline constexpr std::uint32_t kNextScrolling = 1037;
inline constexpr std::uint32_t kPreviousScrolling = 1038;
inline constexpr std::uint32_t kSetText = 1039;
}  // namespace WordSearchAction

class WordSearchView final : public SpecialContent, public ContainerView, private TimerListener {
 public:
  static constexpr std::uint32_t kStateTag = 0x58444E49;  // "INDX" as its bytes read
  static constexpr std::uint32_t kTypeAheadMs = 1500;
  static constexpr std::uint32_t kFixedStateBytes = 72;
  static constexpr std::uint32_t kQueryStateBytes = 20;
  static constexpr std::uint32_t kQueryLevelBytes = 28;

  WordSearchView(ShownDocument& owner, PageWindow* window, DrawingSurface* surface);
  ~WordSearchView() override;

  // The page's set-up (the special table pages).
  void SetQuery(RefPtr<QueryResult> result, const StringSlice& title, const StringSlice& storedQuery);
  void SetRecordSetName(const StringSlice& name);
  void SetTable(RefPtr<BookIndexTable> table);
  void SetTables(RefPtr<BookIndexTable> topTable, RefPtr<BookIndexTable> levelTwoTable,
                 std::uint32_t entryCount);
  void SetTablesAt(RefPtr<BookIndexTable> topTable, RefPtr<BookIndexTable> levelTwoTable,
                   std::uint32_t entryCount, std::uint32_t entryOrdinal);
  void SetOptions(std::uint32_t options) { m_options = options; }
  void SetIdeographic(bool ideographic) { m_ideographic = ideographic; }
  void SetRowIcon(std::uint32_t icon, bool shown) {
    m_rowIcon = icon;
    m_rowIconShown = shown;
  }
  void SetReferencePosition(std::int32_t position) { m_referencePosition = position; }
  // Text 1 is the header template, text 2 the level-2 template.
  void SetTexts(const StringSlice& header, const StringSlice& levelTwo);
  // Puts a saved text into the search box as if typed (action 1039).
  void RestoreTypedText(const StringSlice& text);
  void SetServices(WordSearchServices* services) { m_services = services; }
  void SetRowFont(const FontDescriptor& font);

  // Keys and reader actions: the action's character in the first argument.
  bool DoAction(std::uint32_t code, std::uint32_t argument, std::uint32_t unused);
  // Opens a row's entry (a tap, Enter, a search); true when one opened.
  bool OpenEntry(std::int32_t row);
  // False when the search was made, or cannot be (no table, no document
  // view); true when the text holds no wildcard, so that the next kind of
  // search runs.
  [[nodiscard]] bool RunWildcardSearch(const StringSlice& typed);

  // What the page shows, for the tools and tests: "page kind=2 title=..."
  // and a "row I ..." line per laid-out row.
  [[nodiscard]] std::string DescribePage();
  [[nodiscard]] std::int32_t GetLevel() const { return m_level; }
  [[nodiscard]] std::int32_t GetLevelCount() const;
  [[nodiscard]] std::int32_t GetSelectedRow() const { return Current().selected; }
  [[nodiscard]] const StringSlice& GetTypedText() const { return Current().typed; }
  [[nodiscard]] std::uint32_t GetRowCount() const { return static_cast<std::uint32_t>(m_rows.size()); }
  [[nodiscard]] bool IsEmptyResult() const { return m_emptyResult; }
  [[nodiscard]] const Rect& GetRowRect(std::uint32_t row) const { return m_rows[row].rect; }
  [[nodiscard]] bool HasSearchBox() const { return m_searchBox != nullptr; }
  [[nodiscard]] const SearchBox* GetSearchBox() const { return m_searchBox.get(); }
  // What the page was made with: its title (the header template), options,
  // record-set name, query result and first table.
  [[nodiscard]] const StringSlice& GetTitle() const { return m_headerTemplate; }
  [[nodiscard]] std::uint32_t GetOptions() const { return m_options; }
  [[nodiscard]] const StringSlice& GetRecordSetName() const { return m_recordSetName; }
  [[nodiscard]] QueryResult* GetQuery() const { return m_query.Get(); }
  [[nodiscard]] BookIndexTable* GetTable() const { return m_table.Get(); }

  // SpecialContent.
  [[nodiscard]] ContentKind GetKind() const override { return ContentKind::kIndexPage; }
  [[nodiscard]] std::int32_t GetReferencePosition() const override { return m_referencePosition; }
  [[nodiscard]] bool RestoreState(std::int32_t position, std::uint32_t flags, ByteStream& stream) override;
  [[nodiscard]] bool SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) override;
  void Refresh() override;
  [[nodiscard]] View& GetView() override { return *this; }
  void Paint(const Rect* dirty) override { Draw(dirty); }

  // The view part.
  [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_viewRect.ContainsPoint(point); }
  // The page paints itself over its whole rectangle; it has no children
  // to answer for it.
  [[nodiscard]] bool Intersects(const Rect& rect) override { return m_viewRect.Intersects(rect); }
  bool OnPointerDown(const Point& point) override;
  bool OnPointerMove(bool buttonDown, const Point& point) override;
  bool OnPointerUp(const Point& point) override;
  bool HandleKey(const KeyEvent& key) override;
  void Draw(const Rect* dirty) override;
  bool DoCommand(std::uint32_t command, std::uint32_t argument) override;
  [[nodiscard]] bool IsCommandEnabled(std::uint32_t command) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  bool SetVisible(bool visible) override;
  // A pop-up over the page takes the search box's place and its keys.
  void OnCovered(const Rect& rect, bool covered) override;
  [[nodiscard]] bool IsVisible() override { return m_visible; }
  [[nodiscard]] bool HasVisibility() override { return true; }

 private:
  struct LevelState {
    IndexPosition top;
    IndexPosition second;
    std::int32_t selected = -1;
    StringSlice typed;
  };
  struct Row {
    Rect rect;
    IndexPosition position;
    bool fits = true;
    bool openable = true;
    bool heading = false;
    std::uint32_t style = 0;
    std::int32_t indent = 0;
    StringSlice text;
  };
  // Where the current level's rows come from.
  struct LevelSource {
    BookIndexTable* table = nullptr;
    // With a query: the level's walk is the result's (null: every entry of
    // the table).
    QueryResult* query = nullptr;
  };

  void OnTimer(TimerList& list, std::uint32_t timerId) override;

  // Levels (WordSearchView.cpp).
  void SelectLevel(std::int32_t level);
  [[nodiscard]] bool IsLastLevel() const;
  [[nodiscard]] bool ShowsSearchBox() const;
  [[nodiscard]] bool ShowsHeader() const;
  [[nodiscard]] LevelSource CurrentSource() const;
  [[nodiscard]] LevelState& Current() { return *m_current; }
  [[nodiscard]] const LevelState& Current() const { return *m_current; }
  [[nodiscard]] bool HasTable() const { return CurrentSource().table != nullptr; }
  [[nodiscard]] std::uint32_t InputMode() const { return m_options & WordSearchOption::kInputModeMask; }
  void StoreLastLookup();
  [[nodiscard]] ReaderSettings* Settings() const;
  void Repaint();

  // Walking a level (WordSearchRows.cpp).
  [[nodiscard]] IndexPosition FirstAtOrAfter(const IndexPosition& position);
  [[nodiscard]] IndexPosition Step(const IndexPosition& position, bool forward);
  [[nodiscard]] IndexPosition LastEntry();
  void LayoutRows();
  void PaintRows(DrawingSurface& surface);
  void ReadRow(Row& row, DrawingSurface& surface, std::int32_t room);
  [[nodiscard]] bool ScrollRows(std::int32_t rows, bool page);
  [[nodiscard]] std::int32_t RowAt(const Point& point, bool& inStrip) const;
  void DrawInverted(const Rect& rect);
  void PaintEmptyResult(DrawingSurface& surface);
  void ShowRowText(std::int32_t row, const Point& point);
  [[nodiscard]] bool GoBackOneLevel();

  // Header and hint (WordSearchHeader.cpp).
  void BuildHeader();
  void AppendHeaderText();
  void AppendTemplateVariant(const StringSlice& variant);
  [[nodiscard]] bool KeyOfLevel(std::int32_t level, StringSlice& key);
  void UpdateHint();
  void LayoutPanes();

  // Typing and actions (WordSearchActions.cpp).
  // argument: the typed character, or kBoxChanged.
  bool Type(std::uint32_t code, std::uint32_t argument);
  void ApplyTypedText(const StringSlice& text, bool force);
  void Reposition();
  bool Enter();
  bool MoveSelection(std::uint32_t code);

  // Searches and opening (WordSearchOpen.cpp).
  [[nodiscard]] bool RunExactSearch(const StringSlice& text);
  [[nodiscard]] bool RunSimilarSearch(const StringSlice& text);
  [[nodiscard]] bool RunCorrection(const StringSlice& text);
  void ShowSorry();
  [[nodiscard]] Rect FrameRect() const;
  bool OpenEntryAt(BookIndexTable& table, const IndexPosition& position);
  // The book text at the entry's position, in this book or the table's.
  bool GoToEntryText(BookIndexTable& table, std::uint32_t textPosition);
  [[nodiscard]] bool DescendLevel(const IndexPosition& position);
  bool OpenInOtherBook(BookIndexTable& table, std::uint32_t link, std::uint32_t position);

  // The saved state (WordSearchState.cpp).
  [[nodiscard]] bool SaveQueryState(ByteStream& stream);
  [[nodiscard]] bool SaveTableState(ByteStream& stream);
  [[nodiscard]] bool RestoreQueryState(ByteStream& stream);
  [[nodiscard]] bool RestoreTableState(ByteStream& stream);
  [[nodiscard]] bool IsEntryOf(BookIndexTable* table, const IndexPosition& position);

  ShownDocument& m_owner;
  PageWindow* m_window;
  DrawingSurface* m_surface;
  WordSearchServices* m_services;
  PopupRecorder m_noServices;
  std::int32_t m_referencePosition = -1;
  RefPtr<BookIndexTable> m_table;
  LevelState m_first;
  RefPtr<BookIndexTable> m_secondTable;
  LevelState m_second;
  std::vector<LevelState> m_levels;
  LevelState* m_current = &m_first;
  StringSlice m_recordSetName;
  StringSlice m_globalRecordSetName;
  StringSlice m_storedQuery;
  std::int32_t m_level = 0;
  std::uint32_t m_secondEntryCount = 0;
  IndexPosition m_savedFirstPosition;
  StringSlice m_headerTemplate;
  StringSlice m_levelTwoTemplate;
  TextRunBox m_header;
  TextRunBox m_pane;
  bool m_newText = true;
  std::uint32_t m_typeAheadTimer = TimerList::kNoTimer;
  Rect m_viewRect;
  Rect m_listRect;
  std::int32_t m_rowHeight = 1;
  FontDescriptor m_rowFont{16, 0, 0};
  std::vector<Row> m_rows;
  bool m_visible = true;
  bool m_emptyResult = false;
  bool m_levelTwoMode = false;
  bool m_ideographic = false;
  std::int32_t m_pressedRow = -1;
  bool m_pressedStrip = false;
  std::unique_ptr<SearchBox> m_searchBox;
  // The pop-ups open over the page.
  std::int32_t m_covers = 0;
  std::uint32_t m_options = 0;
  StringSlice m_lastSearched;
  RgbColor m_background;
  RefPtr<QueryResult> m_query;
  QueryCursor m_cursor;
  std::uint32_t m_rowIcon = 0;
  bool m_rowIconShown = false;
  bool m_hintShown = false;
  IndexLookup m_lookup;
  BookIndexTable* m_lookupTable = nullptr;
  RefPtr<BookIndexTable> m_namingTable;
};

}  // namespace nubrio
