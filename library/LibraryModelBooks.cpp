// The library model's book operations (find by title, delete, move) and
// its dictionaries.

#include <algorithm>

#include "book/document/DocumentManager.h"
#include "core/files/FileQueries.h"
#include "core/text/StringSlice.h"
#include "library/LibraryModel.h"
#include "library/LibraryText.h"

namespace nubrio {

// The first present item in library order wins, matched exactly by title or by book name. On
// false, path is left as it was.
bool LibraryModel::FindBookPathByTitle(const StringSlice& title, TextString& path) {
  std::u16string_view wanted = title.View();
  for (const std::unique_ptr<LibraryItem>& item : m_items) {
    if (item->present && (item->title == wanted || item->bookName == wanted)) {
      path = ToTextString(item->path);
      return true;
    }
  }
  return false;
}

bool LibraryModel::DeleteBook(LibraryItem& item) {
  // Found while the book is there to say which file is its own: another
  // book's of the same base name stays.
  const TextString annotations(FindAnnotationFile(item).c_str());
  // The reader closes the book and the manager drops its annotation file before anything is
  // deleted, so neither still holds the files by then.
  if (m_closeBook) {
    m_closeBook(item.path);
  }
  TextString path = ToTextString(item.path);
  if (m_manager != nullptr) {
    m_manager->DropAnnotationFile(path, false);
  }
  // A book file that is already gone counts as deleted. If the deletion fails, the annotation file
  // and the item's present flag are left alone.
  if (FileExists(path) && !DeleteFileAtPath(path)) {
    return false;
  }
  if (!annotations.IsEmpty() && FileExists(annotations)) {
    (void)DeleteFileAtPath(annotations);
  }
  item.present = false;
  m_itemsChanged = true;
  return true;
}

BookMoveResult LibraryModel::MoveBook(LibraryItem& item, uint32_t placeIndex) {
  if (placeIndex >= m_places.size()) {
    return BookMoveResult::kFailed;
  }
  if (m_manager != nullptr) {
    m_manager->DropAnnotationFile(ToTextString(item.path), true);
  }
  std::u16string newPath;
  BookMoveResult result = MoveBookToPlace(item.path, FindAnnotationFile(item), m_places[placeIndex].path, newPath);
  if (result == BookMoveResult::kMoved) {
    // The look-up buckets go by path, so the item is taken out under its old path before the path
    // changes and filed again under the new one.
    UnfileItem(item);
    item.path = newPath;
    item.folderIndex = placeIndex;
    FileItem(item);
    m_itemsChanged = true;
  }
  return result;
}

// Dictionary indexes are positions in this list, which is built anew on each call. With three
// dictionaries of which the second is absent, index 1 is the third, so an index holds only while
// the present flags stay the same.
std::vector<LibraryItem*> LibraryModel::PresentDictionaries() const {
  std::vector<LibraryItem*> present;
  std::copy_if(m_dictionaries.begin(), m_dictionaries.end(), std::back_inserter(present),
               [](const LibraryItem* item) { return item->present; });
  return present;
}

uint32_t LibraryModel::GetDictionaryCount() { return static_cast<uint32_t>(PresentDictionaries().size()); }

bool LibraryModel::GetDictionaryTitle(uint32_t index, std::u16string& title) {
  std::vector<LibraryItem*> present = PresentDictionaries();
  if (index >= present.size()) {
    return false;
  }
  title = present[index]->title;
  return true;
}

bool LibraryModel::GetDictionaryFileName(uint32_t index, std::u16string& path) {
  std::vector<LibraryItem*> present = PresentDictionaries();
  if (index >= present.size()) {
    return false;
  }
  path = present[index]->path;
  return true;
}

// Appends indexes to result in order of preference: matching target first, then same-language
// dictionaries, then other targets. With target language 7, a dictionary from 9 to 7 precedes one
// from 9 to 9, and one from 9 to 12 comes last.
bool LibraryModel::FindDictionaries(uint32_t source, uint32_t alternative, uint32_t target,
                                    std::vector<uint32_t>& result, uint32_t mode) {
  std::vector<LibraryItem*> present = PresentDictionaries();
  std::vector<uint32_t> sameLanguage;
  std::vector<uint32_t> otherTarget;
  // Only the low ten bits are compared, so 0x0409 and 0x0809 both count as 0x009.
  uint32_t sourceLanguage = source & 0x3FF;
  uint32_t alternativeLanguage = alternative & 0x3FF;
  for (uint32_t i = 0; i < present.size(); ++i) {
    const LibraryItem& item = *present[i];
    uint32_t input = item.InputLanguage();
    uint32_t output = item.OutputLanguage();
    if (input == 0) {
      continue;
    }
    bool same = input == output;
    if ((mode == kLookupBilingual && same) || (mode == kLookupSameLanguage && !same)) {
      continue;
    }
    // A source of 0 accepts any input language. An alternative of 0 matches nothing, as items with
    // input 0 were skipped above.
    if (source != 0 && input != sourceLanguage && input != alternativeLanguage) {
      continue;
    }
    if (output == (target & 0x3FF)) {
      result.push_back(i);
    } else if (same) {
      sameLanguage.push_back(i);
    } else {
      otherTarget.push_back(i);
    }
  }
  result.insert(result.end(), sameLanguage.begin(), sameLanguage.end());
  result.insert(result.end(), otherTarget.begin(), otherTarget.end());
  return !result.empty();
}

}  // namespace nubrio
