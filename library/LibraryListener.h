#pragma once

// What the library tells those who show it (the library window): a storage
// place came, went or changed. Each is told after the model changed.

#include <cstdint>
#include <string>

namespace nubrio {

class LibraryListener {
 public:
  virtual void OnFolderAdded(const std::u16string& path, uint32_t argument) = 0;
  virtual void OnFolderRemoved(const std::u16string& path) = 0;
  // The folder changed and will be scanned again.
  virtual void OnFolderToRescan(const std::u16string& path) = 0;
  // The folder was scanned: its items are up to date.
  virtual void OnFolderChanged(const std::u16string& path) = 0;

 protected:
  ~LibraryListener() = default;
};

}  // namespace nubrio
