/*
 * Puts the shell shim through its public calls: launch requests, modules looked up by name, and
 * system settings. ShellExecuteEx both answers a request and records it, and TakeShellRequests
 * hands the record over and empties it, so the launch tests drain it before they start. Link
 * allowance, registered modules and work area outlast a single call; the tests therefore call
 * NoteUserAction before a link that must pass and unregister their fake module at the end.
 */
#include <gtest/gtest.h>

#include "platform/shell/Modules.h"
#include "platform/shell/ShellExecute.h"
#include "platform/shim/DeviceServices.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio::platform {
namespace {

TEST(ShellExecute, RecordsEveryRequestAndAcceptsOnlyWebLinks) {
  (void)TakeShellRequests();
  // A web link is accepted only against a user action, so without this call the first request
  // below would be refused too.
  NoteUserAction();
  SHELLEXECUTEINFO web;
  web.lpVerb = u"Open";
  // The upper-case scheme shows that the check for a web link ignores case.
  web.lpFile = u"HTTPS://example.org/a?b=c";
  web.nShow = SW_SHOW;
  EXPECT_TRUE(ShellExecuteEx(&web));
  SHELLEXECUTEINFO beam;
  beam.lpFile = u"beam.exe";
  beam.lpParameters = u"\\eBooks\\a.pdb";
  EXPECT_FALSE(ShellExecuteEx(&beam));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  SHELLEXECUTEINFO sneaky;
  sneaky.lpFile = u"http://x y";
  EXPECT_FALSE(ShellExecuteEx(&sneaky));

  // Refused requests are recorded as well, in call order, so all three appear here.
  std::vector<ShellRequest> requests = TakeShellRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].verb, u"Open");
  EXPECT_TRUE(requests[0].accepted);
  EXPECT_EQ(requests[1].file, u"beam.exe");
  EXPECT_EQ(requests[1].parameters, u"\\eBooks\\a.pdb");
  EXPECT_FALSE(requests[1].accepted);
  EXPECT_TRUE(TakeShellRequests().empty());
}

// One web link goes out per user action; the others are refused, and a
// flood of them does not push the one that went out from the log.
TEST(ShellExecute, OneWebLinkPerUserAction) {
  (void)TakeShellRequests();
  SHELLEXECUTEINFO web;
  web.lpFile = u"http://example.org/";
  for (int action = 0; action < 2; ++action) {
    NoteUserAction();
    EXPECT_TRUE(ShellExecuteEx(&web));
    for (int i = 0; i < 100; ++i) {
      EXPECT_FALSE(ShellExecuteEx(&web));
    }
  }
  std::vector<ShellRequest> requests = TakeShellRequests();
  // The loops make 2 * 101 = 202 requests, but the log holds 64: the two accepted links stay at
  // the front and 62 refusals fill the rest.
  ASSERT_EQ(requests.size(), 64u);
  EXPECT_TRUE(requests[0].accepted);
  EXPECT_TRUE(requests[1].accepted);
  for (size_t i = 2; i < requests.size(); ++i) {
    EXPECT_FALSE(requests[i].accepted) << i;
  }
}

// Answers TRUE for state 1 alone, so the call made through the looked-up pointer also shows that
// its second argument arrives.
BOOL FakeDoneButton(HWND, DWORD state) { return state == 1 ? TRUE : FALSE; }

TEST(Modules, RegisteredModulesResolveByNameAndOthersAreAbsent) {
  EXPECT_EQ(LoadLibraryW(u"aygshell.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  RegisterModule(u"AYGSHELL.DLL", {{"SHDoneButton", reinterpret_cast<FARPROC>(&FakeDoneButton)}});
  HMODULE shell = LoadLibraryW(u"aygshell.dll");
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(LoadLibraryW(u"AygShell.dll"), shell);
  EXPECT_EQ(GetModuleHandleW(u"aygshell.dll"), shell);
  // The pointer must go back to the exact type of FakeDoneButton before the call; calling a
  // function through another type is undefined.
  auto done = reinterpret_cast<BOOL (*)(HWND, DWORD)>(GetProcAddressW(shell, u"SHDoneButton"));
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(done(nullptr, 1));
  EXPECT_EQ(GetProcAddressW(shell, u"SHFullScreen"), nullptr);
  // Two LoadLibraryW calls succeeded after the registration and GetModuleHandleW adds no
  // reference, so two calls to FreeLibrary succeed and the third fails.
  EXPECT_TRUE(FreeLibrary(shell));
  EXPECT_TRUE(FreeLibrary(shell));
  EXPECT_FALSE(FreeLibrary(shell));
  EXPECT_EQ(GetModuleHandleW(u"aygshell.dll"), nullptr);
  UnregisterModule(u"aygshell.dll");
  EXPECT_EQ(LoadLibraryW(u"aygshell.dll"), nullptr);
  EXPECT_EQ(LoadLibraryW(u"\\Program Files\\Nubrio Reader\\no_such_plugin"), nullptr);
}

TEST(DeviceServices, BatteryIdleTimeoutIsKeptInTheRegistry) {
  test::TempDeviceRoot root;
  DWORD seconds = 0;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETBATTERYIDLETIMEOUT, 0, &seconds, 0));
  EXPECT_EQ(seconds, kDefaultBatteryIdleTimeout);
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETBATTERYIDLETIMEOUT, 3600, nullptr, SPIF_SENDCHANGE));
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETBATTERYIDLETIMEOUT, 0, &seconds, 0));
  EXPECT_EQ(seconds, 3600u);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETBATTERYIDLETIMEOUT, 0, nullptr, 0));
}

TEST(DeviceServices, PlatformTypeWorkAreaPanelAndVersion) {
  WCHAR type[128];
  // The size goes in as bytes, 256 for these 128 characters.
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof type, type, 0));
  EXPECT_EQ(std::u16string(type), u"PocketPC");
  SetWorkArea(RECT{0, 26, 480, 640});
  RECT area;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(area.top, 26);
  EXPECT_EQ(area.bottom, 640);
  SIPINFO sip;
  ASSERT_TRUE(SipGetInfo(&sip));
  EXPECT_EQ(sip.fdwFlags & SIPF_ON, 0u);
  EXPECT_EQ(sip.rcVisibleDesktop.right, 480);
  OSVERSIONINFOW version;
  ASSERT_TRUE(GetVersionExW(&version));
  EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_CE);
  // Major and minor are folded into one number for the comparison: 4.21 gives 421 and 5.1 gives
  // 501.
  EXPECT_GE(version.dwMajorVersion * 100 + version.dwMinorVersion, 421u);
}

}  // namespace
}  // namespace nubrio::platform
