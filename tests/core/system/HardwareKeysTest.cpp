/*
 * Tests how buttons described in the registry become key codes, window associations and commands,
 * and tests the registry value helpers and the splitting of a command line. A key's place in the
 * loaded table selects its command in the settings, and the settings' rows turn that command into
 * a value. A fake aygshell.dll function records the associations made, and ShellApi is reloaded
 * after the module is registered and again after it is removed. The registry tests each work under
 * a TempDeviceRoot of their own.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/system/HardwareKeys.h"
#include "core/system/RegistrySettings.h"
#include "core/system/ShellApi.h"
#include "platform/shell/Modules.h"
#include "platform/shell/ShellExecute.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

using namespace platform;

// Creates the registry key of one button. With a null name the key has no Name value, which is a
// case the table has to pass over.
void AddButton(const char16_t* subKey, const char16_t* name) {
  std::u16string path = std::u16string(u"SOFTWARE\\Microsoft\\Shell\\Keys\\") + subKey;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            static_cast<LONG>(ERROR_SUCCESS));
  if (name != nullptr) {
    ASSERT_TRUE(RegistryWriteString(key, u"Name", TextString(name)));
  }
  RegCloseKey(key);
}

// Settings held in two vectors: commands gives the command of a key by its index, with
// kNoKeyCommand past the end, and rows pairs a command with its value.
class Settings : public KeyCommandSettings {
 public:
  uint32_t GetKeyCommand(uint32_t index) const override {
    return index < commands.size() ? commands[index] : kNoKeyCommand;
  }
  std::span<const KeyCommandRow> GetKeyCommandTable() const override { return rows; }
  std::vector<uint32_t> commands;
  std::vector<KeyCommandRow> rows;
};

// A button counts when its key is "40" and two hex digits, the digits are not 00 and it has a
// Name. 40C1 gives code 0xC1 and 4026 gives 0x26; the other five each break one of these rules.
TEST(HardwareKeyTable, ReadsButtonsNamedFortyXX) {
  test::TempDeviceRoot root;
  AddButton(u"40C1", u"Button 1");
  AddButton(u"40C", u"three characters");
  AddButton(u"4XC1", u"not forty");
  AddButton(u"40100", u"five characters");
  AddButton(u"4000", u"code zero");
  AddButton(u"40C2", nullptr);
  AddButton(u"4026", u"A name of twenty-five chs");
  HardwareKeyTable table;
  table.Load();
  ASSERT_EQ(table.Keys().size(), 2u);
  // The keys keep the order in which they were added, not that of their codes; this order is what
  // the command indexes refer to.
  EXPECT_EQ(std::u16string(table.Keys()[0].name), u"Button 1");
  EXPECT_EQ(table.Keys()[0].code, 0xC1);
  // The name has 25 characters and is cut after 19.
  EXPECT_EQ(std::u16string(table.Keys()[1].name), u"A name of twenty-fi");
  EXPECT_EQ(table.Keys()[1].code, 0x26);
}

// The fake is called through a plain function pointer and so has no object to record into. The
// test empties this list before each step it checks.
std::vector<std::pair<BYTE, HWND>> g_associations;
BOOL FakeAssociate(BYTE key, HWND window) {
  g_associations.emplace_back(key, window);
  return TRUE;
}

TEST(HardwareKeys, AssignedKeysBindAndCommandsResolveThroughTheTable) {
  test::TempDeviceRoot root;
  AddButton(u"40C1", u"Button 1");
  AddButton(u"4026", u"Up");
  // The module has to be registered before the reload, which is when ShellApi can pick up the fake
  // function.
  RegisterModule(u"aygshell.dll", {{"SHSetAppKeyWndAssoc", reinterpret_cast<FARPROC>(&FakeAssociate)}});
  ShellApi::Reload();
  Settings settings;
  settings.commands = {7, kNoKeyCommand};
  settings.rows = {{3, 30}, {7, 70}};
  auto* window = reinterpret_cast<HWND>(uintptr_t{0x1000});
  g_associations.clear();
  // Key 0 has command 7 and is tied to the window. Key 1 has no command, so its association is set
  // to null.
  RegisterHardwareKeys(window, settings, true);
  // No hot keys here: the application key falls back to an association.
  EXPECT_EQ(g_associations, (std::vector<std::pair<BYTE, HWND>>{{0xC1, window}, {0x26, nullptr}}));
  g_associations.clear();
  ReleaseHardwareKeys(window);
  EXPECT_EQ(g_associations, (std::vector<std::pair<BYTE, HWND>>{{0xC1, nullptr}, {0x26, nullptr}}));
  uint32_t value = 0;
  // 0xC1 is key 0, its command is 7, and the row {7, 70} gives 70. 0x26 is key 1, which has no
  // command, and 0x99 is no button at all.
  EXPECT_TRUE(FindHardwareKeyCommand(0xC1, settings, &value));
  EXPECT_EQ(value, 70u);
  EXPECT_FALSE(FindHardwareKeyCommand(0x26, settings, &value));
  EXPECT_FALSE(FindHardwareKeyCommand(0x99, settings, &value));
  // Takes the fake out again, so that later tests in this process do not call it.
  UnregisterModule(u"aygshell.dll");
  ShellApi::Reload();
}

TEST(RegistrySettings, StringsDwordsAndTerminators) {
  test::TempDeviceRoot root;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            static_cast<LONG>(ERROR_SUCCESS));
  TextString text;
  EXPECT_TRUE(RegistryWriteString(key, u"Empty", TextString(u"")));
  // An empty string is a stored value like others: the read succeeds, which tells it from a
  // missing one.
  EXPECT_TRUE(RegistryReadString(key, u"Empty", text));
  EXPECT_TRUE(text.IsEmpty());
  // A value stored without its terminator keeps its last character.
  ASSERT_EQ(RegSetValueExW(key, u"Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"ab"), 4),
            static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_TRUE(RegistryReadString(key, u"Bare", text));
  EXPECT_TRUE(text.EqualsWide(u"ab"));
  EXPECT_TRUE(RegistryWriteString(key, u"Full", TextString(u"xyz")));
  EXPECT_TRUE(RegistryReadString(key, u"Full", text));
  EXPECT_TRUE(text.EqualsWide(u"xyz"));
  uint32_t number = 0;
  // The value exists but is a string, so reading it as a number is refused.
  EXPECT_FALSE(RegistryReadDword(key, u"Full", &number));
  EXPECT_TRUE(RegistryWriteDword(key, u"Length", 0x01020304));
  EXPECT_TRUE(RegistryReadDword(key, u"Length", &number));
  EXPECT_EQ(number, 0x01020304u);
  EXPECT_TRUE(RegistryDeleteValue(key, u"Length"));
  EXPECT_FALSE(RegistryReadDword(key, u"Length", &number));
  RegCloseKey(key);
}

TEST(RegistrySettings, ShellExecuteProgramSplitsTheCommandLine) {
  (void)TakeShellRequests();
  // This platform starts no programs: each request is recorded and refused.
  EXPECT_FALSE(
      ShellExecuteProgram(TextString(u"\"\\Program Files\\Editor\\pword.exe\"   \\My Documents\\a.txt  ")));
  EXPECT_FALSE(ShellExecuteProgram(TextString(u"beam.exe \\eBooks\\b.pdb")));
  std::vector<ShellRequest> requests = TakeShellRequests();
  // Requests recorded by earlier tests were taken at the start, so these two are from the calls
  // above.
  ASSERT_EQ(requests.size(), 2u);
  // The quotes keep the blank in "Program Files" inside the file name and are dropped, as are the
  // blanks around the parameters. Without quotes, the first blank ends the file name.
  EXPECT_EQ(requests[0].file, u"\\Program Files\\Editor\\pword.exe");
  EXPECT_EQ(requests[0].parameters, u"\\My Documents\\a.txt");
  EXPECT_EQ(requests[1].file, u"beam.exe");
  EXPECT_EQ(requests[1].parameters, u"\\eBooks\\b.pdb");
}

}  // namespace
}  // namespace nubrio
