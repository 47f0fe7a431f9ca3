#pragma once

// `print listwindow`: a list window as its owner shows it, one line for
// the window and one a row, in list order:
//   list ID status="P0" size="P1" soft="K"
//   row "TEXT" icon=K[ EXTRA][ sel]
// Texts are UTF-8 with '"', '\' and line breaks escaped.

#include <iosfwd>

namespace nubrio {

class ListWindow;

void PrintListWindow(const ListWindow& window, std::ostream& out);

}  // namespace nubrio
