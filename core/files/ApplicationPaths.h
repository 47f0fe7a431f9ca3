#pragma once

// The reader's fixed folders under the device root and the paths of its
// own files.

#include <cstdint>

#include "core/text/TextString.h"

namespace nubrio {

// Each is true when the folder exists or was made: "\eBooks", its "Covers"
// with "Bookshelf", "Feeds" with "Temp"; "News" is only found, never made.
[[nodiscard]] bool GetBooksFolder(TextString& path);
[[nodiscard]] bool GetCoversFolder(TextString& path);
[[nodiscard]] bool GetBookshelfFolder(TextString& path);
[[nodiscard]] bool GetNewsFolder(TextString& path);
[[nodiscard]] bool GetFeedsFolder(TextString& path);
[[nodiscard]] bool GetTempFolder(TextString& path);
// The running program's folder, ending in "\"; always true ("\" when the
// program's own path is unknown).
bool GetProgramFolder(TextString& path);
// The library cache "NubrioCache.vrp" in the data folder.
void GetCacheFilePath(TextString& path);

class ApplicationPaths {
 public:
  explicit ApplicationPaths(uint32_t option = 0);

  [[nodiscard]] const TextString& GetProgramFolderPath() const { return m_programFolder; }
  [[nodiscard]] const TextString& GetDataFolderPath() const { return m_dataFolder; }
  [[nodiscard]] uint32_t GetOption() const { return m_option; }

  [[nodiscard]] bool GetBooksFolder(TextString& path) const { return nubrio::GetBooksFolder(path); }
  // "\eBooks\database", made when missing.
  [[nodiscard]] bool GetDatabaseFolder(TextString& path) const;
  void GetConfigFilePath(TextString& path) const;
  // The mark of a reader running, "NubrioRunning.mark".
  void GetRunningMarkPath(TextString& path) const;
  void GetLibraryListPath(TextString& path) const;
  void GetBookmarkListPath(TextString& path) const;
  void GetCartPath(TextString& path) const;
  void GetInteractionsPath(TextString& path) const;
  // The input log "NubrioLog.vrp".
  void GetLogFilePath(TextString& path) const;
  // "xelotype.prc" in the given folder.
  void GetTypeFilePath(const TextString& folder, TextString& path) const;
  void GetHelpUrl(TextString& url) const;
  void GetDefaultFontName(TextString& name) const;
  // Deletes every "NubrioAutogen*.vrg" of the folder.
  void DeleteGeneratedFiles(const TextString& folder) const;

 private:
  void InDataFolder(const char16_t* name, TextString& path) const;

  TextString m_programFolder;
  TextString m_dataFolder;
  uint32_t m_option;
};

}  // namespace nubrio
