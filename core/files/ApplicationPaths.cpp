/*
 * Builds the reader's folder and file paths from fixed names. The folder getters chain from parent
 * to child through one output string: each step stores its path there and checks the folder,
 * making it where allowed, before a deeper path replaces it. The file getters only join text and
 * leave the disk alone. An ApplicationPaths object fetches the program and data folders once, in
 * its constructor.
 */
#include "core/files/ApplicationPaths.h"

#include <string>

#include "core/files/FileQueries.h"
#include "core/files/TempFiles.h"
#include "core/system/ShellApi.h"
#include "platform/fs/DirectoryApi.h"

namespace nubrio {

namespace {

// The folder at path, made when missing and allowed.
bool EnsureFolder(const std::u16string& path, bool create, TextString& out) {
  // The path is stored before the check, so after a false return the string names the folder that
  // failed, which in a chain may be a parent of the one asked for.
  out.AssignWide(path.c_str());
  return FolderExists(out) || (create && CreateFolder(out));
}

}  // namespace

bool GetBooksFolder(TextString& path) { return EnsureFolder(u"\\eBooks", true, path); }

bool GetCoversFolder(TextString& path) {
  return GetBooksFolder(path) && EnsureFolder(u"\\eBooks\\Covers", true, path);
}

bool GetBookshelfFolder(TextString& path) {
  return GetCoversFolder(path) && EnsureFolder(u"\\eBooks\\Covers\\Bookshelf", true, path);
}

bool GetNewsFolder(TextString& path) { return EnsureFolder(u"\\eBooks\\News", false, path); }

bool GetFeedsFolder(TextString& path) {
  return GetBooksFolder(path) && EnsureFolder(u"\\eBooks\\Feeds", true, path);
}

bool GetTempFolder(TextString& path) {
  return GetFeedsFolder(path) && EnsureFolder(u"\\eBooks\\Feeds\\Temp", true, path);
}

bool GetProgramFolder(TextString& path) {
  platform::WCHAR module[platform::MAX_PATH];
  platform::DWORD length = platform::GetModuleFileNameW(nullptr, module, platform::MAX_PATH);
  // GetModuleFileNameW returns 0 on failure and the buffer size when the path was cut; both give
  // an empty string here.
  std::u16string folder(module, length < platform::MAX_PATH ? length : 0);
  // Without a backslash, npos + 1 wraps to 0 and the folder comes out empty, which then becomes
  // the root.
  folder = folder.substr(0, folder.find_last_of(u'\\') + 1);
  path.AssignWide(folder.empty() ? u"\\" : folder.c_str());
  return true;
}

void GetCacheFilePath(TextString& path) {
  path.AssignWide((std::u16string(GetDataFolder()) + u"NubrioCache.vrp").c_str());
}

ApplicationPaths::ApplicationPaths(uint32_t option) : m_option(option) {
  GetProgramFolder(m_programFolder);
  m_dataFolder.AssignWide(GetDataFolder());
}

bool ApplicationPaths::GetDatabaseFolder(TextString& path) const {
  return nubrio::GetBooksFolder(path) && EnsureFolder(u"\\eBooks\\database", true, path);
}

// The name is appended without a separator, so the data folder must already end in a backslash.
void ApplicationPaths::InDataFolder(const char16_t* name, TextString& path) const {
  path.AssignWide((WidePath(m_dataFolder) + name).c_str());
}

void ApplicationPaths::GetConfigFilePath(TextString& path) const {
  InDataFolder(u"VRP_global_configuration.vrp", path);
}

void ApplicationPaths::GetRunningMarkPath(TextString& path) const { InDataFolder(u"NubrioRunning.mark", path); }

void ApplicationPaths::GetLibraryListPath(TextString& path) const { InDataFolder(u"xelobook.vrl", path); }

void ApplicationPaths::GetBookmarkListPath(TextString& path) const {
  InDataFolder(u"NubrioAutogenBookmarkList.vrg", path);
}

void ApplicationPaths::GetCartPath(TextString& path) const { InDataFolder(u"NubrioAutogenCart.vrg", path); }

void ApplicationPaths::GetInteractionsPath(TextString& path) const {
  InDataFolder(u"NubrioAutogenInteract.vrg", path);
}

void ApplicationPaths::GetLogFilePath(TextString& path) const { InDataFolder(u"NubrioLog.vrp", path); }

void ApplicationPaths::GetTypeFilePath(const TextString& folder, TextString& path) const {
  std::u16string base = WidePath(folder);
  if (!base.empty() && base.back() != u'\\') {
    base += u'\\';
  }
  path.AssignWide((base + u"xelotype.prc").c_str());
}

void ApplicationPaths::GetHelpUrl(TextString& url) const {
  url.AssignWide(u"oeb:redirect?title=Nubrio_Help");
}

void ApplicationPaths::GetDefaultFontName(TextString& name) const { name.AssignWide(u"Arial"); }

// The pattern matches the bookmark list, cart and interactions names; the other data files lack
// the prefix and stay.
void ApplicationPaths::DeleteGeneratedFiles(const TextString& folder) const {
  DeleteMatching(folder, TextString(u"NubrioAutogen*.vrg"));
}

}  // namespace nubrio
