/*
 * Creates temporary files and deletes files by wildcard. The deleting calls bring their input down
 * to a folder and a pattern, then share DeleteMatchingWide, which leaves subfolders alone and does
 * not report failed deletions.
 */
#include "core/files/TempFiles.h"

#include <string>

#include "core/files/FileQueries.h"
#include "platform/fs/DirectoryApi.h"
#include "platform/fs/FindFile.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr size_t kMaxFolderLength = 519;

void DeleteMatchingWide(const std::u16string& folder, const std::u16string& pattern) {
  // A folder of 517 characters still passes; one of 518 is skipped without a report.
  if (folder.size() + 1 >= kMaxFolderLength) {
    return;
  }
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + u"\\" + pattern).c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      DeleteFileW((folder + u"\\" + entry.cFileName).c_str());
    }
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

}  // namespace

bool MakeTempFileName(char16_t* buffer, uint32_t* capacity, const char16_t* extension) {
  WCHAR folder[MAX_PATH];
  WCHAR made[MAX_PATH];
  // Passing 0 makes GetTempFileNameW pick an unused name and create the file, so each later
  // failure has to delete it.
  if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, u"vrt", 0, made) == 0) {
    return false;
  }
  std::u16string original(made);
  std::u16string name = original;
  if (extension != nullptr && name.size() >= 4 && name[name.size() - 4] == u'.') {
    // With "html", "vrt1A.tmp" becomes "vrt1A.htm", since only three characters are taken.
    name = name.substr(0, name.size() - 3) + std::u16string(extension).substr(0, 3);
    // The renamed file replaces the one made, so the name stays taken.
    if (!MoveFileExW(original.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      DeleteFileW(original.c_str());
      return false;
    }
  }
  if (buffer == nullptr || name.size() + 1 > *capacity) {
    DeleteFileW(name.c_str());
    *capacity = static_cast<uint32_t>(name.size() + 9);
    return false;
  }
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = 0;
  return true;
}

void CleanTempFiles() {
  WCHAR folder[MAX_PATH];
  if (GetTempPathW(MAX_PATH, folder) == 0) {
    return;
  }
  std::u16string path(folder);
  while (!path.empty() && path.back() == u'\\') {
    path.pop_back();
  }
  // Files that MakeTempFileName gave another extension do not match and stay.
  DeleteMatchingWide(path, u"vrt*.tmp");
}

void DeleteMatching(const TextString& folder, const TextString& pattern) {
  std::u16string where = WidePath(folder);
  std::u16string what = WidePath(pattern);
  while (!where.empty() && (where.back() == u'\\' || where.back() == u'/')) {
    where.pop_back();
  }
  if (!what.empty()) {
    DeleteMatchingWide(where, what);
  }
}

void DeleteMatchingPath(const TextString& pathWithPattern) {
  std::u16string wide = WidePath(pathWithPattern);
  size_t slash = wide.find_last_of(u"\\/");
  // A separator with a pattern after it is needed: "\Temp\*.tmp" splits into "\Temp" and "*.tmp",
  // while "*.tmp" alone or "\Temp\" deletes nothing.
  if (slash == std::u16string::npos || slash + 1 == wide.size()) {
    return;
  }
  DeleteMatchingWide(wide.substr(0, slash), wide.substr(slash + 1));
}

}  // namespace nubrio
