#pragma once

// What the reader is started with, handed from the program's arguments to
// the application directly: the start text (a document's device path, a
// URL or an internal page, or the switch "/quit" or "/restart"; empty to
// come back to the last reading state) and what was wrong with the host
// file it named.

#include <string>

#include "platform/process/CommandLine.h"

namespace nubrio {

struct StartRequest {
  std::u16string text;
  platform::CommandLineFile file;

  // The request of the program's one argument: a host file becomes its
  // device path (see ConvertCommandLineArgument), and a text in double
  // quotes loses its first and last characters, whatever the last is.
  [[nodiscard]] static StartRequest ForArgument(const std::string& argument);
};

}  // namespace nubrio
