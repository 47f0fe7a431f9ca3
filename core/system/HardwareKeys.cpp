/*
 * Reads the hardware buttons listed in the registry into a table, binds them to a window or
 * releases them, and maps a key's code to the value of its assigned command. Registering,
 * releasing and looking up each load a new table, so nothing is remembered between calls and a
 * registry change shows at the next one. A button's position in the table, which follows
 * enumeration order, is the index its command is looked up under. Seeding writes only while the
 * table loads empty, and has to come before registering for its buttons to be bound.
 */
#include "core/system/HardwareKeys.h"

#include <algorithm>
#include <string>

#include "core/system/RegistrySettings.h"
#include "core/system/ShellApi.h"
#include "platform/AsciiDigits.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr const char16_t* kKeysPath = u"SOFTWARE\\Microsoft\\Shell\\Keys";

bool IsApplicationKey(uint8_t code) { return code >= 0xC0 && code <= 0xCF; }

// The button a subkey describes, when it is one.
bool ReadKey(HKEY keys, const char16_t* subKeyName, DWORD nameLength, HardwareKey* key) {
  // The length excludes the terminator. "40C1" passes and gives high 12, low 1 and code 12 * 16 +
  // 1 = 193 (0xC1); "4000" is refused below, so code 0 never enters the table.
  if (nameLength != 4 || subKeyName[0] != u'4' || subKeyName[1] != u'0') {
    return false;
  }
  int high = platform::HexDigitValue(subKeyName[2]);
  int low = platform::HexDigitValue(subKeyName[3]);
  if (high < 0 || low < 0 || (high == 0 && low == 0)) {
    return false;
  }
  HKEY subKey = nullptr;
  if (RegOpenKeyExW(keys, subKeyName, 0, KEY_READ, &subKey) != static_cast<LONG>(ERROR_SUCCESS)) {
    return false;
  }
  TextString name;
  bool named = RegistryReadString(subKey, u"Name", name) && name.ConvertToUtf16() && !name.IsEmpty();
  // Closed before the name is tested, so both outcomes release the handle.
  RegCloseKey(subKey);
  if (!named) {
    return false;
  }
  std::u16string text(name.GetWide());
  size_t kept = std::min<size_t>(text.size(), std::size(key->name) - 1);
  std::copy_n(text.begin(), kept, key->name);
  key->name[kept] = 0;
  key->code = static_cast<uint8_t>(high * 16 + low);
  return true;
}

// Hot key for an application key, else (or when that fails) the window
// association.
void BindKey(HWND window, uint8_t code, bool enabled) {
  if (IsApplicationKey(code)) {
    bool changed =
        enabled ? ShellApi::RegisterAppHotKey(window, code) : ShellApi::UnregisterAppHotKey(window, code);
    // Only success ends here; a failed hot key call falls through to the window association, which
    // gets a null window on release.
    if (changed) {
      return;
    }
  }
  ShellApi::SetAppKeyWindow(enabled ? window : nullptr, code);
}

}  // namespace

void HardwareKeyTable::Load() {
  m_keys.clear();
  HKEY keys = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeysPath, 0, KEY_READ, &keys) != static_cast<LONG>(ERROR_SUCCESS)) {
    return;
  }
  for (DWORD index = 0;; ++index) {
    WCHAR subKeyName[20];
    // The call overwrites this with the name's length, so it must start at the full capacity on
    // each pass.
    DWORD nameLength = std::size(subKeyName);
    LONG result = RegEnumKeyExW(keys, index, subKeyName, &nameLength, nullptr, nullptr, nullptr, nullptr);
    if (result == static_cast<LONG>(ERROR_MORE_DATA)) {
      continue;  // a name too long for a button
    }
    if (result != static_cast<LONG>(ERROR_SUCCESS)) {
      // The end of the list and a real error both stop here, keeping the buttons read so far.
      break;
    }
    HardwareKey key;
    if (ReadKey(keys, subKeyName, nameLength, &key)) {
      m_keys.push_back(key);
    }
  }
  RegCloseKey(keys);
}

void SeedHardwareKeys() {
  HardwareKeyTable table;
  table.Load();
  if (!table.Keys().empty()) {
    return;
  }
  for (int button = 1; button <= 4; ++button) {
    const std::u16string path = std::u16string(kKeysPath) + u"\\40C" + static_cast<char16_t>(u'0' + button);
    const std::u16string name = std::u16string(u"Button ") + static_cast<char16_t>(u'0' + button);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        static_cast<LONG>(ERROR_SUCCESS)) {
      return;
    }
    (void)RegSetValueExW(key, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                         static_cast<DWORD>((name.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }
}

void RegisterHardwareKeys(HWND window, const KeyCommandSettings& settings, bool onlyAssigned) {
  HardwareKeyTable table;
  table.Load();
  for (size_t i = 0; i < table.Keys().size(); ++i) {
    bool enabled = !onlyAssigned || settings.GetKeyCommand(static_cast<uint32_t>(i)) != kNoKeyCommand;
    BindKey(window, table.Keys()[i].code, enabled);
  }
}

void ReleaseHardwareKeys(HWND window) {
  HardwareKeyTable table;
  table.Load();
  for (const HardwareKey& key : table.Keys()) {
    BindKey(window, key.code, false);
  }
}

bool FindHardwareKeyCommand(uint8_t code, const KeyCommandSettings& settings, uint32_t* value) {
  HardwareKeyTable table;
  table.Load();
  const std::vector<HardwareKey>& keys = table.Keys();
  auto found =
      std::find_if(keys.begin(), keys.end(), [&](const HardwareKey& key) { return key.code == code; });
  if (found == keys.end()) {
    return false;
  }
  // The first button with the code supplies the index; value is written only when its command has
  // a row in the table.
  uint32_t command = settings.GetKeyCommand(static_cast<uint32_t>(found - keys.begin()));
  if (command == kNoKeyCommand) {
    return false;
  }
  for (const KeyCommandRow& row : settings.GetKeyCommandTable()) {
    if (row.command == command) {
      *value = row.value;
      return true;
    }
  }
  return false;
}

}  // namespace nubrio
