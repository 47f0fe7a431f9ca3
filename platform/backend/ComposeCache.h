#pragma once

#include <filesystem>

namespace nubrio::platform {

// The X input method a desktop window opens reads the locale's compose
// table (thousands of lines, half the window's start-up) at every start,
// unless it finds a compiled copy in a cache folder of the user's; none is
// made by default. The folder is made (owner only, as the input method
// asks) and named to it, unless the user names one. A user's own cache
// stays theirs. The input method keeps no cache for the superuser.
void UseComposeCache(const std::filesystem::path& folder);

}  // namespace nubrio::platform
