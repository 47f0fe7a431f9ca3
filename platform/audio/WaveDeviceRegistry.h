#pragma once

// The open devices by handle. A call on a handle holds the device only for
// its own length, so a device closed meanwhile is never used after it is
// freed; the registry's lock is never held while a device works.

#include <memory>
#include <vector>

#include "platform/audio/WaveDevice.h"

namespace nubrio::platform {

void RegisterWaveDevice(std::shared_ptr<WaveDevice> device);
void UnregisterWaveDevice(HWAVEOUT handle);
// Null for a handle that is not open.
[[nodiscard]] std::shared_ptr<WaveDevice> FindWaveDevice(HWAVEOUT handle);
[[nodiscard]] std::vector<std::shared_ptr<WaveDevice>> OpenWaveDevices();

}  // namespace nubrio::platform
