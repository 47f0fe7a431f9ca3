/*
 * Turns a platform error code into a short phrase for the tool's messages. Six codes have words;
 * another code comes back with its number, so 1234 gives "system error 1234".
 */
#include "tools/nubrio-tool/ToolErrors.h"

namespace nubrio::tool {

std::string DescribeError(platform::DWORD error) {
  switch (error) {
    case platform::ERROR_DISK_FULL:
      return "no space left on the device";
    case platform::ERROR_NOT_SUPPORTED:
      return "not a regular file";
    case platform::ERROR_ACCESS_DENIED:
      return "access denied";
    case platform::ERROR_FILE_NOT_FOUND:
      return "no such file";
    case platform::ERROR_PATH_NOT_FOUND:
      return "no such folder";
    case platform::ERROR_NOT_ENOUGH_MEMORY:
      return "out of memory";
    default:
      return "system error " + std::to_string(error);
  }
}

}  // namespace nubrio::tool
