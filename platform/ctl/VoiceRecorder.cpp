/*
 * Runs a voice note as a small child window that records until it is stopped or destroyed.
 * VoiceRecorderCreate checks the request, ends the note in progress, opens the sound input, makes
 * a hidden window, starts the recording and only then shows the bar. From there the window
 * procedure drives it: a timer calls Take, and a tap on stop or the window's destruction leads to
 * EndRecording. RecorderState belongs to one window, while g_recorder is shared and names the
 * window that the next call must end.
 */
#include "platform/ctl/VoiceRecorder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/TimerHost.h"
#include "platform/audio/VoiceRecording.h"
#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/SystemClasses.h"
#include "platform/fs/DevicePath.h"
#include "platform/gdi/RectMath.h"
#include "platform/shell/Modules.h"

namespace nubrio::platform {

namespace {

// How often the samples heard go to the file and the time shown moves.
constexpr UINT_PTR kTakeTimer = 0x7672;
constexpr UINT kTakeIntervalMs = 250;
constexpr COLORREF kRecordColor = RGB(208, 0, 0);

struct RecorderState final : ControlState {
  VoiceRecording recording;
  // True from a press on the stop control until the button comes up, wherever that happens.
  bool pressed = false;
  uint64_t shownSeconds = 0;
};

// The one control that records now; null when none does.
HWND g_recorder = nullptr;

RECT StopRect(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const int size = ScaleToScreen(kVoiceRecorderStopSize);
  const int top = (client.bottom - size) / 2;
  // With a scale of 1 and a client area of 98 by 26, the square runs from 73 to 95 across and from
  // 2 to 24 down.
  return RECT{client.right - size - ScaleToScreen(3), top, client.right - ScaleToScreen(3), top + size};
}

// "m:ss"
std::u16string TimeText(uint64_t seconds) {
  // Minutes are not carried into hours: 65 gives "1:05" and 3600 gives "60:00".
  const std::string text = std::to_string(seconds / 60) + (seconds % 60 < 10 ? ":0" : ":") + std::to_string(seconds % 60);
  return std::u16string(text.begin(), text.end());
}

void Paint(HWND window, const RecorderState& state) {
  ControlPaint paint(window);
  HDC hdc = paint.Dc();
  const RECT& client = paint.Client();
  FillSolid(hdc, client, kFaceColor);
  FrameSolid(hdc, client, kFrameColor);
  const int mark = ScaleToScreen(10);
  const int markTop = (client.bottom - mark) / 2;
  HBRUSH red = CreateSolidBrush(kRecordColor);
  HGDIOBJ oldBrush = SelectObject(hdc, red);
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
  Ellipse(hdc, ScaleToScreen(6), markTop, ScaleToScreen(6) + mark, markTop + mark);
  // The old brush goes back first, as GDI does not delete a brush that is still selected.
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(red);
  const RECT stop = StopRect(window);
  const RECT time{ScaleToScreen(6) + mark + ScaleToScreen(6), 0, stop.left, client.bottom};
  DrawLabel(hdc, TimeText(state.shownSeconds), time, DT_LEFT, kTextColor);
  FillSolid(hdc, stop, state.pressed ? FocusColor() : kFaceColor);
  FrameSolid(hdc, stop, kFrameColor);
  const int square = ScaleToScreen(8);
  const int left = (stop.left + stop.right - square) / 2;
  const int top = (stop.top + stop.bottom - square) / 2;
  FillSolid(hdc, RECT{left, top, left + square, top + square}, kTextColor);
}

void Take(HWND window, RecorderState& state) {
  state.recording.Take();
  const uint64_t seconds = state.recording.RecordedMs() / 1000;
  // The timer ticks about four times a second, so the bar is redrawn only when the whole second
  // changes.
  if (seconds != state.shownSeconds) {
    state.shownSeconds = seconds;
    Redraw(window);
  }
}

// A tap on stop comes through here twice, once from the button and again from WM_DESTROY, so every
// step has to bear repeating. The check on g_recorder keeps a window that never became the current
// one from clearing another's entry.
void EndRecording(HWND window, RecorderState& state) {
  KillTimer(window, kTakeTimer);
  (void)state.recording.Finish();
  if (g_recorder == window) {
    g_recorder = nullptr;
  }
}

bool OnStop(HWND window, LPARAM lParam) {
  return RectContains(StopRect(window), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

LRESULT RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    AttachControlState(window, std::make_unique<RecorderState>());
    return 0;
  }
  auto* state = StateOf<RecorderState>(window);
  // Messages sent before WM_CREATE, such as WM_NCCREATE, find no state yet.
  if (state == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT: Paint(window, *state); return 0;
    // Paint fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
      if (wParam == kTakeTimer) {
        Take(window, *state);
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (OnStop(window, lParam)) {
        state->pressed = true;
        // Capture brings the release here even when the pointer has left the bar; letting go
        // outside the stop control then cancels the tap.
        SetCapture(window);
        Redraw(window);
      }
      return 0;
    case WM_LBUTTONUP:
      if (state->pressed) {
        state->pressed = false;
        ReleaseCapture();
        if (OnStop(window, lParam)) {
          EndRecording(window, *state);
          DestroyWindow(window);
        } else {
          Redraw(window);
        }
      }
      return 0;
    case WM_DESTROY: EndRecording(window, *state); return DefControlProc(window, message, wParam, lParam);
    default: return DefControlProc(window, message, wParam, lParam);
  }
}

}  // namespace

HWND VoiceRecorderCreate(CM_VOICE_RECORDER* info) {
  if (info == nullptr || info->size < kVoiceRecorderStructSize || info->recordFile == nullptr ||
      !IsWindow(info->parent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::optional<std::filesystem::path> file = HostPathOf(info->recordFile);
  if (!file) {
    SetLastError(ERROR_CANNOT_MAKE);
    return nullptr;
  }
  // Both argument checks come before this, so a bad request leaves a running note alone.
  // WM_DESTROY finishes that note and clears g_recorder before the input is opened anew.
  if (g_recorder != nullptr) {
    DestroyWindow(g_recorder);
  }
  std::unique_ptr<CaptureDevice> input = OpenCaptureDevice(VoiceRecording::NoteFormat());
  if (input == nullptr) {
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return nullptr;
  }
  // Made without WS_VISIBLE, so a recording that fails to start never shows a bar.
  HWND window = CreateWindowExW(0, kVoiceRecorderClass, u"", WS_CHILD | WS_BORDER, ScaleToScreen(info->x),
                                ScaleToScreen(info->y), ScaleToScreen(kVoiceRecorderWidth),
                                ScaleToScreen(kVoiceRecorderHeight), info->parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(info->id)), nullptr, nullptr);
  auto* state = window != nullptr ? StateOf<RecorderState>(window) : nullptr;
  if (state == nullptr || !state->recording.Start(std::move(input), *file)) {
    if (window != nullptr) {
      DestroyWindow(window);
    }
    // Set after DestroyWindow, so that nothing done while the window closes can replace the error
    // the caller reads.
    SetLastError(state == nullptr ? ERROR_NOT_ENOUGH_MEMORY : ERROR_CANNOT_MAKE);
    return nullptr;
  }
  g_recorder = window;
  (void)SetTimer(window, kTakeTimer, kTakeIntervalMs);
  ShowWindow(window, SW_SHOW);
  return window;
}

void InstallVoiceRecorderModule() {
  RegisterModule(u"voicectl.dll", {{"VoiceRecorder_Create", reinterpret_cast<FARPROC>(&VoiceRecorderCreate)}});
}

void UninstallVoiceRecorderModule() { UnregisterModule(u"voicectl.dll"); }

// Has to run before VoiceRecorderCreate, which cannot make its window from an unregistered class.
bool RegisterVoiceRecorderClass() { return RegisterControlClass(kVoiceRecorderClass, &RecorderProc); }

}  // namespace nubrio::platform
