#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "tools/nubrio-tool/ToolCommand.h"

int main(int argc, char** argv) {
  // Text files are read in the user's character set, as the reader reads
  // them.
  std::setlocale(LC_CTYPE, "");
  std::vector<std::string> words(argv + 1, argv + argc);
  return nubrio::tool::RunToolCommandLine(words, std::cin, std::cout, std::cerr);
}
