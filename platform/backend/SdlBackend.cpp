#include "platform/backend/SdlBackend.h"

#if NUBRIO_HAVE_SDL2

#include <SDL.h>

#include <algorithm>

#include "platform/backend/Utf8.h"
#include "platform/ctl/MessageBox.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/Compositor.h"
#include "platform/win/Input.h"
#include "platform/win/InstanceLink.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/VirtualKeys.h"

namespace nubrio::platform {

namespace {

// How long the window waits for events before it looks at other instances'
// requests again.
constexpr uint64_t kServeIntervalMs = 50;

struct KeyMapping {
  SDL_Keycode sdl;
  UINT key;
};

constexpr KeyMapping kKeys[] = {
    {SDLK_LEFT, VK_LEFT},       {SDLK_RIGHT, VK_RIGHT},     {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},       {SDLK_PAGEUP, VK_PRIOR},    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_HOME, VK_HOME},       {SDLK_END, VK_END},         {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN}, {SDLK_ESCAPE, VK_ESCAPE},   {SDLK_TAB, VK_TAB},
    {SDLK_BACKSPACE, VK_BACK},  {SDLK_DELETE, VK_DELETE},   {SDLK_SPACE, VK_SPACE},
    {SDLK_F1, VK_F1},           {SDLK_F2, VK_F2},           {SDLK_F3, VK_APP1},
    {SDLK_F4, VK_APP2},         {SDLK_F5, VK_APP3},         {SDLK_F6, VK_APP4},
    {SDLK_LSHIFT, VK_SHIFT},    {SDLK_RSHIFT, VK_SHIFT},    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},   {SDLK_LALT, VK_MENU},       {SDLK_RALT, VK_MENU},
    {SDLK_F11, VK_F11},         {SDLK_EQUALS, VK_OEM_PLUS}, {SDLK_PLUS, VK_OEM_PLUS},
    {SDLK_MINUS, VK_OEM_MINUS}, {SDLK_KP_PLUS, VK_ADD},     {SDLK_KP_MINUS, VK_SUBTRACT},
};

UINT MapKey(SDL_Keycode code) {
  if (code >= SDLK_a && code <= SDLK_z) {
    return static_cast<UINT>('A' + (code - SDLK_a));
  }
  if (code >= SDLK_0 && code <= SDLK_9) {
    return static_cast<UINT>('0' + (code - SDLK_0));
  }
  for (const KeyMapping& mapping : kKeys) {
    if (mapping.sdl == code) {
      return mapping.key;
    }
  }
  return 0;
}

class SdlBackend final : public Backend {
 public:
  SdlBackend(const BackendOptions& options) : Backend(options, m_clock) {}
  ~SdlBackend() override;

  [[nodiscard]] bool Open(std::string& error);
  [[nodiscard]] bool WaitForInput(std::optional<uint64_t> deadlineMs) override;
  void Wake() override;
  void Present() override;
  void SetCursorShape(CursorShape shape) override;
  [[nodiscard]] bool CaptureScreen(std::vector<uint32_t>& pixels, std::string& error) override;

 private:
  // True when the event became input for the window layer.
  bool Handle(const SDL_Event& event);
  void InjectPointer(InputKind kind, int windowX, int windowY);
  void Draw();
  [[nodiscard]] int ChooseScale() const;

  MonotonicClock m_clock;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  SDL_Cursor* m_cursor = nullptr;
  Uint32 m_wakeEvent = 0;
  int m_scale = 1;
  POINT m_lastPointer{};
  std::vector<uint32_t> m_pixels;
};

// What the program puts on its clipboard goes on the desktop's too.
void CopyToDesktopClipboard(const std::u16string& text) {
  (void)SDL_SetClipboardText(Utf16ToUtf8(text).c_str());
}

std::u16string ReadDesktopClipboard() {
  char* text = SDL_GetClipboardText();
  std::u16string read = text != nullptr ? Utf8ToUtf16(text) : std::u16string();
  SDL_free(text);
  return read;
}

SdlBackend::~SdlBackend() {
  SetClipboardTextSink(nullptr);
  SetDesktopClipboardSource(nullptr);
  EndSession();
  if (m_cursor != nullptr) {
    SDL_FreeCursor(m_cursor);
  }
  if (m_texture != nullptr) {
    SDL_DestroyTexture(m_texture);
  }
  if (m_renderer != nullptr) {
    SDL_DestroyRenderer(m_renderer);
  }
  if (m_window != nullptr) {
    SDL_DestroyWindow(m_window);
  }
  // The video subsystem stays up: its display libraries are loaded once
  // and stay for the life of the process.
}

int SdlBackend::ChooseScale() const {
  if (Options().scale > 0) {
    return Options().scale;
  }
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
    return 1;
  }
  int fit = std::min(usable.w * 9 / 10 / Options().width, usable.h * 9 / 10 / Options().height);
  return std::clamp(fit, 1, 4);
}

bool SdlBackend::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  m_scale = ChooseScale();
  SetClipboardTextSink(&CopyToDesktopClipboard);
  SetDesktopClipboardSource(&ReadDesktopClipboard);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  m_window = SDL_CreateWindow("Nubrio Reader", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              Options().width * m_scale, Options().height * m_scale, 0);
  if (m_window != nullptr) {
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (m_renderer == nullptr) {
      m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  if (m_renderer != nullptr) {
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, Options().width,
                                  Options().height);
  }
  if (m_texture == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  m_wakeEvent = SDL_RegisterEvents(1);
  SetMessageBoxesHeadless(false);
  SDL_StartTextInput();
  Draw();
  return true;
}

void SdlBackend::InjectPointer(InputKind kind, int windowX, int windowY) {
  InputEvent event;
  event.kind = kind;
  event.point = POINT{windowX / m_scale, windowY / m_scale};
  m_lastPointer = event.point;
  Inject(std::move(event));
}

bool SdlBackend::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) {
        return false;
      }
      SDL_CaptureMouse(event.type == SDL_MOUSEBUTTONDOWN ? SDL_TRUE : SDL_FALSE);
      InjectPointer(event.type == SDL_MOUSEBUTTONDOWN ? InputKind::kPointerDown : InputKind::kPointerUp,
                    event.button.x, event.button.y);
      return true;
    case SDL_MOUSEMOTION:
      // The mouse stands for the stylus, which has no hover: it moves the
      // pen only while the button holds it down. (A window that opens under
      // the resting pointer would otherwise take a move nothing asked for.)
      if ((event.motion.state & SDL_BUTTON_LMASK) == 0) {
        m_lastPointer = POINT{event.motion.x / m_scale, event.motion.y / m_scale};
        return false;
      }
      InjectPointer(InputKind::kPointerMove, event.motion.x, event.motion.y);
      return true;
    case SDL_MOUSEWHEEL: {
      InputEvent wheel;
      wheel.kind = InputKind::kWheel;
      wheel.point = m_lastPointer;
      wheel.wheelDelta = event.wheel.y * WHEEL_DELTA;
      Inject(std::move(wheel));
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      UINT key = MapKey(event.key.keysym.sym);
      if (key == 0) {
        return false;
      }
      InputEvent input;
      input.kind = event.type == SDL_KEYDOWN ? InputKind::kKeyDown : InputKind::kKeyUp;
      input.key = key;
      input.repeat = event.key.repeat != 0;
      Inject(std::move(input));
      return true;
    }
    case SDL_TEXTINPUT: {
      InputEvent input;
      input.kind = InputKind::kText;
      input.text = Utf8ToUtf16(event.text.text);
      // A space arrives as a key as well; the key is what the reader reads.
      if (input.text.empty() || input.text == u" ") {
        return false;
      }
      Inject(std::move(input));
      return true;
    }
    case SDL_QUIT: CloseFrontWindow(); return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        Draw();
      }
      return false;
    default: return false;
  }
}

bool SdlBackend::WaitForInput(std::optional<uint64_t> deadlineMs) {
  for (;;) {
    bool acted = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      // A wake taken here is a message posted before this wait began: it
      // ends the wait as much as input does.
      acted = Handle(event) || event.type == m_wakeEvent || acted;
    }
    if (acted) {
      return true;
    }
    uint64_t now = m_clock.NowMs();
    std::optional<uint64_t> until = deadlineMs;
    if (Player() != nullptr) {
      EventPlayer::Progress progress = PlayScript(now);
      if (progress == EventPlayer::Progress::kActed) {
        return true;
      }
      if (progress == EventPlayer::Progress::kFinished) {
        bool end = EndWhenDone();
        DropScript();
        if (end) {
          PostQuitMessage(0);
          return true;
        }
      } else if (progress == EventPlayer::Progress::kBusy) {
        until = now + EventPlayer::kBusyPollMs;
      } else if (!until || Player()->WaitUntil() < *until) {
        until = Player()->WaitUntil();
      }
    }
    if (until && *until <= now) {
      return true;
    }
    // Other instances are answered while idle, between short waits.
    ServeInstanceRequests(0);
    int timeout = static_cast<int>(until ? std::min<uint64_t>(*until - now, kServeIntervalMs) : kServeIntervalMs);
    if (SDL_WaitEventTimeout(&event, timeout) != 0) {
      if (Handle(event)) {
        return true;
      }
      if (event.type == m_wakeEvent) {
        return true;
      }
    } else if (until && m_clock.NowMs() >= *until) {
      return true;
    }
  }
}

void SdlBackend::Wake() {
  SDL_Event event{};
  event.type = m_wakeEvent;
  SDL_PushEvent(&event);
}

void SdlBackend::Draw() {
  ComposeScreen(m_pixels);
  SDL_UpdateTexture(m_texture, nullptr, m_pixels.data(), Options().width * 4);
  SDL_RenderClear(m_renderer);
  SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
}

void SdlBackend::Present() {
  Draw();
  SDL_RenderPresent(m_renderer);
}

void SdlBackend::SetCursorShape(CursorShape shape) {
  if (m_cursor != nullptr) {
    SDL_FreeCursor(m_cursor);
    m_cursor = nullptr;
  }
  if (shape == CursorShape::kNone) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  m_cursor = SDL_CreateSystemCursor(shape == CursorShape::kWait ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW);
  SDL_SetCursor(m_cursor);
  SDL_ShowCursor(SDL_ENABLE);
}

// Reads back what the window shows (the rendered frame, before it is
// presented) and takes one pixel per scaled pixel.
bool SdlBackend::CaptureScreen(std::vector<uint32_t>& pixels, std::string& error) {
  int width = Options().width * m_scale;
  int height = Options().height * m_scale;
  std::vector<uint32_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height));
  Draw();
  if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB888, frame.data(), width * 4) != 0) {
    error = std::string("cannot read the window: ") + SDL_GetError();
    return false;
  }
  SDL_RenderPresent(m_renderer);
  pixels.resize(static_cast<size_t>(Options().width) * static_cast<size_t>(Options().height));
  for (int y = 0; y < Options().height; ++y) {
    for (int x = 0; x < Options().width; ++x) {
      pixels[static_cast<size_t>(y) * static_cast<size_t>(Options().width) + static_cast<size_t>(x)] =
          frame[static_cast<size_t>(y * m_scale) * static_cast<size_t>(width) + static_cast<size_t>(x * m_scale)] &
          0xFFFFFFu;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(const BackendOptions& options, std::string& error) {
  auto backend = std::make_unique<SdlBackend>(options);
  if (!backend->Open(error)) {
    return nullptr;
  }
  return backend;
}

}  // namespace nubrio::platform

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The display libraries under SDL keep allocations for the life of the
// process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libGLX\nleak:libGL\nleak:swrast\nleak:libLLVM\n";
}
#endif
#endif

#else

namespace nubrio::platform {

std::unique_ptr<Backend> CreateSdlBackend(const BackendOptions& /*options*/, std::string& error) {
  error = "this build has no desktop window (SDL2 was not found)";
  return nullptr;
}

}  // namespace nubrio::platform

#endif
