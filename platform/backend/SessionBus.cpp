/*
 * Sets the bus address variable for the life of an object, when it is unset or empty and no socket
 * named bus stands in XDG_RUNTIME_DIR.
 */
#include "platform/backend/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace nubrio::platform {

namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

bool SessionBusSocketExists() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') {
    return false;
  }
  struct stat info {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

UnstartedSessionBus::UnstartedSessionBus() {
  const char* address = std::getenv(kAddressVariable);
  if ((address != nullptr && *address != '\0') || SessionBusSocketExists()) {
    return;
  }
  // m_set records that setenv worked, so the destructor removes the variable just when it was put
  // there here.
  m_set = setenv(kAddressVariable, "unix:path=/nonexistent/nubrio-no-session-bus", 1) == 0;
}

UnstartedSessionBus::~UnstartedSessionBus() {
  if (m_set) {
    (void)unsetenv(kAddressVariable);
  }
}

}  // namespace nubrio::platform
