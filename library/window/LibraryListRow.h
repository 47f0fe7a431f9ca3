#pragma once

// A row of the library list: one library item with the icon it shows. The
// row gives the column texts of the sort keys and orders rows by them; the
// free functions say which category, file type and icon an item has.

#include <cstdint>

#include "gui/controls/ListRow.h"

namespace nubrio {

struct LibraryItem;

// Sort keys, as the library window keeps them.
enum class LibrarySortKey : std::int32_t {
  kNone = -1,
  kName = 0,
  kSize = 1,
  kAuthor = 2,
  kPurchaseDate = 3,
  kLastRead = 4,
  kRating = 5,
};

// What the list's second column may show beside the texts of the sort
// keys: the file's name, which tells books of one title apart.
inline constexpr int kFileNameColumn = 6;

// Icon kinds, the positions of the row icons in the list's image list.
enum class LibraryIconKind : std::int32_t {
  kBookRead = 0,
  kNewsRead = 1,
  kBookUnread = 2,
  kNewsUnread = 3,
  kNotOpened = 4,
  kHtml = 5,
  kText = 6,
  kPalmDoc = 7,
};
// The resource icon of each kind, in kind order: the library's image list
// and the book details page draw from it.
inline constexpr std::uint16_t kLibraryIconResources[] = {129, 130, 141, 143, 142, 139, 137, 138};

// Category bits (kept in the configuration as the shown categories): 1
// eBooks, 2 eNews, 4 eDocs, 8 eAudio; 0 for none.
inline constexpr std::uint32_t kBooksCategory = 1;
inline constexpr std::uint32_t kNewsCategory = 2;
inline constexpr std::uint32_t kDocumentsCategory = 4;
inline constexpr std::uint32_t kAudioCategory = 8;
inline constexpr std::uint32_t kAllCategories = 15;
[[nodiscard]] std::uint32_t CategoryBitOf(std::uint32_t typeCode);
// File-type bits: 1 HTML, 2 text, 4 Palm text document, 8 every other.
inline constexpr std::uint32_t kHtmlFileType = 1;
inline constexpr std::uint32_t kTextFileType = 2;
inline constexpr std::uint32_t kPalmDocFileType = 4;
inline constexpr std::uint32_t kOtherFileTypes = 8;
[[nodiscard]] std::uint32_t FileTypeBitOf(std::uint32_t typeCode);
[[nodiscard]] LibraryIconKind IconKindOf(const LibraryItem& item);
// The string id of a file-type bit's word ("HTML File" ...).
[[nodiscard]] std::uint32_t FileKindStringOf(std::uint32_t typeCode);

class LibraryListRow final : public ListRow {
 public:
  explicit LibraryListRow(LibraryItem& item) : m_item(&item) { UpdateIcon(); }

  [[nodiscard]] LibraryItem& Item() const { return *m_item; }
  void UpdateIcon() { m_icon = IconKindOf(*m_item); }
  [[nodiscard]] LibraryIconKind Icon() const { return m_icon; }

  // Kinds are sort keys: 0 title, 1 size, 2 author, 3 purchase date, 4 the
  // relative last-read text; the rating has no text. kFileNameColumn the
  // file's name.
  void GetColumnText(TextString& out, int kind) const override;
  [[nodiscard]] int Compare(const ListRow& other, int kind, bool ascending) const override;
  [[nodiscard]] int GetIconIndex() const override { return static_cast<int>(m_icon); }

 private:
  LibraryItem* m_item;
  LibraryIconKind m_icon = LibraryIconKind::kBookRead;
};

}  // namespace nubrio
