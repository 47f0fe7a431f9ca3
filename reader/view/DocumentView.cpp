/*
 * Ties the view's parts together: many methods here only hand a call on to the session, navigator,
 * content switcher, scripts or annotations, so that the parts can reach one another through the
 * view's faces. Navigation and the search for a target frame go to the frame host when there is
 * one, else to the view itself. The window's objects arrive through SetLinks, and until then their
 * pointers are null. The view part passes painting, layout and commands on to the shown content,
 * after the frame membership has had its chance at a command.
 */
#include "reader/view/DocumentView.h"

#include "book/document/BookIndexTable.h"
#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "book/sidefile/AnnotationFile.h"
#include "database/query/QueryResult.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "library/host/ReaderAction.h"
#include "pages/wordsearch/WordSearchServices.h"
#include "reader/sketch/SketchOverlay.h"
#include "reader/view/ActionRunner.h"
#include "reader/view/FrameHost.h"
#include "reader/view/HostCommandRunner.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderLookups.h"
#include "reader/view/ViewHost.h"

namespace nubrio {

namespace {

// Back through the history, when no content takes it.
constexpr std::uint32_t kBackCommand = 23;

}  // namespace

// The other parts are wired by the member initialisers in the class. Some receive members declared
// after them, as m_sketches does m_annotations, so a part's constructor may keep such a reference
// but not call through it.
DocumentView::DocumentView() : m_viewPart(*this) {}

// The teardown is explicit because parts such as m_forms and m_places are declared after the page
// contents and would be destroyed before them if member order alone decided. Virtual calls made
// from here reach DocumentView's own versions, since a derived view is already gone.
DocumentView::~DocumentView() {
  m_places.ClosePaneWindow();
  m_session.Close();
  m_contents.DestroySpecial();
  m_navigator.ClearHistory();
  m_pageContent.reset();
  m_retiredPageContent.reset();
  // The side file is held until both page contents are gone.
  m_session.ReleaseAnnotationFile();
  m_scripts.ReleaseGlobal();
  m_lifetime.ReleaseAll();
}

// The services are copied, so later changes to the caller's struct do not reach the view; null
// resets them to defaults. The other objects are kept as bare pointers and must outlive their use
// here.
void DocumentView::SetLinks(ReaderSettings* settings, const ViewServices* services, DocumentManager* manager,
                            DrawingSurface* surface, ScriptHeap* heap) {
  m_settings = settings;
  m_services = services != nullptr ? *services : ViewServices{};
  m_manager = manager;
  m_surface = surface;
  m_heap = heap;
}

ContentKind DocumentView::GetContentKind() const {
  return m_content != nullptr ? m_content->GetKind() : ContentKind::kNone;
}

DocumentView* DocumentView::FindTargetFrame(const StringSlice& target) {
  FrameHost* host = m_membership.GetHost();
  return host != nullptr ? host->FindTargetFrameFrom(*this, target) : this;
}

// Without a host the target, rectangle and flags are dropped, and the URL opens in this view as a
// non-absolute one.
bool DocumentView::NavigateTarget(const StringSlice& url, const StringSlice& target, const Rect* rect,
                                  std::uint32_t flags) {
  if (FrameHost* host = m_membership.GetHost()) {
    return host->NavigateTargetFrom(*this, url, target, rect, flags);
  }
  return Navigate(url, false);
}

bool DocumentView::Navigate(const StringSlice& url, bool absolute) {
  if (FrameHost* host = m_membership.GetHost()) {
    return host->NavigateFrame(*this, url, absolute);
  }
  return m_navigator.NavigateInternal(url, absolute);
}

void DocumentView::CloseWindow() {
  if (m_services.actions != nullptr) {
    m_services.actions->ExecuteAction(ReaderAction::kExit);
  }
}

bool DocumentView::OnWidgetEvent(ScriptObject* source, const StringSlice& script, const Point* /*point*/,
                                 StringSlice* result) {
  return m_scripts.RunWidgetEvent(source, script, result);
}

// A plain document view keeps no reading history; the reader's view does.
RefPtr<TableSource> DocumentView::GetSearchHistoryRecords() { return {}; }

// With mustNotRestore the session is not asked at all, and the call succeeds with nothing opened.
bool DocumentView::Attach(bool mustNotRestore) { return mustNotRestore || m_session.OpenStartDocument(); }

void DocumentView::Detach() { m_session.Close(); }

// A position counts only within the same document, compared by pointer. A target frame that is not
// found or shows another document is therefore passed over, and this view moves instead.
bool DocumentView::FollowToPositionIn(const StringSlice& target, std::uint32_t position) {
  DocumentView* shown = target.IsEmpty() ? this : FindTargetFrame(target);
  if (shown == nullptr || shown->GetOpenDocument() != GetOpenDocument()) {
    shown = this;
  }
  return shown->Navigation().FollowToPosition(position);
}

bool DocumentView::StepPages(std::int32_t direction, std::uint32_t unused, std::uint32_t stepsToStore) {
  return m_navigator.StepPages(direction, unused, stepsToStore);
}

bool DocumentView::FollowLink(ScriptObject* source, const LinkTarget* link, const Point* point, StringSlice* result) {
  return m_links.Follow(source, link, point, result);
}

bool DocumentView::ShowAnnotation(std::uint32_t id) { return m_annotations.Show(id); }

bool DocumentView::OpenDocument(Document* document, bool& changed, std::uint32_t frameWord) {
  return m_session.Open(document, changed, frameWord);
}

bool DocumentView::ShowAnchor(const StringSlice& anchor, bool keep, bool& changed, bool notify) {
  return m_contents.ShowAnchor(anchor, keep, changed, notify);
}

bool DocumentView::ShowRequest(const HostCommand& request, bool keep, bool& changed, bool& relayout, bool notify) {
  return m_contents.ShowRequest(request, keep, changed, relayout, notify);
}

bool DocumentView::ReturnToPage(bool record, bool& contentChanged, bool& moved) {
  return m_contents.ReturnToPage(record, contentChanged, moved);
}

bool DocumentView::RunWidgetEvent(ScriptObject* source, const StringSlice& script, StringSlice* result) {
  return m_scripts.RunWidgetEvent(source, script, result);
}

// The runner lives for this one call, so nothing it holds carries over to the next command.
bool DocumentView::RunHostCommand(const HostCommand& command, ScriptValue* result) {
  return HostCommandRunner(*this, *this, *this, *this, m_navigator, m_annotations, m_guide, m_speechReader)
      .Run(command, result);
}

bool DocumentView::BindGlobalRecordSet(BookIndexTable& table, QueryResult* result, const IndexPosition& position) {
  return m_scripts.BindGlobalRecordSet(table, result, position);
}

PageFormSet& DocumentView::FormSet() { return m_forms.Set(); }

bool DocumentView::OpenSketch(std::uint32_t id) { return m_sketches.Open(id); }

void DocumentView::PaintEmpty(const Rect& rect) {
  if (m_surface == nullptr || rect.IsEmpty()) {
    return;
  }
  // Both colours get the same value, so outline and fill cannot differ. Without settings the area
  // is white.
  RgbColor background;
  background.value = m_settings != nullptr ? m_settings->GetColor45() : 0xFFFFFF;
  m_surface->SetBackColor(background);
  m_surface->SetForeColor(background);
  m_surface->DrawRect(rect, true);
}

bool DocumentViewPart::IsCommandEnabled(std::uint32_t command) {
  DocumentView& view = m_owner;
  SpecialContent* content = view.m_content;
  // The two ranges rest on the numeric order of the ReaderAction values; an action inserted inside
  // one joins the commands that need a side file.
  bool needsAnnotations = command == ReaderAction::kAnnotations || command == ReaderAction::kToggleBookmark ||
                          (command >= ReaderAction::kDeleteHighlight && command <= ReaderAction::kModify) ||
                          (command >= ReaderAction::kEditNote && command <= ReaderAction::kSetLinkTarget);
  const NavigationHistory& history = view.m_navigator.HostHistory();
  bool enabled = false;
  // The return value says whether the membership decides, and enabled carries its answer, so a
  // command can be decided as disabled. Back and Forward skip this and are judged by the host
  // history below.
  if (command != ReaderAction::kForward && command != ReaderAction::kBack &&
      view.m_membership.IsCommandEnabled(command, enabled)) {
    return enabled;
  }
  switch (command) {
    case ReaderAction::kForward:
      // The index runs from 0 to the count. With 3 entries, index 3 allows only Back, index 0 only
      // Forward, and index 1 both.
      return history.Index() != history.Count();
    case ReaderAction::kBack:
      return history.Index() != 0;
    case ReaderAction::kLookUp:
    case ReaderAction::kTranslate:
    case ReaderAction::kDictionaryLookUp:
      return view.m_services.lookups != nullptr && view.m_services.lookups->HasDictionaryFor(command);
    case ReaderAction::kFindNext:
      return view.m_services.host != nullptr && view.m_services.host->ShowsPopupBar();
    case ReaderAction::kNeverAvailable:
      return false;
    default: break;
  }
  // These commands need an open side file, yet stay enabled when no content is shown; the commands
  // that reach the last line are disabled then.
  if (needsAnnotations) {
    return view.m_session.GetAnnotationFile() != nullptr &&
           (content == nullptr || content->GetView().IsCommandEnabled(command));
  }
  return content != nullptr && content->GetView().IsCommandEnabled(command);
}

bool DocumentViewPart::DoCommand(std::uint32_t command, std::uint32_t argument) {
  SpecialContent* content = m_owner.m_content;
  bool done = false;
  // True here means the membership took the command; done then tells whether it succeeded, and a
  // failure is not retried on the content.
  if (m_owner.m_membership.DoCommand(command, argument, done)) {
    return done;
  }
  switch (command) {
    case FrameMembership::kFrameFocusCommand:
      // Without frames no other frame can take the focus.
      return false;
    case FrameMembership::kApplyFocusCommand:
      // Nothing pending: the shown content keeps (or takes) the focus.
      if (content != nullptr && !content->GetView().HasFocus()) {
        content->GetView().SetFocus();
      }
      return true;
    // Only an empty view goes back through the history here; otherwise the shown content receives
    // the command like any other.
    case kBackCommand:
      if (content == nullptr) {
        return m_owner.GoBackInHistory();
      }
      break;
    default:
      break;
  }
  return content != nullptr && content->GetView().DoCommand(command, argument);
}

void DocumentViewPart::Draw(const Rect* dirty) {
  if (m_owner.m_content == nullptr) {
    m_owner.PaintEmpty(m_rect);
    return;
  }
  m_owner.m_content->Paint(dirty);
  // Sketches lie over the book page only, so they are drawn after it and not over special
  // contents. The overlay is fetched after Update, so the one drawn is the one current at that
  // point.
  if (m_owner.m_content == m_owner.m_pageContent.get()) {
    m_owner.m_sketches.Update();
    if (SketchOverlay* sketch = m_owner.m_sketches.GetOverlay()) {
      sketch->Draw(dirty);
    }
  }
}

// The old rectangle is compared before it is overwritten, and an unchanged one leaves the content
// and the sketch overlay alone.
Rect& DocumentViewPart::Arrange(Rect& out, const Rect& available) {
  bool changed = !(m_rect == available);
  m_rect = available;
  SetArranged(true);
  SpecialContent* content = m_owner.m_content;
  if (content != nullptr && changed) {
    Rect rest;
    (void)content->GetView().Arrange(rest, available);
  }
  SketchOverlay* sketch = m_owner.m_sketches.GetOverlay();
  if (changed && sketch != nullptr) {
    Rect rest;
    (void)sketch->Arrange(rest, available);
  }
  // The view takes all the space and leaves an empty strip at its lower edge: from x 0, y 20,
  // width 600, height 800 the rest is x 0, y 820, width 600, height 0. What the children left over
  // is ignored.
  out = Rect{available.x, available.y + available.height, available.width, 0};
  return out;
}

}  // namespace nubrio
