/*
 * Finds book files on the device and moves a book, with its annotation file, into the books folder
 * of another place. A scan turns its target into start folders, and each start folder gets its own
 * FolderWalk, which lists entries, filters files by extension and passes paths to the caller's
 * callback during the walk. Entries come from the disk or from a FolderListings the caller shares
 * between scans. The move takes the annotation file first, so that a failed book move can be
 * undone by renaming one file back.
 */
#include "library/BookFolderScan.h"

#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "core/files/ApplicationPaths.h"
#include "core/files/FileQueries.h"
#include "core/text/TextStringArray.h"
#include "library/FolderListings.h"
#include "library/LibraryText.h"
#include "platform/fs/DevicePath.h"
#include "platform/fs/FindFile.h"

namespace nubrio {

namespace {

// Written without the dot, since ExtensionOf's result is compared with them directly.
// BookItemReader::Read handles txt, html and htm itself and opens the rest as Palm databases, so a
// new extension of another format needs a branch there too.
constexpr std::u16string_view kBookExtensions[] = {u"prc", u"pdb", u"txt", u"html", u"htm", u"xelo"};

struct FolderEntry {
  std::u16string name;
  bool folder;
};

// The entries of a folder in the listing's name order; empty when it
// cannot be listed.
std::vector<FolderEntry> ListFolder(const std::u16string& folder) {
  // Hidden folders are dropped here, but hidden files stay in the list.
  std::vector<FolderEntry> entries;
  platform::WIN32_FIND_DATAW data;
  platform::HANDLE find = platform::FindFirstFileW((folder + u"\\*").c_str(), &data);
  if (find == platform::INVALID_HANDLE_VALUE) {
    return entries;
  }
  // FindFirstFileW has already filled data with the first entry, so the entry is taken before
  // FindNextFileW is asked for another.
  do {
    bool folderEntry = (data.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) != 0;
    bool hidden = (data.dwFileAttributes & platform::FILE_ATTRIBUTE_HIDDEN) != 0;
    if (!(folderEntry && hidden)) {
      entries.push_back({std::u16string(data.cFileName), folderEntry});
    }
  } while (platform::FindNextFileW(find, &data));
  platform::FindClose(find);
  return entries;
}

// The host folder behind a device folder with every link resolved: two
// device paths that reach one folder give the same identity.
std::optional<std::filesystem::path> FolderIdentity(const std::u16string& folder) {
  std::optional<std::filesystem::path> host = platform::HostPathOf(folder);
  if (!host) {
    return std::nullopt;
  }
  // The overload with an error code reports a missing or unreadable folder through error instead
  // of throwing; the walk then skips that folder.
  std::error_code error;
  std::filesystem::path real = std::filesystem::canonical(*host, error);
  if (error) {
    return std::nullopt;
  }
  return real;
}

// The entries a walk goes through: from the shared listings when there
// are some (hidden folders left out, as the walk's own listing does).
std::vector<FolderEntry> EntriesOf(const std::u16string& folder, FolderListings* listings) {
  if (listings == nullptr) {
    return ListFolder(folder);
  }
  // The entries are copied, so the walk's loop holds no reference into listings while its
  // recursion lists further folders through the same object.
  std::vector<FolderEntry> entries;
  for (const ListedEntry& entry : listings->List(folder)) {
    if (!(entry.folder && entry.hidden)) {
      entries.push_back({entry.name, entry.folder});
    }
  }
  return entries;
}

// One depth-first walk from one start folder. The callback is held by reference and has to outlive
// the walk, as it does in WalkFolder.
class FolderWalk {
 public:
  FolderWalk(const FoundBookFile& found, FolderListings* listings) : m_found(found), m_listings(listings) {}

  void Walk(const std::u16string& folder, bool subFolders, uint32_t depth) {
    std::optional<std::filesystem::path> identity = FolderIdentity(folder);
    // The insert both tests and marks the folder before its entries are read, so a link back to a
    // parent ends here instead of looping. A folder without an identity is skipped as well.
    if (!identity || !m_seen.insert(*identity).second) {
      return;
    }
    for (const FolderEntry& entry : EntriesOf(folder, m_listings)) {
      std::u16string path = folder + u"\\" + entry.name;
      if (!entry.folder) {
        if (HasBookExtension(entry.name)) {
          // Called in the middle of the walk, before later entries of this folder are looked at.
          m_found(path);
        }
      } else if (subFolders && depth < kMaxFolderDepth) {
        // The start folder has depth 0, so folders down to depth 32 are listed; a folder inside
        // one at depth 32 is not entered.
        Walk(path, true, depth + 1);
      }
    }
  }

 private:
  const FoundBookFile& m_found;
  FolderListings* m_listings;
  // Lasts for one WalkFolder call: a folder reached from two start folders is walked once for
  // each.
  std::set<std::filesystem::path> m_seen;
};

// The root "\" becomes an empty string, which callers rely on: appending "\eBooks" then gives
// "\eBooks" and not "\\eBooks".
std::u16string WithoutTrailingSeparators(std::u16string_view path) {
  while (!path.empty() && path.back() == u'\\') {
    path.remove_suffix(1);
  }
  return std::u16string(path);
}

// The name of the "ebooks" folder of a place as it is written there, or
// "ebooks" when the place has none yet.
std::u16string BooksFolderIn(const std::u16string& place) {
  // The first match in listing order wins, and its own spelling goes into the path: with "EBooks"
  // present in "\Card", the result is "\Card\EBooks".
  for (const FolderEntry& entry : ListFolder(place)) {
    if (entry.folder && EqualsIgnoringAsciiCase(entry.name, u"ebooks")) {
      return place + u"\\" + entry.name;
    }
  }
  return place + u"\\ebooks";
}

// Sets destination to the path the move reports, and leaves it untouched on failure.
bool MoveInto(const std::u16string& source, const std::u16string& folder, std::u16string& destination) {
  TextString moved;
  if (!MoveFileToFolder(ToTextString(source), ToTextString(folder), moved, false)) {
    return false;
  }
  destination = ToUtf16(moved);
  return true;
}

}  // namespace

bool HasBookExtension(std::u16string_view path) {
  std::u16string_view extension = ExtensionOf(path);
  for (std::u16string_view known : kBookExtensions) {
    if (EqualsIgnoringAsciiCase(extension, known)) {
      return true;
    }
  }
  return false;
}

std::u16string BookFolderScan::DocumentFolder() {
  TextString folder;
  if (!GetBooksFolder(folder)) {
    return u"\\eBooks";
  }
  return WithoutTrailingSeparators(ToUtf16(folder));
}

void BookFolderScan::Scan(std::u16string_view target, const FoundBookFile& found) {
  std::u16string documents = DocumentFolder();
  std::u16string folder = WithoutTrailingSeparators(target);
  // The target is tested as given, before trimming: "\" is not empty, so it goes to ScanRoot as
  // the main memory root, while an empty target also takes in the storage cards.
  if (target.empty()) {
    WalkFolder(documents, true, found);
    TextStringArray cards;
    if (EnumerateStorageCards(cards)) {
      for (size_t i = 0; i < cards.GetCount(); ++i) {
        ScanRoot(ToUtf16(cards.Get(i)), found);
      }
    }
  } else if (EqualsIgnoringAsciiCase(folder, documents)) {
    // Walked as a book folder itself; ScanRoot would look for the table's folders below it, such
    // as "\eBooks\eBooks".
    WalkFolder(documents, true, found);
  } else {
    ScanRoot(folder, found);
  }
}

void BookFolderScan::ScanRoot(std::u16string_view root, const FoundBookFile& found, FolderListings* listings) {
  std::u16string base = WithoutTrailingSeparators(root);
  // Folders of the table that do not exist on this root have no identity and are passed over by
  // the walk.
  for (const BookFolder& folder : kBookFolders) {
    WalkFolder(base + std::u16string(folder.path), folder.subFolders, found, listings);
  }
}

void BookFolderScan::WalkFolder(std::u16string_view folder, bool subFolders, const FoundBookFile& found,
                                FolderListings* listings) {
  FolderWalk walk(found, listings);
  walk.Walk(WithoutTrailingSeparators(folder), subFolders, 0);
}

BookMoveResult MoveBookToPlace(const std::u16string& bookPath, const std::u16string& annotationPath,
                               std::u16string_view placePath, std::u16string& newPath) {
  std::u16string target = BooksFolderIn(WithoutTrailingSeparators(placePath));
  TextString targetText = ToTextString(target);
  if (!FolderExists(targetText) && !CreateFolder(targetText)) {
    return BookMoveResult::kFailed;
  }
  TextString annotationText = ToTextString(annotationPath);
  std::u16string movedAnnotations;
  bool annotationsMoved = false;
  // A path whose file does not exist is no failure: the book then moves alone.
  if (!annotationPath.empty() && FileExists(annotationText)) {
    if (!MoveInto(annotationPath, target, movedAnnotations)) {
      return BookMoveResult::kFailed;
    }
    annotationsMoved = true;
  }
  if (MoveInto(bookPath, target, newPath)) {
    return BookMoveResult::kMoved;
  }
  if (!annotationsMoved) {
    return BookMoveResult::kFailed;
  }
  // The move back starts from the path MoveInto reported and restores the full original path. Its
  // outcome decides between kFailed, with both files in their old places, and
  // kAnnotationsStranded.
  if (!RenameFile(ToTextString(movedAnnotations), annotationText)) {
    return BookMoveResult::kAnnotationsStranded;
  }
  return BookMoveResult::kFailed;
}

}  // namespace nubrio
