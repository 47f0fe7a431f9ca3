#pragma once

// What the annotation list reads and changes the open book's annotations
// through: the book's side file for reading, the document view for going
// to an annotation and for the changes that the view must see (deleting,
// new texts). The reader's source works on the current document view; the
// tests and the fuzz target work on a side file alone.

#include <cstdint>
#include <string_view>

namespace nubrio {

class AnnotationFile;

class AnnotationSource {
 public:
  // The open book's side file; null when no book is open.
  [[nodiscard]] virtual AnnotationFile* GetAnnotationFile() = 0;
  // The number, from 1, of the page that holds a position; false when no
  // paginated document is shown.
  [[nodiscard]] virtual bool GetPageOfPosition(std::uint32_t position, std::uint32_t& page) = 0;
  // False when the annotation stays (the side file refused it).
  [[nodiscard]] virtual bool DeleteAnnotation(std::uint32_t key) = 0;
  // The annotation's text becomes text; false when it could not be stored.
  [[nodiscard]] virtual bool SetAnnotationText(std::uint32_t key, std::u16string_view text) = 0;
  // Shows the annotation in the document view.
  virtual void GoToAnnotation(std::uint32_t key) = 0;

 protected:
  ~AnnotationSource() = default;
};

}  // namespace nubrio
