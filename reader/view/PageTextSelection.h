#pragma once

// PageTextSelection: the text selected on the book page a document view
// shows, as the reader's commands read and change it: the selected range
// and its text, a range brought into view, the selection cleared, the
// words a bookmark takes when nothing is selected, and a pen selection
// handed to the controller. The page's paginator holds the selection
// itself; this works through the view's narrow faces.

#include <cstdint>
#include <string>

#include "core/geometry/Rect.h"
#include "reader/view/WordLanguages.h"

namespace nubrio {

class Paginator;
class PlaceMoves;
class ShownPage;
class ViewDisplay;
class ViewSurroundings;
struct Point;

// The word under the pen, or the selection, as a look-up takes it.
struct SelectedWord {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::u16string text;
  WordLanguages languages;
  // Where it stands on the page, in the window's coordinates.
  Rect rect;
};

class PageTextSelection {
 public:
  PageTextSelection(ViewSurroundings& view,
                    ShownPage& shown,
                    PlaceMoves& moves,
                    ViewDisplay& display)
      : m_view(view),
        m_shown(shown),
        m_moves(moves),
        m_display(display) {}
  PageTextSelection(const PageTextSelection&) = delete;
  PageTextSelection& operator=(const PageTextSelection&) = delete;

  // False without the book page shown; an empty range and text when
  // nothing is selected.
  [[nodiscard]] bool Get(std::uint32_t& start, std::uint32_t& end, std::u16string& text);
  // The selected text; false when nothing is selected.
  [[nodiscard]] bool GetText(std::u16string& text);
  // Shows the page that holds the range; the paginator selects by the pen
  // and the keys only.
  void ShowRange(std::uint32_t start, std::uint32_t end);
  // Goes to the page that holds the range (back from another content to
  // the page when one is shown) and selects the range's words on it (a
  // found text).
  void SelectRange(std::uint32_t start, std::uint32_t end);
  void ClearAndRepaint();
  // A few words of the document from the current page's start.
  [[nodiscard]] bool GetPageStartText(std::u16string& text);
  // False without the book page shown or with nothing selected.
  [[nodiscard]] bool GetWordAtPoint(SelectedWord& word);
  // The page view's pen selection is done: the controller offers what can
  // be done with it.
  void OnPenSelection(const Point& point);

 private:
  // The paginator of the page content; null without one.
  [[nodiscard]] Paginator* PagePaginator() const;
  // The paginator while the book page is shown; null otherwise.
  [[nodiscard]] Paginator* ShownPaginator() const;
  [[nodiscard]] BookLanguages ReadBookLanguages() const;

  ViewSurroundings& m_view;
  ShownPage& m_shown;
  PlaceMoves& m_moves;
  ViewDisplay& m_display;
};

}  // namespace nubrio
