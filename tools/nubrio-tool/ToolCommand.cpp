#include "tools/nubrio-tool/ToolCommand.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "layout/LayoutHandlers.h"
#include "platform/imaging/Imaging.h"
#include "tools/nubrio-tool/HostFileArgument.h"

namespace nubrio::tool {

namespace {

std::vector<ToolCommand>& Registry() {
  static std::vector<ToolCommand> commands;
  return commands;
}

constexpr std::string_view kRootOption = "--root";

void PrintHelp(std::ostream& out) {
  out << "usage: nubrio-tool [--root DIR] [--option...] COMMAND [ARGS...]\n\n"
         "  --root DIR  file arguments are device paths as the reader sees them, DIR being\n"
         "              the device root and NUBRIO_CARDS the storage cards\n\ncommands:\n";
  std::vector<ToolCommand> sorted = Registry();
  std::sort(sorted.begin(), sorted.end(), [](const ToolCommand& a, const ToolCommand& b) {
    return std::string_view(a.name) < std::string_view(b.name);
  });
  for (const ToolCommand& command : sorted) {
    out << "  " << command.name << ' ' << command.usage << "\n      " << command.summary << '\n';
  }
}

}  // namespace

bool ToolInvocation::HasOption(std::string_view name) const {
  return std::find(options.begin(), options.end(), name) != options.end();
}

CommandRegistrar::CommandRegistrar(const ToolCommand& command) { Registry().push_back(command); }

const std::vector<ToolCommand>& AllCommands() { return Registry(); }

int RunToolCommandLine(const std::vector<std::string>& words, std::istream& in, std::ostream& out,
                       std::ostream& err) {
  InstallLayoutHandlers();
  // Pages render their PNG and JPEG pictures as the reader shows them.
  platform::InstallImagingModule();
  size_t next = 0;
  std::vector<std::string> options;
  std::optional<std::filesystem::path> deviceRoot;
  while (next < words.size() && words[next].starts_with("--")) {
    const std::string& option = words[next++];
    if (option == kRootOption || option.starts_with(std::string(kRootOption) + "=")) {
      if (option == kRootOption && next == words.size()) {
        err << "nubrio-tool: " << kRootOption << " needs a folder\n";
        return 2;
      }
      deviceRoot = option == kRootOption ? words[next++] : option.substr(kRootOption.size() + 1);
      std::error_code error;
      if (!std::filesystem::is_directory(*deviceRoot, error)) {
        err << "nubrio-tool: " << kRootOption << ": " << deviceRoot->string() << " is not a folder\n";
        return 2;
      }
    } else {
      options.push_back(option);
    }
  }
  SetArgumentRoot(deviceRoot);
  if (next == words.size() || words[next] == "help") {
    PrintHelp(next == words.size() ? err : out);
    return next == words.size() ? 2 : 0;
  }
  const std::string& name = words[next];
  for (const ToolCommand& command : Registry()) {
    if (name == command.name) {
      ToolInvocation call{{words.begin() + static_cast<long>(next) + 1, words.end()},
                          std::move(options), in, out, err};
      return command.run(call);
    }
  }
  err << "nubrio-tool: unknown command \"" << name << "\" (try: nubrio-tool help)\n";
  return 2;
}

}  // namespace nubrio::tool
