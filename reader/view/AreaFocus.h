#pragma once

// AreaFocus: the clickable areas of the page a document view shows, as the
// keys reach them: which one has the focus, the next and the previous one,
// an area activated (its object, its link, or the text it pops up), and
// the link keys' way past the last area to the next frame or page. It
// works through the view's narrow faces; the page content holds the
// areas. It is the book's page view's link handler.

#include <cstdint>

#include "layout/view/PageViewOwner.h"

namespace nubrio {

class ClickArea;
class FrameMembership;
class LinkDispatcher;
class Navigator;
class ShownPage;
class StringSlice;
class ViewSurroundings;
struct Point;

class AreaFocus final : public PageLinkHandler {
 public:
  AreaFocus(ViewSurroundings& view,
            ShownPage& shown,
            Navigator& navigator,
            LinkDispatcher& links,
            FrameMembership& membership)
      : m_view(view),
        m_shown(shown),
        m_navigator(navigator),
        m_links(links),
        m_membership(membership) {}
  AreaFocus(const AreaFocus&) = delete;
  AreaFocus& operator=(const AreaFocus&) = delete;

  // The area that had the focus when the page last told; -1 for none.
  [[nodiscard]] std::int32_t Focused() const { return m_focused; }
  void SetFocused(std::int32_t index) { m_focused = index; }
  void Clear() { m_focused = -1; }

  // The areas of the shown page; none while another content shows.
  [[nodiscard]] std::int32_t Count();
  [[nodiscard]] std::int32_t FindNext(std::int32_t index);
  [[nodiscard]] std::int32_t FindPrevious(std::int32_t index);
  void Focus(std::int32_t index);
  [[nodiscard]] bool ActivateFocused();
  // The URL of the whole picture when the focused area offers it (a
  // picture shown reduced); false otherwise.
  [[nodiscard]] bool GetFocusedPictureUrl(StringSlice& url);
  // A script-call area's text "name('text', n)": the unescaped text and n.
  [[nodiscard]] bool GetCall(std::int32_t index, StringSlice& text, std::int32_t& number);
  void Activate(ClickArea& area, const Point* point);

  // PageLinkHandler
  void ActivateArea(ClickArea& area, const Point& point) override { Activate(area, &point); }
  // The link keys' way on when no area is left to focus (1035 to 1038).
  void NavigateLinks(std::uint32_t action, bool noneFocused, bool pageEndsWithBreak) override;

 private:
  ViewSurroundings& m_view;
  ShownPage& m_shown;
  Navigator& m_navigator;
  LinkDispatcher& m_links;
  FrameMembership& m_membership;
  std::int32_t m_focused = -1;
};

}  // namespace nubrio
