/*
 * Reads one platform setting before writing its counterpart, so a caller can keep the returned
 * value and pass it back in a later call.
 */
#include "core/system/SystemParameters.h"

#include "platform/shim/DeviceServices.h"

namespace nubrio {

namespace {

constexpr platform::UINT kSetParameter = 251;
constexpr platform::UINT kGetParameter = 252;
constexpr platform::UINT kSendChange = 2;

}  // namespace

uint32_t SwapSystemParameter(uint32_t value) {
  platform::DWORD old = 0;
  if (!platform::SystemParametersInfoW(kGetParameter, 0, &old, 0)) {
    // A failed read answers 0 whatever the call left in old.
    old = 0;
  }
  platform::DWORD next = value;
  platform::SystemParametersInfoW(kSetParameter, next, &next, kSendChange);
  return old;
}

}  // namespace nubrio
