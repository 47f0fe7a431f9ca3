// The desktop back end, driven through SDL's own event queue on its dummy
// video driver, so that it runs without a display.
#include <gtest/gtest.h>

#if NUBRIO_HAVE_SDL2

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/backend/SdlBackend.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Compositor.h"
#include "tests/support/WindowTestSupport.h"

namespace nubrio::platform {
namespace {

using test::Recorded;

constexpr UINT_PTR kEndTimer = 99;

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

  // Runs the program's loop until a timer set now falls due: the events
  // pushed before come first, since the back end waits for events only up
  // to the next timer.
  void RunFor(UINT ms) {
    ASSERT_NE(SetTimer(top, kEndTimer, ms), 0u);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
      if (msg.message == WM_TIMER && msg.wParam == kEndTimer) {
        KillTimer(top, kEndTimer);
        return;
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
      SDL_PushEvent(&event);
    }
  }

  static void PushButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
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
      {SDLK_F1, VK_F1},
      {SDLK_F2, VK_F2},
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
  RunFor(50);
  std::vector<Recorded> downs = log.Only({WM_KEYDOWN});
  ASSERT_EQ(downs.size(), std::size(cases));
  for (size_t i = 0; i < downs.size(); ++i) {
    EXPECT_EQ(downs[i].wParam, cases[i].key) << "case " << i;
  }
  EXPECT_EQ(log.Only({WM_KEYUP}).size(), std::size(cases));
}

TEST_F(SdlBackendTest, PointerWheelTextAndCloseBecomeMessages) {
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 100);
  PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 201, 101);
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);  // only the left button is the stylus
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -1;
  SDL_PushEvent(&wheel);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "\xC3\xA9");
  SDL_PushEvent(&text);
  PushKey(SDLK_SPACE);  // a space comes as a key, and as text that is left out
  std::strcpy(text.text.text, " ");
  SDL_PushEvent(&text);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  RunFor(50);
  std::vector<Recorded> pointer = log.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN});
  ASSERT_EQ(pointer.size(), 2u);
  EXPECT_EQ(pointer[0].lParam, MAKELPARAM(100, 50));  // window pixels over the scale
  EXPECT_EQ(pointer[1].message, WM_LBUTTONUP);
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

// A loop waiting for input wakes for a message another thread posts, also
// one posted just before the wait began.
TEST_F(SdlBackendTest, PostsFromOtherThreadsWakeTheLoop) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&msg);
  }
  ASSERT_NE(SetTimer(top, kEndTimer, 10000), 0u);
  for (int delayMs : {0, 50}) {
    std::thread poster([this, delayMs] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      PostMessageW(top, WM_USER, static_cast<WPARAM>(delayMs), 0);
    });
    if (delayMs == 0) {
      poster.join();
    }
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(delayMs));
    if (poster.joinable()) {
      poster.join();
    }
  }
}

}  // namespace
}  // namespace nubrio::platform

#endif
