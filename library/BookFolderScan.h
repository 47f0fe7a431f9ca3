#pragma once

// The walk over the book folders of main memory and the storage cards, and
// the move of a book with its annotation file from one place to another.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace nubrio {

class FolderListings;

struct BookFolder {
  std::u16string_view path;  // under a root
  bool subFolders;
};

// Searched on each root, in this order.
inline constexpr BookFolder kBookFolders[] = {
    {u"\\eBooks", true},
    {u"\\enews", true},
    {u"\\Palm\\Launcher", false},
    {u"\\Palm\\Programs\\MSFiles", false},
    {u"\\Palm\\Programs\\MSFiles\\eBooks", false},
    {u"\\Palm\\Applications", false},
};

// The deepest a walk goes below the folder it starts in.
inline constexpr uint32_t kMaxFolderDepth = 32;

// "prc", "pdb", "txt", "html", "htm" or "xelo", ASCII case ignored.
[[nodiscard]] bool HasBookExtension(std::u16string_view path);

using FoundBookFile = std::function<void(const std::u16string& path)>;

class BookFolderScan {
 public:
  // With no target: the document folder with its sub-folders, then every
  // storage card as a root. A target equal to the document folder is
  // searched as it; any other is taken as a root.
  static void Scan(std::u16string_view target, const FoundBookFile& found);
  // The folders of the table under root. With listings, folders are listed
  // through them (once for all who ask).
  static void ScanRoot(std::u16string_view root, const FoundBookFile& found, FolderListings* listings = nullptr);
  // Every book file of folder (and, when asked, of its sub-folders, in name
  // order, depth first). A folder met again through a host link, hidden
  // folders and entries that cannot be read are skipped.
  static void WalkFolder(std::u16string_view folder, bool subFolders, const FoundBookFile& found,
                         FolderListings* listings = nullptr);
  // "\eBooks", made when missing.
  [[nodiscard]] static std::u16string DocumentFolder();
};

enum class BookMoveResult {
  kMoved,
  // Nothing moved: the book and its annotation file are where they were.
  kFailed,
  // The book did not move and its annotation file, moved first, could not
  // be moved back: it lies in the target folder.
  kAnnotationsStranded,
};

// Moves the book at bookPath and its annotation file (at annotationPath;
// empty for none) into the "ebooks" folder of the place at placePath (made
// when missing; an existing folder of that name in any letter case is
// used). On kMoved newPath is the book's new path.
[[nodiscard]] BookMoveResult MoveBookToPlace(const std::u16string& bookPath, const std::u16string& annotationPath,
                                             std::u16string_view placePath, std::u16string& newPath);

}  // namespace nubrio
