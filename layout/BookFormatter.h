#pragma once

// The paginator of a book. It lays out pages as the paginator does and, as
// the book's DocumentKind, answers two questions from the book's header:
// the settings flag, and the key that ties saved places and annotations to
// the book (its unique id, so that they follow the book wherever its file
// goes and whatever its text's first pages hold).

#include <cstdint>

#include "layout/flow/DocumentIdentity.h"
#include "layout/flow/Paginator.h"

namespace nubrio {

class BookReader;

class BookFormatter : public Paginator, public DocumentKind {
 public:
  BookFormatter() { Identity().SetKind(this); }
  ~BookFormatter() override = default;

  // The book it lays out (not owned; may be null, and then it answers as
  // a document of no kind of its own does).
  void SetBook(BookReader* book) { m_book = book; }
  [[nodiscard]] BookReader* GetBook() const { return m_book; }

  // False for a version 1 book; otherwise whether the header's value at
  // XELO offset 88 (the version when that value is 0) differs from 1.
  [[nodiscard]] bool QuerySettingsFlag(const DisplaySettings& settings) override;
  // The book's unique id. A book without one (no XELO header, or an id
  // that stands for "no key") takes the key of its text.
  [[nodiscard]] std::uint32_t ComputeDocumentKey() override;

 private:
  BookReader* m_book = nullptr;
};

}  // namespace nubrio
