#pragma once

// The selection on the current page: a range of words marked with the pen
// or with keys, kept in the page's slot as the words at its two ends, shown
// as an area of rectangles drawn inverted, and read back as text for
// copying and for a dictionary's lookup. Points are page pixels. It reads
// the current page and the surface through a SelectionSite.

#include <cstdint>
#include <string>

#include "core/geometry/Rect.h"
#include "layout/flow/DisplaySettings.h"

namespace nubrio {

class DrawingSurface;
class PagePresenter;
class PageSlot;
struct FlowCursor;
struct SelectionEnd;

// What the selection reads of the pages' owner.
class SelectionSite {
 public:
  virtual ~SelectionSite() = default;
  // The current page's slot when it is laid out, else null.
  [[nodiscard]] virtual PageSlot* GetCurrentSlot() = 0;
  // The current page's slot, laid out when it was not (null when that fails).
  [[nodiscard]] virtual PageSlot* LayOutCurrentPage() = 0;
  [[nodiscard]] virtual DrawingSurface* GetSurface() const = 0;
  [[nodiscard]] virtual const DisplaySettings& GetDisplaySettings() const = 0;
  // Paints and draws on the pages; opens the surface's updates.
  [[nodiscard]] virtual PagePresenter& Presenter() = 0;
};

class PageSelector {
 public:
  static constexpr std::uint32_t kCopyWordLimit = 50;

  explicit PageSelector(SelectionSite& site) : m_site(site) {}
  PageSelector(const PageSelector&) = delete;
  PageSelector& operator=(const PageSelector&) = delete;

  [[nodiscard]] bool GetSelectionRange(std::uint32_t& from, std::uint32_t& to);
  // The selected text (at most kCopyWordLimit words unless the whole
  // selection is asked for), with CR LF for paragraph and line ends when
  // asked, and its language; an empty text and true with no selection.
  [[nodiscard]] bool CopySelectionText(std::u16string& text, std::uint16_t& language, bool crlf);
  void SetCopiesWholeSelection(bool whole) { m_copyWholeSelection = whole; }
  // Puts the moving end (and with anchor, the anchor too) on the word at
  // the point; false when no line holds a word there.
  [[nodiscard]] bool SetSelectionPoint(const Point& point, bool anchor, bool draw);
  // The word under the pen becomes the moving end, and with anchor the
  // anchor too.
  [[nodiscard]] bool SelectPenWord(bool anchor, bool draw);
  // Selects the words of the current page that the source range [start,
  // end) touches (a found text); false when none of them is on the page.
  [[nodiscard]] bool SelectPositions(std::uint32_t start, std::uint32_t end, bool draw);
  // Moves the word under the pen: 1 up a line, 2 down a line, 3 a word
  // back, 4 a word on.
  [[nodiscard]] bool MovePenWord(std::uint32_t code);
  void ClearSelection(bool draw);
  // The slot was painted anew, over whatever selection it showed: the
  // selection is drawn again, so that the screen shows what is kept.
  void ShowAfterPaint(PageSlot& slot);
  void FlashSelection();
  [[nodiscard]] bool GetSelectionBounds(Rect& out);
  // What a dictionary is asked for: three words from the selection's
  // start (or the word under the pen), seven for Chinese, Japanese and
  // Korean text shorter than ten characters.
  [[nodiscard]] bool GetLookupText(std::u16string& text);

 private:
  [[nodiscard]] bool FindWordAt(const PageSlot& slot, const Point& point, SelectionEnd& out) const;
  [[nodiscard]] bool RedrawSelection(PageSlot& slot, bool draw);
  [[nodiscard]] bool OrderedRange(const PageSlot& slot, FlowCursor& from, FlowCursor& to, std::uint32_t& start,
                                  std::uint32_t& end) const;

  SelectionSite& m_site;
  bool m_copyWholeSelection = false;
};

}  // namespace nubrio
