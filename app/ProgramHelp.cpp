/*
 * Builds the reader's command-line help and writes it to a stream. The usage lines come from
 * kUsage, which ParseProgramOptions also prints on errors, the fixed middle part from kOptions,
 * and the file locations from the device root handed in by the caller. Main calls it once the
 * options have parsed, and returns before any folder is made or a screen opened.
 */
#include "app/ProgramHelp.h"

#include <ostream>

#include "app/ProgramOptions.h"

namespace nubrio::app {

namespace {

// One literal, joined by the compiler from its adjacent pieces, so each printed line needs its own
// \n. Nothing ties the wording to the parser: a new option in ParseProgramOptions, or another
// default density in ScreenFor (96 here), has to be changed in this text by hand.
constexpr const char* kOptions =
    "Opens FILE (a book: .pdb or .prc, .html, .htm, .txt, a picture, an .ogg audio\n"
    "book) or URL, or else the book read last, at the page read last.\n"
    "\n"
    "Options:\n"
    "  --help, -h        this text\n"
    "  --headless        no window: the first page goes to nubrio-page1.png\n"
    "                    (the default without a display)\n"
    "  --sdl             a desktop window (the default with a display)\n"
    "  --root DIR        the device root (see below)\n"
    "  --size WxH[@DPI]  a device-like screen of W x H pixels at DPI dots per\n"
    "                    inch (96 unless given); a desktop window of it is not\n"
    "                    resized. Without it the desktop window takes the\n"
    "                    display's density and can be resized.\n"
    "  --font test       every font drawn with the built-in test face\n"
    "  --events FILE     play FILE's input lines as a user would, then end\n"
    "  --png FILE        write the last screen to FILE on leaving\n"
    "  --audio null|wav:FILE|sdl\n"
    "                    where sound goes (also $NUBRIO_AUDIO)\n"
    "  /quit             close the running reader and start nothing\n"
    "  /restart          close the running reader and start afresh\n"
    "A second start with a FILE closes the running reader (which keeps its\n"
    "place) and shows FILE; one with nothing brings the running one forward.\n"
    "\n"
    "Keys:\n"
    "  PgDn, Space, Down, Right    next page\n"
    "  PgUp, Up, Left              previous page\n"
    "  Home, End                   first and last page\n"
    "  Backspace, Alt+Left, Esc    back to the place read before (or the library)\n"
    "  Shift+Backspace, Alt+Right  forward again\n"
    "  Ctrl+Plus, Ctrl+Minus       larger and smaller text\n"
    "  F11                         full screen, and back\n"
    "  F1, F2                      the left and right soft keys (menus)\n"
    "  F3 to F6                    the device's hardware keys\n"
    "  Ctrl+Q                      close the reader (it keeps its place)\n"
    "\n"
    "Mouse (the left button is the device's pen):\n"
    "  click at the page's left or right third   previous or next page\n"
    "  click on a link                            follow it\n"
    "  click in the middle, or drag               select words\n"
    "  wheel                                      a page a notch\n"
    "Closing the window, SIGTERM, SIGINT and SIGHUP close the reader as\n"
    "Ctrl+Q does.\n";

}  // namespace

// Neither creates nor checks the paths it prints, so on a first run they may name files that do
// not exist yet.
void PrintProgramHelp(std::ostream& out, const std::filesystem::path& deviceRoot) {
  // Both constants end in a newline already; the extra one leaves a blank line after each part.
  out << kUsage << '\n' << kOptions << '\n';
  // The paths go through string() because streaming a std::filesystem::path directly puts it in
  // quotes. A root of /tmp/r gives /tmp/r/eBooks for the books. The file and folder names are
  // literals of this text, so moving one of those files means changing it here too.
  out << "Files:\n"
      << "  device root    " << deviceRoot.string() << "\n"
      << "                 (--root, else $NUBRIO_ROOT, else $XDG_DATA_HOME/nubrio or\n"
      << "                 ~/.local/share/nubrio); \\ on the device\n"
      << "  books          " << (deviceRoot / "eBooks").string() << "; a book opened from another\n"
      << "                 folder gets that folder as a storage card ($NUBRIO_CARDS adds more)\n"
      << "  configuration  " << (deviceRoot / "Windows" / "VRP_global_configuration.vrp").string() << "\n"
      << "                 (the reader's settings and the book read last)\n"
      << "  registry       " << (deviceRoot / ".registry").string() << "\n"
      << "                 (the desktop window's size and place, storage cards, keys)\n"
      << "  cache          " << (deviceRoot / ".cache").string() << "\n"
      << "                 (the desktop's compose table, compiled; free to delete)\n"
      << "  each book's bookmarks, notes and place: a side file beside the book\n";
}

}  // namespace nubrio::app
