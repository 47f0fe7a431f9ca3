#pragma once

// What `print WORD` of an events file shows of the running program:
//   state url=U kind=K page=N start=S end=E history=I/C bar=B title="T"
// U the document's URL with its anchor ("-" when none is open), K the
// shown content's kind, N the page number, S and E the page's start and
// end, I and C the history's index and count, B the frame's visible bar, T
// the main window's text; -1 for numbers that are not known.
//   shell verb="V" file="F" params="P"
// one line for each request made of the device's shell since the last
// print, and
//   clipboard "TEXT"
// the clipboard's text. "audio" prints the player's line (EventCommands.h);
// "listwindow" the shown list window (gui/controls/ListWindowPrinter.h);
// "frames" the frame set (FrameStatePrinter.h).

#include <iosfwd>
#include <string_view>

namespace nubrio {

// False for a word it does not know.
[[nodiscard]] bool PrintReaderState(std::string_view word, std::ostream& out);

}  // namespace nubrio
