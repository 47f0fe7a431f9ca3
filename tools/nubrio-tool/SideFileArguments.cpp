/*
 * Helpers for command-line words and paths: strict number parsing, conversion of UTF-8 to UTF-16
 * units, and mapping a device path to a host path.
 */
#include "tools/nubrio-tool/SideFileArguments.h"

#include <charconv>
#include <cstring>
#include <filesystem>

#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {

bool ParseToolNumber(std::string_view word, uint32_t& value) {
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    word.remove_prefix(2);
    base = 16;
  }
  // The whole word must be used: "0x1F" gives 31, while "12a", "-1", a bare "0x" and values above
  // 32 bits fail. After a failure the value may have changed, as "12a" leaves 12.
  const char* end = word.data() + word.size();
  auto [last, error] = std::from_chars(word.data(), end, value, base);
  return !word.empty() && error == std::errc() && last == end;
}

std::u16string UnitsFromUtf8(std::string_view utf8) {
  TextString text = TextFromUtf8(utf8);
  std::span<const uint8_t> bytes = text.GetViewBytes();
  std::u16string units(bytes.size() / 2, u'\0');
  if (!units.empty()) {
    std::memcpy(units.data(), bytes.data(), units.size() * 2);
  }
  return units;
}

std::string HostPathBeside(const std::string& hostFile, const TextString& devicePath) {
  std::string device = TextToUtf8(devicePath);
  if (ArgumentsAreDevicePaths()) {
    return device;
  }
  // Without a backslash, npos + 1 wraps to 0 and the whole path is kept as the name.
  std::string name = device.substr(device.find_last_of('\\') + 1);
  std::filesystem::path folder = std::filesystem::path(hostFile).parent_path();
  return folder.empty() ? name : (folder / name).string();
}

}  // namespace nubrio::tool
