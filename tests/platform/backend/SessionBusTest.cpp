/*
 * Checks that a guard object redirects the session bus address to a path that does not exist, but
 * only when no address is set and no bus socket lies in the runtime folder, and that the change
 * ends with the guard. Each case sets the process's environment, looks at the address before,
 * during and after the guard's life, and the user's own values are put back at the end.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/backend/SessionBus.h"
#include "tests/support/TestSupport.h"

namespace nubrio::platform {
namespace {

// Keeps unset (nullopt) apart from set but empty, a difference the cases rely on.
std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value) {
  if (value) {
    (void)setenv(name, value->c_str(), 1);
  } else {
    (void)unsetenv(name);
  }
}

// A listening socket named "bus" in folder, as a running session bus has.
int ListenAt(const std::filesystem::path& folder) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (folder / "bus").string();
  // Copies at most one byte less than the field holds; the zeroed struct supplies the terminator.
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  // bind has created the socket file by now. The caller owns the descriptor and closes it.
  return fd;
}

TEST(UnstartedSessionBus, PointsTheLookAwayOnlyWhereNoBusRunsAndOnlyWhileItLives) {
  const std::optional<std::string> savedAddress = Variable("DBUS_SESSION_BUS_ADDRESS");
  const std::optional<std::string> savedRuntime = Variable("XDG_RUNTIME_DIR");
  test::TempDir runtime;
  struct Case {
    const char* name;
    const char* address;  // null: unset
    bool busSocket;
    bool expectPointedAway;
  };
  // The socket case must stay last: once made, the file remains in the shared folder and would
  // count as a bus for later cases.
  const Case cases[] = {
      {"no bus at all", nullptr, false, true},
      {"an empty address", "", false, true},
      {"an address the user set", "unix:path=/run/user/1/bus", false, false},
      {"a bus socket in the runtime folder", nullptr, true, false},
  };
  int socket = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restore("DBUS_SESSION_BUS_ADDRESS", c.address != nullptr ? std::optional<std::string>(c.address) : std::nullopt);
    (void)setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    if (c.busSocket && socket < 0) {
      socket = ListenAt(runtime.Path());
    }
    const std::optional<std::string> before = Variable("DBUS_SESSION_BUS_ADDRESS");
    {
      // Acts in its constructor and undoes it at the closing brace, so the checks between see the
      // changed environment.
      const UnstartedSessionBus guard;
      const std::optional<std::string> during = Variable("DBUS_SESSION_BUS_ADDRESS");
      if (c.expectPointedAway) {
        ASSERT_TRUE(during.has_value());
        EXPECT_EQ(during->rfind("unix:path=/nonexistent/", 0), 0u) << *during;
      } else {
        EXPECT_EQ(during, before);
      }
    }
    // After a redirect the variable ends unset, even in the case where it began as an empty
    // string.
    EXPECT_EQ(Variable("DBUS_SESSION_BUS_ADDRESS"), c.expectPointedAway ? std::nullopt : before);
  }
  if (socket >= 0) {
    ::close(socket);
  }
  Restore("DBUS_SESSION_BUS_ADDRESS", savedAddress);
  Restore("XDG_RUNTIME_DIR", savedRuntime);
}

}  // namespace
}  // namespace nubrio::platform
