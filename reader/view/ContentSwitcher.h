#pragma once

// ContentSwitcher: which content a document view shows for an anchor of
// its URL or for a request, made and handed to the view to show: the book
// text (no anchor), a picture record ("$N") or a picture file, the cover,
// the audio page (of a book, or an audio file's own), and the special pages the presenter opens (index, query,
// word list, search history). It owns the special content it made and the
// anchor of the shown content; the view owns the book's page content and
// what is shown.

#include <cstdint>
#include <memory>

#include "core/text/StringSlice.h"
#include "library/host/SpecialContent.h"

namespace nubrio {

class BookGuide;
class Document;
class HostCommand;
class ListPageView;
struct LookupRequest;
class Navigator;
class PlaceKeeper;
class PlaceMoves;
class ShownPage;
class SpecialPagePresenter;
class ViewDisplay;
class ViewSurroundings;
class WordSearchView;

class ContentSwitcher {
 public:
  ContentSwitcher(ViewSurroundings& view,
                  ShownPage& shown,
                  PlaceMoves& moves,
                  ViewDisplay& display,
                  Navigator& navigator,
                  PlaceKeeper& places,
                  SpecialPagePresenter& specialPages,
                  const BookGuide& guide)
      : m_view(view),
        m_shown(shown),
        m_moves(moves),
        m_display(display),
        m_navigator(navigator),
        m_places(places),
        m_specialPages(specialPages),
        m_guide(guide) {}
  ContentSwitcher(const ContentSwitcher&) = delete;
  ContentSwitcher& operator=(const ContentSwitcher&) = delete;

  // Shows the content the anchor names; keep leaves the shown special
  // content in place. changed tells whether the content changed.
  [[nodiscard]] bool ShowAnchor(const StringSlice& anchor, bool keep, bool& changed, bool notify);
  // The pages made from a request (ContentSwitcherRequests.cpp); false for
  // every other request.
  [[nodiscard]] bool ShowRequest(const HostCommand& request, bool keep, bool& changed, bool& relayout,
                                 bool notify);
  // Back to the book text from any other content, which may refuse to
  // close; record keeps the place in the history.
  [[nodiscard]] bool ReturnToPage(bool record, bool& contentChanged, bool& moved);
  // The book text or the audio page is shown.
  [[nodiscard]] bool IsReadable() const;

  // The anchor of the shown content ("$cover", "$3"...), empty for the
  // book text at no anchor.
  [[nodiscard]] const StringSlice& GetAnchor() const { return m_anchor; }
  void ClearAnchor() { m_anchor.Clear(); }
  // The special content made, shown or not; null for none.
  [[nodiscard]] SpecialContent* GetSpecial() const { return m_special.get(); }
  void DestroySpecial();

  // For a word list page: whether its record set names its table; else 0.
  [[nodiscard]] std::uint32_t GetWordListPageValue() const;
  // The shown content as a word-search page or a list page; null for any
  // other.
  [[nodiscard]] WordSearchView* GetWordSearchPage() const;
  [[nodiscard]] ListPageView* GetListPage() const;
  // While a word list page is shown: the entry found for a dictionary link
  // joins it, or the page says it is there already; false otherwise.
  [[nodiscard]] bool ShowLookupResult(const LookupRequest& request);

 private:
  [[nodiscard]] bool ShowPicture(std::int64_t record);
  // A file that is its own content: a picture shows itself; a sound shows
  // the audio page, at the anchor "$audio", which plays the link to the
  // file (audioLink) once it is shown. pictureFile tells whether the file
  // is a picture, shown or not.
  [[nodiscard]] bool ShowOwnFile(StringSlice& anchor, StringSlice& audioLink, bool& pictureFile);
  // The file's own content, else the book text; a picture file that does
  // not show has no text to stand in for it, and shows nothing.
  [[nodiscard]] bool ShowOwnFileOrText(StringSlice& anchor, StringSlice& audioLink, bool& changed);
  [[nodiscard]] bool ShowPictureFile(Document& document);
  [[nodiscard]] bool ShowCover();
  [[nodiscard]] bool ShowAudioPage();
  // One per kind of content a name after "$" or a request asks for; each
  // leaves the made page in m_special and its anchor in anchor.
  [[nodiscard]] bool ShowNamedAnchor(const StringSlice& name, StringSlice& anchor, StringSlice& audioLink,
                                     bool& changed);
  [[nodiscard]] bool ShowAudioRequest(const HostCommand& request, bool notify);

  ViewSurroundings& m_view;
  ShownPage& m_shown;
  PlaceMoves& m_moves;
  ViewDisplay& m_display;
  Navigator& m_navigator;
  PlaceKeeper& m_places;
  SpecialPagePresenter& m_specialPages;
  const BookGuide& m_guide;
  std::unique_ptr<SpecialContent> m_special;
  StringSlice m_anchor;
};

}  // namespace nubrio
