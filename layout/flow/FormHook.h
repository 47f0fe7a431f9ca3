#pragma once

// What the flow builder asks of the page's forms: the control of a form
// element the reader stands on, and the focus order of a page's areas.
// The document view's form set answers; without one, form elements and
// what they hold are passed over.

#include <cstdint>

#include "core/containers/ObjectPagedArray.h"
#include "core/containers/RefCounted.h"
#include "core/geometry/Geometry.h"
#include "gui/image/InlineDrawable.h"
#include "gui/surface/FontDescriptor.h"

namespace nubrio {

class ClickArea;
class DrawingSurface;
class ItemSource;
class OpenTagStack;

// A control made for the flow: its size and where its baseline stands
// above its bottom.
struct FormControlMade {
  RefPtr<InlineDrawable> control;
  Size size;
  std::int32_t baseline = 0;
};

class FormHook {
 public:
  virtual ~FormHook() = default;
  // The control of the INPUT, SELECT, TEXTAREA or LABEL element the
  // source stands on (position is its tag's), made in the element's font;
  // false when there is none, the source then being past the element when
  // it had content to skip. pass is the source's parameter word.
  [[nodiscard]] virtual bool CreateControl(ItemSource& source, const OpenTagStack& styles, std::uint32_t position,
                                           std::uint32_t pass, DrawingSurface* surface, const FontDescriptor& font,
                                           FormControlMade& out) = 0;
  // Puts the page's areas in focus order.
  virtual void OrderAreas(ObjectPagedArray<ClickArea>& areas) = 0;
};

}  // namespace nubrio
