/*
 * Wraps small system services: version tests, opening paths through the shell, date formatting and
 * splitting a line into arguments. The version tests share one query and compare its numbers.
 * Texts are converted to UTF-16 on the way to the platform and back again for results.
 */
#include "gui/dialog/SystemUtilities.h"

#include <string>

#include "core/text/TextString.h"
#include "core/text/TextStringArray.h"
#include "gui/dialog/TextHelpers.h"
#include "platform/shell/ShellExecute.h"
#include "platform/shim/DeviceServices.h"
#include "platform/time/DateFormat.h"
#include "platform/time/SystemTime.h"

namespace nubrio {

namespace {

constexpr std::uint64_t kSecondsFrom1601To1970 = 11644473600ULL;
constexpr std::uint64_t kTicksPerSecond = 10000000ULL;

void AppendWord(TextStringArray& out, const std::u16string& word) {
  TextString text;
  AssignUtf16(text, word);
  out.Append(text);
}

}  // namespace

// On false, both outputs keep the values they had.
bool GetOsVersion(std::uint32_t& major, std::uint32_t& minor) {
  platform::OSVERSIONINFOW info;
  if (platform::GetVersionExW(&info) == 0 || info.dwPlatformId != platform::VER_PLATFORM_WIN32_CE) {
    return false;
  }
  major = info.dwMajorVersion;
  minor = info.dwMinorVersion;
  return true;
}

// Accepts every platform. A failed query leaves the outputs untouched, so the tests below start
// from 0 and then answer false.
void GetVersionNumbers(std::uint32_t& major, std::uint32_t& minor) {
  platform::OSVERSIONINFOW info;
  if (platform::GetVersionExW(&info) != 0) {
    major = info.dwMajorVersion;
    minor = info.dwMinorVersion;
  }
}

bool IsOsAbove4() {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  GetVersionNumbers(major, minor);
  return major > 4;
}

bool IsOs51OrLater() {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  GetVersionNumbers(major, minor);
  // 5.0 fails, 5.1 passes, and 6.0 passes on its major number alone.
  return major > 5 || (major == 5 && minor >= 1);
}

bool IsOs6() {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  GetVersionNumbers(major, minor);
  return major == 6;
}

bool OpenWithShell(const TextString& path) {
  // The shell structure holds only a pointer into this string, so the string must outlive the
  // call.
  const std::u16string file = WideText(path);
  platform::SHELLEXECUTEINFO info;
  info.fMask = platform::SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = u"Open";
  info.lpFile = file.c_str();
  info.nShow = platform::SW_SHOW;
  return platform::ShellExecuteEx(&info) != 0;
}

bool ShowInExplorer(const TextString& path, bool select) {
  // With select, the path \a b.txt becomes /select,"\a b.txt"; the quotes keep a path with blanks
  // in one piece.
  const std::u16string parameters = (select ? std::u16string(u"/select,") : std::u16string()) + u"\"" + WideText(path) + u"\"";
  platform::SHELLEXECUTEINFO info;
  // The no-UI flag keeps the shell from showing its own error box; the caller learns of a failure
  // from the result.
  info.fMask = platform::SEE_MASK_NOCLOSEPROCESS | platform::SEE_MASK_FLAG_NO_UI;
  info.lpFile = u"Explorer";
  info.lpParameters = parameters.c_str();
  info.nShow = platform::SW_SHOWNORMAL;
  return platform::ShellExecuteEx(&info) != 0;
}

void FormatDate(std::uint32_t secondsSince1970, TextString& out) {
  out.Clear();
  // File times count 100-nanosecond ticks from 1601. Second 0 becomes 116444736000000000 ticks,
  // which is 1 January 1970. The sum is made in 64 bits, so even the largest 32-bit time fits.
  const std::uint64_t ticks = (secondsSince1970 + kSecondsFrom1601To1970) * kTicksPerSecond;
  platform::FILETIME fileTime;
  fileTime.dwLowDateTime = static_cast<platform::DWORD>(ticks);
  fileTime.dwHighDateTime = static_cast<platform::DWORD>(ticks >> 32);
  platform::SYSTEMTIME date;
  // No time zone is applied, so the date is that of the UTC day. If either platform call fails,
  // the output stays empty.
  if (!platform::FileTimeToSystemTime(&fileTime, &date)) {
    return;
  }
  char16_t buffer[64] = {};
  if (platform::GetDateFormatW(platform::LOCALE_USER_DEFAULT, platform::DATE_SHORTDATE, &date, nullptr, buffer, 64) > 0) {
    AssignUtf16(out, buffer);
  }
}

// Appends to the array without clearing it, and counts only the words of this call. The line a "b
// c" '' gives three words: a, b c and an empty one.
int SplitArguments(const TextString& text, TextStringArray& out) {
  const std::u16string line = WideText(text);
  int count = 0;
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlankChar(line[i])) {
      ++i;
      continue;
    }
    std::u16string word;
    if (line[i] == u'"' || line[i] == u'\'') {
      const char16_t quote = line[i++];
      // A missing closing quote lets the word run to the end of the line.
      while (i < line.size() && line[i] != quote) {
        // Only a quote or a backslash is taken literally after one.
        if (line[i] == u'\\' && i + 1 < line.size() && (line[i + 1] == quote || line[i + 1] == u'\\')) {
          ++i;
        }
        word.push_back(line[i++]);
      }
      // Steps over the closing quote. What follows it directly starts a new word, so "a"b gives a
      // and b.
      ++i;
    } else {
      // A quote inside an unquoted word is an ordinary character, as are backslashes here.
      while (i < line.size() && !IsBlankChar(line[i])) {
        word.push_back(line[i++]);
      }
    }
    AppendWord(out, word);
    ++count;
  }
  return count;
}

}  // namespace nubrio
