/*
 * Gathers the generated resource tables into one set, built on the first call and handed out by
 * reference after that.
 */
#include <array>
#include <cstdint>

#include "platform/ctl/ControlStyles.h"
#include "platform/res/ResourceSet.h"

namespace nubrio::platform {

namespace {
namespace program {
#include "platform/res/generated/Accelerators.inc"
#include "platform/res/generated/Bitmaps.inc"
#include "platform/res/generated/Dialogs.inc"
#include "platform/res/generated/Icons.inc"
#include "platform/res/generated/Menus.inc"
#include "platform/res/generated/Strings.inc"
}  // namespace program
}  // namespace

const ResourceSet& ProgramResources() {
  using namespace program;
  // The tables are matched to the fields of ResourceSet by position, so their order must follow
  // that struct.
  static const ResourceSet set{kStrings,       kDialogItems,       kDialogs, kMenuEntries, kMenus,
                               kAccelerators, kAcceleratorTables, kIcons,   kBitmaps};
  return set;
}

}  // namespace nubrio::platform
