#pragma once

// DocumentViewPart: a document view's place in the drawing surface's view
// tree. It hands painting, keys, taps and commands to the view's current
// content; its operations live with the view's (DocumentView.cpp).

#include <cstdint>

#include "core/geometry/Rect.h"
#include "gui/view/ContainerView.h"

namespace nubrio {

class DocumentView;

class DocumentViewPart final : public ContainerView {
 public:
  explicit DocumentViewPart(DocumentView& owner) : m_owner(owner) {}

  [[nodiscard]] bool IsCommandEnabled(std::uint32_t command) override;
  bool DoCommand(std::uint32_t command, std::uint32_t argument) override;
  void Draw(const Rect* dirty) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] const Rect& GetRect() const { return m_rect; }

 private:
  DocumentView& m_owner;
  Rect m_rect;
};

}  // namespace nubrio
