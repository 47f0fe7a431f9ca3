#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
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
  // The folder "--root" named, before or after the command's name.
  std::optional<std::filesystem::path> deviceRoot;

  [[nodiscard]] bool HasOption(std::string_view name) const;
};

using ToolCommandFunction = int (*)(ToolInvocation& call);

struct ToolCommand {
  const char* name;
  const char* usage;    // arguments, e.g. "FROM TO"
  const char* summary;  // one line for the help text
  ToolCommandFunction run;
  // "--root DIR" after the name is the command's own option (its file
  // arguments stay host files); otherwise it names the device root there
  // as before the name.
  bool ownsRootOption = false;
};

// A file that defines a subcommand registers it with a static registrar:
//   static const CommandRegistrar kRegistrar{{"fold", "TEXT", "...", &RunFold}};
class CommandRegistrar {
 public:
  explicit CommandRegistrar(const ToolCommand& command);
};

[[nodiscard]] const std::vector<ToolCommand>& AllCommands();

// Runs a whole command line (without the program name): leading "--" options,
// then the command name and its arguments, among which "--root DIR" may
// stand too. Returns the process exit code.
[[nodiscard]] int RunToolCommandLine(const std::vector<std::string>& words, std::istream& in,
                                     std::ostream& out, std::ostream& err);

}  // namespace nubrio::tool
