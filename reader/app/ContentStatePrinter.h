#pragma once

// What `print content` and `print page` of an events file show of the
// content the reader's view shows:
//   content kind=K anchor="A"
// for kind 2 (an index or query page) followed by
//   title="T" start=S count=N recordset="R" options=O
// (S the page's reference position, N the entries of its first level), for
// kinds 4 and 5 (the list pages) by
//   recordset="R" columns=NAME:TYPE,...
// (the record set's table and its columns with their cell types); and
//   page kind=2 title="HEADER" message="HINT" level=L/N selected=S text="TYPED" empty=0|1
// with a `row I "TEXT"` line per laid-out row for a word-search page, else
// `page kind=K`. `print anchors` shows the book text's reading-log anchors:
//   anchors hosts=H shown="NAME,NAME..."
// then `host I url="U" prefix="P" encoding=E` for each log host of the
// head and `anchor at=P host=H key=K` for each anchor the current page
// keeps (H the host its name goes to, -1 none; K the name's key in hex);
// `anchors none` without the book text. `print searchbox` shows the
// word-search page's search box:
//   searchbox id=20001 rect=X,Y,W,H text="TEXT" focused=0|1
// (the native control's id, place and text, and whether the keys go to it),
// or `searchbox none`.

#include <iosfwd>

namespace nubrio {

[[nodiscard]] bool PrintContentState(std::ostream& out);
[[nodiscard]] bool PrintPageState(std::ostream& out);
[[nodiscard]] bool PrintAnchorState(std::ostream& out);
[[nodiscard]] bool PrintSearchBoxState(std::ostream& out);

}  // namespace nubrio
