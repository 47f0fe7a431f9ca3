#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstring>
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

TEST(InstanceRequestReader, CutsRequestsHoweverTheBytesArrive) {
  InstanceRequestReader reader;
  std::vector<InstanceRequest> requests;
  std::string bytes = "FRONT\nCLOSE\nFRO";
  EXPECT_TRUE(reader.Feed(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), requests));
  bytes = "NT\n";
  EXPECT_TRUE(reader.Feed(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), requests));
  EXPECT_EQ(requests, (std::vector<InstanceRequest>{InstanceRequest::kFront, InstanceRequest::kClose,
                                                    InstanceRequest::kFront}));
  for (std::string bad : {std::string("front\n"), std::string("CLOSE \n"), std::string(40, 'A')}) {
    InstanceRequestReader fresh;
    requests.clear();
    EXPECT_FALSE(fresh.Feed(std::span(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()), requests)) << bad;
    EXPECT_TRUE(requests.empty());
  }
}

// The link between two processes, played by a client thread against this
// thread's published window: the client blocks on its answers while this
// thread serves, as a second instance waits on the first.
class InstanceLinkTest : public ::testing::Test {
 protected:
  InstanceLinkTest() {
    EnableInstanceLink(true);
    log.RegisterClass(u"Linked Reader");
    log.RegisterClass(u"Other");
    log.handler = [this](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
      if (message == WM_CLOSE) {
        closedWhileServing = true;
      }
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

  nubrio::test::TempDeviceRoot root;
  HeadlessBackend backend;
  test::MessageLog log;
  bool closedWhileServing = false;
};

TEST_F(InstanceLinkTest, AnotherInstanceBringsTheWindowToTheFrontAndClosesIt) {
  HWND front = log.Create(u"Linked Reader", WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND other = log.Create(u"Other", WS_VISIBLE, RECT{0, 0, 50, 50});
  ASSERT_EQ(GetForegroundWindow(), other);
  std::atomic<bool> done = false;
  BOOL brought = FALSE;
  bool foundAfterClose = true;
  std::thread client([&] {
    HWND remote = FindRemoteWindow(u"LINKED reader");
    brought = SetForegroundWindow(remote);
    SendMessageW(remote, WM_CLOSE, 0, 0);
    foundAfterClose = FindRemoteWindow(u"Linked Reader") != nullptr;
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
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string name = InstanceSocketName(u"Linked Reader");
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
      const char request[] = "KILL\nCLOSE\n";
      (void)send(fd, request, sizeof(request) - 1, MSG_NOSIGNAL);
      char buffer[16];
      ssize_t got = 0;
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

}  // namespace
}  // namespace nubrio::platform
