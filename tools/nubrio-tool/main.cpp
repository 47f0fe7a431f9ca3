#include <iostream>
#include <string>
#include <vector>

#include "tools/nubrio-tool/ToolCommand.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  return nubrio::tool::RunToolCommandLine(words, std::cin, std::cout, std::cerr);
}
