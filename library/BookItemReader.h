#pragma once

// Makes the library item of a file from what the file itself says: a text
// or HTML file by its extension, a Palm book from its database header and
// record 0. The annotation data is loaded by the model afterwards.

#include <cstdint>
#include <memory>
#include <string>

#include "library/LibraryItem.h"

namespace nubrio {

class Document;
class PalmDatabase;

class BookItemReader {
 public:
  // Null for an unknown extension or a Palm file that is no book. With the
  // file's document, which the reader has open, the item is made from
  // what the document read, and the file is not opened again.
  [[nodiscard]] std::unique_ptr<LibraryItem> Read(const std::u16string& path, Document* opened = nullptr);
  // The Palm book files opened, or tried, so far.
  [[nodiscard]] uint32_t GetBooksRead() const { return m_booksRead; }

 private:
  [[nodiscard]] std::unique_ptr<LibraryItem> ReadPalmBook(const std::u16string& path);
  [[nodiscard]] static std::unique_ptr<LibraryItem> ItemOfBook(const std::u16string& path, PalmDatabase& database);

  uint32_t m_booksRead = 0;
};

}  // namespace nubrio
