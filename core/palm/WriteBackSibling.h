#pragma once

// The file a write-back writes beside its database and then renames over
// it. Its name holds the database's file name ("~pd" NAME "~" four hex
// digits ".tmp"; names compare ignoring case, as device paths do), and the
// write-back holds a lock on it for as long as it lives. A sibling with no
// lock on it was left by a write-back that never ended (its process was
// killed): the next writable open of that database removes it (and the
// next write-back, for a shared file that other writers use in between). Another database's siblings, and siblings that a write-back in
// another process is still writing, stay.

#include <string>

#include "core/files/DiskFile.h"
#include "core/palm/Durability.h"

namespace nubrio {

class WriteBackSibling {
 public:
  WriteBackSibling() = default;
  WriteBackSibling(const WriteBackSibling&) = delete;
  WriteBackSibling& operator=(const WriteBackSibling&) = delete;
  // Removes the sibling unless it replaced the database.
  ~WriteBackSibling();

  // A new empty sibling of the database at databasePath, open for reading
  // and writing, and locked.
  [[nodiscard]] bool Create(const std::u16string& databasePath);
  [[nodiscard]] DiskFile& File() { return m_file; }
  // Renames the sibling over the database, as durability asks: its data
  // synced first unless nothing need survive a power cut, and its folder
  // after when the new file must. On failure the database's file is as it
  // was and the last error says why.
  [[nodiscard]] bool ReplaceDatabase(Durability durability = Durability::kPowerLoss);

  // Removes the siblings that killed write-backs of the database at
  // databasePath left behind.
  static void RemoveStale(const std::u16string& databasePath);

 private:
  [[nodiscard]] bool CreateNamed(const std::u16string& path);

  DiskFile m_file;
  std::u16string m_path;
  std::u16string m_databasePath;
  bool m_placed = false;
};

}  // namespace nubrio
