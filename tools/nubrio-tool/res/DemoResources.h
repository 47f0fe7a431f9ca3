#pragma once

// The demo set of resources (tools/nubrio-tool/res): the dialog, sheet
// pages and menu the tool's native-control commands show.

#include "platform/res/ResourceSet.h"

namespace nubrio::tool {

[[nodiscard]] const platform::ResourceSet& DemoResources();

}  // namespace nubrio::tool
