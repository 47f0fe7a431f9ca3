/*
 * Converts file arguments into device paths for the reader's code and into host paths for direct
 * file access. One flag shared by the whole file decides how an argument is read, and it starts
 * out meaning host files. SetArgumentRoot sets it, so it has to run before either conversion when
 * a device root is wanted.
 */
#include "tools/nubrio-tool/HostFileArgument.h"

#include "platform/fs/DevicePath.h"
#include "platform/fs/HostName.h"

namespace nubrio::tool {

namespace {

bool g_devicePaths = false;

std::u16string Utf16OfArgument(const std::string& argument) {
  return platform::HostNameToUtf16(argument).value_or(u"");
}

}  // namespace

void SetArgumentRoot(const std::optional<std::filesystem::path>& deviceRoot) {
  g_devicePaths = deviceRoot.has_value();
  if (deviceRoot) {
    std::error_code ignored;
    // Made absolute here, so a relative root no longer depends on the current folder later on.
    platform::SetDeviceRoot(std::filesystem::absolute(*deviceRoot, ignored));
  }
}

bool ArgumentsAreDevicePaths() { return g_devicePaths; }

std::u16string DevicePathOfHostFile(const std::string& argument) {
  if (g_devicePaths) {
    return Utf16OfArgument(argument);
  }
  platform::SetDeviceRoot("/");
  std::error_code error;
  std::string absolute = std::filesystem::absolute(argument, error).lexically_normal().string();
  std::u16string device = Utf16OfArgument(absolute);
  for (char16_t& unit : device) {
    if (unit == u'/') {
      unit = u'\\';
    }
  }
  return device;
}

std::filesystem::path HostPathOfArgument(const std::string& argument) {
  if (!g_devicePaths) {
    return argument;
  }
  const std::u16string device = Utf16OfArgument(argument);
  // An argument that cannot be converted and one that maps to no host path both give an empty
  // path.
  return device.empty() ? std::filesystem::path() : platform::HostPathOf(device).value_or(std::filesystem::path());
}

}  // namespace nubrio::tool
