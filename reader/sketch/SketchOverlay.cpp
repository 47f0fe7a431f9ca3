/*
 * Shows the sketch pages of a range of the book as a strip of tabs and lets one be opened, drawn
 * on, recoloured or deleted. SetPage reads the side file into m_tabs, Layout derives the
 * rectangles from m_rect and from whether m_page is set, and the pointer methods and Draw work
 * from those rectangles. A press is remembered in m_pressedTab or m_pressedButton and acted on at
 * release, while presses in the drawing rectangle go to m_recorder, which works on the open page.
 * Strokes and background reach the side file when ClosePage runs, so m_file has to be set until
 * then.
 */
#include "reader/sketch/SketchOverlay.h"

#include <algorithm>

#include "book/sidefile/AnnotationFile.h"
#include "core/stream/ByteStream.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderTheme.h"
#include "reader/sketch/SketchPage.h"
#include "reader/view/AnnotationController.h"
#include "reader/view/ReaderMessages.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewHost.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

namespace {

// AddPage creates its bookmarks with this value and RebuildTabs skips bookmarks whose flags differ
// from it, so both must use the same one.
constexpr std::uint32_t kSketchFlags = 8;
constexpr std::uint32_t kTabWidthMetric = 16;
constexpr std::uint32_t kTabHeightMetric = 17;
// The tool buttons are square, the size of an icon at 96 dpi.
constexpr std::int32_t kToolSize = 16;
constexpr std::int32_t kConfirmationCaption = 5017;
constexpr std::uint32_t kDeleteQuestion = 5142;
constexpr std::uint32_t kInvertOp = 1;

constexpr RgbColor kBlack{0};

}  // namespace

SketchOverlay::SketchOverlay(DrawingSurface& surface,
                             ViewSurroundings& owner,
                             ShownPage& shown,
                             AnnotationController& annotations)
    : m_surface(surface),
      m_owner(owner),
      m_shown(shown),
      m_annotations(annotations) {}

SketchOverlay::~SketchOverlay() { Detach(); }

void SketchOverlay::SetPage(std::uint32_t start, std::uint32_t end, AnnotationFile* file) {
  // m_hasRange keeps a first call, or one after Reset, from passing as unchanged when it happens
  // to name the range 0 to 0.
  if (file == m_file && m_hasRange && start == m_start && end == m_end) {
    if (!m_tabs.empty()) {
      Layout();
    }
    return;
  }
  m_file = file;
  m_start = start;
  m_end = end;
  m_hasRange = true;
  RebuildTabs();
  // An open page outlives a change of range as long as its record still has a tab; otherwise there
  // would be no tab left to close it with.
  if (m_page != nullptr &&
      std::none_of(m_tabs.begin(), m_tabs.end(), [this](const Tab& tab) { return tab.record == m_openRecord; })) {
    ClosePage();
  }
  Layout();
}

// Collects the sketch bookmarks of the range in the order the file finds them and stacks their
// tabs downwards. Entries that DeletePage marked as deleted go away here, because the list is
// built anew. An empty range or no file leaves no tabs.
void SketchOverlay::RebuildTabs() {
  m_tabs.clear();
  if (m_file == nullptr || m_start == m_end) {
    return;
  }
  const std::int32_t height = ReaderTheme::Metric(kTabHeightMetric);
  BookmarkKey key;
  std::int32_t top = 0;
  // key carries the position of the search from one find to the next, so it has to live as long as
  // the loop.
  for (std::uint32_t id = m_file->FindBookmark(m_start, m_end, key); id != AnnotationFile::kNotFound;
       id = m_file->FindNextBookmark(key)) {
    BookmarkFields fields;
    // The start must lie in the half-open range m_start to m_end, so a sketch that begins on an
    // earlier page gets no tab here even if the search returns it.
    if (m_file->GetBookmarkFlags(id) != kSketchFlags || m_file->GetBookmarkFields(id, fields) != StoreStatus::kDone ||
        fields.start < m_start || fields.start >= m_end) {
      continue;
    }
    // The kind of a sketch bookmark is its colour word, which gives the tab its fill. Skipped
    // bookmarks don't advance top, so with a height of 30 the tabs stand at 0, 30 and 60 without
    // gaps.
    m_tabs.push_back(Tab{id, fields.kind, top, height});
    top += height;
  }
}

// Must run after m_rect, m_tabs or m_page changes. With no page open the tab strip is at the left
// edge; with one open it moves to the right edge to make room for the tools and the drawing.
// Deleted tabs still count in its height, since the others keep their places.
void SketchOverlay::Layout() {
  const std::int32_t tabWidth = ReaderTheme::Metric(kTabWidthMetric);
  const auto tabsHeight = static_cast<std::int32_t>(m_tabs.size()) * ReaderTheme::Metric(kTabHeightMetric);
  if (m_page == nullptr) {
    m_tabStrip = Rect{m_rect.x, m_rect.y, tabWidth, tabsHeight};
    return;
  }
  const std::int32_t b = std::max(kToolSize, 1);
  m_tabStrip = Rect{m_rect.x + m_rect.width - tabWidth, m_rect.y, tabWidth, tabsHeight};
  m_toolColumn = Rect{m_rect.x, m_rect.y, b, 5 * b};
  // The fourth button stands one button height below the third, which leaves the square at 3 * b
  // free and makes the column 5 * b high.
  const std::int32_t tops[4] = {0, b, 2 * b, 4 * b};
  for (int i = 0; i < 4; ++i) {
    m_buttons[i] = Rect{m_rect.x, m_rect.y + tops[i], b, b};
  }
  // With m_rect 400 by 300 at 0, 0 and tabs 20 wide, the area starts at x 16 and is 364 by 280,
  // ending where the tab strip begins at 380. The drawing rectangle inside it is 362 by 278,
  // leaving one pixel on each side for the border.
  m_drawingArea = Rect{m_rect.x + b, m_rect.y, m_rect.width - tabWidth - b, m_rect.height - tabWidth};
  m_drawingRect = Rect{m_drawingArea.x + 1, m_drawingArea.y + 1, m_drawingArea.width - 2, m_drawingArea.height - 2};
  m_page->FitToRect(m_drawingRect);
  m_recorder.SetDrawingRect(m_drawingRect);
}

// Any page already open is saved and closed first, and stays closed if this one fails to load. The
// new page is built in a local pointer, so m_page is not set until the block has been read
// completely.
bool SketchOverlay::OpenPage(std::uint32_t record) {
  if (m_page != nullptr) {
    ClosePage();
  }
  BookmarkFields fields;
  ByteStream block;
  if (m_file == nullptr || m_file->GetBookmarkFields(record, fields) != StoreStatus::kDone ||
      m_file->GetBookmarkBlock(record, BookmarkSlot::kBlock36, block) != StoreStatus::kDone) {
    return false;
  }
  auto page = std::make_unique<SketchPage>(&m_surface);
  // Load reads from the stream's current position, so the block is rewound first.
  block.SetPosition(0);
  if (!page->Load(fields.start, fields.end, fields.kind, block)) {
    return false;
  }
  m_page = std::move(page);
  m_openRecord = record;
  m_recorder.Cancel();
  // Needs m_page to be set already, since that makes Layout place the tools and fit the page to
  // the drawing rectangle.
  Layout();
  if (ViewHost* frame = m_owner.Services().host) {
    frame->EnterCommandMode(this);
  }
  InvalidateAll();
  return true;
}

// Needs an open page. Each step runs after the one before it succeeded: the block, then the colour
// word as the bookmark's kind, then the flush.
bool SketchOverlay::SaveOpenPage() {
  ByteStream block;
  std::uint32_t colourWord = 0;
  if (m_file == nullptr || !m_page->Save(colourWord, block) ||
      m_file->SetBookmarkBlock(m_openRecord, BookmarkSlot::kBlock36, block) != StoreStatus::kDone ||
      m_file->SetBookmarkKind(m_openRecord, colourWord) != StoreStatus::kDone) {
    return false;
  }
  return m_file->Flush();
}

// Does nothing without an open page, so Reset can call it unconditionally. The page closes whether
// or not the save succeeded. m_page is dropped before Layout, which then moves the tab strip back
// to the left edge.
void SketchOverlay::ClosePage() {
  if (m_page == nullptr) {
    return;
  }
  (void)SaveOpenPage();
  m_page.reset();
  m_openRecord = kNoRecord;
  m_pressedButton = 0;
  m_pressedTab = -1;
  m_recorder.Cancel();
  Layout();
  if (ViewHost* frame = m_owner.Services().host) {
    frame->LeaveCommandMode();
  }
  InvalidateAll();
}

// Works as a toggle: the tab of the open page closes it, another tab opens its own page in its
// place.
void SketchOverlay::SelectTab(std::uint32_t index) {
  if (index >= m_tabs.size() || m_tabs[index].record == kDeletedTab) {
    return;
  }
  if (m_tabs[index].record == m_openRecord) {
    ClosePage();
  } else {
    (void)OpenPage(m_tabs[index].record);
  }
}

// Creates the bookmark first, then stores an empty page in it, a block of 36 bytes with the
// transparent flag. If storing fails the bookmark is deleted again. The new page gets a tab but
// isn't opened; the caller can pass the returned record to OpenPage.
std::uint32_t SketchOverlay::AddPage(bool transparent) {
  const std::uint32_t record = m_annotations.CreateFromText(m_start, m_end, kSketchFlags, SketchPage::kWhiteWord, {});
  AnnotationFile* file = m_shown.GetAnnotationFile();
  if (record == kNoRecord || file == nullptr) {
    return kNoRecord;
  }
  SketchPage page;
  page.SetTransparent(transparent);
  page.SetColourWord(SketchPage::kWhiteWord);
  ByteStream block;
  std::uint32_t colourWord = 0;
  if (!page.Save(colourWord, block) ||
      file->SetBookmarkBlock(record, BookmarkSlot::kBlock36, block) != StoreStatus::kDone ||
      file->SetBookmarkKind(record, colourWord) != StoreStatus::kDone || !file->Flush()) {
    (void)m_annotations.Delete(record);
    return kNoRecord;
  }
  m_file = file;
  RebuildTabs();
  Layout();
  return record;
}

void SketchOverlay::RemoveLastStroke() {
  if (m_page != nullptr) {
    m_page->RemoveLastStroke(true);
  }
}

bool SketchOverlay::DeletePage() {
  ReaderMessages* messages = m_owner.Services().messages;
  if (m_page == nullptr || messages == nullptr ||
      !messages->AskUserById(kConfirmationCaption, kDeleteQuestion, MessageBoxStyle::kQuestion)) {
    return false;
  }
  // ClosePage resets m_openRecord, so the record is copied before it.
  const std::uint32_t record = m_openRecord;
  ClosePage();
  // The tab is marked rather than erased, so the indexes and positions of the other tabs hold
  // until the next RebuildTabs.
  for (Tab& tab : m_tabs) {
    if (tab.record == record) {
      tab.record = kDeletedTab;
    }
  }
  (void)m_annotations.DeleteWithLink(record);
  return true;
}

// Changes the open page and its tab together so both show the same colour; the side file gets it
// when the page closes.
void SketchOverlay::SetBackgroundColour(RgbColor colour) {
  if (m_page == nullptr) {
    return;
  }
  m_page->SetColourWord(SketchPage::ColourWordOf(colour));
  for (Tab& tab : m_tabs) {
    if (tab.record == m_openRecord) {
      tab.colourWord = m_page->GetColourWord();
    }
  }
  InvalidateAll();
}

RgbColor SketchOverlay::GetBackgroundColour() const {
  return m_page != nullptr ? m_page->GetBackground() : RgbColor{0xFFFFFF};
}

bool SketchOverlay::Reset(bool clearFile) {
  const bool wasOpen = m_page != nullptr;
  // Has to come before m_file is cleared, because closing saves the page into that file.
  ClosePage();
  m_start = 0;
  m_end = 0;
  m_hasRange = false;
  m_tabs.clear();
  if (clearFile) {
    m_file = nullptr;
  }
  Layout();
  return wasOpen;
}

Rect SketchOverlay::GetDirtyRect() const {
  return m_page != nullptr && !m_tabs.empty() ? m_page->GetDirtyRect() : Rect{};
}

// A tab's top is relative to the strip, so the tabs follow when Layout moves the strip, without
// being rebuilt.
Rect SketchOverlay::TabRect(const Tab& tab) const {
  return Rect{m_tabStrip.x, m_tabStrip.y + tab.top, m_tabStrip.width, tab.height};
}

std::int32_t SketchOverlay::TabAt(const Point& point) const {
  for (std::size_t i = 0; i < m_tabs.size(); ++i) {
    if (m_tabs[i].record != kDeletedTab && TabRect(m_tabs[i]).ContainsPoint(point)) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

// Counts from 1 so that 0 can mean no button: index 0 gives kUndoButton and index 3 gives
// kDeleteButton.
std::uint32_t SketchOverlay::ButtonAt(const Point& point) const {
  for (std::uint32_t i = 0; i < 4; ++i) {
    if (m_buttons[i].ContainsPoint(point)) {
      return i + 1;
    }
  }
  return 0;
}

// With a page open the whole view takes the pointer, so that a press beside the page can close it;
// otherwise just the tab strip does.
bool SketchOverlay::AcceptsPointer(const Point& point) {
  if (m_page != nullptr) {
    return m_rect.ContainsPoint(point);
  }
  return !m_tabs.empty() && m_tabStrip.ContainsPoint(point);
}

// Edges that merely touch don't count: a strip ending at x 20 doesn't meet a rectangle starting at
// 20.
bool SketchOverlay::Intersects(const Rect& rect) {
  const Rect& area = m_page != nullptr ? m_rect : m_tabStrip;
  return !m_tabs.empty() && area.Right() > rect.x && rect.Right() > area.x && area.Bottom() > rect.y &&
         rect.Bottom() > area.y;
}

// Draws with the invert operation, so marking the same rectangle a second time takes the mark
// away. The surface's former operation is put back for later drawing.
void SketchOverlay::Mark(const Rect& rect) {
  if (rect.IsEmpty()) {
    return;
  }
  (void)m_surface.BeginUpdate(false);
  const std::uint32_t old = m_surface.SetRasterOp(kInvertOp);
  m_surface.SetForeColor(kBlack);
  m_surface.DrawRect(rect, false);
  (void)m_surface.SetRasterOp(old);
  m_surface.EndUpdate();
}

void SketchOverlay::MarkPressed() {
  if (m_pressedTab >= 0) {
    const Rect tab = TabRect(m_tabs[static_cast<std::size_t>(m_pressedTab)]);
    // Stays inside the lines PaintTabs draws at the top, right and bottom: a tab of 20 by 30 is
    // marked from its left edge, one pixel down, over 19 by 28.
    Mark(Rect{tab.x, tab.y + 1, tab.width - 1, tab.height - 2});
  }
  if (m_pressedButton != 0) {
    Mark(m_buttons[m_pressedButton - 1]);
  }
}

bool SketchOverlay::OnPointerDown(const Point& point) {
  m_pressedTab = -1;
  m_pressedButton = 0;
  if (m_page == nullptr) {
    m_pressedTab = TabAt(point);
    if (m_pressedTab < 0) {
      return false;
    }
    MarkPressed();
    CapturePointer(false);
    return true;
  }
  CapturePointer(false);
  // The order decides who gets the press: tools, tabs, then the drawing rectangle. What is left,
  // such as the border or the band below the drawing, closes the page. A press on the free square
  // of the tool column gives button 0 and does nothing.
  if (m_toolColumn.ContainsPoint(point)) {
    m_pressedButton = ButtonAt(point);
  } else if (m_tabStrip.ContainsPoint(point)) {
    m_pressedTab = TabAt(point);
  } else if (m_drawingRect.ContainsPoint(point)) {
    (void)m_surface.BeginUpdate(false);
    (void)m_recorder.Down(*m_page, point, m_pen, true);
    m_surface.EndUpdate();
    return true;
  } else {
    ReleasePointer(0);
    ClosePage();
    return true;
  }
  MarkPressed();
  return true;
}

// An open page takes moves even when no stroke is being drawn; without a page they are passed up
// as not handled.
bool SketchOverlay::OnPointerMove(bool /*buttonDown*/, const Point& point) {
  if (m_page == nullptr || !m_recorder.IsDrawing()) {
    return m_page != nullptr;
  }
  (void)m_surface.BeginUpdate(false);
  m_recorder.Move(*m_page, point, m_pen, true);
  m_surface.EndUpdate();
  return true;
}

bool SketchOverlay::OnPointerUp(const Point& point) {
  if (HasCapture()) {
    ReleasePointer(0);
  }
  // Takes off the mark set at the press. It has to run before the pressed state is cleared and
  // before a tab is selected, as that can move the strip.
  MarkPressed();
  const std::int32_t tab = m_pressedTab;
  const std::uint32_t button = m_pressedButton;
  m_pressedTab = -1;
  m_pressedButton = 0;
  // Tabs and buttons act when released where they were pressed: pressing tab 1 and releasing over
  // tab 2 selects neither.
  if (tab >= 0 && TabAt(point) == tab) {
    SelectTab(static_cast<std::uint32_t>(tab));
    return true;
  }
  if (m_page == nullptr) {
    return tab >= 0;
  }
  if (button != 0 && ButtonAt(point) == button) {
    if (button == kUndoButton) {
      RemoveLastStroke();
    } else if (button == kDeleteButton) {
      (void)DeletePage();
    }
    return true;
  }
  if (m_recorder.IsDrawing()) {
    (void)m_surface.BeginUpdate(false);
    m_recorder.Up(*m_page, point, m_pen, true);
    m_surface.EndUpdate();
  }
  return true;
}

// The left side of each tab gets no line, so it can join the drawing area next to it. The right
// and bottom lines lie on the last pixel: a tab at x 380, 20 wide, has its right line at 399.
void SketchOverlay::PaintTabs() {
  for (const Tab& tab : m_tabs) {
    if (tab.record == kDeletedTab) {
      continue;
    }
    const Rect rect = TabRect(tab);
    const RgbColor fill = SketchPage::ColourOfWord(tab.colourWord);
    m_surface.SetForeColor(fill);
    m_surface.SetBackColor(fill);
    m_surface.FillRect(rect);
    m_surface.SetForeColor(kBlack);
    const std::int32_t right = rect.x + rect.width - 1;
    const std::int32_t bottom = rect.y + rect.height - 1;
    m_surface.DrawLine(Point{rect.x, rect.y}, Point{right, rect.y});
    m_surface.DrawLine(Point{right, rect.y}, Point{right, bottom});
    m_surface.DrawLine(Point{rect.x, bottom}, Point{right, bottom});
  }
}

// The marks use fixed offsets from 4 to 12 that suit a 16 pixel square, so they need changing
// along with kToolSize.
void SketchOverlay::PaintTools() {
  m_surface.SetForeColor(kBlack);
  for (const Rect& button : m_buttons) {
    m_surface.DrawRect(button, false);
  }
  // The marks of the tools: undo's arrow, two blank tools, delete's cross.
  const Rect& undo = m_buttons[0];
  m_surface.DrawLine(Point{undo.x + 4, undo.y + 8}, Point{undo.x + 12, undo.y + 8});
  m_surface.DrawLine(Point{undo.x + 4, undo.y + 8}, Point{undo.x + 8, undo.y + 4});
  const Rect& bin = m_buttons[3];
  m_surface.DrawLine(Point{bin.x + 4, bin.y + 4}, Point{bin.x + 12, bin.y + 12});
  m_surface.DrawLine(Point{bin.x + 12, bin.y + 4}, Point{bin.x + 4, bin.y + 12});
}

void SketchOverlay::Draw(const Rect* /*dirty*/) {
  if (m_tabs.empty()) {
    return;
  }
  if (m_page != nullptr) {
    m_page->Paint();
    PaintTools();
    m_surface.SetForeColor(kBlack);
    m_surface.DrawRect(m_drawingArea, false);
    for (const Tab& tab : m_tabs) {
      if (tab.record == m_openRecord) {
        const Rect rect = TabRect(tab);
        m_surface.SetForeColor(m_page->GetBackground());
        // Paints over the drawing area's right border beside the open page's tab, so the two look
        // joined. It must follow the DrawRect of that border.
        m_surface.DrawLine(Point{rect.x - 1, rect.y + 1}, Point{rect.x - 1, rect.y + rect.height - 2});
      }
    }
  }
  PaintTabs();
}

// Takes all the space offered; Layout also refits an open page to the new size.
Rect& SketchOverlay::Arrange(Rect& out, const Rect& available) {
  m_rect = available;
  Layout();
  out = available;
  return out;
}

void SketchOverlay::InvalidateAll() { m_surface.Invalidate(&m_rect); }

}  // namespace nubrio
