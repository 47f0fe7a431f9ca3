#pragma once

// BookDatabase: a book file opened as a document. It wraps the book's
// reader and hands out the book's records, record runs named by its
// metadata, and its index tables as resources.

#include <cstdint>
#include <memory>
#include <span>

#include "book/decode/BookReader.h"
#include "book/document/Document.h"

namespace nubrio {

// Book types 768 to 1023 are pages of the reader itself rather than books.
[[nodiscard]] constexpr bool IsReaderPageBookType(uint32_t bookType) { return bookType >= 768 && bookType <= 1023; }

class BookDatabase final : public Document {
 public:
  explicit BookDatabase(std::unique_ptr<BookReader> reader) : m_reader(std::move(reader)) {}

  [[nodiscard]] BookReader& GetBookReader() { return *m_reader; }
  // The book's title, else its Palm database name (the title of books that
  // carry no other).
  [[nodiscard]] bool GetTitle(StringSlice& title) override;
  [[nodiscard]] bool HasBinaryContent() override { return true; }
  // "eo=" and a path: the records the book's metadata names for it;
  // "table=", "key_table=", "tableid=" and "special_table=": an index.
  [[nodiscard]] RefPtr<BookResource> OpenResourceByName(const StringSlice& name) override;
  // Record number n.
  [[nodiscard]] RefPtr<BookResource> OpenResourceByNumber(uint32_t n) override;
  [[nodiscard]] bool ResolveSubpath(const StringSlice& path, SubpathTarget& target) override;
  [[nodiscard]] TextStream* GetReader() override { return m_reader.get(); }
  // The book's unique id, with the key of its text as the former key; the
  // key of its text alone when the id is one of the two that mean none.
  [[nodiscard]] BookIdentity GetIdentity() override;
  [[nodiscard]] bool CreateItemSource(ItemSource*& source, Paginator** paginator) override;
  [[nodiscard]] bool HasIndex(uint32_t kind) override { return m_reader->HasIndex(kind); }
  [[nodiscard]] bool IsDatabase() override { return false; }
  [[nodiscard]] PalmDatabase* GetPalmDatabase() override { return m_reader->GetDatabase(); }
  // A new table over one of the book's indexes (not yet among the open
  // resources); name, when given, receives the index's name.
  [[nodiscard]] RefPtr<BookResource> OpenIndexByKind(uint32_t kind, StringSlice* name) override;
  [[nodiscard]] RefPtr<BookResource> OpenIndexByNumber(uint32_t record) override;
  [[nodiscard]] RefPtr<BookResource> OpenIndexByName(const StringSlice& name, uint32_t mode) override;
  // The book's extended data record 300.
  [[nodiscard]] std::span<const uint8_t> GetNamedItem() { return m_reader->GetExtendedData(); }

 private:
  ~BookDatabase() override = default;
  [[nodiscard]] RefPtr<BookResource> OpenRecordRun(const StringSlice& name, const StringSlice& path);
  [[nodiscard]] RefPtr<BookResource> OpenIndexTable(const StringSlice& name);

  std::unique_ptr<BookReader> m_reader;
};

}  // namespace nubrio
