#pragma once

// The device's file system is a folder of the host: "\" is the device root
// ($NUBRIO_ROOT, else $XDG_DATA_HOME/nubrio, else ~/.local/share/nubrio).
// Storage cards are host folders listed in $NUBRIO_CARDS (colon-separated),
// seen as "\Storage Card", "\Storage Card2", ...; "\Program Files\Nubrio
// Reader" is the installed program folder. Each component resolves exactly
// or else ignoring case, and ".." stops at the device root, so no path a
// book or script names reaches a host file outside these folders.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nubrio::platform {

inline constexpr std::u16string_view kStorageCardName = u"Storage Card";
inline constexpr std::u16string_view kProgramFilesName = u"Program Files";
inline constexpr std::u16string_view kProgramFolderName = u"Nubrio Reader";

// Each setter replaces what the environment said; tests point the root at a
// folder of their own.
void SetDeviceRoot(const std::filesystem::path& hostFolder);
[[nodiscard]] std::filesystem::path GetDeviceRoot();
void SetStorageCards(const std::vector<std::filesystem::path>& hostFolders);
[[nodiscard]] std::vector<std::filesystem::path> GetStorageCards();
void SetProgramFolder(const std::filesystem::path& hostFolder);
[[nodiscard]] std::filesystem::path GetProgramFolderHostPath();

// "Storage Card" for index 0, "Storage Card2" for index 1, ...
[[nodiscard]] std::u16string StorageCardName(size_t index);

enum class MountKind { kRoot, kStorageCard, kProgramFolder };

struct ResolvedPath {
  std::filesystem::path host;
  MountKind mount = MountKind::kRoot;
  // The device components after normalisation ("." and ".." applied).
  std::vector<std::u16string> components;
};

// Null (last error ERROR_INVALID_NAME) for a path that cannot name a host
// file (an embedded zero, a lone surrogate). Relative paths count from "\".
[[nodiscard]] std::optional<ResolvedPath> ResolveDevicePath(std::u16string_view devicePath);
[[nodiscard]] std::optional<std::filesystem::path> HostPathOf(std::u16string_view devicePath);

// Whether the file the device path names lies inside the device root or a
// storage card once every symbolic link on its way is followed, the file's
// own too (and one that names nothing, to where a file made through it
// would go): a link never leads a write out of the reader's own folders.
[[nodiscard]] bool LiesInOwnFolders(std::u16string_view devicePath);

}  // namespace nubrio::platform
