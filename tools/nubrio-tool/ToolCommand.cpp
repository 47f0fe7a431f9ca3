/*
 * Collects the subcommands and runs a command line against them. Registrars in other files fill
 * one shared registry during static initialisation, and RunToolCommandLine later looks the command
 * up there by name. It takes the options before the name, then the arguments after it, sets the
 * device root and calls the command's function. Misuse of the line itself returns 2; otherwise the
 * command's own result is the exit code.
 */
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

// The vector is a local static so that it exists at the first registration, whatever order the
// files' static registrars are constructed in.
std::vector<ToolCommand>& Registry() {
  static std::vector<ToolCommand> commands;
  return commands;
}

constexpr std::string_view kRootOption = "--root";

void PrintHelp(std::ostream& out) {
  out << "usage: nubrio-tool [--root DIR] [--option...] COMMAND [ARGS...]\n\n"
         "  --root DIR  file arguments are device paths as the reader sees them, DIR being\n"
         "              the device root and NUBRIO_CARDS the storage cards\n\ncommands:\n";
  // Sorts a copy, as registration order depends on how the program's static objects are
  // initialised. Names are compared as string_view because comparing the char pointers would order
  // addresses.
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

namespace {

bool IsRootOption(const std::string& word) {
  return word == kRootOption || word.starts_with(std::string(kRootOption) + "=");
}

// Takes "--root DIR" or "--root=DIR" at words[at]; false after saying why
// it names no folder.
bool TakeRootOption(const std::vector<std::string>& words, size_t& at, std::optional<std::filesystem::path>& root,
                    std::ostream& err) {
  // `at` moves past the option, and past its folder when that is a separate word, so the caller's
  // loop goes on at the next unread word.
  const std::string& option = words[at++];
  if (option == kRootOption && at == words.size()) {
    err << "nubrio-tool: " << kRootOption << " needs a folder\n";
    return false;
  }
  // For "--root=/a" the text after 7 characters, "/a", is the folder. A repeated option replaces
  // the earlier folder.
  root = option == kRootOption ? words[at++] : option.substr(kRootOption.size() + 1);
  std::error_code error;
  // The error_code overload makes a folder that cannot be examined count as "not a folder" instead
  // of throwing.
  if (!std::filesystem::is_directory(*root, error)) {
    err << "nubrio-tool: " << kRootOption << ": " << root->string() << " is not a folder\n";
    return false;
  }
  return true;
}

const ToolCommand* FindCommand(const std::string& name) {
  for (const ToolCommand& command : Registry()) {
    if (name == command.name) {
      return &command;
    }
  }
  return nullptr;
}

}  // namespace

int RunToolCommandLine(const std::vector<std::string>& words, std::istream& in, std::ostream& out,
                       std::ostream& err) {
  InstallLayoutHandlers();
  // Pages render their PNG and JPEG pictures as the reader shows them.
  platform::InstallImagingModule();
  size_t next = 0;
  std::vector<std::string> options;
  std::optional<std::filesystem::path> deviceRoot;
  while (next < words.size() && words[next].starts_with("--")) {
    if (!IsRootOption(words[next])) {
      options.push_back(words[next++]);
    } else if (!TakeRootOption(words, next, deviceRoot, err)) {
      return 2;
    }
  }
  // Help that was asked for goes to `out` with 0; a line without a command gets the same text on
  // `err` with 2.
  if (next == words.size() || words[next] == "help") {
    PrintHelp(next == words.size() ? err : out);
    return next == words.size() ? 2 : 0;
  }
  const std::string& name = words[next++];
  const ToolCommand* command = FindCommand(name);
  if (command == nullptr) {
    err << "nubrio-tool: unknown command \"" << name << "\" (try: nubrio-tool help)\n";
    return 2;
  }
  std::vector<std::string> args;
  while (next < words.size()) {
    // A command that owns --root receives it among its arguments, unparsed.
    if (command->ownsRootOption || !IsRootOption(words[next])) {
      args.push_back(words[next++]);
    } else if (!TakeRootOption(words, next, deviceRoot, err)) {
      return 2;
    }
  }
  // Has to precede run, since commands turn their file arguments into paths under this root.
  SetArgumentRoot(deviceRoot);
  ToolInvocation call{std::move(args), std::move(options), in, out, err, deviceRoot};
  return command->run(call);
}

}  // namespace nubrio::tool
