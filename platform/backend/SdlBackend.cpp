#include "platform/backend/SdlBackend.h"

#if NUBRIO_HAVE_SDL2

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string_view>

#include "platform/backend/ComposeCache.h"
#include "platform/backend/SessionBus.h"
#include "platform/backend/DesktopPlacement.h"
#include "platform/backend/SdlLibrary.h"
#include "platform/backend/Utf8.h"
#include "platform/ctl/MessageBox.h"
#include "platform/fs/DevicePath.h"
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
// The density of a display that does not tell its own.
constexpr int kDefaultDpi = 96;
// A window of the display's own density is never made smaller than this:
// bars, dialogs and a page of text still fit.
constexpr int kMinimumWindowWidth = 160;
constexpr int kMinimumWindowHeight = 200;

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

bool IsSideways(uint32_t orientation) { return orientation == 1 || orientation == 4; }

bool IsLikelyDpi(double dpi) { return dpi >= 48 && dpi <= 960; }

// SDL tells a display's density from the physical size of its outputs; an
// X server that knows of none (a virtual one) still has the density it was
// started with, which its core protocol tells. SDL has loaded the X
// library already; 0 when there is none or it tells nothing.
int X11CoreDpi() {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (x11 == nullptr) {
    return 0;
  }
  using OpenDisplay = void* (*)(const char*);
  using CloseDisplay = int (*)(void*);
  using DefaultScreen = int (*)(void*);
  using ScreenMeasure = int (*)(void*, int);
  auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
  auto closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
  auto screenOf = reinterpret_cast<DefaultScreen>(dlsym(x11, "XDefaultScreen"));
  auto pixels = reinterpret_cast<ScreenMeasure>(dlsym(x11, "XDisplayWidth"));
  auto millimetres = reinterpret_cast<ScreenMeasure>(dlsym(x11, "XDisplayWidthMM"));
  int dpi = 0;
  void* display = openDisplay != nullptr && closeDisplay != nullptr && screenOf != nullptr && pixels != nullptr &&
                          millimetres != nullptr
                      ? openDisplay(nullptr)
                      : nullptr;
  if (display != nullptr) {
    const int screen = screenOf(display);
    const int width = pixels(display, screen);
    const int widthMm = millimetres(display, screen);
    const double measured = widthMm > 0 ? width * 25.4 / widthMm : 0;
    dpi = IsLikelyDpi(measured) ? static_cast<int>(std::lround(measured)) : 0;
    closeDisplay(display);
  }
  dlclose(x11);
  return dpi;
}

// The display's density, or the usual one when it does not tell or tells
// what no screen has.
int DisplayDpi(const SdlLibrary& sdl) {
  float diagonal = 0;
  float horizontal = 0;
  float vertical = 0;
  if (sdl.SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) == 0 && IsLikelyDpi(horizontal)) {
    return static_cast<int>(std::lround(horizontal));
  }
  const char* driver = sdl.SDL_GetCurrentVideoDriver();
  const int core = driver != nullptr && std::string_view(driver) == "x11" ? X11CoreDpi() : 0;
  return core > 0 ? core : kDefaultDpi;
}

SDL_Rect UsableBounds(const SdlLibrary& sdl) {
  SDL_Rect usable{};
  if (sdl.SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
    usable = SDL_Rect{0, 0, 1024, 768};
  }
  return usable;
}

// A first start: a portrait window of about 3:4, as tall as 90% of the
// display allows and as wide as 90% of it allows, in its middle.
DesktopPlacement FirstPlacement(const SDL_Rect& usable) {
  int height = usable.h * 9 / 10;
  int width = height * 3 / 4;
  if (width > usable.w * 9 / 10) {
    width = usable.w * 9 / 10;
    height = width * 4 / 3;
  }
  width = std::max(width, kMinimumWindowWidth);
  height = std::max(height, kMinimumWindowHeight);
  return DesktopPlacement{usable.x + (usable.w - width) / 2, usable.y + (usable.h - height) / 2, width, height};
}

// The placement kept from the last run when it still fits a display;
// otherwise a first start's.
DesktopPlacement ChoosePlacement(const SdlLibrary& sdl) {
  const SDL_Rect usable = UsableBounds(sdl);
  std::optional<DesktopPlacement> kept = LoadDesktopPlacement();
  if (!kept || kept->width < kMinimumWindowWidth || kept->height < kMinimumWindowHeight ||
      kept->width > kMaxScreenSide || kept->height > kMaxScreenSide) {
    return FirstPlacement(usable);
  }
  // A window whose top-left corner is on no display any more (one was
  // unplugged) goes to the middle of the first.
  const SDL_Point corner{kept->left, kept->top};
  bool shown = false;
  for (int index = 0; index < sdl.SDL_GetNumVideoDisplays(); ++index) {
    SDL_Rect bounds{};
    shown = shown || (sdl.SDL_GetDisplayBounds(index, &bounds) == 0 && SDL_PointInRect(&corner, &bounds));
  }
  if (!shown) {
    kept->left = usable.x + std::max(0, (usable.w - kept->width) / 2);
    kept->top = usable.y + std::max(0, (usable.h - kept->height) / 2);
  }
  return *kept;
}

class SdlBackend final : public Backend {
 public:
  SdlBackend(const BackendOptions& options, const SdlLibrary& sdl) : Backend(options, m_clock), m_sdl(sdl) {}
  ~SdlBackend() override;

  [[nodiscard]] bool Open(const std::optional<DesktopPlacement>& placement, std::string& error);
  [[nodiscard]] bool WaitForInput(std::optional<uint64_t> deadlineMs) override;
  void Wake() override;
  void Present() override;
  void SetCursorShape(CursorShape shape) override;
  [[nodiscard]] bool CaptureScreen(std::vector<uint32_t>& pixels, std::string& error) override;
  void SetFullScreen(bool on) override;
  [[nodiscard]] bool CanTurn() const override { return Options().resizable; }
  [[nodiscard]] bool Turn(uint32_t orientation) override;
  void ShowTitle(const std::u16string& title) override;

 protected:
  void Resize(int width, int height) override;
  void DescribeWindow(std::ostream& out) override;

 private:
  // True when the event became input for the window layer.
  bool Handle(const SDL_Event& event);
  bool HandleWindowEvent(const SDL_WindowEvent& event);
  void InjectPointer(InputKind kind, int windowX, int windowY);
  // Composes the screen into the window's pixels; false when the window
  // has none to give.
  bool Draw();
  void ComposeScaled(SDL_Surface& surface);
  [[nodiscard]] int ChooseScale() const;
  // The screen takes the window's size, as the desktop gave it.
  void FollowWindowSize();
  // Notes where the window stands, unless it fills the display.
  void RememberPlacement();
  // What a window manager's frame adds left of and above the window's
  // client area (its border and title bar); none without one.
  [[nodiscard]] SDL_Point FrameOffset() const;

  const SdlLibrary& m_sdl;
  MonotonicClock m_clock;
  SDL_Window* m_window = nullptr;
  SDL_Cursor* m_cursor = nullptr;
  Uint32 m_wakeEvent = 0;
  int m_scale = 1;
  POINT m_lastPointer{};
  std::vector<uint32_t> m_pixels;
  std::u16string m_title;
  // A resizable window's place as it was read at start and as it is now.
  std::optional<DesktopPlacement> m_keptPlacement;
  DesktopPlacement m_placement;
};

const SdlLibrary* g_clipboardSdl = nullptr;

// What the program puts on its clipboard goes on the desktop's too.
void CopyToDesktopClipboard(const std::u16string& text) {
  if (g_clipboardSdl != nullptr) {
    (void)g_clipboardSdl->SDL_SetClipboardText(Utf16ToUtf8(text).c_str());
  }
}

std::u16string ReadDesktopClipboard() {
  if (g_clipboardSdl == nullptr) {
    return {};
  }
  char* text = g_clipboardSdl->SDL_GetClipboardText();
  std::u16string read = text != nullptr ? Utf8ToUtf16(text) : std::u16string();
  g_clipboardSdl->SDL_free(text);
  return read;
}

SdlBackend::~SdlBackend() {
  SetClipboardTextSink(nullptr);
  SetDesktopClipboardSource(nullptr);
  EndSession();
  if (Options().resizable && m_window != nullptr) {
    // Read afresh: the window manager may have framed the window since
    // it last moved.
    RememberPlacement();
    if (m_placement != m_keptPlacement) {
      SaveDesktopPlacement(m_placement);
    }
  }
  if (m_cursor != nullptr) {
    m_sdl.SDL_FreeCursor(m_cursor);
  }
  if (m_window != nullptr) {
    m_sdl.SDL_DestroyWindow(m_window);
  }
  // The video subsystem stays up: its display libraries are loaded once
  // and stay for the life of the process.
}

int SdlBackend::ChooseScale() const {
  if (Options().resizable) {
    return 1;
  }
  if (Options().scale > 0) {
    return Options().scale;
  }
  const SDL_Rect usable = UsableBounds(m_sdl);
  int fit = std::min(usable.w * 9 / 10 / Options().width, usable.h * 9 / 10 / Options().height);
  return std::clamp(fit, 1, 4);
}

bool SdlBackend::Open(const std::optional<DesktopPlacement>& placement, std::string& error) {
  m_scale = ChooseScale();
  g_clipboardSdl = &m_sdl;
  SetClipboardTextSink(&CopyToDesktopClipboard);
  SetDesktopClipboardSource(&ReadDesktopClipboard);
  int left = SDL_WINDOWPOS_CENTERED;
  int top = SDL_WINDOWPOS_CENTERED;
  Uint32 flags = 0;
  if (placement) {
    left = placement->left;
    top = placement->top;
    flags = SDL_WINDOW_RESIZABLE;
  }
  m_window = m_sdl.SDL_CreateWindow("Nubrio Reader", left, top, Options().width * m_scale, Options().height * m_scale,
                                    flags);
  // The screen is copied into the window's own pixels once a paint pass, a
  // pixel for a pixel or scaled by a whole number, and shown the display's
  // own way (shared memory on X11): no renderer, whose hardware kinds load
  // and start a graphics driver first (seconds with a software OpenGL).
  if (m_window == nullptr || m_sdl.SDL_GetWindowSurface(m_window) == nullptr) {
    error = std::string("cannot open a window: ") + m_sdl.SDL_GetError();
    return false;
  }
  if (placement) {
    m_sdl.SDL_SetWindowMinimumSize(m_window, kMinimumWindowWidth, kMinimumWindowHeight);
    m_keptPlacement = LoadDesktopPlacement();
    RememberPlacement();
  }
  m_wakeEvent = m_sdl.SDL_RegisterEvents(1);
  SetMessageBoxesHeadless(false);
  m_sdl.SDL_StartTextInput();
  return true;
}

void SdlBackend::FollowWindowSize() {
  int width = 0;
  int height = 0;
  m_sdl.SDL_GetWindowSize(m_window, &width, &height);
  if (width > 0 && height > 0 && (width / m_scale != Options().width || height / m_scale != Options().height)) {
    ApplyScreenSize(width / m_scale, height / m_scale);
  }
  RememberPlacement();
}

// A window is created where its frame is to stand (a window manager puts
// the frame's corner where the program asked), so the frame's corner is
// kept: the client area's would bring the window down by its title bar at
// every start.
void SdlBackend::RememberPlacement() {
  if (!Options().resizable || IsFullScreen()) {
    return;
  }
  int left = 0;
  int top = 0;
  m_sdl.SDL_GetWindowPosition(m_window, &left, &top);
  const SDL_Point frame = FrameOffset();
  m_placement.left = left - frame.x;
  m_placement.top = top - frame.y;
  m_sdl.SDL_GetWindowSize(m_window, &m_placement.width, &m_placement.height);
}

SDL_Point SdlBackend::FrameOffset() const {
  int top = 0;
  int left = 0;
  if (m_sdl.SDL_GetWindowBordersSize(m_window, &top, &left, nullptr, nullptr) != 0) {
    return SDL_Point{0, 0};
  }
  return SDL_Point{left, top};
}

void SdlBackend::ShowTitle(const std::u16string& title) {
  if (m_window != nullptr && title != m_title) {
    m_title = title;
    m_sdl.SDL_SetWindowTitle(m_window, Utf16ToUtf8(title).c_str());
  }
}

void SdlBackend::DescribeWindow(std::ostream& out) {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  m_sdl.SDL_GetWindowPosition(m_window, &left, &top);
  m_sdl.SDL_GetWindowSize(m_window, &width, &height);
  const SDL_Point frame = FrameOffset();
  const char* title = m_sdl.SDL_GetWindowTitle(m_window);
  out << "window at=" << left << ',' << top << " size=" << width << 'x' << height << " frame=" << frame.x << ','
      << frame.y << " title=\"" << (title != nullptr ? title : "") << "\"\n";
}

void SdlBackend::Resize(int width, int height) {
  if (IsFullScreen()) {
    return;
  }
  m_sdl.SDL_SetWindowSize(m_window, width * m_scale, height * m_scale);
  FollowWindowSize();
}

void SdlBackend::SetFullScreen(bool on) {
  if (!Options().resizable || on == IsFullScreen()) {
    return;
  }
  if (on) {
    RememberPlacement();
  }
  if (m_sdl.SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return;
  }
  Backend::SetFullScreen(on);
  if (!on) {
    // Without a window manager nothing gives the window its place back.
    // SDL places the client area: the frame stands around it.
    const SDL_Point frame = FrameOffset();
    m_sdl.SDL_SetWindowSize(m_window, m_placement.width, m_placement.height);
    m_sdl.SDL_SetWindowPosition(m_window, m_placement.left + frame.x, m_placement.top + frame.y);
  }
  FollowWindowSize();
}

bool SdlBackend::Turn(uint32_t orientation) {
  if (!Options().resizable || IsFullScreen()) {
    return false;
  }
  if (IsSideways(orientation) != IsSideways(Orientation())) {
    m_sdl.SDL_SetWindowSize(m_window, Options().height * m_scale, Options().width * m_scale);
    FollowWindowSize();
  }
  m_orientation = orientation;
  return true;
}

void SdlBackend::InjectPointer(InputKind kind, int windowX, int windowY) {
  InputEvent event;
  event.kind = kind;
  event.point = POINT{windowX / m_scale, windowY / m_scale};
  m_lastPointer = event.point;
  Inject(std::move(event));
}

bool SdlBackend::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED: Present(); return false;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // The window layer's windows heard of it: their messages are to be
      // taken.
      FollowWindowSize();
      return true;
    case SDL_WINDOWEVENT_MOVED: RememberPlacement(); return false;
    default: return false;
  }
}

bool SdlBackend::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) {
        return false;
      }
      m_sdl.SDL_CaptureMouse(event.type == SDL_MOUSEBUTTONDOWN ? SDL_TRUE : SDL_FALSE);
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
    case SDL_WINDOWEVENT: return HandleWindowEvent(event.window);
    default: return false;
  }
}

bool SdlBackend::WaitForInput(std::optional<uint64_t> deadlineMs) {
  for (;;) {
    bool acted = false;
    SDL_Event event;
    while (m_sdl.SDL_PollEvent(&event) != 0) {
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
    // Other instances are answered while idle, between short waits; what
    // they asked for (a close) is for the loop to take.
    if (ServeInstanceRequests(0)) {
      return true;
    }
    int timeout = static_cast<int>(until ? std::min<uint64_t>(*until - now, kServeIntervalMs) : kServeIntervalMs);
    if (m_sdl.SDL_WaitEventTimeout(&event, timeout) != 0) {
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
  m_sdl.SDL_PushEvent(&event);
}

bool SdlBackend::Draw() {
  // The window's pixels change with its size: asked for each time.
  SDL_Surface* surface = m_sdl.SDL_GetWindowSurface(m_window);
  if (surface == nullptr || surface->w < Options().width * m_scale || surface->h < Options().height * m_scale) {
    return false;
  }
  if (m_scale == 1 && surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000u &&
      surface->format->Gmask == 0xFF00u && surface->format->Bmask == 0xFFu) {
    ComposeScreenInto(static_cast<uint32_t*>(surface->pixels), static_cast<size_t>(surface->pitch) / 4);
  } else {
    ComposeScaled(*surface);
  }
  return true;
}

// A window of another pixel format or a device-like screen scaled up: the
// screen is composed on its own and blitted, each pixel a square.
void SdlBackend::ComposeScaled(SDL_Surface& surface) {
  ComposeScreen(m_pixels);
  SDL_Surface* screen = m_sdl.SDL_CreateRGBSurfaceWithFormatFrom(
      m_pixels.data(), Options().width, Options().height, 32, Options().width * 4, SDL_PIXELFORMAT_RGB888);
  if (screen == nullptr) {
    return;
  }
  SDL_Rect target{0, 0, Options().width * m_scale, Options().height * m_scale};
  (void)m_sdl.SDL_UpperBlitScaled(screen, nullptr, &surface, &target);
  m_sdl.SDL_FreeSurface(screen);
}

void SdlBackend::Present() {
  if (Draw()) {
    (void)m_sdl.SDL_UpdateWindowSurface(m_window);
  }
}

void SdlBackend::SetCursorShape(CursorShape shape) {
  if (m_cursor != nullptr) {
    m_sdl.SDL_FreeCursor(m_cursor);
    m_cursor = nullptr;
  }
  if (shape == CursorShape::kNone) {
    m_sdl.SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  m_cursor =
      m_sdl.SDL_CreateSystemCursor(shape == CursorShape::kWait ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW);
  m_sdl.SDL_SetCursor(m_cursor);
  m_sdl.SDL_ShowCursor(SDL_ENABLE);
}

// Reads back what the window shows (its pixels as presented) and takes one
// pixel per scaled pixel.
bool SdlBackend::CaptureScreen(std::vector<uint32_t>& pixels, std::string& error) {
  if (!Draw()) {
    error = std::string("cannot read the window: ") + m_sdl.SDL_GetError();
    return false;
  }
  (void)m_sdl.SDL_UpdateWindowSurface(m_window);
  SDL_Surface* surface = m_sdl.SDL_GetWindowSurface(m_window);
  const int width = Options().width;
  const int height = Options().height;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::vector<uint32_t> row(static_cast<size_t>(width) * static_cast<size_t>(m_scale));
  for (int y = 0; y < height; ++y) {
    // One row of the window in XRGB, whatever its own format.
    if (m_sdl.SDL_ConvertPixels(width * m_scale, 1, surface->format->format,
                                static_cast<const uint8_t*>(surface->pixels) +
                                    static_cast<size_t>(y * m_scale) * static_cast<size_t>(surface->pitch),
                                surface->pitch, SDL_PIXELFORMAT_RGB888, row.data(), width * m_scale * 4) != 0) {
      error = std::string("cannot read the window: ") + m_sdl.SDL_GetError();
      return false;
    }
    for (int x = 0; x < width; ++x) {
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          row[static_cast<size_t>(x * m_scale)] & 0xFFFFFFu;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(const BackendOptions& options, std::string& error) {
  const SdlLibrary* sdl = LoadSdlLibrary(error);
  if (sdl == nullptr) {
    return nullptr;
  }
  // The program ends on its signals itself (platform/process), saving what
  // it keeps; SDL's own handlers would only queue a quit event.
  sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window shows a picture copied from memory: the display's own way
  // of showing one (shared memory on X11) starts at once, where a graphics
  // driver behind it would be loaded and started first.
  sdl->SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  UseComposeCache(GetDeviceRoot() / ".cache" / "compose");
  {
    const UnstartedSessionBus noBusOfOurOwn;
    if (sdl->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot open a window: ") + sdl->SDL_GetError();
      return nullptr;
    }
  }
  BackendOptions screen = options;
  std::optional<DesktopPlacement> placement;
  if (options.resizable) {
    placement = ChoosePlacement(*sdl);
    screen.width = placement->width;
    screen.height = placement->height;
    screen.dpi = DisplayDpi(*sdl);
    screen.scale = 1;
  }
  auto backend = std::make_unique<SdlBackend>(screen, *sdl);
  if (!backend->Open(placement, error)) {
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
