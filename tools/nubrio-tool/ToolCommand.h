#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace nubrio::tool {

// What a subcommand sees: its arguments (after the command name), the
// options given before the command name, and the three standard streams.
struct ToolInvocation {
  std::vector<std::string> args;
  std::vector<std::string> options;  // e.g. "--report"
  std::istream& in;
  std::ostream& out;
  std::ostream& err;

  [[nodiscard]] bool HasOption(std::string_view name) const;
};

using ToolCommandFunction = int (*)(ToolInvocation& call);

struct ToolCommand {
  const char* name;
  const char* usage;    // arguments, e.g. "FROM TO"
  const char* summary;  // one line for the help text
  ToolCommandFunction run;
};

// A file that defines a subcommand registers it with a static registrar:
//   static const CommandRegistrar kRegistrar{{"fold", "TEXT", "...", &RunFold}};
class CommandRegistrar {
 public:
  explicit CommandRegistrar(const ToolCommand& command);
};

[[nodiscard]] const std::vector<ToolCommand>& AllCommands();

// Runs a whole command line (without the program name): leading "--" options,
// then the command name and its arguments. Returns the process exit code.
[[nodiscard]] int RunToolCommandLine(const std::vector<std::string>& words, std::istream& in,
                                     std::ostream& out, std::ostream& err);

}  // namespace nubrio::tool
