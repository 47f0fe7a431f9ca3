#include "tools/nubrio-tool/HostFileArgument.h"

#include <filesystem>

#include "platform/fs/DevicePath.h"
#include "platform/fs/HostName.h"

namespace nubrio::tool {

std::u16string DevicePathOfHostFile(const std::string& hostPath) {
  platform::SetDeviceRoot("/");
  std::error_code error;
  std::string absolute = std::filesystem::absolute(hostPath, error).lexically_normal().string();
  std::u16string device = platform::HostNameToUtf16(absolute).value_or(u"");
  for (char16_t& unit : device) {
    if (unit == u'/') {
      unit = u'\\';
    }
  }
  return device;
}

}  // namespace nubrio::tool
