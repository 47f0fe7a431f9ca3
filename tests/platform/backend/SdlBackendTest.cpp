// The desktop back end, driven through SDL's own event queue on its dummy
// video driver, so that it runs without a display.
#include <gtest/gtest.h>

#if NUBRIO_HAVE_SDL2

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/backend/SdlBackend.h"
#include "platform/backend/SdlLibrary.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Compositor.h"
#include "platform/win/Display.h"
#include "tests/support/WindowTestSupport.h"

namespace nubrio::platform {
namespace {

using test::Recorded;

// The library the back end loaded (the tests run once it has).
const SdlLibrary& Sdl() {
  std::string error;
  return *LoadSdlLibrary(error);
}

// A run that has not seen its sentinel by then has failed: a guard, not a
// time any test waits for.
constexpr UINT kGuardMs = 60'000;
constexpr UINT_PTR kGuardTimer = 99;
// The last pixel of the screen, where only the sentinel moves the pointer.
constexpr int kSentinelX = 239;
constexpr int kSentinelY = 319;

// Stands in front of the back end and tells when the loop begins to wait.
class WaitWatcher final : public Display {
 public:
  explicit WaitWatcher(Display& inner) : m_inner(inner) {}

  bool WaitForInput(std::optional<uint64_t> deadlineMs) override {
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_waiting = true;
    }
    m_changed.notify_all();
    return m_inner.WaitForInput(deadlineMs);
  }
  void Wake() override { m_inner.Wake(); }
  void Present() override { m_inner.Present(); }
  void SetCursorShape(CursorShape shape) override { m_inner.SetCursorShape(shape); }

  void AwaitWaiting() {
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [this] { return m_waiting; });
  }

 private:
  Display& m_inner;
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_waiting = false;
};

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    BackendOptions options;
    options.scale = 2;
    std::string error;
    backend = CreateSdlBackend(options, error);
    if (backend == nullptr) {
      GTEST_SKIP() << error;
    }
    log.RegisterClass(u"probe");
    top = log.Create(u"probe", WS_VISIBLE, RECT{0, 0, 240, 320});
    log.handler = [](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
      result = 0;
      return message == WM_CLOSE;  // kept open, to see what follows
    };
  }

  // Runs the program's loop until every event pushed before has been
  // taken: SDL hands events over in order, so a pointer move pushed last
  // arrives after all of them, however slowly the machine runs.
  void RunThroughPushedEvents() {
    SDL_Event sentinel{};
    sentinel.type = SDL_MOUSEMOTION;
    sentinel.motion.x = kSentinelX * 2;
    sentinel.motion.y = kSentinelY * 2;
    sentinel.motion.state = SDL_BUTTON_LMASK;
    Sdl().SDL_PushEvent(&sentinel);
    ASSERT_NE(SetTimer(top, kGuardTimer, kGuardMs), 0u);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
      if (msg.message == WM_MOUSEMOVE && msg.lParam == MAKELPARAM(kSentinelX, kSentinelY)) {
        KillTimer(top, kGuardTimer);
        return;
      }
      if (msg.message == WM_TIMER && msg.wParam == kGuardTimer) {
        FAIL() << "the pushed events never all arrived";
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    FAIL() << "the loop ended";
  }

  static void PushKey(SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event event{};
      event.type = type;
      event.key.keysym.sym = key;
      Sdl().SDL_PushEvent(&event);
    }
  }

  static void PushButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    Sdl().SDL_PushEvent(&event);
  }

  // Declared first, so the window layer outlives the windows and the log.
  std::unique_ptr<Backend> backend;
  test::MessageLog log;
  HWND top = nullptr;
};

TEST_F(SdlBackendTest, KeysMapToTheDeviceKeys) {
  struct Case {
    SDL_Keycode sdl;
    UINT key;
  };
  const Case cases[] = {
      {SDLK_LEFT, VK_LEFT},
      {SDLK_RIGHT, VK_RIGHT},
      {SDLK_UP, VK_UP},
      {SDLK_DOWN, VK_DOWN},
      {SDLK_PAGEUP, VK_PRIOR},
      {SDLK_PAGEDOWN, VK_NEXT},
      {SDLK_HOME, VK_HOME},
      {SDLK_END, VK_END},
      {SDLK_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_ESCAPE, VK_ESCAPE},
      {SDLK_TAB, VK_TAB},
      {SDLK_BACKSPACE, VK_BACK},
      {SDLK_DELETE, VK_DELETE},
      {SDLK_F3, 0xC1},
      {SDLK_F4, 0xC2},
      {SDLK_F5, 0xC3},
      {SDLK_F6, 0xC4},
      {SDLK_a, 'A'},
      {SDLK_7, '7'},
  };
  for (const Case& c : cases) {
    PushKey(c.sdl);
  }
  PushKey(SDLK_F7);  // no device key: nothing arrives
  // The soft keys: with no menu bar shown, hot keys as each goes down and
  // comes up.
  PushKey(SDLK_F1);
  PushKey(SDLK_F2);
  RunThroughPushedEvents();
  std::vector<Recorded> downs = log.Only({WM_KEYDOWN});
  ASSERT_EQ(downs.size(), std::size(cases));
  for (size_t i = 0; i < downs.size(); ++i) {
    EXPECT_EQ(downs[i].wParam, cases[i].key) << "case " << i;
  }
  EXPECT_EQ(log.Only({WM_KEYUP}).size(), std::size(cases));
  std::vector<Recorded> hotKeys = log.Only({WM_HOTKEY});
  ASSERT_EQ(hotKeys.size(), 4u);
  for (size_t i = 0; i < hotKeys.size(); ++i) {
    EXPECT_EQ(HIWORD(static_cast<uintptr_t>(hotKeys[i].lParam)), i < 2 ? VK_F1 : VK_F2) << i;
  }
}

TEST_F(SdlBackendTest, PointerWheelTextAndCloseBecomeMessages) {
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 100);
  PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 201, 101);
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);  // only the left button is the stylus
  SDL_Event hover{};  // a stylus has no hover: a move without the button is no move
  hover.type = SDL_MOUSEMOTION;
  hover.motion.x = 30;
  hover.motion.y = 40;
  Sdl().SDL_PushEvent(&hover);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -1;
  Sdl().SDL_PushEvent(&wheel);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "\xC3\xA9");
  Sdl().SDL_PushEvent(&text);
  PushKey(SDLK_SPACE);  // a space comes as a key, and as text that is left out
  std::strcpy(text.text.text, " ");
  Sdl().SDL_PushEvent(&text);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Sdl().SDL_PushEvent(&quit);
  RunThroughPushedEvents();
  std::vector<Recorded> pointer = log.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN});
  ASSERT_EQ(pointer.size(), 2u);
  EXPECT_EQ(pointer[0].lParam, MAKELPARAM(100, 50));  // window pixels over the scale
  EXPECT_EQ(pointer[1].message, WM_LBUTTONUP);
  EXPECT_TRUE(log.Only({WM_MOUSEMOVE}).empty());
  std::vector<Recorded> wheels = log.Only({WM_MOUSEWHEEL});
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_EQ(static_cast<int16_t>(HIWORD(wheels[0].wParam)), -WHEEL_DELTA);
  std::vector<Recorded> chars = log.Only({WM_CHAR});
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].wParam, 0xE9u);
  EXPECT_EQ(chars[1].wParam, u' ');
  EXPECT_EQ(log.Only({WM_CLOSE}).size(), 1u);
}

TEST_F(SdlBackendTest, TheWindowShowsTheComposedScreen) {
  HDC dc = GetDC(top);
  RECT square{10, 10, 50, 50};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &square, red);
  DeleteObject(red);
  ReleaseDC(top, dc);
  std::vector<uint32_t> shown;
  std::string error;
  ASSERT_TRUE(backend->CaptureScreen(shown, error)) << error;
  std::vector<uint32_t> composed;
  ComposeScreen(composed);
  EXPECT_EQ(shown, composed);
  EXPECT_EQ(shown[20 * 240 + 20], 0xFF0000u);
}

// A loop waiting for input wakes for a message another thread posts once
// the wait has begun, and takes one posted just before it began.
TEST_F(SdlBackendTest, PostsFromOtherThreadsWakeTheLoop) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&msg);
  }
  std::thread before([this] { PostMessageW(top, WM_USER, 1, 0); });
  before.join();
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(msg.wParam, 1u);

  WaitWatcher watcher(*backend);
  InstallDisplay(&watcher);
  std::thread during([this, &watcher] {
    watcher.AwaitWaiting();
    PostMessageW(top, WM_USER, 2, 0);
  });
  bool taken = GetMessageW(&msg, nullptr, 0, 0);
  during.join();
  InstallDisplay(backend.get());
  ASSERT_TRUE(taken);
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(msg.wParam, 2u);
}

}  // namespace
}  // namespace nubrio::platform

#endif
