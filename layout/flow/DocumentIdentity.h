#pragma once

// Which text the pages are of: the key that ties saved page states and the
// side file's annotations to it, the side file itself, and the settings
// flag its kind of document answers. A kind of document with answers of its
// own (a book's unique id, its header's flag) gives them as a DocumentKind;
// any other document, or one whose kind answers "no key", takes the key of
// its text.

#include <cstdint>

#include "core/text/DocumentKey.h"

namespace nubrio {

class AnnotationFile;
class Document;
class ItemSource;
struct DisplaySettings;

// What a kind of document answers of itself.
class DocumentKind {
 public:
  virtual ~DocumentKind() = default;
  // Its own key: kNoDocumentKey (or kNoDocumentKey - 1) when it has none.
  [[nodiscard]] virtual std::uint32_t ComputeDocumentKey() = 0;
  // Asked whenever the display settings are set; the answer is kept with
  // them.
  [[nodiscard]] virtual bool QuerySettingsFlag(const DisplaySettings& /*settings*/) { return true; }
};

class DocumentIdentity {
 public:
  DocumentIdentity() = default;
  DocumentIdentity(const DocumentIdentity&) = delete;
  DocumentIdentity& operator=(const DocumentIdentity&) = delete;

  // Where the text is read (not owned; may be null).
  void SetSource(ItemSource* source) { m_source = source; }
  // The document's kind (not owned; null: the text's key and a flag
  // that is set).
  void SetKind(DocumentKind* kind) { m_kind = kind; }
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

  // Asks the kind for its settings flag under these settings and keeps it.
  void TakeSettingsFlag(const DisplaySettings& settings);
  [[nodiscard]] bool GetSettingsFlag() const { return m_settingsFlag; }

 private:
  void AttachAnnotationIdentity();

  ItemSource* m_source = nullptr;
  DocumentKind* m_kind = nullptr;
  Document* m_document = nullptr;
  AnnotationFile* m_annotations = nullptr;
  std::uint32_t m_documentKey = kNoDocumentKey;
  bool m_settingsFlag = true;
};

}  // namespace nubrio
