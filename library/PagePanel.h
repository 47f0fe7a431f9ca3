#pragma once

// A laid-out page shown in a box of its own, apart from the reading view:
// a view that holds a page view over its owner's paginator, its rectangle,
// a flag word and a value its owner sets. It paints its box in the
// reader's background colour (the page's painter draws the page itself),
// and tells where its content and, once a layout is there, its text lie.

#include <cstdint>
#include <vector>

#include "core/geometry/Rect.h"
#include "gui/view/ContainerView.h"
#include "layout/view/PageView.h"

namespace nubrio {

class PageViewOwner;
class ReaderSettings;

class PagePanel final : public ContainerView {
 public:
  // The settings give the background colour; without them it is white.
  PagePanel(PageViewOwner& owner, const ReaderSettings* settings);
  ~PagePanel() override;

  [[nodiscard]] PageView& GetPageView() { return m_pageView; }
  [[nodiscard]] PageViewOwner& GetOwner() const { return m_owner; }
  [[nodiscard]] std::uint32_t GetFlags() const { return m_flags; }
  void SetFlags(std::uint32_t flags) { m_flags = flags; }
  [[nodiscard]] std::uint32_t GetValue() const { return m_value; }
  void SetValue(std::uint32_t value) { m_value = value; }

  // The box the panel was given.
  [[nodiscard]] const Rect& GetContentRect() const { return m_rect; }
  // The rectangles the text is laid out in (the page's columns); none
  // while the owner has no laid-out document.
  [[nodiscard]] std::vector<Rect> GetTextRects() const;

  // View: the box filled with the background colour (only the dirty part
  // of it when given); the whole available rectangle taken, for the box
  // and the page.
  void Draw(const Rect* dirty) override;
  Rect& Arrange(Rect& out, const Rect& available) override;

 private:
  PageViewOwner& m_owner;
  const ReaderSettings* m_settings;
  PageView m_pageView;
  Rect m_rect;
  std::uint32_t m_flags = 0;
  std::uint32_t m_value = 0;
};

}  // namespace nubrio
