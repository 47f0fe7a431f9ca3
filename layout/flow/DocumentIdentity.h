#pragma once

// Which text the pages are of: the key that ties saved page states and the
// side file's annotations to it, and the side file itself. A kind of
// document with a key of its own (a book's unique id) answers it through a
// DocumentKeySource; any other document, or one whose source answers "no
// key", takes the key of its text.

#include <cstdint>

#include "core/text/DocumentKey.h"

namespace nubrio {

class AnnotationFile;
class Document;
class ItemSource;

// The key a kind of document has of its own.
class DocumentKeySource {
 public:
  virtual ~DocumentKeySource() = default;
  // kNoDocumentKey (or kNoDocumentKey - 1) when the document has none.
  [[nodiscard]] virtual std::uint32_t ComputeDocumentKey() = 0;
};

class DocumentIdentity {
 public:
  DocumentIdentity() = default;
  DocumentIdentity(const DocumentIdentity&) = delete;
  DocumentIdentity& operator=(const DocumentIdentity&) = delete;

  // Where the text is read (not owned; may be null).
  void SetSource(ItemSource* source) { m_source = source; }
  // The document's own key (not owned; null: the text's key).
  void SetKeySource(DocumentKeySource* keySource) { m_keySource = keySource; }
  // The document the pages are of (not owned); it learns when its side
  // file is reset.
  void SetDocument(Document* document) { m_document = document; }
  // Takes the file's annotations for this document: a file kept for another
  // text is reset and takes the document key.
  void SetAnnotationFile(AnnotationFile* file);
  [[nodiscard]] AnnotationFile* GetAnnotationFile() const { return m_annotations; }

  // Takes the document's key afresh (its own, else its text's) and re-keys
  // the side file for it.
  void ComputeKey();
  // kNoDocumentKey until the key is first computed.
  [[nodiscard]] std::uint32_t GetDocumentKey() const { return m_documentKey; }
  // The document's key, with the key of its text as the former one.
  [[nodiscard]] BookIdentity GetIdentity();
  [[nodiscard]] std::uint32_t KeyFromText();

 private:
  void AttachAnnotationIdentity();

  ItemSource* m_source = nullptr;
  DocumentKeySource* m_keySource = nullptr;
  Document* m_document = nullptr;
  AnnotationFile* m_annotations = nullptr;
  std::uint32_t m_documentKey = kNoDocumentKey;
};

}  // namespace nubrio
