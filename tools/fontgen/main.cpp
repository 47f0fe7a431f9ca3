// nubrio-fontgen OUT [sans|serif|mono]: writes the built-in font database;
// the build runs it to make the program's own "xelotype.prc".
#include <iostream>
#include <string>

#include "tools/fontgen/FontDatabaseWriter.h"

int main(int argc, char** argv) {
  using nubrio::fontgen::FontFamily;
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: nubrio-fontgen OUT [sans|serif|mono]\n";
    return 2;
  }
  std::string face = argc == 3 ? argv[2] : "sans";
  FontFamily family = face == "serif" ? FontFamily::kSerif : face == "mono" ? FontFamily::kMono : FontFamily::kSans;
  if (face != "sans" && face != "serif" && face != "mono") {
    std::cerr << "nubrio-fontgen: the face is sans, serif or mono\n";
    return 2;
  }
  std::string error;
  if (!nubrio::fontgen::WriteFontDatabase(family, argv[1], error)) {
    std::cerr << "nubrio-fontgen: " << error << '\n';
    return 1;
  }
  return 0;
}
