#pragma once

// Document: the counted base of everything the DocumentManager opens by
// URL (books, text, HTML and picture files, databases). A document keeps
// the URL it was opened under, the manager whose cache lists it, and the
// resources opened from it that are still alive.

#include <cstdint>
#include <vector>

#include "book/document/BookResource.h"
#include "core/containers/RefCounted.h"
#include "core/system/ParsedUrl.h"
#include "core/text/DocumentKey.h"
#include "core/text/TextStream.h"

namespace nubrio {

class DocumentManager;
class ItemSource;
class PalmDatabase;
class Paginator;
class TextSearcher;

// Where a path that goes on inside a document leads: a metadata item of
// the document with a range of positions.
struct SubpathTarget {
  static constexpr uint32_t kNone = EntryInfo::kNone;
  // Kinds from this one up name records of the book.
  static constexpr uint32_t kFirstRecordKind = 32;

  uint32_t kind = 0;
  StringSlice value{};
  uint32_t start = kNone;
  uint32_t end = kNone;
  uint32_t extra = kNone;
};

class Document {
 public:
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  void AddReference() { ++m_referenceCount; }
  // Drops one reference; at zero the document is deleted and the result is
  // true (the caller must not touch it again).
  bool Release();
  [[nodiscard]] uint32_t ReferenceCount() const { return m_referenceCount; }

  virtual void SetUrl(const ParsedUrl& url) { m_url = url; }
  [[nodiscard]] const ParsedUrl& GetUrl() const { return m_url; }
  // The content reader's title; false without a reader.
  [[nodiscard]] virtual bool GetTitle(StringSlice& title);
  // Books, pictures and audio.
  [[nodiscard]] virtual bool HasBinaryContent() = 0;
  [[nodiscard]] virtual RefPtr<BookResource> OpenResourceByName(const StringSlice& /*name*/) { return {}; }
  [[nodiscard]] virtual RefPtr<BookResource> OpenResourceByNumber(uint32_t number) = 0;
  [[nodiscard]] virtual bool ResolveSubpath(const StringSlice& /*path*/, SubpathTarget& /*target*/) { return false; }
  // The book reader of a book, the text stream of a text file; null for a
  // database.
  [[nodiscard]] virtual TextStream* GetReader() = 0;
  // The key the document's saved states and side file are stamped with:
  // the key of its text, unless it has a unique id of its own. The identity
  // reads the document when asked: it is used while the document lives.
  [[nodiscard]] virtual BookIdentity GetIdentity();
  // The mark-up or plain-text item source over the content and, when
  // paginator is given, a paginator with the source attached.
  [[nodiscard]] virtual bool CreateItemSource(ItemSource*& source, Paginator** paginator) = 0;
  virtual void ReleaseItemSource(ItemSource* source, Paginator* paginator);
  // A find-in-text searcher over the content reader, or null.
  [[nodiscard]] virtual TextSearcher* CreateTextSearcher();
  [[nodiscard]] virtual bool HasIndex(uint32_t /*kind*/) { return false; }
  [[nodiscard]] virtual bool IsDatabase() = 0;
  // The Palm database a book is read from; null for other documents.
  [[nodiscard]] virtual PalmDatabase* GetPalmDatabase() { return nullptr; }
  // A book's index as a table.
  [[nodiscard]] virtual RefPtr<BookResource> OpenIndexByKind(uint32_t /*kind*/, StringSlice* /*name*/) { return {}; }
  [[nodiscard]] virtual RefPtr<BookResource> OpenIndexByNumber(uint32_t /*record*/) { return {}; }
  [[nodiscard]] virtual RefPtr<BookResource> OpenIndexByName(const StringSlice& /*name*/, uint32_t /*mode*/) {
    return {};
  }

  // The resource joins the open resources and holds a reference to this
  // document until it dies.
  void RegisterResource(BookResource& resource);
  void UnregisterResource(BookResource& resource);
  // A live resource that answers to the number or name, with a new
  // reference; null when there is none.
  [[nodiscard]] RefPtr<BookResource> FindResourceByNumber(uint32_t n) const;
  [[nodiscard]] RefPtr<BookResource> FindResourceByName(const StringSlice& name) const;
  [[nodiscard]] size_t GetOpenResourceCount() const { return m_openResources.size(); }

  // Set by the manager when it enters the document in its cache.
  [[nodiscard]] DocumentManager* GetManager() const { return m_manager; }
  void SetManager(DocumentManager* manager) { m_manager = manager; }

  // The minutes by which the last-opened time of the book's side file lay
  // ahead of the clock when the manager took the file over: the time
  // written at each opening is the clock plus this lead, so that the stored
  // time never moves backwards when the clock is set back.
  [[nodiscard]] uint32_t GetReadingTimeLead() const { return m_readingTimeLead; }
  void SetReadingTimeLead(uint32_t minutes) { m_readingTimeLead = minutes; }

 protected:
  // Leaves the manager's cache.
  virtual ~Document();

 private:
  ParsedUrl m_url;
  DocumentManager* m_manager = nullptr;
  std::vector<BookResource*> m_openResources;  // no references: each leaves when it dies
  uint32_t m_referenceCount = 1;
  uint32_t m_readingTimeLead = 0;
};

}  // namespace nubrio
