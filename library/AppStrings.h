#pragma once

// The reader's string-table texts in the interface language (French texts
// sit at the English id plus 1000), and the platform checks the shell
// makes.

#include <cstdint>

namespace nubrio {

class StringSlice;
class TextString;

namespace StringId {
inline constexpr std::uint32_t kNotEnoughMemory = 5034;
inline constexpr std::uint32_t kPleaseWaitMemoryCard = 5108;
// Texts the reader shows without an id of their own in the string table;
// the ids are ours.
inline constexpr std::uint32_t kCouldNotOpen = 5900;
inline constexpr std::uint32_t kInformation = 5901;
inline constexpr std::uint32_t kNoAnnotation = 5902;
inline constexpr std::uint32_t kNoSuchFile = 5920;
inline constexpr std::uint32_t kFolderNotBook = 5921;
inline constexpr std::uint32_t kSaveFailed = 5922;
// The same at the close, asking whether to close without the changes.
inline constexpr std::uint32_t kSaveFailedAtClose = 5927;
// "Error", the caption of the reader's error boxes.
inline constexpr std::uint32_t kError = 5018;
// A page script stopped on an error: the engine's sentence, then the error
// with the script's name and line.
inline constexpr std::uint32_t kScriptRunError = 5923;
// A document that does not open: its path, then why.
inline constexpr std::uint32_t kFileMessage = 5924;
// A voice note that cannot be recorded: its file cannot be written (the
// file's path), or there is no sound input to record.
inline constexpr std::uint32_t kVoiceNoteFileFailed = 5925;
inline constexpr std::uint32_t kVoiceNoteNoInput = 5926;
}  // namespace StringId

class AppStrings {
 public:
  // False, with out emptied, when the table has no such text.
  static bool Load(std::uint32_t id, TextString& out);
  static bool LoadSlice(std::uint32_t id, StringSlice& out);
};

// The platform checks of the shell, over the device's platform type.
[[nodiscard]] bool IsSmartphone();
[[nodiscard]] bool IsPlatformZero();
[[nodiscard]] inline bool IsNotSmartphone() { return !IsSmartphone(); }

}  // namespace nubrio
