/*
 * Gathers the generated resource tables into one ResourceSet. The tables are included inside an
 * unnamed namespace, which keeps their names private to this source.
 */
#include "tools/nubrio-tool/res/DemoResources.h"

#include <array>
#include <cstdint>

#include "platform/ctl/ControlStyles.h"

namespace nubrio::tool {

namespace {
namespace demo {
using namespace platform;
#include "tools/nubrio-tool/res/generated/Accelerators.inc"
#include "tools/nubrio-tool/res/generated/Bitmaps.inc"
#include "tools/nubrio-tool/res/generated/Dialogs.inc"
#include "tools/nubrio-tool/res/generated/Icons.inc"
#include "tools/nubrio-tool/res/generated/Menus.inc"
#include "tools/nubrio-tool/res/generated/Strings.inc"
}  // namespace demo
}  // namespace

const platform::ResourceSet& DemoResources() {
  using namespace demo;
  // Built on the first call and shared by later ones, so the returned reference stays valid. The
  // tables are matched by position, so their order matters.
  static const platform::ResourceSet set{kStrings,       kDialogItems,       kDialogs, kMenuEntries, kMenus,
                                         kAccelerators, kAcceleratorTables, kIcons,   kBitmaps};
  return set;
}

}  // namespace nubrio::tool
