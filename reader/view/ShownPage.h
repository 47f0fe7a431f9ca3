#pragma once

// ShownPage: what a document view shows, as its parts read it: the open
// document with its URL and annotation file, the content that shows it and
// the book's page content.

#include "library/host/SpecialContent.h"

namespace nubrio {

class AnnotationFile;
class Document;
class PageContent;
class ParsedUrl;
class StringSlice;

class ShownPage {
 public:
  [[nodiscard]] virtual Document* GetOpenDocument() const = 0;
  [[nodiscard]] virtual bool HasDocument() const = 0;
  [[nodiscard]] virtual const ParsedUrl& GetUrl() const = 0;
  // The open book's side file; null without one.
  [[nodiscard]] virtual AnnotationFile* GetAnnotationFile() const = 0;
  [[nodiscard]] virtual ContentKind GetContentKind() const = 0;
  [[nodiscard]] virtual SpecialContent* GetCurrentContent() const = 0;
  // The book's page content, whether shown or not; null before one is made.
  [[nodiscard]] virtual PageContent* GetPageContent() const = 0;
  // The anchor that named the shown content.
  [[nodiscard]] virtual const StringSlice& GetAnchor() const = 0;

 protected:
  ~ShownPage() = default;
};

}  // namespace nubrio
