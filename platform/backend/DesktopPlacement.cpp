/*
 * Keeps the desktop window's place in the registry as one 16-byte binary value. Saving packs four
 * numbers and loading unpacks them, so both must agree on the order and the byte layout.
 */
#include "platform/backend/DesktopPlacement.h"

#include <array>
#include <cstdint>

#include "platform/registry/Registry.h"

namespace nubrio::platform {

namespace {

constexpr const WCHAR* kPlacementKey = u"Software\\Nubrio Reader\\Desktop Window";
// One value, so that a change costs the registry one write: the left, top,
// width and height, each a little-endian 32-bit number.
constexpr const WCHAR* kPlacementValue = u"Placement";
constexpr DWORD kPlacementBytes = 16;

// Bytes are widened to unsigned before shifting, so a high byte of 0x80 or more does not shift
// into a sign bit. A negative left survives: FE FF FF FF reads back as -2.
int32_t ReadNumber(const BYTE* bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteNumber(int32_t number, BYTE* bytes) {
  const auto value = static_cast<uint32_t>(number);
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<BYTE>(value >> (8 * i));
  }
}

}  // namespace

std::optional<DesktopPlacement> LoadDesktopPlacement() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kPlacementKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::array<BYTE, kPlacementBytes> bytes{};
  DWORD type = 0;
  // Goes in as the room available and comes back as the size found; a value of another type or
  // length counts as none. The numbers themselves are not checked for range.
  DWORD size = kPlacementBytes;
  const bool read = RegQueryValueExW(key, kPlacementValue, nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS &&
                    type == REG_BINARY && size == kPlacementBytes;
  RegCloseKey(key);
  if (!read) {
    return std::nullopt;
  }
  return DesktopPlacement{ReadNumber(&bytes[0]), ReadNumber(&bytes[4]), ReadNumber(&bytes[8]),
                          ReadNumber(&bytes[12])};
}

// Failure is silent: if the key cannot be opened or created, an earlier placement stays as it was.
void SaveDesktopPlacement(const DesktopPlacement& placement) {
  std::array<BYTE, kPlacementBytes> bytes{};
  WriteNumber(placement.left, &bytes[0]);
  WriteNumber(placement.top, &bytes[4]);
  WriteNumber(placement.width, &bytes[8]);
  WriteNumber(placement.height, &bytes[12]);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kPlacementKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  (void)RegSetValueExW(key, kPlacementValue, 0, REG_BINARY, bytes.data(), kPlacementBytes);
  RegCloseKey(key);
}

}  // namespace nubrio::platform
