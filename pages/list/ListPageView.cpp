/*
 * Runs a page made of a title pane, an item list and a message pane, stacked in one rectangle.
 * Layout measures the two panes first and gives the list the height that remains; Draw paints what
 * Layout placed. The selection lives in the list, with m_wanted as the page's copy: SelectRow sets
 * it, Draw and DoCommand bring it up to date from the list, and RefreshPage asks the list for it
 * again. A list command only marks a notice as pending, and the next Draw that gets past its early
 * return sends it to the owner.
 */
#include "pages/list/ListPageView.h"

#include <algorithm>
#include <sstream>

#include "core/encoding/LanguageTable.h"
#include "gui/controls/ItemListControl.h"
#include "gui/dialog/ReaderFrameFace.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/KeyTables.h"
#include "library/ReaderSettings.h"
#include "library/ReaderTheme.h"
#include "library/TextPaneFont.h"
#include "library/host/PageWindow.h"
#include "library/host/ReaderAction.h"
#include "library/host/ShownDocument.h"
#include "library/host/UserPrompts.h"
#include "pages/wordsearch/SurfaceScope.h"
#include "platform/backend/Utf8.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kFullScreenCommand = 55;
constexpr std::uint32_t kTipCommand = 107;
constexpr std::uint32_t kToFirstRowCommand = 106;
constexpr std::int32_t kDefaultLineHeight = 16;
// Runaway sources stop the description here.
constexpr std::uint32_t kMaxDescribedRows = 1000000;

// One theme serves the lists of all these pages; as a function static it is built at the first
// call and stays until the program ends.
const ReaderTheme& PageTheme() {
  static const ReaderTheme theme;
  return theme;
}

bool IsListCommand(std::uint32_t command) {
  return (command >= ReaderAction::kNextPage && command <= ReaderAction::kThreeBack) ||
         command == kToFirstRowCommand;
}

// The reader actions that need a book page: the annotations, the page's
// own moves and the look-ups of a selection.
bool IsRefusedAction(std::uint32_t command) {
  switch (command) {
    case ReaderAction::kFind:
    case ReaderAction::kAnnotations:
    case ReaderAction::kToggleBookmark:
    case ReaderAction::kGoToPage:
    case ReaderAction::kFirstPage:
    case ReaderAction::kTableOfContents:
      return true;
    default:
      return (command >= 26 && command <= 39) ||
             (command >= ReaderAction::kDeleteHighlight && command <= ReaderAction::kModify) ||
             (command >= ReaderAction::kEditNote && command <= ReaderAction::kSetLinkTarget) ||
             (command >= ReaderAction::kStartScrolling && command <= ReaderAction::kToggleScrolling);
  }
}

RgbColor White() {
  RgbColor white;
  white.Set(255, 255, 255);
  return white;
}

std::string Utf8(const StringSlice& text) { return platform::Utf16ToUtf8(text.View()); }

}  // namespace

ListPageView::ListPageView(ContentKind kind, ShownDocument& owner, PageWindow* window,
                           DrawingSurface* surface)
    : m_kind(kind), m_owner(owner), m_window(window), m_surface(surface) {
  m_list =
      std::make_unique<ItemListControl>(PageTheme(), window != nullptr ? &window->WindowTimers() : nullptr);
  m_list->SetListener(this);
  m_list->SetDisplayMode(0);
  (void)m_list->SetParent(this);
  RgbColor grey;
  grey.Set(127, 127, 127);
  m_titlePane.SetColors(White(), grey);
  m_messagePane.SetColors(White(), grey);
}

ListPageView::~ListPageView() {
  // The list goes first: it holds a reference to the rows.
  m_list.reset();
}

void ListPageView::Configure(RefPtr<TableSource> records, std::int32_t selection, std::uint32_t flags) {
  m_records = std::move(records);
  m_flags = flags;
  // The list gets a plain pointer, so m_records is set first and the page has its own reference to
  // the rows.
  m_list->SetSource(m_records.Get());
  if (selection >= 0 && m_records) {
    // The selection counts from 0 and ordinals from 1, so selection 0 asks for ordinal 1. A
    // negative selection leaves the selected row as it was.
    SelectRow(m_records->FromOrdinal(static_cast<std::uint32_t>(selection) + 1));
  }
}

void ListPageView::SetMessage(std::uint32_t id) {
  m_messageId = id;
  m_message = id != 0 ? StringSlice::FromWide(GetStringResource(id)) : StringSlice();
}

void ListPageView::SetMessageText(const StringSlice& text) {
  m_messageId = 0;
  m_message = text;
}

bool ListPageView::HasRecordSetName() {
  StringSlice name;
  return m_records && m_records->GetTableName(name, false) && !name.IsEmpty();
}

void ListPageView::SelectRow(const RowPosition& row) {
  // Kept as well as passed on, so that RefreshPage can ask again after a layout if the list could
  // not show the row yet.
  m_wanted = row;
  m_list->ShowPosition(nullptr, row, true);
}

RowPosition ListPageView::GetSelectedRow() const {
  RowPosition selected;
  if (m_list->GetSelectedPosition(selected) && selected.IsRow()) {
    return selected;
  }
  return m_wanted;
}

// The layout comes before the row is asked for, so that the list brings it into view within its
// new height and not the old one.
void ListPageView::RefreshPage() {
  Layout();
  if (m_wanted.IsRow()) {
    m_list->ShowPosition(nullptr, m_wanted, true);
  }
  if (m_surface != nullptr && !m_rect.IsEmpty()) {
    m_surface->Invalidate(&m_rect);
  }
}

// The pane is placed twice: first with the full third of the page as its bounds, so that the text
// can be measured in that width, then with the height it really needs. With a page 300 high at y 0
// and font size 16, the side margins are 8 and the limit is 100; a message measuring 40 ends up at
// y 260.
std::int32_t ListPageView::LayoutPane(TextRunBox& pane, const StringSlice& text, std::int32_t top, bool atBottom) {
  pane.Clear();
  if (text.IsEmpty() || m_surface == nullptr || m_rect.IsEmpty()) {
    pane.Place(Rect{});
    return 0;
  }
  const std::int32_t margin = std::max<std::int32_t>(m_font.size, 0) / 2;
  const std::int32_t width = std::max(0, m_rect.width - 2 * margin);
  pane.SetBounds(Rect{m_rect.x + margin, top, width, m_rect.height / 3});
  if (!pane.AppendRun(text, 0)) {
    return 0;
  }
  // Measuring needs the surface's device context.
  SurfaceScope scope(*m_surface);
  const std::int32_t height = std::min(pane.Layout(*m_surface), m_rect.height / 3);
  const std::int32_t y = atBottom ? m_rect.y + m_rect.height - height : top;
  pane.Place(Rect{m_rect.x + margin, y, width, height});
  return height;
}

void ListPageView::ApplyFont() {
  const ReaderSettings* settings = m_window != nullptr ? m_window->WindowSettings() : nullptr;
  // Without settings the panes and the list keep the font they have, and m_font stays at its last
  // value.
  if (settings == nullptr) {
    return;
  }
  m_font = TextPaneFont(settings, kDefaultLineHeight);
  m_list->SetFont(m_font);
  m_titlePane.SetFont(m_font);
  m_messagePane.SetFont(m_font);
}

// The order matters: the font decides the pane margins and text heights, and those decide the
// list's share. A page 300 high with a title of 20 and a message of 40 leaves the list 240,
// starting 20 below the top. When nothing is left the list is hidden.
void ListPageView::Layout() {
  ApplyFont();
  const std::int32_t titleHeight = LayoutPane(m_titlePane, m_title, m_rect.y, false);
  const std::int32_t messageHeight = LayoutPane(m_messagePane, m_message, m_rect.y, true);
  m_listRect = Rect{m_rect.x, m_rect.y + titleHeight, m_rect.width,
                    std::max(0, m_rect.height - titleHeight - messageHeight)};
  Rect rest;
  (void)m_list->Arrange(rest, m_listRect);
  (void)m_list->SetVisible(!m_listRect.IsEmpty());
}

Rect& ListPageView::Arrange(Rect& out, const Rect& available) {
  m_rect = available;
  SetArranged(true);
  Layout();
  out = Rect{available.x, available.y + available.height, available.width, 0};
  return out;
}

// Clears only the strips above and below the list, as wide as the page, from the rectangles of the
// last Layout. The panes are narrower than the page and may have no text, so they can't be relied
// on to cover old pixels.
void ListPageView::FillMargins(DrawingSurface& surface) {
  surface.SetBackColor(White());
  surface.SetForeColor(White());
  const Rect top{m_rect.x, m_rect.y, m_rect.width, m_listRect.y - m_rect.y};
  const Rect bottom{m_rect.x, m_listRect.y + m_listRect.height, m_rect.width,
                    m_rect.y + m_rect.height - m_listRect.y - m_listRect.height};
  for (const Rect& margin : {top, bottom}) {
    if (!margin.IsEmpty()) {
      surface.DrawRect(margin, true);
    }
  }
}

void ListPageView::Draw(const Rect* dirty) {
  if (m_surface == nullptr || m_rect.IsEmpty()) {
    return;
  }
  // The margins are filled before the panes are drawn; the other way round the white would cover
  // their text.
  FillMargins(*m_surface);
  if (!m_titlePane.IsEmpty()) {
    m_titlePane.Draw(*m_surface);
  }
  if (!m_messagePane.IsEmpty()) {
    m_messagePane.Draw(*m_surface);
  }
  (void)m_list->Paint(*m_surface, dirty);
  // Takes over the row the list has selected by now, or a later RefreshPage would move the
  // selection back to an older one. A mark is not taken, so a row still being waited for is kept.
  RowPosition selected;
  if (m_list->GetSelectedPosition(selected) && selected.IsRow()) {
    m_wanted = selected;
  }
  if (m_noticePending) {
    NotifyChanged();
  }
}

void ListPageView::NotifyChanged() {
  // Cleared before the owner is called, so that a paint started from that call does not send the
  // notice a second time.
  m_noticePending = false;
  m_owner.OnListPageShown();
}

void ListPageView::SetActive(bool active, std::uint32_t argument) {
  m_active = active;
  m_list->SetActive(active, argument);
}

bool ListPageView::AcceptsPointer(const Point& point) {
  // The right and bottom edges lie outside: with x 10 and width 100 the page takes 10 to 109. An
  // inactive page takes no point at all.
  return m_active && point.x >= m_rect.x && point.y >= m_rect.y && point.x < m_rect.x + m_rect.width &&
         point.y < m_rect.y + m_rect.height;
}

void ListPageView::OnFocusChanged(bool gained) {
  if (gained) {
    m_list->SetFocus();
  }
}

bool ListPageView::HandleKey(const KeyEvent& key) {
  // The container has the first go at the key; only what it leaves is looked up as a reader
  // action.
  if (ContainerView::HandleKey(key)) {
    return true;
  }
  // The page reads the key tables at its list's column, where Escape and
  // Back carry out their reader action.
  const std::uint32_t column = m_list->GetKeyColumn();
  if (ResolveKeyCode(key, column) != KeyEvent::kCarryOutAction) {
    return false;
  }
  const std::uint32_t action = ResolveKeyAction(key, column);
  // The call is virtual, so a derived page sees the action before this class does. A key without
  // an action is reported as unhandled.
  return action != KeyEvent::kNoAction && DoCommand(action, 0);
}

bool ListPageView::DoCommand(std::uint32_t command, std::uint32_t argument) {
  if (command == ReaderAction::kBack) {
    // Back leaves the list for the page before, as it leaves every other
    // page; the list's own Enter opens the selected row. The page may be
    // gone when this returns.
    return m_owner.GoBackInReading();
  }
  if (command == kFullScreenCommand) {
    if (m_window != nullptr) {
      m_window->WindowFace().ToggleFullScreen({.storeInSettings = true, .activate = true});
    }
    return true;
  }
  if (IsListCommand(command)) {
    // The message goes before the list moves, and Layout hands its room to the list, so that the
    // command already works with the larger height.
    m_message.Clear();
    m_messageId = 0;
    Layout();
    const bool done = m_list->DoCommand(command, argument);
    RowPosition selected;
    if (m_list->GetSelectedPosition(selected)) {
      m_wanted = selected;
    }
    // The list's new place reaches the view once it is painted.
    m_noticePending = true;
    if (m_surface != nullptr && !m_rect.IsEmpty()) {
      m_surface->Invalidate(&m_rect);
    }
    return done;
  }
  // Turns the message line into a passing notice: the text is flashed over the page and then
  // removed, which lets the list grow. Without a message nothing is flashed, yet the command still
  // counts as handled.
  if (command == kTipCommand) {
    if (!m_message.IsEmpty()) {
      m_lastTip = m_message;
      if (m_window != nullptr) {
        m_window->Prompts().FlashNotice(m_message, kTipMilliseconds);
      }
    }
    m_message.Clear();
    m_messageId = 0;
    RefreshPage();
    return true;
  }
  return false;
}

// Everything outside the refused set is reported as enabled, including commands that DoCommand
// does not know and answers with false.
bool ListPageView::IsCommandEnabled(std::uint32_t command) { return !IsRefusedAction(command); }

void ListPageView::ShowTip(std::uint32_t stringId, std::uint32_t milliseconds) {
  // The text is kept even when there is no window to flash it.
  m_lastTip = StringSlice::FromWide(GetStringResource(stringId));
  if (m_window != nullptr) {
    m_window->Prompts().FlashNotice(m_lastTip, milliseconds);
  }
}

// The place is written to the stream alone, as the code followed by the list's state; position and
// flags get fixed values, which RestoreState ignores.
bool ListPageView::SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) {
  position = -1;
  flags = 0;
  const std::uint32_t code = kStateCode;
  return stream.WriteWords(&code, 1) && m_list->SaveState(stream);
}

bool ListPageView::RestoreState(std::int32_t /*position*/, std::uint32_t /*flags*/, ByteStream& stream) {
  std::uint32_t code = 0;
  // The length is checked before reading, and a stream that is too short or starts with another
  // code is turned down before the list's state is touched.
  if (stream.Remaining() < sizeof(code) || !stream.ReadWords(&code, 1) || code != kStateCode) {
    return false;
  }
  return m_list->RestoreState(stream);
}

// Walks the source itself and not the list control, so rows scrolled out of view are included.
// Rows are numbered from 0 here, while ordinals start at 1.
std::string ListPageView::DescribePage() {
  std::ostringstream out;
  out << "page kind=" << static_cast<std::uint32_t>(m_kind) << " title=\"" << Utf8(m_title) << "\" message=\""
      << Utf8(m_message) << "\"\n";
  if (!m_records) {
    return out.str();
  }
  std::uint32_t index = 0;
  for (RowPosition row = m_records->Next(RowPosition::BeforeStart()); row.IsRow() && index < kMaxDescribedRows;
       row = m_records->Next(row), ++index) {
    StringSlice text;
    m_records->GetText(row, text);
    out << "row " << index << " \"" << Utf8(text) << "\"\n";
  }
  return out.str();
}

}  // namespace nubrio
