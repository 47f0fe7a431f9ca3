#pragma once

// The program's command line as the device gives it: the arguments joined
// by one blank. The program hands its host arguments over first, and each
// becomes what the device would have been given: a host file under the
// device root or a storage card becomes its device path; a host file
// elsewhere gets its folder mounted as the next storage card for this run
// and becomes its path there (the card is remembered in the registry, so
// that later starts see it, once the reader has opened the document);
// switches ("/quit", "/restart"), URLs and device paths pass unchanged, and
// so do a missing file and a folder, which the reader reports.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace nubrio::platform {

void SetCommandLineArguments(const std::vector<std::string>& arguments);
// The line set last; empty when none was. The text lives until the next
// call of SetCommandLineArguments.
[[nodiscard]] const WCHAR* GetCommandLineW();

// Adds the storage cards that earlier command lines mounted to those of
// $NUBRIO_CARDS; the device root must be set first.
void RestoreMountedStorageCards();

// The device path of a host file, mounting its folder as a new card for
// this run when it lies outside the root and the cards; empty when the
// path cannot name a device file.
[[nodiscard]] std::u16string DevicePathOfHostFile(const std::filesystem::path& file);

// The host file an argument of the line named, as it was typed (empty for
// a device path, a URL or a switch), and what is wrong with it that the
// reader cannot open it: it does not exist, or it is a folder.
enum class CommandLineFileProblem : uint8_t { kNone, kMissing, kFolder };
struct CommandLineFile {
  CommandLineFileProblem problem = CommandLineFileProblem::kNone;
  std::u16string typed;
};
[[nodiscard]] CommandLineFile GetCommandLineFileProblem();

// One host argument as the device would have been given it, converted as
// SetCommandLineArguments converts each, and what was wrong with the file
// it named; the line set last stays as it was. A card it mounted is
// settled by SettleCommandLineCard.
struct CommandLineArgument {
  std::u16string text;
  CommandLineFile file;
};
[[nodiscard]] CommandLineArgument ConvertCommandLineArgument(const std::string& argument);

// Settles the card the line mounted, if any: remembered for later starts
// when the reader opened the document from it, else unmounted again.
void SettleCommandLineCard(bool documentOpened);

}  // namespace nubrio::platform
