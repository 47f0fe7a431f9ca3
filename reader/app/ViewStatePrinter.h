#pragma once

// What `print picture` and `print scroll` of an events file show:
//   picture zoom=Z shown=WxH offset=X,Y view=WxH mode=M
// of the picture view shown now ("picture none" without one), and
//   scroll on=S step=P interval=I moved=M area=X,Y,W,H orientation=O idle=T
// of the main window's auto-scroller, M the pixels scrolled in the current
// page (0 while it does not scroll) and T the battery idle time-out in
// seconds; `print tables` shows the clipped tables of the shown page, one
//   table P x=X/MX y=Y/MY selected=S
// each (P its position in the text, X and Y its scroll, MX and MY their
// largest), "tables none" without a page.

#include <iosfwd>

namespace nubrio {

[[nodiscard]] bool PrintPictureState(std::ostream& out);
[[nodiscard]] bool PrintScrollState(std::ostream& out);
[[nodiscard]] bool PrintTableState(std::ostream& out);

}  // namespace nubrio
