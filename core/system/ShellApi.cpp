/*
 * Reaches shell and system calls that a Windows CE device may lack, by looking them up by name at
 * run time. The wrappers in ShellApi go through Entries, which loads the libraries on first use
 * under a lock and hands back one shared table of pointers; where a pointer is null, the wrapper
 * skips the call and returns a fixed value. Notifications, storage card events, the Done button
 * and screen rotation are built on those wrappers, while the input panel, window placing and
 * dialog items use the platform directly. The rotation functions also share a flag that remembers
 * a failed attempt, and Reload renews the table and clears that flag.
 */
#include "core/system/ShellApi.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>

#include "core/encoding/LanguageTable.h"
#include "platform/shell/Modules.h"
#include "platform/win/WindowData.h"
#include "platform/win/WindowPlacement.h"

namespace nubrio {

using namespace platform;

namespace {

// The program's own notification class.
constexpr CLSID kNotificationClass{
    0x6E756272, 0x696F, 0x4E52, {0x8A, 0x21, 0x5E, 0x0B, 0x6F, 0x6B, 0x73, 0x01}};
constexpr DWORD kNotificationPriorityInformational = 0x1B1;
constexpr DWORD kStorageCardEvents = 0x1E0;
constexpr DWORD kModWin = 8;
constexpr DWORD kDisplayTest = 2;
constexpr DWORD kDisplayReset = 0x40000000;
constexpr DWORD kFieldOrientation = 0x800000;
constexpr DWORD kFieldOrientationQuery = 0x1000000;
// The input panel rises from the bottom of a Pocket PC screen: a centred
// window is lifted by this much to keep its lower part clear of it.
constexpr int64_t kInputPanelLift = 40;

// A null member means that its library or its name was not found, so a caller has to test the
// pointer before using it.
struct EntryPoints {
  SHInitDialogProc initDialog = nullptr;
  SHCreateMenuBarProc createMenuBar = nullptr;
  SHFindMenuBarProc findMenuBar = nullptr;
  SHFullScreenProc fullScreen = nullptr;
  SHGetAutoRunPathProc getAutoRunPath = nullptr;
  SHSetNavBarTextProc setNavBarText = nullptr;
  SHRecognizeGestureProc recognizeGesture = nullptr;
  SHDoneButtonProc doneButton = nullptr;
  SHSetAppKeyWndAssocProc setAppKeyWndAssoc = nullptr;
  SHNotificationAddProc notificationAdd = nullptr;
  SHNotificationRemoveProc notificationRemove = nullptr;
  SHSendBackToFocusWindowProc sendBackToFocusWindow = nullptr;
  TapiRequestMakeCallProc makeCall = nullptr;
  VoiceRecorderCreateProc createVoiceRecorder = nullptr;
  ChangeDisplaySettingsExProc changeDisplaySettings = nullptr;
  SHChangeNotifyRegisterProc changeNotifyRegister = nullptr;
  SHChangeNotifyDeregisterProc changeNotifyDeregister = nullptr;
  SHChangeNotifyFreeProc changeNotifyFree = nullptr;
  RegisterHotKeyProc registerHotKey = nullptr;
  UnregisterHotKeyProc unregisterHotKey = nullptr;
  UnregisterFunc1Proc unregisterFunc1 = nullptr;
};

// The libraries stay loaded for the life of the process.
struct ShellTable {
  // Guards the loading and the flag below, so that two threads making the first call do not both
  // load the libraries.
  std::mutex lock;
  bool loaded = false;
  EntryPoints entries;
  HMODULE libraries[4] = {};
};

ShellTable& Table() {
  // Allocated and not deleted, so no destructor runs at exit and the table can still be used by
  // code that runs late in the shutdown.
  static ShellTable* table = new ShellTable;
  return *table;
}

template <class Proc>
void Resolve(HMODULE library, const char16_t* name, Proc& out) {
  // Writes null as well as a found address, so a reload leaves no pointer behind from a library
  // that is now absent.
  out = library != nullptr ? reinterpret_cast<Proc>(GetProcAddressW(library, name)) : nullptr;
}

void LoadEntries(ShellTable& table) {
  // On a repeated load the handles from the previous one are given back first, so the load counts
  // do not grow with every Reload.
  for (HMODULE& library : table.libraries) {
    if (library != nullptr) {
      FreeLibrary(library);
      library = nullptr;
    }
  }
  // Each handle is also kept in the table, for the next load to free. A library that is absent
  // gives null, and the names looked up in it then resolve to null too.
  HMODULE shell = table.libraries[0] = LoadLibraryW(u"aygshell.dll");
  HMODULE voice = table.libraries[1] = LoadLibraryW(u"voicectl.dll");
  HMODULE cell = table.libraries[2] = LoadLibraryW(u"cellcore.dll");
  HMODULE core = table.libraries[3] = LoadLibraryW(u"coredll.dll");
  EntryPoints& e = table.entries;
  Resolve(shell, u"SHInitDialog", e.initDialog);
  Resolve(shell, u"SHCreateMenuBar", e.createMenuBar);
  Resolve(shell, u"SHFindMenuBar", e.findMenuBar);
  Resolve(shell, u"SHFullScreen", e.fullScreen);
  Resolve(shell, u"SHGetAutoRunPath", e.getAutoRunPath);
  Resolve(shell, u"SHSetNavBarText", e.setNavBarText);
  Resolve(shell, u"SHRecognizeGesture", e.recognizeGesture);
  Resolve(shell, u"SHDoneButton", e.doneButton);
  Resolve(shell, u"SHSetAppKeyWndAssoc", e.setAppKeyWndAssoc);
  Resolve(shell, u"SHNotificationAdd", e.notificationAdd);
  Resolve(shell, u"SHNotificationRemove", e.notificationRemove);
  Resolve(shell, u"SHSendBackToFocusWindow", e.sendBackToFocusWindow);
  Resolve(cell, u"tapiRequestMakeCallW", e.makeCall);
  Resolve(voice, u"VoiceRecorder_Create", e.createVoiceRecorder);
  Resolve(core, u"ChangeDisplaySettingsEx", e.changeDisplaySettings);
  Resolve(shell, u"SHChangeNotifyRegister", e.changeNotifyRegister);
  Resolve(shell, u"SHChangeNotifyDeregister", e.changeNotifyDeregister);
  Resolve(shell, u"SHChangeNotifyFree", e.changeNotifyFree);
  Resolve(core, u"RegisterHotKey", e.registerHotKey);
  Resolve(core, u"UnregisterHotKey", e.unregisterHotKey);
  Resolve(core, u"UnregisterFunc1", e.unregisterFunc1);
  // Set even when libraries or names were missing: the search is made once, not again at every
  // call. Reload is the way to repeat it.
  table.loaded = true;
}

const EntryPoints& Entries() {
  ShellTable& table = Table();
  std::lock_guard guard(table.lock);
  if (!table.loaded) {
    LoadEntries(table);
  }
  return table.entries;
}

// Set when SetScreenOrientation fails, cleared when it succeeds or on Reload. While it is set,
// IsOrientationSupported answers false even if the driver claims support.
std::atomic<bool> g_orientationFailed{false};

}  // namespace

void ShellApi::Reload() {
  ShellTable& table = Table();
  std::lock_guard guard(table.lock);
  // Calls LoadEntries directly, because Entries would take the same lock again and a std::mutex
  // cannot be locked twice by one thread.
  LoadEntries(table);
  g_orientationFailed.store(false);
}

BOOL ShellApi::InitDialog(SHINITDLGINFO* info) {
  auto proc = Entries().initDialog;
  return proc != nullptr ? proc(info) : 0;
}

BOOL ShellApi::CreateMenuBar(SHMENUBARINFO* info) {
  auto proc = Entries().createMenuBar;
  return proc != nullptr ? proc(info) : 0;
}

HWND ShellApi::FindMenuBar(HWND window) {
  auto proc = Entries().findMenuBar;
  return proc != nullptr ? proc(window) : nullptr;
}

BOOL ShellApi::FullScreen(HWND window, DWORD flags) {
  auto proc = Entries().fullScreen;
  return proc != nullptr ? proc(window, flags) : 0;
}

// No length is passed, so the caller must provide a buffer with room for a whole path.
BOOL ShellApi::GetAutoRunPath(WCHAR* buffer) {
  auto proc = Entries().getAutoRunPath;
  return proc != nullptr ? proc(buffer) : 0;
}

BOOL ShellApi::SetNavBarText(HWND window, const WCHAR* text) {
  auto proc = Entries().setNavBarText;
  return proc != nullptr ? proc(window, text) : 0;
}

DWORD ShellApi::RecognizeGesture(SHRGINFO* info) {
  auto proc = Entries().recognizeGesture;
  return proc != nullptr ? proc(info) : 0;
}

BOOL ShellApi::DoneButton(HWND window, DWORD state) {
  auto proc = Entries().doneButton;
  return proc != nullptr ? proc(window, state) : 0;
}

BOOL ShellApi::SetAppKeyWindowRaw(BYTE key, HWND window) {
  auto proc = Entries().setAppKeyWndAssoc;
  return proc != nullptr ? proc(key, window) : 0;
}

LRESULT ShellApi::NotificationAdd(SHNOTIFICATIONDATA* data) {
  auto proc = Entries().notificationAdd;
  // Here 0 means success, so the answer for a missing entry is 1; NotifyUser then reports false.
  return proc != nullptr ? proc(data) : 1;
}

LRESULT ShellApi::NotificationRemove(const CLSID* classId, DWORD id) {
  auto proc = Entries().notificationRemove;
  return proc != nullptr ? proc(classId, id) : 1;
}

LONG ShellApi::MakePhoneCall(const WCHAR* number, const WCHAR* application, const WCHAR* calledParty,
                             const WCHAR* comment) {
  auto proc = Entries().makeCall;
  return proc != nullptr ? proc(number, application, calledParty, comment) : 0;
}

HWND ShellApi::CreateVoiceRecorder(CM_VOICE_RECORDER* info) {
  auto proc = Entries().createVoiceRecorder;
  return proc != nullptr ? proc(info) : nullptr;
}

LONG ShellApi::ChangeDisplaySettings(const WCHAR* device, DEVMODEW* mode, HWND window, DWORD flags,
                                     void* parameter) {
  auto proc = Entries().changeDisplaySettings;
  // Success is 0 for this call, so a missing entry answers -1, and the rotation functions take
  // that as a failure.
  return proc != nullptr ? proc(device, mode, window, flags, parameter) : -1;
}

BOOL ShellApi::ChangeNotifyRegister(HWND window, SHCHANGENOTIFYENTRY* entry) {
  auto proc = Entries().changeNotifyRegister;
  return proc != nullptr ? proc(window, entry) : 0;
}

BOOL ShellApi::ChangeNotifyDeregister(HWND window) {
  auto proc = Entries().changeNotifyDeregister;
  return proc != nullptr ? proc(window) : 0;
}

void ShellApi::ChangeNotifyFree(FILE_NOTIFY_INFO* notification) {
  if (auto proc = Entries().changeNotifyFree) {
    proc(notification);
  }
}

BOOL ShellApi::RegisterHotKey(HWND window, int id, UINT modifiers, UINT key) {
  const EntryPoints& entries = Entries();
  // Tested before anything is released, so that a key is not taken from its holder when it cannot
  // be registered afterwards.
  if (entries.registerHotKey == nullptr) {
    return 0;
  }
  // A combination that is already taken cannot be registered again, so its present claim is
  // dropped first. This step is optional: without the entry the registration is still tried.
  if (entries.unregisterFunc1 != nullptr) {
    entries.unregisterFunc1(modifiers, key);
  }
  return entries.registerHotKey(window, id, modifiers, key);
}

BOOL ShellApi::UnregisterHotKey(HWND window, int id) {
  auto proc = Entries().unregisterHotKey;
  return proc != nullptr ? proc(window, id) : 0;
}

bool ShellApi::SetAppKeyWindow(HWND window, uint8_t key) { return SetAppKeyWindowRaw(key, window) != 0; }

bool ShellApi::RegisterAppHotKey(HWND window, uint8_t key) {
  // The key code doubles as the hot key id, which lets UnregisterAppHotKey find the registration
  // from the window and key alone.
  return RegisterHotKey(window, key, kModWin, key) != 0;
}

bool ShellApi::UnregisterAppHotKey(HWND window, uint8_t key) { return UnregisterHotKey(window, key) != 0; }

PlatformType GetPlatformType() {
  WCHAR type[128] = {};
  if (!SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof type, type, 0)) {
    // A device that refuses the question is taken for a Smartphone; any other error gives kOther.
    return GetLastError() == ERROR_ACCESS_DENIED ? PlatformType::kSmartphone : PlatformType::kOther;
  }
  // The first letter alone decides, so "PocketPC" and "SmartPhone" are told apart without
  // comparing whole names. An empty answer falls through to kOther.
  return type[0] == u'P'   ? PlatformType::kPocketPc
         : type[0] == u'S' ? PlatformType::kSmartphone
                           : PlatformType::kOther;
}

// Ends in a backslash, so a file name can be appended as it is.
const char16_t* GetDataFolder() { return u"\\Windows\\"; }

bool NotifyUser(uint32_t notificationId, uint32_t textId, uint32_t titleId) {
  SHNOTIFICATIONDATA data;
  // A fixed number and not sizeof, which would change with the pointer width of the build. The
  // sizes given for DEVMODEW and SIPINFO below are fixed in the same way.
  data.cbStruct = 56;
  data.dwID = notificationId;
  data.npPriority = kNotificationPriorityInformational;
  data.csDuration = 5;
  data.clsid = kNotificationClass;
  data.pszHTML = GetStringResource(textId);
  data.pszTitle = GetStringResource(titleId);
  return ShellApi::NotificationAdd(&data) == 0;
}

bool RemoveNotification(uint32_t notificationId) {
  // The class and the id together name the notification, so the id must be the one given to
  // NotifyUser.
  return ShellApi::NotificationRemove(&kNotificationClass, notificationId) == 0;
}

// The registration belongs to the window: StopWatchingStorageCards ends it for the same handle,
// and FreeChangeNotification releases the data of a notification received.
bool WatchStorageCards(HWND window) {
  SHCHANGENOTIFYENTRY entry;
  entry.dwEventMask = kStorageCardEvents;
  return ShellApi::ChangeNotifyRegister(window, &entry) != 0;
}

bool StopWatchingStorageCards(HWND window) { return ShellApi::ChangeNotifyDeregister(window) != 0; }

void FreeChangeNotification(FILE_NOTIFY_INFO* notification) { ShellApi::ChangeNotifyFree(notification); }

// Hiding is state 2, not 0.
bool ShowDoneButton(HWND window, bool show) { return ShellApi::DoneButton(window, show ? 1 : 2) != 0; }

bool IsOrientationSupported() {
  OSVERSIONINFOW version;
  // Major and minor are joined into one number: 4.20 gives 420 and is refused, 4.21 gives 421 and
  // 5.1 gives 501, which both pass.
  if (!GetVersionExW(&version) || version.dwMajorVersion * 100 + version.dwMinorVersion < 421) {
    return false;
  }
  DEVMODEW mode;
  mode.dmSize = 192;
  mode.dmFields = kFieldOrientationQuery;
  // The test flag asks the driver without changing the screen. Both conditions must hold: the
  // driver accepts the query, and the last attempt to rotate did not fail.
  return ShellApi::ChangeDisplaySettings(nullptr, &mode, nullptr, kDisplayTest, nullptr) == 0 &&
         !g_orientationFailed.load();
}

bool SetScreenOrientation(uint32_t orientation) {
  // Ours: 1 = 270 degrees, 2 = 90, 3 = 180; the platform's: 4, 1, 2.
  static constexpr DWORD kPlatformOrientation[] = {0, 4, 1, 2};
  DEVMODEW mode;
  mode.dmSize = 192;
  mode.dmFields = kFieldOrientation;
  // Orientation 1 is sent as 4, which GetScreenOrientation turns back into 1. Numbers from 4 up
  // would lie outside the table and count as 0, unrotated.
  mode.dmDisplayOrientation = orientation < 4 ? kPlatformOrientation[orientation] : 0;
  bool applied = ShellApi::ChangeDisplaySettings(nullptr, &mode, nullptr, kDisplayReset, nullptr) == 0;
  g_orientationFailed.store(!applied);
  return applied;
}

uint32_t GetScreenOrientation() {
  DEVMODEW mode;
  mode.dmSize = 192;
  mode.dmFields = kFieldOrientation;
  // A failed query gives the same 0 as an unrotated screen, so callers cannot tell the two apart.
  if (ShellApi::ChangeDisplaySettings(nullptr, &mode, nullptr, kDisplayTest, nullptr) != 0) {
    return 0;
  }
  // The inverse of the table in SetScreenOrientation; the two must be changed together.
  switch (mode.dmDisplayOrientation) {
    case 1:
      return 2;
    case 2:
      return 3;
    case 4:
      return 1;
    default:
      return 0;
  }
}

void ShowInputPanel(bool show) { SipShowIM(show ? SIPF_ON : 0); }

// The result tells whether the panel is showing, not whether the query worked: false stands for a
// hidden panel as well as for a failure. The rectangle is filled in whenever the query succeeds,
// even with the panel hidden, and may be null if it is not wanted.
bool GetInputPanelInfo(RECT* visible) {
  SIPINFO info;
  info.cbSize = 48;
  if (!SipGetInfo(&info)) {
    return false;
  }
  if (visible != nullptr) {
    *visible = info.rcVisibleDesktop;
  }
  return (info.fdwFlags & SIPF_ON) != 0;
}

bool GetWorkArea(RECT* area) { return SystemParametersInfoW(SPI_GETWORKAREA, 0, area, 0) != 0; }

bool IsWideRect(const RECT& rect) {
  // Widened to 64 bits so that extreme coordinates do not overflow. The comparison is strict: 200
  // by 100 is not wide, 201 by 100 is.
  return int64_t{rect.right} - rect.left > 2 * (int64_t{rect.bottom} - rect.top);
}

void MakeUndefinedRect(RECT* rect) {
  // The smallest LONG, on all four sides, so the width and height come out as 0.
  constexpr LONG kUndefined = static_cast<LONG>(0x80000000u);
  *rect = RECT{kUndefined, kUndefined, kUndefined, kUndefined};
}

void NotifyWindowActive(HWND /*window*/, bool /*active*/) {}

namespace {

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// Where a side of length inner starts when centred over [start, end).
int64_t CentredStart(LONG start, LONG end, int64_t inner) {
  // In 0 to 240, a length of 100 starts at 70. A length of 300 starts at -30, so it sticks out
  // equally at both ends.
  return start + (int64_t{end} - start - inner) / 2;
}

}  // namespace

bool CenterWindow(HWND parent, HWND window) {
  RECT outer;
  RECT inner;
  if (!GetWindowRect(parent, &outer) || !GetWindowRect(window, &inner)) {
    return false;
  }
  const int64_t x = CentredStart(outer.left, outer.right, int64_t{inner.right} - inner.left);
  int64_t y = CentredStart(outer.top, outer.bottom, int64_t{inner.bottom} - inner.top);
  if (GetPlatformType() == PlatformType::kPocketPc) {
    // A centred top of 90 becomes 50, while 25 stops at 0, which keeps the top edge on the screen.
    // On other platforms the top may be negative when the window is taller than its parent.
    y = std::max<int64_t>(y - kInputPanelLift, 0);
  }
  // SWP_NOSIZE makes the two zero sizes ignored, so the window only moves.
  return SetWindowPos(window, nullptr, ClampToInt(x), ClampToInt(y), 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool GetWindowSize(HWND window, SIZE* size) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) {
    return false;
  }
  // A difference of two LONGs may exceed an int, so it is taken in 64 bits and then clamped. On
  // failure the caller's size is left unchanged.
  size->cx = ClampToInt(int64_t{rect.right} - rect.left);
  size->cy = ClampToInt(int64_t{rect.bottom} - rect.top);
  return true;
}

bool MoveDialogItem(HWND dialog, int id, const POINT& point) {
  HWND item = GetDlgItem(dialog, id);
  // The point counts from the dialog's client area, since the item is a child window.
  return item != nullptr && SetWindowPos(item, nullptr, point.x, point.y, 0, 0,
                                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool PlaceDialogItem(HWND dialog, int id, const RECT& rect) {
  HWND item = GetDlgItem(dialog, id);
  // SetWindowPos wants a width and height, so they are derived from the sides: left 10 and right
  // 50 give a width of 40.
  return item != nullptr &&
         SetWindowPos(item, nullptr, rect.left, rect.top, ClampToInt(int64_t{rect.right} - rect.left),
                      ClampToInt(int64_t{rect.bottom} - rect.top), SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool ShowDialogItem(HWND dialog, int id, bool show) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) {
    return false;
  }
  // ShowWindow returns the earlier visibility, not success, so its result is not used; true just
  // means that the item exists.
  ShowWindow(item, show ? SW_SHOW : SW_HIDE);
  return true;
}

}  // namespace nubrio
