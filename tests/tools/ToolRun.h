#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {

struct ToolResult {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs a nubrio-tool command line in this process, with input as its
// standard input.
inline ToolResult RunTool(const std::vector<std::string>& words, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int exitCode = RunToolCommandLine(words, in, out, err);
  return {exitCode, out.str(), err.str()};
}

}  // namespace nubrio::tool
