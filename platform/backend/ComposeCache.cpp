#include "platform/backend/ComposeCache.h"

#include <cstdlib>
#include <system_error>

namespace nubrio::platform {

namespace {

constexpr const char* kCacheVariable = "XCOMPOSECACHE";

}  // namespace

void UseComposeCache(const std::filesystem::path& folder) {
  const char* named = std::getenv(kCacheVariable);
  if (named != nullptr && *named != '\0') {
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    return;
  }
  // The input method trusts a folder that only its owner may write.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                               error);
  if (error) {
    return;
  }
  (void)setenv(kCacheVariable, folder.c_str(), 0);
}

}  // namespace nubrio::platform
