/*
 * Swaps the device root for a temporary folder; the destructor restores the old root before m_dir
 * deletes that folder.
 */
#include "tests/support/TempDeviceRoot.h"

#include "platform/fs/DevicePath.h"

namespace nubrio::test {

TempDeviceRoot::TempDeviceRoot() : m_previousRoot(platform::GetDeviceRoot()) {
  platform::SetDeviceRoot(m_dir.Path());
  platform::SetStorageCards({});
}

TempDeviceRoot::~TempDeviceRoot() { platform::SetDeviceRoot(m_previousRoot); }

}  // namespace nubrio::test
