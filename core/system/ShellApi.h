#pragma once

// The optional entry points of the device's shell, telephony, voice
// recorder and display libraries, looked up once by name. Every operation
// answers a fixed neutral result when its entry point is missing, so the
// rest of the reader never tests for the platform itself.

#include <cstdint>

#include "platform/shim/DeviceServices.h"
#include "platform/shim/ShellEntryPoints.h"

namespace nubrio {

enum class PlatformType { kOther = 0, kPocketPc = 1, kSmartphone = 2 };

class ShellApi {
 public:
  // Looks the entry points up again (tests register fake libraries first)
  // and forgets a refused orientation change.
  static void Reload();

  static platform::BOOL InitDialog(platform::SHINITDLGINFO* info);
  static platform::BOOL CreateMenuBar(platform::SHMENUBARINFO* info);
  [[nodiscard]] static platform::HWND FindMenuBar(platform::HWND window);
  static platform::BOOL FullScreen(platform::HWND window, platform::DWORD flags);
  static platform::BOOL GetAutoRunPath(platform::WCHAR* buffer);
  static platform::BOOL SetNavBarText(platform::HWND window, const platform::WCHAR* text);
  static platform::DWORD RecognizeGesture(platform::SHRGINFO* info);
  static platform::BOOL DoneButton(platform::HWND window, platform::DWORD state);
  static platform::BOOL SetAppKeyWindowRaw(platform::BYTE key, platform::HWND window);
  // 1 when the shell is missing.
  static platform::LRESULT NotificationAdd(platform::SHNOTIFICATIONDATA* data);
  static platform::LRESULT NotificationRemove(const platform::CLSID* classId, platform::DWORD id);
  static platform::LONG MakePhoneCall(const platform::WCHAR* number, const platform::WCHAR* application,
                                      const platform::WCHAR* calledParty, const platform::WCHAR* comment);
  [[nodiscard]] static platform::HWND CreateVoiceRecorder(platform::CM_VOICE_RECORDER* info);
  // -1 when the display library is missing.
  static platform::LONG ChangeDisplaySettings(const platform::WCHAR* device, platform::DEVMODEW* mode,
                                              platform::HWND window, platform::DWORD flags, void* parameter);
  static platform::BOOL ChangeNotifyRegister(platform::HWND window, platform::SHCHANGENOTIFYENTRY* entry);
  static platform::BOOL ChangeNotifyDeregister(platform::HWND window);
  static void ChangeNotifyFree(platform::FILE_NOTIFY_INFO* notification);
  // Takes the key from the shell (UnregisterFunc1) before registering it.
  static platform::BOOL RegisterHotKey(platform::HWND window, int id, platform::UINT modifiers,
                                       platform::UINT key);
  static platform::BOOL UnregisterHotKey(platform::HWND window, int id);

  static bool SetAppKeyWindow(platform::HWND window, uint8_t key);
  [[nodiscard]] static bool RegisterAppHotKey(platform::HWND window, uint8_t key);
  static bool UnregisterAppHotKey(platform::HWND window, uint8_t key);
};

[[nodiscard]] PlatformType GetPlatformType();
// "\Windows\" (the application-data folder of a Smartphone is not offered
// by this platform).
[[nodiscard]] const char16_t* GetDataFolder();
// A notification bubble with texts from the string table; true when shown.
bool NotifyUser(uint32_t notificationId, uint32_t textId, uint32_t titleId);
bool RemoveNotification(uint32_t notificationId);
[[nodiscard]] bool WatchStorageCards(platform::HWND window);
bool StopWatchingStorageCards(platform::HWND window);
void FreeChangeNotification(platform::FILE_NOTIFY_INFO* notification);
bool ShowDoneButton(platform::HWND window, bool show);

// Orientation: 0 normal, 1 turned 270 degrees, 2 turned 90, 3 turned 180.
[[nodiscard]] bool IsOrientationSupported();
[[nodiscard]] bool SetScreenOrientation(uint32_t orientation);
[[nodiscard]] uint32_t GetScreenOrientation();

void ShowInputPanel(bool show);
// True when the panel shows; the visible desktop goes to visible when given.
[[nodiscard]] bool GetInputPanelInfo(platform::RECT* visible);
[[nodiscard]] bool GetWorkArea(platform::RECT* area);
[[nodiscard]] bool IsWideRect(const platform::RECT& rect);
void MakeUndefinedRect(platform::RECT* rect);
void NotifyWindowActive(platform::HWND window, bool active);

// Window placement. Each answers false when the window or the dialog item
// is missing.
bool CenterWindow(platform::HWND parent, platform::HWND window);
[[nodiscard]] bool GetWindowSize(platform::HWND window, platform::SIZE* size);
bool MoveDialogItem(platform::HWND dialog, int id, const platform::POINT& point);
bool PlaceDialogItem(platform::HWND dialog, int id, const platform::RECT& rect);
bool ShowDialogItem(platform::HWND dialog, int id, bool show);

// The input method of a text control. This platform has none: the
// operations keep their arguments and do nothing.
class InputMethodContext {
 public:
  InputMethodContext() = default;
  ~InputMethodContext() { Deactivate(); }
  void SetMode(uint8_t mode) { m_mode = mode; }
  void Attach(void* owner, platform::HWND window) {
    m_owner = owner;
    m_window = window;
  }
  void SetOwnerWindow(platform::HWND window) { m_window = window; }
  void Activate() {}
  void Deactivate() { m_active = false; }
  void SetPosition(int32_t /*x*/, int32_t /*y*/) {}
  [[nodiscard]] uint8_t GetMode() const { return m_mode; }

 private:
  uint8_t m_mode = 0;
  bool m_active = false;
  void* m_owner = nullptr;
  platform::HWND m_window = nullptr;
};

}  // namespace nubrio
