#pragma once

// DocumentView: what shows one document inside a reading window. It holds
// the open document, its URL, the content that shows it (the book's page
// content or a special content named by the URL's anchor), the book's
// annotation file and the navigation history, and the host site through
// which the page's scripts reach the reader (PageScriptHost). Its view part
// sits in the drawing surface's view tree and hands painting, keys, taps
// and commands to the current content. ReaderView derives from it.
//
// The operations live in files of their own: construction, accessors and
// the view part here (DocumentView.cpp); showing a document and the
// deferred repaint (DocumentViewPlace); the page content and the shown
// content (DocumentViewContent). Which content an anchor or a request names
// is the content switcher's (ContentSwitcher); the text selected on the
// page is the page text selection's (PageTextSelection).
// Opening and closing a document with its side file is the session's
// (DocumentSession); the moves between places are the navigator's
// (Navigator), which keeps the history; saving and restoring a place is
// the place keeper's (PlaceKeeper); the view's place among frames is its
// frame membership's (FrameMembership).
//
// The parts hold the view only through the narrow faces it implements: its
// surroundings in the window (ViewSurroundings), what it shows (ShownPage),
// its moves (PlaceMoves), its display (ViewDisplay) and the page's live side
// (PageActivity). A part that another calls directly is handed to it when
// it reaches none of its callers back; every other call goes through a
// face. So no part includes the view, and a change to the view recompiles
// none of them.

#include <cstdint>
#include <memory>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"
#include "core/system/LifetimeGuard.h"
#include "core/system/ParsedUrl.h"
#include "library/host/ShownDocument.h"
#include "reader/view/AnnotationController.h"
#include "reader/view/AreaFocus.h"
#include "reader/view/BookGuide.h"
#include "reader/view/ContentSwitcher.h"
#include "reader/view/DocumentSession.h"
#include "reader/view/DocumentViewPart.h"
#include "reader/view/FrameMembership.h"
#include "reader/view/HistoryEntry.h"
#include "reader/view/LinkDispatcher.h"
#include "reader/view/Navigator.h"
#include "reader/view/PageActivity.h"
#include "reader/view/PageForms.h"
#include "reader/view/PageScriptHost.h"
#include "reader/view/PageTextSelection.h"
#include "reader/view/PendingLink.h"
#include "reader/view/PlaceKeeper.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ShownPage.h"
#include "reader/view/SketchPages.h"
#include "reader/view/SpecialPagePresenter.h"
#include "reader/view/SpecialPageRequests.h"
#include "reader/view/SpeechReader.h"
#include "reader/view/ViewDisplay.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

class Document;
class DocumentManager;
class DocumentView;
class DrawingSurface;
class PageContent;
class ReaderView;
class ReaderSettings;
class ClickArea;
class LinkTarget;
class ScriptHeap;
class ScriptTimers;
class SketchOverlay;
class BookIndexTable;
class ListPageView;
class QueryCursor;
class QueryResult;
class WordSearchServices;
class WordSearchView;
struct IndexPosition;

class DocumentView : public ShownDocument,
                     public ViewSurroundings,
                     public ShownPage,
                     public PlaceMoves,
                     public ViewDisplay,
                     public PageActivity {
 public:
  DocumentView();
  virtual ~DocumentView();

  // The window's objects the view works with (none owned).
  void SetLinks(ReaderSettings* settings, const ViewServices* services, DocumentManager* manager,
                DrawingSurface* surface, ScriptHeap* heap);
  [[nodiscard]] DocumentViewPart& GetViewPart() override { return m_viewPart; }
  [[nodiscard]] const ViewServices& Services() const override { return m_services; }
  [[nodiscard]] ReaderSettings* GetSettings() const override { return m_settings; }
  [[nodiscard]] DrawingSurface* GetSurface() const override { return m_surface; }
  [[nodiscard]] DocumentManager* GetDocumentManager() const override { return m_manager; }
  [[nodiscard]] LifetimeGuardList& Lifetime() override { return m_lifetime; }

  // ShownDocument: what the pages and panes shown in the view use of it
  // (DocumentViewShown.cpp).
  [[nodiscard]] bool HasShownDocument() const override;
  [[nodiscard]] const ParsedUrl& ShownUrl() const override;
  [[nodiscard]] bool IsShownView() const override;
  [[nodiscard]] ReaderSettings* ShownSettings() const override;
  [[nodiscard]] DrawingSurface* ShownSurface() const override;
  [[nodiscard]] DocumentManager* ShownDocuments() const override;
  [[nodiscard]] bool OpenLink(const StringSlice& url) override;
  [[nodiscard]] bool OpenPageWithRequest(const ParsedUrl& url, const HostCommand& request) override;
  [[nodiscard]] bool ReopenWithRequest(const HostCommand& request) override;
  [[nodiscard]] bool FollowLink(const LinkTarget& link, const Point* point) override;
  [[nodiscard]] bool GoBackInReading() override;
  [[nodiscard]] bool StepTextSize(std::int32_t steps) override;
  void OnListPageShown() override;
  void KeepPaneRecord(const ByteStream& record) override;
  void ForgetPaneRecord() override;

  // The operations in the order of the view's table.
  [[nodiscard]] Document* GetOpenDocument() const override { return m_session.GetDocument(); }
  // A widget's event script run in the page's scope; the result's text
  // goes to result when given.
  [[nodiscard]] bool OnWidgetEvent(ScriptObject* source, const StringSlice& script,
                                   const Point* point, StringSlice* result) override;
  [[nodiscard]] bool OpenInternalPage(const ParsedUrl& url, const HostCommand& request) override {
    return m_navigator.OpenInternalPage(url, request);
  }
  [[nodiscard]] bool NavigateTarget(const StringSlice& url, const StringSlice& target, const Rect* rect,
                                    std::uint32_t flags) override;
  [[nodiscard]] bool Navigate(const StringSlice& url, bool absolute) override;
  void CloseWindow() override;
  [[nodiscard]] bool ChangeFontSize(std::int32_t steps) override;
  // The view itself; a frame asks its host.
  [[nodiscard]] virtual DocumentView* FindTargetFrame(const StringSlice& target);
  [[nodiscard]] virtual DocumentView* OpenWindow(const StringSlice& /*name*/, const Rect* /*rect*/,
                                                 std::uint32_t /*flags*/) {
    return nullptr;
  }
  void TileWindows(bool /*vertical*/, bool /*skipEmpty*/) override {}
  [[nodiscard]] bool GoToPosition(std::uint32_t position) override {
    return m_navigator.GoToPosition(position);
  }
  [[nodiscard]] bool GoBackInHistory() override { return m_navigator.GoBackInHistory(); }
  // An index or query page moves its list to the key as if it were typed;
  // true when the key is a headword of it. False on any other content.
  [[nodiscard]] bool SeekIndexEntry(const StringSlice& key) override;
  // Closes the document and undoes the wiring of Attach.
  virtual void Detach();
  // Wires the view and opens its start state (the session's) unless
  // mustNotRestore.
  [[nodiscard]] virtual bool Attach(bool mustNotRestore);

  // The view's place among frames: the host that made it a frame, or the
  // frame set it shows in place of its own content.
  [[nodiscard]] FrameMembership& Membership() { return m_membership; }

  // The content events back to the view (its notification interface).
  virtual void OnFocusCleared() { m_areas.Clear(); }
  void OnDocumentReplaced() override {}
  // The document is closed, with what closing it keeps saved.
  void OnDocumentClosed() override {}
  void OnPageShown() override {}
  void OnPageMoved(bool /*applyFocus*/) override {}
  void OnContentEvent(bool /*changed*/, bool /*relayout*/) override {}

  // Annotations made, found and removed at a range, and links between
  // places.
  [[nodiscard]] AnnotationController& Annotations() { return m_annotations; }
  // The text selected on the book page.
  [[nodiscard]] PageTextSelection& Selection() { return m_selection; }
  // The sketch pages over the book page.
  [[nodiscard]] SketchPages& Sketches() { return m_sketches; }
  // The observer's way to hear of an annotation made, changed or removed.
  void NotifyAnnotationChanged(std::uint32_t /*id*/, bool /*added*/) override {}

  // State.
  [[nodiscard]] bool HasDocument() const override { return m_session.GetDocument() != nullptr; }
  [[nodiscard]] bool IsActiveView() const override;
  [[nodiscard]] const ParsedUrl& GetUrl() const override { return m_session.GetUrl(); }
  [[nodiscard]] AnnotationFile* GetAnnotationFile() const override { return m_session.GetAnnotationFile(); }
  [[nodiscard]] const StringSlice& GetAnchor() const override { return m_contents.GetAnchor(); }
  // The look-ups of the open book's guide: its named places, the
  // position of a reference, the index entry of the current page.
  [[nodiscard]] const BookGuide& Guide() const { return m_guide; }
  [[nodiscard]] ContentKind GetContentKind() const override;
  [[nodiscard]] SpecialContent* GetCurrentContent() const override { return m_content; }
  [[nodiscard]] PageContent* GetPageContent() const override { return m_pageContent.get(); }

  // The open document and its side file: opening, closing, the reading
  // state kept in the side file.
  [[nodiscard]] DocumentSession& Session() { return m_session; }
  // The document closes: the shown content goes, and the page content with
  // its document (its view kept).
  void LetContentsGo() override;
  // The shown document's forms, their state and the page's controls.
  [[nodiscard]] PageForms& Forms() { return m_forms; }
  void RefreshAfterChange(bool changed, bool relayout, bool repaint, bool keepAnchor);

  // Saved places: saving where the view stands and returning to it.
  [[nodiscard]] PlaceKeeper& Places() { return m_places; }
  // Showing (DocumentViewPlace.cpp).
  [[nodiscard]] bool ShowDocument(Document* document, const StringSlice& anchor, bool record) override;
  void Reload() override;
  void BeginUpdate();
  void EndUpdate();
  void Invalidate(bool erase) override;

  // The moves between places, with the history.
  [[nodiscard]] Navigator& Navigation() { return m_navigator; }
  [[nodiscard]] const Navigator& Navigation() const { return m_navigator; }

  // Which content an anchor or a request names, made and shown.
  [[nodiscard]] ContentSwitcher& Contents() { return m_contents; }
  [[nodiscard]] const ContentSwitcher& Contents() const { return m_contents; }
  // The view's side of its contents (DocumentViewContent.cpp): the book's
  // page content made for the open document, the content shown in the view
  // part (a special content stays the switcher's).
  [[nodiscard]] bool EnsurePageContent(bool flag, bool& changed) override;
  void ShowContent(SpecialContent* content, bool notify) override;
  // Nothing is shown: the shown content's view leaves the container.
  void ClearCurrentContent() override;
  // The content goes: nothing is shown when it was the shown one.
  void ForgetContent(const SpecialContent* content) override;

  // The special pages: query, index and list pages made from their
  // anchors and from requests, and the search text they keep.
  [[nodiscard]] SpecialPagePresenter& SpecialPages() { return m_specialPages; }
  // The reading history's rows, newest first; none without a history.
  [[nodiscard]] RefPtr<TableSource> GetSearchHistoryRecords() override;

  // Returns to the book page and lays it out again at its stored place.
  void RelayoutCurrentPage();

  // The parts' ways to one another, handed on to the part that does it.
  [[nodiscard]] bool FollowToPositionIn(const StringSlice& target, std::uint32_t position) override;
  [[nodiscard]] bool StepPages(std::int32_t direction, std::uint32_t unused, std::uint32_t stepsToStore) override;
  [[nodiscard]] NavigationHistory& History() override { return m_navigator.History(); }
  [[nodiscard]] bool FollowLink(ScriptObject* source, const LinkTarget* link, const Point* point,
                                StringSlice* result) override;
  [[nodiscard]] bool ShowAnnotation(std::uint32_t id) override;
  [[nodiscard]] bool OpenDocument(Document* document, bool& changed, std::uint32_t frameWord) override;
  void CloseDocument() override { m_session.Close(); }
  [[nodiscard]] bool ShowAnchor(const StringSlice& anchor, bool keep, bool& changed, bool notify) override;
  [[nodiscard]] bool ShowRequest(const HostCommand& request, bool keep, bool& changed, bool& relayout,
                                 bool notify) override;
  [[nodiscard]] bool ReturnToPage(bool record, bool& contentChanged, bool& moved) override;
  void RelayoutActivePage() override;
  [[nodiscard]] PageScriptHost& ActiveViewScripts() override;
  [[nodiscard]] bool RunHostCommand(const HostCommand& command, ScriptValue* result) override;
  [[nodiscard]] bool RunWidgetEvent(ScriptObject* source, const StringSlice& script, StringSlice* result) override;
  [[nodiscard]] bool BindGlobalRecordSet(BookIndexTable& table, QueryResult* result,
                                         const IndexPosition& position) override;
  [[nodiscard]] PageFormSet& FormSet() override;
  void NotifyPageItems() override { m_forms.NotifyPageItems(); }
  [[nodiscard]] PageLinkHandler& AreaLinks() override { return m_areas; }
  [[nodiscard]] std::int32_t FocusedArea() const override { return m_areas.Focused(); }
  void SetFocusedArea(std::int32_t index) override { m_areas.SetFocused(index); }
  void OnPenSelection(const Point& point) override { m_selection.OnPenSelection(point); }
  void ReadAloud(bool continuing, std::uint32_t position) override { m_speechReader.ReadAloud(continuing, position); }
  [[nodiscard]] bool OpenSketch(std::uint32_t id) override;

  // Reading aloud.
  [[nodiscard]] SpeechReader& Speech() { return m_speechReader; }
  // Following links by their kind.
  [[nodiscard]] LinkDispatcher& Links() { return m_links; }

  // The page's scripts: their host objects, widget events, host commands
  // and the global scope.
  [[nodiscard]] PageScriptHost& Scripts() { return m_scripts; }
  [[nodiscard]] ScriptHeap* GetScriptHeap() const override { return m_heap; }

  // The page's clickable areas under the keys (while the page content
  // shows).
  [[nodiscard]] AreaFocus& Areas() { return m_areas; }
  // Lays the page out again at the settings' font size, keeping its place
  // (and the pages of the frames shown in its place).
  virtual void ApplyFontSize();
  // The page scripts' timers (setTimeout and the others); null when the
  // view keeps none.
  [[nodiscard]] ScriptTimers* GetScriptTimers() override { return nullptr; }

 protected:
  void PaintEmpty(const Rect& rect);


 private:
  friend class DocumentViewPart;

  // Lets the page content go with its document, keeping its view.
  void RetirePageContent();

  // Values of the page's scripts may hold it until the view's last member
  // goes, so it goes last.
  PageScriptHost m_scripts{*this, *this, *this, m_navigator, m_forms};
  LifetimeGuardList m_lifetime;
  DocumentViewPart m_viewPart;
  // Lies in the view part, so it goes first.
  SketchPages m_sketches{*this, *this, m_annotations};
  ReaderSettings* m_settings = nullptr;
  ViewServices m_services;
  ScriptHeap* m_heap = nullptr;
  DocumentManager* m_manager = nullptr;
  DrawingSurface* m_surface = nullptr;
  Rect m_dirtyRect{-10000, -10000, 0, 0};
  SpecialContent* m_content = nullptr;
  // Declared where the special content it makes was, so that the special
  // content still goes after the session and the page contents.
  ContentSwitcher m_contents{*this, *this, *this, *this, m_navigator, m_places, m_specialPages, m_guide};
  // Outlives the page contents, which hold its document.
  DocumentSession m_session{*this, *this, *this, *this, m_sketches, m_speechReader, m_scripts, m_forms, m_contents,
                            m_places};
  bool m_pageChanged = false;
  std::uint32_t m_updateCount = 0;
  bool m_repaintPending = false;
  bool m_erasePending = false;
  Navigator m_navigator{*this, *this, *this, *this, m_places, m_membership, m_selection};
  std::unique_ptr<PageContent> m_pageContent;
  // The last document's page content, its document released.
  std::unique_ptr<PageContent> m_retiredPageContent;
  SpeechReader m_speechReader{*this, *this, *this};
  AnnotationController m_annotations{*this, *this, *this, *this, m_navigator, m_places, m_selection};
  SpecialPagePresenter m_specialPages{*this, *this, *this, *this, m_guide, *this};
  AreaFocus m_areas{*this, *this, m_navigator, m_links, m_membership};
  PageTextSelection m_selection{*this, *this, *this, *this};
  LinkDispatcher m_links{*this, *this, *this, m_scripts, m_contents};
  BookGuide m_guide{*this};
  // Owns the two-pane window a saved place reopens.
  PlaceKeeper m_places{*this, *this, *this, *this, m_membership, *this};
  PageForms m_forms{*this, *this, *this, *this};
  FrameMembership m_membership{*this, *this};
};

}  // namespace nubrio
