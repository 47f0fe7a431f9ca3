/*
 * Shows word-search results in the controller's look-up windows, which hold one pop-up at a time,
 * and records opened entries in the reading history. Each show method asks LookupWindows for a new
 * window, fills it, places it and only then opens it. When no window can be made, because the
 * controller has no surface, the base class shows the result instead.
 */
#include "reader/frame/FrameWordSearchServices.h"

#include <new>

#include "book/document/BookIndexTable.h"
#include "book/document/Document.h"
#include "core/containers/RefCounted.h"
#include "gui/surface/DrawingSurface.h"
#include "layout/style/LinkTarget.h"
#include "library/AppStrings.h"
#include "library/ReaderTheme.h"
#include "pages/history/ReadingHistory.h"
#include "pages/pane/LookupResultList.h"
#include "pages/pane/ResultPopupWindow.h"
#include "pages/pane/TwoPaneListControl.h"
#include "pages/pane/TwoPaneWindow.h"
#include "reader/frame/LookupWindows.h"
#include "reader/frame/ReaderController.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

// The similar-words list's title: the look-ups' "several matches".
constexpr std::uint32_t kMatchesTitle = 5103;

// Null both for kind 0, which means no link, and when memory runs out; the text is then shown
// without a link.
RefPtr<LinkTarget> NewLink(std::uint32_t kind, const StringSlice& text, std::uint32_t number) {
  RefPtr<LinkTarget> link;
  if (kind != 0) {
    link.Adopt(new (std::nothrow) LinkTarget(static_cast<LinkKind>(kind), text, number));
  }
  return link;
}

}  // namespace

FrameWordSearchServices::FrameWordSearchServices(DocumentView& view, ReaderController& controller)
    : ViewWordSearchServices(view), m_view(view), m_controller(controller) {}

void FrameWordSearchServices::ShowResultPopup(const std::vector<PopupRun>& runs, const Rect& frame) {
  ResultPopupWindow* pane = m_controller.GetLookupWindows().NewPane(m_controller.GetSurface(), &m_view, frame);
  if (pane == nullptr) {
    ViewWordSearchServices::ShowResultPopup(runs, frame);
    return;
  }
  for (const PopupRun& run : runs) {
    RefPtr<LinkTarget> link = NewLink(run.linkKind, run.linkText, run.linkNumber);
    // A true result from AppendRun ends the filling, and the runs after it are left out.
    if (pane->AppendRun(run.text, run.style, link.Get())) {
      break;
    }
  }
  // Centring is set before Open, so that the pane is already placed when it appears.
  pane->SetCentred(true);
  (void)pane->Open();
}

void FrameWordSearchServices::ShowMatchList(const std::vector<WordMatch>& matches, const Rect& frame) {
  // Static because the window is given a pointer to the theme and outlives this call.
  static const ReaderTheme kTheme;
  TwoPaneWindow* window =
      m_controller.GetLookupWindows().NewList(m_controller.GetSurface(), &m_view, &kTheme, frame);
  if (window == nullptr) {
    ViewWordSearchServices::ShowMatchList(matches, frame);
    return;
  }
  RefPtr<LookupResultList> list;
  list.Adopt(new (std::nothrow) LookupResultList());
  // By now NewList has closed the pop-up before this one, and the new window is left unopened.
  if (!list) {
    return;
  }
  for (const WordMatch& match : matches) {
    LookupResult line;
    line.firstText = match.key;
    // The link carries no dictionary address, only the entry's ordinal.
    line.link = NewLink(kEntryLinkKind, StringSlice(), match.ordinal);
    (void)list->AddItem(line);
  }
  // The cast holds because LookupWindows::NewList builds its window around a TwoPaneListControl.
  static_cast<TwoPaneListControl&>(window->List()).SetSource(list);
  StringSlice title;
  (void)AppStrings::LoadSlice(kMatchesTitle, title);
  window->SetTopText(title.View());
  // Measured where it would stand, then moved to the middle of the frame.
  window->SetOrigin(Point{}, false);
  // The size depends on the rows and the title, so both must be set before it is computed.
  const Rect size = window->ComputeRect();
  // Half of the spare room goes on each side: a window 300 wide in a frame at x 0, 480 wide,
  // starts at x 90. A window larger than the frame starts before the frame's edge.
  window->SetOrigin(Point{frame.x + (frame.width - size.width) / 2, frame.y + (frame.height - size.height) / 2},
                    true);
  (void)window->SetWindowOpen(true);
}

// Kept under the book's path, as the look-ups give theirs.
void FrameWordSearchServices::RecordOpenedEntry(BookIndexTable& table, const IndexPosition& position) {
  ReaderView* reader = m_controller.GetDocumentView();
  Document* document = table.GetDocument();
  StringSlice book;
  // Records only while the controller's current view is the one these services were made for. The
  // cast makes both pointers the same type for the comparison.
  if (reader == nullptr || static_cast<DocumentView*>(reader) != &m_view || document == nullptr ||
      !document->GetUrl().BuildText(book, false)) {
    return;
  }
  reader->GetReadingHistory().AddEntry(book, table.GetFirstRecord(), table.OrdinalFromPosition(position));
}

}  // namespace nubrio
