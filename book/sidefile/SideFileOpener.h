#pragma once

// Opening a side file (annotation or configuration) for writing. A file that
// is no side file of its kind is never written over: it is renamed
// "NAME.damaged" (then "NAME.damaged2", ...) and a new one starts in its
// place, so whatever can still be saved from it stays on disk. One that is
// read only in part is copied there as it is before it is changed.

#include <cstdint>
#include <memory>

#include "core/palm/PalmDatabase.h"
#include "core/text/TextString.h"

namespace nubrio {

struct SideFileKind {
  DatabaseType type;
  uint32_t headerTag;  // the tag record 0 must carry
};

struct SideFileOpening {
  std::unique_ptr<PalmDatabase> database;
  bool created = false;
  // Where a damaged file was put; empty when none was.
  TextString setAsidePath;
};

// Opens path read-write (extraFlags join the open flags), or creates it when
// it is missing or was set aside. No database when the file cannot be opened
// or created; a file that exists is then left as it is.
[[nodiscard]] SideFileOpening OpenSideFileForWriting(const TextString& path, const SideFileKind& kind,
                                                     uint32_t extraFlags);

// Renames the file at path to the first free PATH SUFFIX, PATH SUFFIX "2",
// PATH SUFFIX "3", ... (a name that exists is never written over); false
// when none could be had.
[[nodiscard]] bool SetFileAside(const TextString& path, const char16_t* suffix, TextString& setAsidePath);

// Copies the file at path, as it is, to the first free "PATH.damaged",
// "PATH.damaged2", ... (nothing is ever written over). A copy of the same
// bytes kept there before is taken instead: madeNew tells which. False
// when no copy could be had.
[[nodiscard]] bool KeepDamagedCopy(const TextString& path, TextString& copyPath, bool& madeNew);

// Whether an open database is a side file of the kind: type, creator "XELO"
// and, when it has records, record 0 a whole record with the header tag.
[[nodiscard]] bool IsSideFileOfKind(PalmDatabase& database, const SideFileKind& kind);

// Records of a side file are named by their ids, and a look-up finds the
// first record holding an id: a second holder could never be read by its
// id, and walks that read each record found by id would read the first one
// again. A damaged file may hold one id twice; read-only opens refuse it,
// opens for writing give the later holders ids of their own (the links to
// the id keep naming the first holder, as they read before).
[[nodiscard]] bool RecordIdsAreUnique(PalmDatabase& database);
// True when an id changed.
bool GiveRecordsTheirOwnIds(PalmDatabase& database);

}  // namespace nubrio
