#pragma once

// What the DocumentManager needs of the library subsystem's model of the
// books on the device: the library implements it and hands it to the
// manager at start-up.

namespace nubrio {

class AnnotationFile;
class DocumentManager;
class StringSlice;
class TextString;

class LibraryService {
 public:
  virtual ~LibraryService() = default;
  // The manager that owns the library, told once when it takes it.
  virtual void SetDocumentManager(DocumentManager& /*manager*/) {}
  // Scans every library folder not scanned yet.
  virtual void Update() = 0;
  // The file path of the book with this title (or database name).
  [[nodiscard]] virtual bool FindBookPathByTitle(const StringSlice& title, TextString& path) = 0;
  // Takes the data of an annotation file that is going away into the
  // library's list of books.
  virtual void TakeAnnotationData(AnnotationFile& file) = 0;
};

}  // namespace nubrio
