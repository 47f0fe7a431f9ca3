/*
 * Turns host arguments into the command line the reader sees. ConvertArgument sorts out switches,
 * URLs and device paths, and hands files to DevicePathOfHostFile, which looks in the device root,
 * then in the storage cards, and otherwise mounts the file's folder as a new card. What was
 * mounted and what was wrong with the file is kept in one shared outcome, cleared at the start of
 * each conversion. SettleCommandLineCard uses it afterwards to remember the card in the registry
 * or unmount it, and RestoreMountedStorageCards brings remembered cards back.
 */
#include "platform/process/CommandLine.h"

#include <optional>
#include <string_view>

#include "platform/AsciiCase.h"
#include "platform/backend/Utf8.h"
#include "platform/fs/DevicePath.h"
#include "platform/fs/HostName.h"
#include "platform/registry/Registry.h"

namespace nubrio::platform {

namespace {

constexpr const WCHAR* kCardsKey = u"Software\\Nubrio Reader\\Storage Cards";
// Cards remembered at most; older ones are forgotten first.
constexpr size_t kMaxRememberedCards = 64;

std::u16string& CommandLineText() {
  // Allocated once and never freed, so the text stays usable even while static objects are being
  // destroyed at exit.
  static std::u16string* text = new std::u16string;
  return *text;
}

// What the line set last mounted and found wrong.
struct LineOutcome {
  std::optional<std::filesystem::path> newCard;
  CommandLineFile file;
};

LineOutcome& Outcome() {
  static LineOutcome* outcome = new LineOutcome;
  return *outcome;
}

bool IsSwitch(std::string_view argument) {
  std::u16string wide = Utf8ToUtf16(argument);
  return EqualIgnoringAsciiCase(wide, u"/quit") || EqualIgnoringAsciiCase(wide, u"/restart");
}

// "scheme:" with a letter first, as URLs and "oeb:" pages begin.
bool IsUrl(std::string_view argument) {
  size_t colon = argument.find(':');
  // At least two characters must precede the colon, so "c:\book.pdb" is not taken for a URL, while
  // "oeb:page" is.
  if (colon == std::string_view::npos || colon < 2) {
    return false;
  }
  for (size_t i = 0; i < colon; ++i) {
    char c = argument[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) {
      return false;
    }
  }
  return true;
}

// The device path below a mount, or nothing when file lies outside it.
std::optional<std::u16string> Below(const std::filesystem::path& mount, const std::filesystem::path& file,
                                    std::u16string prefix) {
  // The comparison below is purely textual, so links in the mount are resolved first; file must
  // come in already resolved.
  std::error_code error;
  std::filesystem::path base = std::filesystem::weakly_canonical(mount, error);
  if (error) {
    return std::nullopt;
  }
  std::filesystem::path relative = file.lexically_relative(base);
  // A path that has to climb out of the mount starts with "..": for a mount /books, /other/a.pdb
  // becomes ../other/a.pdb and lies outside.
  if (relative.empty() || *relative.begin() == "..") {
    return std::nullopt;
  }
  for (const std::filesystem::path& part : relative) {
    if (part == ".") {
      continue;
    }
    std::optional<std::u16string> name = HostNameToUtf16(part.string());
    // An empty string, unlike nothing, means that the file is inside this mount but has a name
    // with no device form.
    if (!name) {
      return std::u16string();
    }
    prefix += u'\\';
    prefix += *name;
  }
  return prefix;
}

std::vector<std::filesystem::path> ReadRememberedCards() {
  std::vector<std::filesystem::path> cards;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCardsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return cards;
  }
  // Cards are stored as values named "0", "1" and so on, oldest first. The first absent number or
  // value that is not a string ends the list.
  for (size_t i = 0; i < kMaxRememberedCards; ++i) {
    std::u16string name = Utf8ToUtf16(std::to_string(i));
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
      break;
    }
    std::u16string value(size / sizeof(WCHAR), u'\0');
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
        ERROR_SUCCESS) {
      break;
    }
    // RememberCard stores the terminating null with the text, and it must not become part of the
    // path.
    while (!value.empty() && value.back() == u'\0') {
      value.pop_back();
    }
    if (std::optional<std::string> host = Utf16ToHostName(value); host && !host->empty()) {
      cards.emplace_back(*host);
    }
  }
  RegCloseKey(key);
  return cards;
}

void RememberCard(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> cards = ReadRememberedCards();
  cards.push_back(folder);
  // Reading yields at most 64 cards, so dropping one is enough. The others then move down a
  // number: the card stored as "1" is written back as "0".
  if (cards.size() > kMaxRememberedCards) {
    cards.erase(cards.begin());
  }
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kCardsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  for (size_t i = 0; i < cards.size(); ++i) {
    std::optional<std::u16string> value = HostNameToUtf16(cards[i].string());
    if (!value) {
      continue;
    }
    std::u16string name = Utf8ToUtf16(std::to_string(i));
    (void)RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                         static_cast<DWORD>((value->size() + 1) * sizeof(WCHAR)));
  }
  RegCloseKey(key);
}

// The reader reads its line as a link: '#' and '$' begin an anchor, '?' a
// query, and '%' an escape. A file whose name holds them is written with
// those escaped, so that the link names the file itself.
std::u16string AsLinkPath(const std::u16string& devicePath) {
  std::u16string link;
  link.reserve(devicePath.size());
  for (char16_t unit : devicePath) {
    switch (unit) {
      // The percent sign is escaped too, or a file named "a%23.txt" would be read as "a#.txt"; it
      // becomes "a%2523.txt".
      case u'%': link += u"%25"; break;
      case u'#': link += u"%23"; break;
      case u'$': link += u"%24"; break;
      case u'?': link += u"%3F"; break;
      default: link += unit; break;
    }
  }
  return link;
}

// A file followed by an anchor ("book.pdb#name", "long.txt##-pos5000",
// "book.pdb$cover", "notes#1.txt#end"): the shortest start before a '#' or
// '$' that is a file becomes its link path, and the anchor stays.
std::optional<std::u16string> FileWithAnchor(const std::string& argument) {
  std::error_code error;
  for (size_t anchor = argument.find_first_of("#$"); anchor != std::string::npos;
       anchor = argument.find_first_of("#$", anchor + 1)) {
    // For "notes#1.txt#end", "notes" is tried first and is no file, then "notes#1.txt" is. The
    // result ends in "notes%231.txt#end": the '#' of the name is escaped, that of the anchor is
    // not.
    if (anchor == 0 || !std::filesystem::is_regular_file(argument.substr(0, anchor), error)) {
      continue;
    }
    std::u16string device = DevicePathOfHostFile(argument.substr(0, anchor));
    if (device.empty()) {
      return std::nullopt;
    }
    return AsLinkPath(device) + Utf8ToUtf16(argument.substr(anchor));
  }
  return std::nullopt;
}

std::u16string ConvertArgument(const std::string& argument) {
  // These are recognised before the file system is asked, since "/quit" is also a valid host path.
  if (argument.empty() || IsSwitch(argument) || IsUrl(argument) || argument.front() == '\\') {
    return Utf8ToUtf16(argument);
  }
  std::error_code error;
  if (std::filesystem::is_directory(argument, error)) {
    Outcome().file = {CommandLineFileProblem::kFolder, Utf8ToUtf16(argument)};
    return Utf8ToUtf16(argument);
  }
  // The whole argument is tried as a file first, so an existing "notes#1.txt" is never split at
  // its '#'.
  if (!std::filesystem::exists(argument, error)) {
    if (std::optional<std::u16string> withAnchor = FileWithAnchor(argument)) {
      Outcome().file = {CommandLineFileProblem::kNone, Utf8ToUtf16(argument)};
      return *withAnchor;
    }
    Outcome().file = {CommandLineFileProblem::kMissing, Utf8ToUtf16(argument)};
    return Utf8ToUtf16(argument);
  }
  std::u16string device = DevicePathOfHostFile(argument);
  // Without a device path the argument passes as typed, and no file is recorded for it.
  if (device.empty()) {
    return Utf8ToUtf16(argument);
  }
  Outcome().file = {CommandLineFileProblem::kNone, Utf8ToUtf16(argument)};
  return AsLinkPath(device);
}

}  // namespace

std::u16string DevicePathOfHostFile(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(file, error), error);
  if (error || !absolute.has_filename()) {
    return {};
  }
  if (std::optional<std::u16string> path = Below(GetDeviceRoot(), absolute, u"")) {
    return path->empty() ? u"\\" : *path;
  }
  std::vector<std::filesystem::path> cards = GetStorageCards();
  // A card's name comes from its position in the list, and the first card that contains the file
  // wins.
  for (size_t i = 0; i < cards.size(); ++i) {
    if (std::optional<std::u16string> path = Below(cards[i], absolute, u"\\" + StorageCardName(i))) {
      return *path;
    }
  }
  std::filesystem::path folder = absolute.parent_path();
  // Appended last, so that the cards already mounted keep their positions and with them their
  // names.
  cards.push_back(folder);
  SetStorageCards(cards);
  // Noted for SettleCommandLineCard, which decides whether the card stays.
  Outcome().newCard = folder;
  return Below(folder, absolute, u"\\" + StorageCardName(cards.size() - 1)).value_or(std::u16string());
}

void SetCommandLineArguments(const std::vector<std::string>& arguments) {
  // A card still waiting to be settled is forgotten here, so SettleCommandLineCard belongs before
  // the next line is set.
  Outcome() = {};
  std::u16string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) {
      line += u' ';
    }
    line += ConvertArgument(argument);
  }
  CommandLineText() = line;
}

const WCHAR* GetCommandLineW() { return CommandLineText().c_str(); }

CommandLineFile GetCommandLineFileProblem() { return Outcome().file; }

CommandLineArgument ConvertCommandLineArgument(const std::string& argument) {
  // ConvertArgument reports the file only through the shared outcome, so it is cleared first;
  // otherwise a switch or URL would return the file of an earlier argument.
  Outcome() = {};
  CommandLineArgument converted;
  converted.text = ConvertArgument(argument);
  converted.file = Outcome().file;
  return converted;
}

void SettleCommandLineCard(bool documentOpened) {
  std::optional<std::filesystem::path> folder = Outcome().newCard;
  // Cleared at once, so that a second call finds nothing to settle.
  Outcome().newCard.reset();
  if (!folder) {
    return;
  }
  if (documentOpened) {
    RememberCard(*folder);
    return;
  }
  std::vector<std::filesystem::path> cards = GetStorageCards();
  std::erase(cards, *folder);
  SetStorageCards(cards);
}

void RestoreMountedStorageCards() {
  std::vector<std::filesystem::path> cards = GetStorageCards();
  for (const std::filesystem::path& folder : ReadRememberedCards()) {
    bool known = false;
    // The list being searched grows with each card added, so a folder remembered twice is mounted
    // once. Cards already present come first and keep their names.
    for (const std::filesystem::path& card : cards) {
      known = known || card == folder;
    }
    if (!known) {
      cards.push_back(folder);
    }
  }
  SetStorageCards(cards);
}

}  // namespace nubrio::platform
