/*
 * Converts between the terminal's UTF-8 and TextString, parses code page numbers and loads text
 * files named on the command line. Loading depends on the argument root: with one set, the
 * argument is already a device path; without one, the file's own folder becomes the device root.
 */
#include "tools/nubrio-tool/ToolText.h"

#include <charconv>
#include <filesystem>

#include "platform/fs/DevicePath.h"
#include "platform/fs/HostName.h"
#include "tools/nubrio-tool/HostFileArgument.h"

namespace nubrio::tool {

TextString TextFromUtf8(std::string_view utf8) {
  TextString text;
  text.AssignBytes(utf8.data(), utf8.size(), kCodePageUtf8);
  static_cast<void>(text.ConvertToUtf16());
  text.SelectAll();
  return text;
}

std::string TextToUtf8(const TextString& text) {
  // Converts a copy, so the caller's text keeps its encoding.
  TextString utf8(text);
  static_cast<void>(utf8.ConvertToCodePage(kCodePageUtf8));
  std::span<const uint8_t> bytes = utf8.GetViewBytes();
  return std::string(bytes.begin(), bytes.end());
}

bool ParseCodePage(std::string_view word, int32_t& codePage) {
  const char* end = word.data() + word.size();
  auto [last, error] = std::from_chars(word.data(), end, codePage);
  // The whole word must be used up: "1252x" is refused, though codePage already holds 1252 by
  // then.
  return error == std::errc() && last == end;
}

bool LoadHostTextFile(const std::string& hostPath, TextString& text) {
  if (ArgumentsAreDevicePaths()) {
    const std::u16string devicePath = DevicePathOfHostFile(hostPath);
    if (devicePath.empty()) {
      return false;
    }
    text.LoadFromFile(TextString(devicePath.c_str()), nullptr);
    return true;
  }
  std::error_code ignored;
  std::filesystem::path path = std::filesystem::absolute(hostPath, ignored);
  std::optional<std::u16string> name = platform::HostNameToUtf16(path.filename().string());
  if (!name || name->empty()) {
    return false;
  }
  // For "/books/a.txt" the root becomes "/books" and the device path "\a.txt". The root stays set
  // after the call.
  platform::SetDeviceRoot(path.parent_path());
  std::u16string devicePath = u"\\" + *name;
  text.LoadFromFile(TextString(devicePath.c_str()), nullptr);
  return true;
}

}  // namespace nubrio::tool
