#pragma once

// The program's own self-drawn list: a window of consecutive rows of a
// row source, one row per entry, each with optional icons, an optional
// short text in a leading column and a main text. It never holds the whole
// table: every paint lays the rows that fit out afresh from a top row, and
// the source is asked for the rows before and after. The pen and the keys
// select and activate rows; the owner hears activations through a listener
// and may see every key first. Its two children are the scroll arrows.
//
// Display modes: 0 the word-list and history tables, 1 the page form's list
// box, 2 the combo box's drop-down, 3 and 4 the list panes of the look-up
// window.

#include <cstdint>
#include <string>

#include "core/containers/RefCounted.h"
#include "core/containers/TypedPagedArray.h"
#include "core/geometry/RgbColor.h"
#include "core/text/StringSlice.h"
#include "gui/controls/ImageButton.h"
#include "gui/controls/ItemListEntry.h"
#include "gui/controls/ItemListIconCache.h"
#include "gui/controls/ItemListListener.h"
#include "gui/controls/RowSource.h"
#include "gui/surface/FontDescriptor.h"
#include "gui/view/ContainerView.h"

namespace nubrio {

class ByteStream;
class Theme;
class TimerList;

// The commands the list carries out (DoCommand) and the key codes that
// lead to them.
enum class ItemListCommand : std::uint32_t {
  kPageForward = 66,
  kPageBack = 67,
  kRowForward = 68,
  kRowBack = 69,
  kThreeRowsForward = 70,
  kThreeRowsBack = 71,
  kToFirstRow = 106,
};

class ItemListControl final : public ContainerView, private ImageButtonListener {
 public:
  static constexpr std::uint32_t kModes = 5;
  static constexpr std::uint32_t kEmptyListString = 5234;
  static constexpr std::uint32_t kUpArrowImage = 234;
  static constexpr std::uint32_t kDownArrowImage = 233;
  // Key codes.
  static constexpr std::uint32_t kKeyPageForward = 11;
  static constexpr std::uint32_t kKeyThreeRowsBack = 16;
  static constexpr std::uint32_t kKeyActivate = 23;
  static constexpr std::uint32_t kKeyNext = 1035;
  static constexpr std::uint32_t kKeyPrevious = 1036;
  static constexpr std::uint32_t kKeyNextAlternate = 1037;
  static constexpr std::uint32_t kKeyPreviousAlternate = 1038;

  // The timers drive the arrows' repeats; they must outlive the list.
  ItemListControl(const Theme& theme, TimerList* timers);
  ~ItemListControl() override;

  // Set-up: source (the list holds a reference), listener, display mode
  // (other than 0-4 changes nothing), font.
  void SetSource(RowSource* source);
  void SetListener(ItemListListener* listener) { m_listener = listener; }
  void SetDisplayMode(std::uint32_t mode);
  void SetFont(const FontDescriptor& font) { m_font = font; }
  [[nodiscard]] const FontDescriptor& GetFont() const { return m_font; }

  // Brings a row into view and selects it; with scroll the row is placed
  // near the middle. Hidden without a surface, or not yet given a
  // rectangle, the row is kept and shown at the next Draw.
  void ShowPosition(DrawingSurface* surface, const RowPosition& position, bool scroll);
  // False without a selection among the laid-out rows.
  [[nodiscard]] bool GetSelectedPosition(RowPosition& out) const;
  [[nodiscard]] bool EnsureSelection();
  // Moves the top by n rows (back for n < 0); the last page is never left
  // short. True when the top moved.
  bool ScrollBy(std::int32_t n, bool keepSelectionIndex);
  // total: the source's row count (kUnknown when it cannot tell). True
  // when first (the top row's index) and visible are valid.
  [[nodiscard]] bool GetScrollInfo(std::uint32_t& first, std::uint32_t& visible, std::uint32_t& total);
  void FixSelectionAfterRemoval();
  // Three big-endian words: the top row's ordinal, the selection's index
  // and part. Restoring refuses, changing nothing, a stream shorter than
  // that or an ordinal past the source's rows.
  bool SaveState(ByteStream& stream) const;
  [[nodiscard]] bool RestoreState(ByteStream& stream);

  // Lays the rows out from the top and paints them (see the .cpp). True
  // only for a measuring run that stopped at a row that did not fit.
  bool LayoutAndPaint(DrawingSurface* surface, const Rect* dirty, bool backward, bool measureOnly,
                      bool evenWhenHidden, bool markedOnly);
  bool Paint(DrawingSurface& surface, const Rect* dirty);
  // Every row from the first: the widest row plus the arrow column, and
  // the rows' heights summed; nothing is drawn and nothing shown changes.
  void MeasureContent(Size& out, std::int32_t& minRowHeight, std::int32_t& arrowColumnWidth, DrawingSurface* surface);
  // The size for rows lines of columns "m" characters.
  void MeasureRows(Size& out, std::uint32_t rows, std::uint32_t columns, std::int32_t& rowHeight,
                   std::int32_t& arrowColumnWidth, DrawingSurface* surface);

  // What is shown, for the owner, the tools and the tests.
  [[nodiscard]] const RowPosition& GetTop() const { return m_top; }
  [[nodiscard]] std::uint32_t GetEntryCount() const { return m_entries.Count(); }
  [[nodiscard]] const ItemListEntry& GetEntry(std::uint32_t index) const { return m_entries.Get(index); }
  [[nodiscard]] const ItemListHit& GetSelection() const { return m_selection; }
  [[nodiscard]] const ItemListHit& GetPressed() const { return m_pressed; }
  [[nodiscard]] bool HasArrows() const { return m_showArrows && m_upArrow != nullptr; }
  [[nodiscard]] bool CanScrollUp() const { return m_canScrollUp; }
  [[nodiscard]] bool CanScrollDown() const { return m_canScrollDown; }
  [[nodiscard]] const Rect& GetRect() const { return m_rect; }
  [[nodiscard]] const ItemListIconCache& GetIconCache() const { return m_icons; }
  [[nodiscard]] RowSource* GetSource() const { return m_source.Get(); }
  // The column of the key tables the list reads its keys at (its mode's).
  [[nodiscard]] std::uint32_t GetKeyColumn() const { return m_keyColumn; }

  bool SetVisible(bool visible) override;
  [[nodiscard]] bool IsVisible() override { return m_visible; }
  [[nodiscard]] bool AcceptsPointer(const Point& point) override;
  bool OnPointerDown(const Point& point) override;
  bool OnPointerMove(bool buttonDown, const Point& point) override;
  bool OnPointerUp(const Point& point) override;
  bool HandleKey(const KeyEvent& key) override;
  void Draw(const Rect* dirty) override;
  bool DoCommand(std::uint32_t command, std::uint32_t argument) override;
  void OnFocusChanged(bool gained) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] bool Intersects(const Rect& rect) override { return m_rect.Intersects(rect); }
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }

 private:
  // A row's fetched contents.
  struct RowContent {
    StringSlice text;
    StringSlice shortText;
    std::uint32_t icon = RowSource::kNoIcon;
    TableItemRecord record;
    // Set by the layout: the row's icons, held by the icon cache.
    InlineDrawable* firstIcon = nullptr;
    InlineDrawable* secondIcon = nullptr;
  };

  // Layout (ItemListLayout.cpp).
  [[nodiscard]] bool EnsureArrows();
  void PlaceArrows();
  [[nodiscard]] std::int32_t ArrowColumnWidth() const;
  void MeasureLeadingColumn(DrawingSurface& surface, const Rect& area, bool backward);
  void FetchRow(const RowPosition& row, RowContent& content);
  void LayoutEntry(DrawingSurface& surface, const Rect& area, RowContent& content, ItemListEntry& entry);
  void FitMainText(DrawingSurface& surface, const StringSlice& text, std::int32_t width);
  [[nodiscard]] Size IconBoxSize(RowContent& content);
  [[nodiscard]] FontDescriptor RowFont(const TableItemRecord& record) const;
  [[nodiscard]] FontDescriptor LeadingColumnFont() const;
  void FinishRun(DrawingSurface& surface, const Rect& below, const RowPosition& after, bool markedOnly);

  // Painting (ItemListPaint.cpp).
  void PaintEntry(DrawingSurface& surface, std::uint32_t index, const ItemListEntry& entry,
                  const RowContent& content);
  void PaintIcons(DrawingSurface& surface, const ItemListEntry& entry, const RowContent& content);
  void PaintLeadingColumn(DrawingSurface& surface, const Rect& strip);
  void PaintShortText(DrawingSurface& surface, const ItemListEntry& entry, const StringSlice& text);
  void PaintEmptyText(DrawingSurface& surface);
  void PaintArrows(DrawingSurface& surface);
  void DrawInvertedFrame(DrawingSurface* surface, const ItemListHit& hit);

  // Selection and the pen (ItemListPointer.cpp).
  [[nodiscard]] ItemListHit HitTest(const Point& point) const;
  [[nodiscard]] bool IsValid(const ItemListHit& hit) const { return hit.index < m_entries.Count(); }
  [[nodiscard]] bool IsDirty(std::uint32_t index) const;
  void Mark(const ItemListHit& hit);
  void Unmark(const ItemListHit& hit);
  void ClearSelection();
  // Forgets a selection or press whose row is no longer laid out.
  void DropStaleHits();
  void RepaintMarked();
  void RedrawAll();
  [[nodiscard]] bool ArrowHoldsPen();
  [[nodiscard]] bool IsArrowAt(const Point& point);

  // Keys, commands and scrolling (ItemListKeys.cpp).
  [[nodiscard]] std::uint32_t KeyCode(const KeyEvent& key) const;
  bool SendScrollCommand(ItemListCommand command);
  bool MoveSelection(bool forward);
  bool TurnPageForSelection(bool forward);
  bool ScrollForSelection(bool forward);
  [[nodiscard]] std::uint32_t StepRows(std::int32_t n);
  void FollowSelection(std::int32_t moved);
  void PageForward();
  void PageBack();
  void OnButtonEvent(ImageButton& button, std::uint32_t event) override;
  void ScrollAround(DrawingSurface* surface, const RowPosition& position);
  void MoveTopBackIntoSpace(DrawingSurface* surface, std::int64_t space);

  const Theme& m_theme;
  TimerList* m_timers;
  Rect m_rect;
  RefPtr<RowSource> m_source;
  RowPosition m_top = RowPosition::BeforeStart();
  RowPosition m_pending = RowPosition::AtEnd();
  TypedPagedArray<ItemListEntry> m_entries{4};
  WordArray m_dirty{4};
  bool m_visible = false;
  ImageButton* m_upArrow = nullptr;
  ImageButton* m_downArrow = nullptr;
  bool m_canScrollUp = false;
  bool m_canScrollDown = false;

  std::uint32_t m_mode = 0;
  bool m_showIcons = false;
  bool m_leadingIsHitPart = false;
  bool m_measureLeadingColumn = false;
  bool m_markByRepaint = false;
  bool m_keepSelection = false;
  bool m_hoverSelect = false;
  bool m_showArrows = false;
  bool m_trackMoves = false;
  bool m_pageOnSelectionMove = false;
  bool m_scrollViaParent = false;
  RgbColor m_frameColor;
  RgbColor m_selectedTextColor;
  RgbColor m_selectedBackColor;
  RgbColor m_textColor;
  RgbColor m_backColor;
  FontDescriptor m_font;
  std::int32_t m_margin = 0;
  std::uint32_t m_keyColumn = 0;

  bool m_scrolling = false;
  ItemListIconCache m_icons;
  ItemListHit m_selection;
  ItemListHit m_pressed;
  bool m_focused = false;
  std::uint32_t m_repeatCount = 0;
  ItemListListener* m_listener = nullptr;

  // Measured by each run.
  std::int32_t m_leadingColumnWidth = 0;
  std::int32_t m_minRowHeight = 0;
  // The main text of the row being laid out, as it is drawn (cut, with
  // "..." when it did not fit).
  std::u16string m_shownText;
};

}  // namespace nubrio
