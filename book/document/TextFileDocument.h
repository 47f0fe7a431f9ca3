#pragma once

// A text, HTML, picture or audio file opened as a document. Text and HTML
// are read through a FileTextStream; a picture or audio file hands itself
// out as one file resource.

#include <cstdint>
#include <memory>

#include "book/decode/BookHeader.h"
#include "book/document/Document.h"
#include "book/stream/FileTextStream.h"
#include "core/text/TextString.h"

namespace nubrio {

enum class TextContentKind : uint32_t {
  kHtml = 1,
  kPlainText = 2,
  kBinary = 3,  // picture or audio
};

class TextFileDocument final : public Document {
 public:
  // Null when the file cannot be opened or read as text; error tells why
  // (kNotFound for a file that does not exist, kNone otherwise).
  [[nodiscard]] static RefPtr<Document> Open(const TextString& path, TextContentKind kind, int32_t codePage,
                                             int32_t secondCodePage, BookError& error);
  // A file as the reader opens it: a text without a byte-order mark that
  // is not UTF-8 is in the system's code page, as the host's other
  // programs wrote it; the text is delivered in UTF-16.
  [[nodiscard]] static RefPtr<Document> OpenAsReader(const TextString& path, TextContentKind kind, BookError& error);

  [[nodiscard]] bool HasBinaryContent() override { return m_kind == TextContentKind::kBinary; }
  [[nodiscard]] RefPtr<BookResource> OpenResourceByName(const StringSlice& /*name*/) override {
    return OpenResourceByNumber(0);
  }
  // The whole file, for a picture or audio file; null for text.
  [[nodiscard]] RefPtr<BookResource> OpenResourceByNumber(uint32_t number) override;
  [[nodiscard]] TextStream* GetReader() override { return &m_stream; }
  [[nodiscard]] bool CreateItemSource(ItemSource*& source, Paginator** paginator) override;
  [[nodiscard]] bool IsDatabase() override { return false; }

 private:
  TextFileDocument(const TextString& path, TextContentKind kind) : m_path(path), m_kind(kind) {}
  ~TextFileDocument() override = default;

  TextString m_path;
  TextContentKind m_kind;
  FileTextStream m_stream;
};

}  // namespace nubrio
