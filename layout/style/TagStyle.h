#pragma once

// The style of a tag: its rule applied to the parent's style, then its
// attributes read by the kind of block it makes.

#include <cstdint>
#include <string_view>

#include "core/geometry/RgbColor.h"
#include "layout/style/StyleRecord.h"

namespace nubrio {

class TagSource;

// What the owner of the layout decides about styles.
class StyleOwner {
 public:
  virtual ~StyleOwner() = default;
  [[nodiscard]] virtual RgbColor LinkColor() const = 0;
  [[nodiscard]] virtual bool UnderlineLinks() const = 0;
  // HR and H1 break the line once more.
  [[nodiscard]] virtual bool HeadingBreak() const = 0;
  // The face number of a face name (0 when the reader has none of that name).
  [[nodiscard]] virtual std::uint8_t ResolveFace(std::u16string_view name) = 0;
};

struct TagStyleResult {
  bool breaksLine = false;
  bool textChanged = false;
  bool blockChanged = false;
  bool valueChanged = false;
};

// The default style of a document.
[[nodiscard]] StyleRecord MakeDefaultStyle();

// The style of the current tag of source inside parent. parent changes
// only where a counter advances.
TagStyleResult ComputeTagStyle(TagSource& tag, const StyleRecord& defaults, StyleRecord& parent, StyleRecord& out,
                               StyleOwner& owner);

}  // namespace nubrio
