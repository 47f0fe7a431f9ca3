#pragma once

// Navigator: moves a document view between places. It opens URLs and the
// reader's internal pages in the view, goes to pages, text positions,
// anchors, the guide's named places and the annotations of the side file,
// and keeps the view's navigation history: each move records the place it
// leaves, and back and forward return to the places kept. It works
// through the view's narrow faces; the view saves, restores and shows
// the places themselves.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/text/StringSlice.h"
#include "reader/view/HistoryEntry.h"
#include "reader/view/NavigationHistory.h"

namespace nubrio {

class AnchorScan;
class FrameMembership;
class HostCommand;
class PageTextSelection;
class ParsedUrl;
class PlaceKeeper;
class PlaceMoves;
class ShownPage;
class TextString;
class ViewDisplay;
class ViewSurroundings;
struct EntryInfo;

class Navigator {
 public:
  Navigator(ViewSurroundings& view,
            ShownPage& shown,
            PlaceMoves& moves,
            ViewDisplay& display,
            PlaceKeeper& places,
            FrameMembership& membership,
            PageTextSelection& selection);
  Navigator(const Navigator&) = delete;
  Navigator& operator=(const Navigator&) = delete;

  // The view's own history. A frame's places go into its host's history;
  // its own keeps whether its moves record places.
  [[nodiscard]] NavigationHistory& History() { return m_history; }
  [[nodiscard]] const NavigationHistory& History() const { return m_history; }
  // The history the view's moves go through: the host's for a frame,
  // else the view's own.
  [[nodiscard]] NavigationHistory& HostHistory();

  // URLs (Navigator.cpp). Relative links of the shown content resolve
  // against the base URL.
  [[nodiscard]] bool GetBaseUrl(ParsedUrl& base) const;
  [[nodiscard]] bool NavigateInternal(const StringSlice& url, bool absolute);
  // Navigates to an absolute URL that the user named otherwise (a file as
  // typed on the command line): a failure to open it says that name.
  [[nodiscard]] bool NavigateNamed(const StringSlice& url, const StringSlice& name);
  [[nodiscard]] bool OpenParsedUrl(const ParsedUrl& url, const HostCommand* request, bool goBackOnFailure);
  [[nodiscard]] bool OpenInternalPage(const ParsedUrl& url, const HostCommand& request);
  [[nodiscard]] bool ReopenWithRequest(const HostCommand& request);
  // Navigates without recording a place in the history (location.replace).
  [[nodiscard]] bool NavigateReplacing(const StringSlice& url);
  [[nodiscard]] bool CloseBookAndShowLibrary(const TextString& path, bool force);
  // Opens the view's own URL again.
  [[nodiscard]] bool ReloadUrl();
  // A frame's source opened as a document, quietly (no message when it
  // cannot be) and without history; web links and the reader's own pages
  // are not opened in a frame.
  [[nodiscard]] bool OpenFrameSource(const StringSlice& url);
  // A frame returned to a saved place, without history.
  [[nodiscard]] bool RestoreFramePlace(HistoryEntry& entry);

  // The history (NavigatorHistory.cpp).
  [[nodiscard]] bool RecordPlace(bool& recorded);
  [[nodiscard]] bool PushHistoryAndNotify(bool& recorded);
  [[nodiscard]] bool GoBack(bool fallback);
  [[nodiscard]] bool GoBackInHistory();
  [[nodiscard]] bool GoForward();
  [[nodiscard]] bool CanLeaveCurrentEntry();
  [[nodiscard]] bool EnsureCurrentPlaceRecorded();
  [[nodiscard]] bool GoToHistoryIndex(std::int32_t index);
  [[nodiscard]] bool GoBackToPreviousDocument();
  [[nodiscard]] bool ReturnToMarkedEntry();
  void ClearHistory();

  // The book text (NavigatorGoTo.cpp). Each returns to the book text first
  // when another content is shown.
  [[nodiscard]] bool GoToPage(std::int32_t page);
  [[nodiscard]] bool StepPages(std::int32_t direction, std::uint32_t unused, std::uint32_t stepsToStore);
  [[nodiscard]] bool GoToFirstPage();
  [[nodiscard]] bool GoToLastPage();
  [[nodiscard]] bool GoToPosition(std::uint32_t position);
  // A link's move to a text position: the place left is recorded, so that
  // Back returns to it; a move that fails leaves the history as it was.
  [[nodiscard]] bool FollowToPosition(std::uint32_t position);
  // A named anchor that the book does not index and that its first items
  // do not hold is sought in steps on the window's timer where the page
  // takes its moves so: the place left is recorded, the page shown stays,
  // and the move is made once the anchor is found (Escape or another move
  // gives the search up); true then. Elsewhere it is sought at once. With
  // seekLater, a search to go on in steps is handed there (false) for
  // SeekAnchor.
  [[nodiscard]] bool GoToAnchor(const StringSlice& anchor, std::unique_ptr<AnchorScan>* seekLater = nullptr);
  [[nodiscard]] bool SeekAnchor(std::unique_ptr<AnchorScan> scan);
  // The position of a named anchor in the document's text, sought at once;
  // false when the document names none so.
  [[nodiscard]] bool FindNamedAnchor(const StringSlice& name, std::uint32_t& position);
  // Goes where a document entry leads: its text position, else its URL or
  // script.
  [[nodiscard]] bool GoToEntry(const EntryInfo& entry);
  // Part `part` of `count` equal parts of the document, from 0.
  [[nodiscard]] bool GoToPagePart(std::uint32_t part, std::uint32_t count);
  [[nodiscard]] bool GoToCover();

  // The guide's places (NavigatorGuide.cpp): the named places the open
  // document's reference table lists, and the entries of its index tables.
  [[nodiscard]] bool GoToStart();
  [[nodiscard]] bool GoToStartEntry();
  [[nodiscard]] bool GoToTableOfContents();
  [[nodiscard]] bool GoToEntryNumber(std::uint32_t n);
  [[nodiscard]] bool GoToRandomEntry(const StringSlice* table);
  // A random entry is drawn from the tick count, or from this seed.
  void SetRandomSeed(std::uint32_t seed) { m_randomSeed = seed; }

  // The annotations' places (NavigatorAnnotations.cpp).
  [[nodiscard]] bool GoToPreviousAnnotation();
  [[nodiscard]] bool GoToAnnotation(const StringSlice* bookUrl, std::uint32_t id, bool record);
  [[nodiscard]] bool GoToNextAnnotation();
  // A link source followed to its target annotation's place.
  [[nodiscard]] bool FollowAnnotationLink(std::uint32_t target, const std::u16string& linkUrl);

 private:
  // NavigatorGoTo.cpp
  [[nodiscard]] bool GoToPositionFound(std::uint32_t position);
  [[nodiscard]] bool PageMovesInSteps();
  [[nodiscard]] bool FindIndexedAnchor(const StringSlice& name, std::uint32_t& position);
  // The navigator whose history the view's moves go through: the host's
  // for a frame, else this one.
  [[nodiscard]] Navigator& HostNavigator();
  // The target is named, else the URL's path or text.
  void ReportOpenFailure(const ParsedUrl& url, const HostCommand* request, const StringSlice& name);

  ViewSurroundings& m_view;
  ShownPage& m_shown;
  PlaceMoves& m_moves;
  ViewDisplay& m_display;
  PlaceKeeper& m_places;
  FrameMembership& m_membership;
  PageTextSelection& m_selection;
  NavigationHistory m_history;
  // What the next URL opened is named in its failure message; empty for
  // its own path.
  StringSlice m_failureName;
  std::optional<std::uint32_t> m_randomSeed;
};

}  // namespace nubrio
