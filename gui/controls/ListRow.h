#pragma once

// A row of a list window: what the owner's items give it. The library's
// rows fill the kinds (0 title, 1 a number, 2 author, 3 a date, 4 a further
// value) and order them.

#include "core/text/TextString.h"

namespace nubrio {

class ListRow {
 public:
  virtual ~ListRow() = default;
  // The text of a column kind (0: the first column).
  virtual void GetColumnText(TextString& out, int kind) const = 0;
  // -1, 0 or 1 by the kind; negated when not ascending where the kind is
  // a text.
  [[nodiscard]] virtual int Compare(const ListRow& other, int kind, bool ascending) const = 0;
  // Index into the list's image list.
  [[nodiscard]] virtual int GetIconIndex() const = 0;
};

}  // namespace nubrio
