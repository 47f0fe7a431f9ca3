/*
 * Tests the link through which one running instance raises or closes the window of another over a
 * Unix-domain socket. The request reader is fed bytes directly, while tests that need a peer run a
 * client thread against a window made on the test's own thread. That thread must keep serving
 * until the client sets its flag, because the client's calls wait for answers given only there.
 * What the client found is checked after the join, which makes its plain variables visible to the
 * test.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/win/InstanceLink.h"
#include "platform/win/InstanceRequest.h"
#include "platform/win/Win.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/WindowTestSupport.h"

namespace nubrio::platform {
namespace {

// The first block ends inside a third request. The reader keeps "FRO" until "NT\n" completes it,
// and adds to the caller's list without clearing it, so the list holds all three requests after
// the second call.
TEST(InstanceRequestReader, CutsRequestsHoweverTheBytesArrive) {
  InstanceRequestReader reader;
  std::vector<InstanceRequest> requests;
  std::string bytes = "FRONT\nCLOSE\nFRO";
  EXPECT_TRUE(reader.Feed(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), requests));
  bytes = "NT\n";
  EXPECT_TRUE(reader.Feed(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), requests));
  EXPECT_EQ(requests, (std::vector<InstanceRequest>{InstanceRequest::kFront, InstanceRequest::kClose,
                                                    InstanceRequest::kFront}));
  // Matching is exact: lower case and a space before the newline are both refused. The 40 bytes
  // without a newline show that an overlong line is refused at once instead of being kept until
  // its end arrives. Each input gets its own reader, so one refusal cannot influence the next.
  for (std::string bad : {std::string("front\n"), std::string("CLOSE \n"), std::string(40, 'A')}) {
    InstanceRequestReader fresh;
    requests.clear();
    EXPECT_FALSE(fresh.Feed(std::span(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()), requests)) << bad;
    EXPECT_TRUE(requests.empty());
  }
}

sockaddr_un AddressOf(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // At most one byte less than the field is copied, so the zeroed address keeps its terminating
  // null whatever the length of the path.
  std::memcpy(address.sun_path, path.c_str(), std::min(path.native().size(), sizeof(address.sun_path) - 1));
  return address;
}

// A runtime folder of the test's own, for the instance sockets.
class RuntimeFolder {
 public:
  RuntimeFolder() {
    // Only the owner gets access, as the XDG rules ask of a runtime directory.
    std::filesystem::permissions(m_folder.Path(), std::filesystem::perms::owner_all);
    const char* was = std::getenv("XDG_RUNTIME_DIR");
    // The old value is copied because the setenv below may invalidate the pointer from getenv. An
    // empty optional means the variable was not set, so the destructor removes it again instead of
    // setting it to an empty text.
    m_was = was != nullptr ? std::optional<std::string>(was) : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", m_folder.Path().c_str(), 1);
  }
  ~RuntimeFolder() {
    if (m_was) {
      ::setenv("XDG_RUNTIME_DIR", m_was->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }
  [[nodiscard]] std::filesystem::path Sockets() const { return m_folder / "nubrio"; }

 private:
  nubrio::test::TempDir m_folder;
  std::optional<std::string> m_was;
};

// The link between two processes, played by a client thread against this
// thread's published window: the client blocks on its answers while this
// thread serves, as a second instance waits on the first.
class InstanceLinkTest : public ::testing::Test {
 protected:
  InstanceLinkTest() {
    // The link is switched on before a test creates a window; a window created while it is off is
    // not published.
    EnableInstanceLink(true);
    log.RegisterClass(u"Linked Reader");
    log.RegisterClass(u"Other");
    log.handler = [this](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
      if (message == WM_CLOSE) {
        closedWhileServing = true;
      }
      // Returning false leaves the message to the default procedure, so WM_CLOSE is noted here and
      // still destroys the window.
      return false;
    };
  }
  ~InstanceLinkTest() override { EnableInstanceLink(false); }

  // Serves until the client is done; the client's waits are bounded.
  void ServeUntil(const std::atomic<bool>& done) {
    while (!done) {
      ServeInstanceRequests(20);
    }
  }

  // Declared first and so destroyed last: the environment variable is put back only after the
  // backend and the log are gone.
  RuntimeFolder runtime;
  nubrio::test::TempDeviceRoot root;
  HeadlessBackend backend;
  test::MessageLog log;
  bool closedWhileServing = false;
};

TEST_F(InstanceLinkTest, AnotherInstanceBringsTheWindowToTheFrontAndClosesIt) {
  HWND front = log.Create(u"Linked Reader", WS_VISIBLE, RECT{0, 0, 100, 100});
  // Created second, this window takes the foreground, so raising the first one is a real change.
  HWND other = log.Create(u"Other", WS_VISIBLE, RECT{0, 0, 50, 50});
  ASSERT_EQ(GetForegroundWindow(), other);
  std::atomic<bool> done = false;
  BOOL brought = FALSE;
  // Starts as true so that the check at the end passes only if the client really looked and found
  // nothing.
  bool foundAfterClose = true;
  std::thread client([&] {
    // The class name is spelled with other capitals than the registered one, and must still be
    // found.
    HWND remote = FindRemoteWindow(u"LINKED reader");
    brought = SetForegroundWindow(remote);
    SendMessageW(remote, WM_CLOSE, 0, 0);
    foundAfterClose = FindRemoteWindow(u"Linked Reader") != nullptr;
    // Set last, because serving stops once the flag is seen and a client call still waiting would
    // get no answer.
    done = true;
  });
  ServeUntil(done);
  client.join();
  EXPECT_TRUE(brought);
  EXPECT_TRUE(closedWhileServing);
  EXPECT_FALSE(IsWindow(front));
  // The socket went with the window, before the close was answered.
  EXPECT_FALSE(foundAfterClose);
}

// The popup has the class name and visibility of a window that is published elsewhere, so its
// style alone keeps it from being found.
TEST_F(InstanceLinkTest, PopupsAndChildrenAreNotPublishedAndNoWindowIsNone) {
  (void)log.Create(u"Linked Reader", WS_VISIBLE | WS_POPUP, RECT{0, 0, 100, 100});
  EXPECT_EQ(FindRemoteWindow(u"Linked Reader"), nullptr);
  EXPECT_EQ(FindRemoteWindow(u"Nobody"), nullptr);
  EnableInstanceLink(false);
  (void)log.Create(u"Linked Reader", WS_VISIBLE, RECT{0, 0, 100, 100});
  EXPECT_EQ(FindRemoteWindow(u"Linked Reader"), nullptr);
}

TEST_F(InstanceLinkTest, APeerThatSendsAnythingElseIsDroppedUnanswered) {
  HWND window = log.Create(u"Linked Reader", WS_VISIBLE, RECT{0, 0, 100, 100});
  std::atomic<bool> done = false;
  std::string answer;
  std::thread client([&] {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = AddressOf(InstanceSocketPath(u"Linked Reader"));
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
      // A valid CLOSE follows the unknown request, and the window must survive both: nothing after
      // a bad line is acted on. The length leaves out the terminating null, and MSG_NOSIGNAL keeps
      // a connection already closed by the server from ending the test process with SIGPIPE.
      const char request[] = "KILL\nCLOSE\n";
      (void)send(fd, request, sizeof(request) - 1, MSG_NOSIGNAL);
      char buffer[16];
      ssize_t got = 0;
      // Reads until the server closes the connection (0) or an error occurs (negative), so an
      // answer sent before the drop would be collected.
      while ((got = recv(fd, buffer, sizeof(buffer), 0)) > 0) {
        answer.append(buffer, static_cast<size_t>(got));
      }
    }
    close(fd);
    done = true;
  });
  ServeUntil(done);
  client.join();
  EXPECT_EQ(answer, "");
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(closedWhileServing);
}

// The name is a socket in a folder only this user can reach. A socket that
// a killed instance left there, bound and no longer listening, is taken
// over; a folder that others may write to gives no name, and says why.
TEST_F(InstanceLinkTest, TheNameLiesWhereOnlyTheUserReachesIt) {
  const std::filesystem::path socket = InstanceSocketPath(u"Linked Reader");
  ASSERT_EQ(socket.parent_path(), runtime.Sockets());
  struct stat folder {};
  ASSERT_EQ(::stat(runtime.Sockets().c_str(), &folder), 0);
  // The mask drops the file type bits and leaves the permissions, which must be the owner's alone.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(folder.st_uid, geteuid());

  int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = AddressOf(socket);
  // Binding without listening leaves a file in the folder to which connections are refused.
  ASSERT_EQ(bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  HWND window = log.Create(u"Linked Reader", WS_VISIBLE, RECT{0, 0, 100, 100});
  EXPECT_EQ(InstanceLinkProblem(), "");
  std::atomic<bool> done = false;
  bool found = false;
  std::thread client([&] {
    // Raising the window needs an answer from the serving thread, so this shows that the socket
    // now belongs to the new window.
    found = SetForegroundWindow(FindRemoteWindow(u"Linked Reader")) != FALSE;
    done = true;
  });
  ServeUntil(done);
  client.join();
  EXPECT_TRUE(found);
  // Closing a bound socket does not remove its file; the file goes with the window destroyed next.
  close(left);
  DestroyWindow(window);
  EXPECT_FALSE(std::filesystem::exists(socket));

  // The folder now has mode 0777. It is examined again for the next window, although it was
  // accepted before, and the path comes back empty.
  std::filesystem::permissions(runtime.Sockets(), std::filesystem::perms::all);
  window = log.Create(u"Linked Reader", WS_VISIBLE, RECT{0, 0, 100, 100});
  EXPECT_NE(InstanceLinkProblem().find("only they can reach"), std::string::npos) << InstanceLinkProblem();
  EXPECT_EQ(InstanceSocketPath(u"Linked Reader"), std::filesystem::path());
  DestroyWindow(window);
}

}  // namespace
}  // namespace nubrio::platform
