// Any bytes as the program's arguments, one a line (at most eight); a line
// that begins with '@' names a host path below the target's folder, where a
// device root, a storage card and a folder outside both hold a few books
// (with a link from the root to the outside folder). The arguments become
// the device's command line: a host file that exists becomes a device path
// that leads back to that same file, under the root, a card or a card
// mounted for it; and the start request the reader is given for each
// argument, and its parse as a URL, end. A device path that is judged to
// lie in the reader's own folders (a page may write there) leads into the
// root or a card once every link on its way is followed (the root holds a
// link out, one in and one that loops).
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/system/ParsedUrl.h"
#include "core/text/StringSlice.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "platform/backend/Utf8.h"
#include "platform/fs/DevicePath.h"
#include "platform/process/CommandLine.h"
#include "reader/app/StartRequest.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;
namespace fs = std::filesystem;

constexpr std::size_t kMaxArguments = 8;
constexpr std::size_t kMaxArgumentBytes = 256;

// The folder that holds the root, the card and the outside folder.
const fs::path& Base() {
  static const fs::path base = [] {
    const fs::path folder = fuzz::FuzzFolder("command_line");
    for (const char* file : {"root/eBooks/a.txt", "root/eBooks/sub/B.pdb", "root/eBooks/x y#1.html",
                             "card/c.txt", "outside/o.txt", "outside/deep/d.prc"}) {
      fs::create_directories((folder / file).parent_path());
      std::ofstream(folder / file, std::ios::binary) << "text";
    }
    std::error_code ignored;
    fs::create_directory_symlink(folder / "outside", folder / "root/eBooks/link", ignored);
    fs::create_directory_symlink("sub", folder / "root/eBooks/in", ignored);
    fs::create_directory_symlink("loop", folder / "root/eBooks/loop", ignored);
    platform::SetDeviceRoot(folder / "root");
    return folder;
  }();
  return base;
}

std::vector<std::string> Arguments(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments;
  std::string argument;
  for (std::size_t i = 0; i <= size && arguments.size() < kMaxArguments; ++i) {
    if (i == size || data[i] == '\n') {
      if (!argument.empty() && argument[0] == '@') {
        argument = (Base() / argument.substr(1)).string();
      }
      arguments.push_back(argument);
      argument.clear();
    } else if (argument.size() < kMaxArgumentBytes) {
      // No argument of a real command line holds a zero.
      argument += data[i] == 0 ? '0' : static_cast<char>(data[i]);
    }
  }
  return arguments;
}

// A host file that exists maps to a device path leading back to it.
void CheckRoundTrip(const std::string& argument) {
  std::error_code error;
  if (argument.empty() || argument[0] != '/' || !fs::is_regular_file(argument, error)) {
    return;
  }
  const std::u16string device = platform::DevicePathOfHostFile(argument);
  Check(!device.empty() && device[0] == u'\\');
  const std::optional<fs::path> host = platform::HostPathOf(device);
  Check(host.has_value() && fs::equivalent(*host, argument, error) && !error);
}

bool IsUnder(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

void CheckOwnFolders(const std::string& argument) {
  if (argument.empty() || argument[0] != '\\') {
    return;
  }
  const std::u16string device = platform::Utf8ToUtf16(argument);
  if (!platform::LiesInOwnFolders(device)) {
    return;
  }
  const std::optional<fs::path> host = platform::HostPathOf(device);
  Check(host.has_value());
  std::error_code error;
  const fs::path real = fs::weakly_canonical(*host, error);
  Check(!error);
  std::vector<fs::path> own = platform::GetStorageCards();
  own.push_back(platform::GetDeviceRoot());
  Check(std::any_of(own.begin(), own.end(), [&real](const fs::path& folder) {
    std::error_code folderError;
    const fs::path realFolder = fs::weakly_canonical(folder, folderError);
    return !folderError && IsUnder(real, realFolder);
  }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& base = Base();
  // Each input starts as the program does: one card, and the cards that
  // earlier command lines mounted.
  platform::SetStorageCards({base / "card"});
  platform::RestoreMountedStorageCards();
  const std::vector<std::string> arguments = Arguments(data, size);
  for (const std::string& argument : arguments) {
    CheckRoundTrip(argument);
    CheckOwnFolders(argument);
  }
  platform::SetCommandLineArguments(arguments);
  Check(platform::GetCommandLineW() != nullptr);
  for (const std::string& argument : arguments) {
    const StartRequest start = StartRequest::ForArgument(argument);
    ParsedUrl url;
    static_cast<void>(url.Parse(StringSlice(std::u16string_view(start.text)), true));
  }
  return 0;
}
