#pragma once

#include "book/document/DocumentHandlers.h"

namespace nubrio::test {

// Installs a test's handlers and puts back, when it goes, the ones that were
// in place: the handlers are global, and a test that left its fakes (or
// dropped the built-in cart pages) would change the tests that run after it.
class ScopedDocumentHandlers {
 public:
  explicit ScopedDocumentHandlers(const DocumentHandlers& handlers) : m_saved(GetDocumentHandlers()) {
    InstallDocumentHandlers(handlers);
  }
  ~ScopedDocumentHandlers() { InstallDocumentHandlers(m_saved); }
  ScopedDocumentHandlers(const ScopedDocumentHandlers&) = delete;
  ScopedDocumentHandlers& operator=(const ScopedDocumentHandlers&) = delete;

 private:
  DocumentHandlers m_saved;
};

}  // namespace nubrio::test
