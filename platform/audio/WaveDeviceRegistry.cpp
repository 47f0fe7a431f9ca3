/*
 * Keeps a shared pointer to each open device in one list under one mutex. Lookups compare
 * addresses without touching the device, so a stale handle is simply not found.
 */
#include "platform/audio/WaveDeviceRegistry.h"

#include <algorithm>
#include <mutex>

namespace nubrio::platform {

namespace {

std::mutex g_mutex;

std::vector<std::shared_ptr<WaveDevice>>& Devices() {
  // Never deleted, so the list stays usable while other statics are destroyed at exit.
  static auto* devices = new std::vector<std::shared_ptr<WaveDevice>>();
  return *devices;
}

}  // namespace

void RegisterWaveDevice(std::shared_ptr<WaveDevice> device) {
  std::lock_guard lock(g_mutex);
  Devices().push_back(std::move(device));
}

void UnregisterWaveDevice(HWAVEOUT handle) {
  // Declared outside the lock: if this is the last reference, the device's destructor, which may
  // join its thread, runs after the lock is released.
  std::shared_ptr<WaveDevice> leaving;
  {
    std::lock_guard lock(g_mutex);
    auto& devices = Devices();
    auto it = std::find_if(devices.begin(), devices.end(), [handle](const auto& d) { return d.get() == handle; });
    if (it == devices.end()) {
      return;
    }
    leaving = std::move(*it);
    devices.erase(it);
  }
}

std::shared_ptr<WaveDevice> FindWaveDevice(HWAVEOUT handle) {
  std::lock_guard lock(g_mutex);
  for (const auto& device : Devices()) {
    if (device.get() == handle) {
      return device;
    }
  }
  return nullptr;
}

std::vector<std::shared_ptr<WaveDevice>> OpenWaveDevices() {
  std::lock_guard lock(g_mutex);
  return Devices();
}

}  // namespace nubrio::platform
