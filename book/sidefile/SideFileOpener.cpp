/*
 * Opens a side file for writing, moves a damaged one out of the way, and repairs ids that several
 * records share. Opening runs in a fixed order: open what exists, check its kind, close it, make
 * room at the path, create anew. Renaming and copying share one search for a free numbered name
 * and differ in the action they pass to it. The id functions work on a database that is already
 * open, from one list of ids in record order.
 */
#include "book/sidefile/SideFileOpener.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "book/sidefile/SideFileLayout.h"
#include "core/files/DiskFile.h"
#include "core/files/FileQueries.h"
#include "core/files/OpenFlags.h"
#include "platform/fs/DirectoryApi.h"

namespace nubrio {

namespace {

constexpr uint32_t kMaxSetAsideNumber = 1000;
constexpr char16_t kDamagedSuffix[] = u".damaged";

std::unique_ptr<PalmDatabase> OpenDatabase(const std::u16string& path, uint32_t flags, const SideFileKind& kind,
                                           PalmOpenError& error) {
  return PalmDatabase::Open(path.c_str(), OpenFlag::kRead | OpenFlag::kWrite | flags, DatabaseCreator{kTagXelo},
                            kind.type, &error);
}

// The first of PATH SUFFIX, PATH SUFFIX "2", ... that place takes (true),
// or that is free when it fails (false); skip passes over a name that it
// answers true for.
template <typename Place, typename Skip>
bool PlaceAtFreeName(const TextString& path, const char16_t* suffix, TextString& placed, Place place,
                     Skip skip) {
  // For "a.pdb" and ".damaged" the names tried are "a.pdb.damaged", "a.pdb.damaged2" and so on up
  // to 1000.
  for (uint32_t number = 1; number <= kMaxSetAsideNumber; ++number) {
    TextString target(path);
    target.AppendWideZ(suffix);
    if (number > 1) {
      target.AppendNumber(number, 10);
    }
    target.SelectAll();
    if (skip(target)) {
      placed = target;
      return true;
    }
    if (place(target)) {
      placed = target;
      return true;
    }
    // A failure with the name still free has another cause than a taken name, so further numbers
    // would not help.
    if (!FileExists(target)) {
      return false;
    }
  }
  return false;
}

// Compares sizes first, then blocks of 64 KB: 100000 bytes are read as 65536 and 34464. A file
// that cannot be opened or read counts as different, so the caller goes on to make a copy.
bool SameBytes(const TextString& first, const TextString& second) {
  DiskFile a;
  DiskFile b;
  const std::u16string aPath = WidePath(first);
  const std::u16string bPath = WidePath(second);
  constexpr uint32_t kFlags = OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead;
  if (!a.Open(aPath.c_str(), kFlags, OpenFlag::kAttributeDefault) ||
      !b.Open(bPath.c_str(), kFlags, OpenFlag::kAttributeDefault) || a.GetSize() != b.GetSize()) {
    return false;
  }
  std::vector<uint8_t> aBytes(64 * 1024);
  std::vector<uint8_t> bBytes(aBytes.size());
  for (uint32_t left = a.GetSize(); left > 0;) {
    const uint32_t piece = std::min<uint32_t>(left, static_cast<uint32_t>(aBytes.size()));
    if (a.Read(aBytes.data(), piece) != piece || b.Read(bBytes.data(), piece) != piece ||
        !std::equal(aBytes.begin(), aBytes.begin() + piece, bBytes.begin())) {
      return false;
    }
    left -= piece;
  }
  return true;
}

}  // namespace

bool SetFileAside(const TextString& path, const char16_t* suffix, TextString& setAsidePath) {
  return PlaceAtFreeName(
      path, suffix, setAsidePath, [&path](const TextString& target) { return RenameFile(path, target); },
      [](const TextString&) { return false; });
}

bool KeepDamagedCopy(const TextString& path, TextString& copyPath, bool& madeNew) {
  const std::u16string source = WidePath(path);
  madeNew = false;
  return PlaceAtFreeName(
      path, kDamagedSuffix, copyPath,
      [&](const TextString& target) {
        const std::u16string wide = WidePath(target);
        // TRUE makes CopyFileW fail when the target exists, which sends the search to the next
        // number. When an equal copy ends the search instead, madeNew stays false.
        madeNew = !source.empty() && !wide.empty() &&
                  platform::CopyFileW(source.c_str(), wide.c_str(), platform::TRUE) != platform::FALSE;
        return madeNew;
      },
      [&path](const TextString& target) { return SameBytes(path, target); });
}

namespace {

// A damaged file makes room for a new one: an empty file holds nothing to
// keep and goes, any other is set aside.
bool MakeRoom(const TextString& path, TextString& setAsidePath) {
  uint32_t size = 0;
  if (QueryFileSize(path, &size) && size == 0) {
    return DeleteFileAtPath(path);
  }
  return SetFileAside(path, kDamagedSuffix, setAsidePath);
}

}  // namespace

bool IsSideFileOfKind(PalmDatabase& database, const SideFileKind& kind) {
  const PalmHeader& header = database.GetHeader();
  if (header.type != kind.type.code || header.creator != kTagXelo) {
    return false;
  }
  if (database.GetRecordCount() == 0) {
    return true;
  }
  // available is the length word cut to the bytes held, so equality means a whole payload: a
  // length word of 92 with 60 bytes there gives 60 and is refused.
  RecordHead head;
  return ReadRecordHead(database, 0, head) && head.tag == kind.headerTag && head.available == head.lengthWord;
}

namespace {

constexpr uint32_t kRecordIdMask = 0xFFFFFF;

std::vector<uint32_t> RecordIds(PalmDatabase& database) {
  std::vector<uint32_t> ids(database.GetRecordCount(), 0);
  for (uint32_t index = 0; index < ids.size(); ++index) {
    (void)database.GetRecordInfo(static_cast<uint16_t>(index), nullptr, &ids[index]);
    ids[index] &= kRecordIdMask;
  }
  return ids;
}

}  // namespace

bool RecordIdsAreUnique(PalmDatabase& database) {
  std::vector<uint32_t> ids = RecordIds(database);
  std::sort(ids.begin(), ids.end());
  return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

// The first holder in record order keeps its id, so ids stays unsorted and used is the sorted copy
// for look-ups. With ids 5, 9, 5, 9 the search starts from 9, and the last two records become 10
// and 11.
bool GiveRecordsTheirOwnIds(PalmDatabase& database) {
  const std::vector<uint32_t> ids = RecordIds(database);
  std::vector<uint32_t> used = ids;
  std::sort(used.begin(), used.end());
  if (std::adjacent_find(used.begin(), used.end()) == used.end()) {
    return false;
  }
  std::unordered_set<uint32_t> seen;
  uint32_t candidate = used.back();
  bool changed = false;
  for (uint32_t index = 0; index < ids.size(); ++index) {
    if (seen.insert(ids[index]).second) {
      continue;
    }
    // A free id: at most as many steps as there are records, since ids
    // are 24 bits and a database holds at most 65535 records.
    do {
      // The mask wraps the search within 24 bits. Checking used as well as seen keeps a new id
      // from taking one that a later record still holds.
      candidate = (candidate + 1) & kRecordIdMask;
    } while (std::binary_search(used.begin(), used.end(), candidate) || seen.contains(candidate));
    seen.insert(candidate);
    changed |= database.SetRecordInfo(static_cast<uint16_t>(index), nullptr, &candidate);
  }
  return changed;
}

SideFileOpening OpenSideFileForWriting(const TextString& path, const SideFileKind& kind, uint32_t extraFlags) {
  SideFileOpening opening;
  std::u16string wide = WidePath(path);
  if (wide.empty()) {
    return opening;
  }
  PalmOpenError error = PalmOpenError::kNone;
  if (FileExists(path)) {
    opening.database = OpenDatabase(wide, OpenFlag::kOpenExisting | extraFlags, kind, error);
    if (opening.database != nullptr && IsSideFileOfKind(*opening.database, kind)) {
      return opening;
    }
    // Damaged means it opened but is of another kind, or is no database at all. Any other open
    // error leaves the file untouched and returns no database.
    bool damaged = opening.database != nullptr || error == PalmOpenError::kNotDatabase;
    if (opening.database != nullptr) {
      // Changes are dropped before the close so that nothing is written to the damaged file, and
      // the close comes before the rename or delete in MakeRoom.
      opening.database->DiscardChanges();
      opening.database.reset();
    }
    if (!damaged || !MakeRoom(path, opening.setAsidePath)) {
      return opening;
    }
  }
  opening.database = OpenDatabase(wide, OpenFlag::kCreateNew | extraFlags, kind, error);
  opening.created = opening.database != nullptr;
  return opening;
}

}  // namespace nubrio
