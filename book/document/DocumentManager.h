#pragma once

// DocumentManager: the one door through which every document is opened by
// URL. It hands out counted references, keeps each live document in a
// cache so that a second request for the same URL shares the open object
// (the cache holds no references: a document leaves it when it dies),
// remembers the six URLs opened most recently, keeps the shared annotation
// file of each open book, and turns URLs that name a book by its title or
// a database by its name into file URLs.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/decode/BookHeader.h"
#include "book/document/Document.h"
#include "book/document/LibraryService.h"
#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "core/system/ParsedUrl.h"
#include "platform/Types.h"

namespace nubrio {

class ApplicationPaths;
class DeferredWriteBacks;
class GlobalConfigFile;
class LogDatabase;
class MessageReporter;
class ScriptHeap;
class ServerContext;
class TextString;

class DocumentManager final : public AnnotationFileOwner {
 public:
  static constexpr size_t kRecentCount = 6;
  // The default code pages of books that name none of their own: 8-bit
  // text, and the internal UTF-16 as the code page text is delivered in.
  // Text files take the system's code page instead.
  static constexpr int32_t kDefaultCodePage = 1252;
  static constexpr int32_t kSecondCodePage = 65002;

  // Without a library model no book is found by its title.
  explicit DocumentManager(std::unique_ptr<LibraryService> library = nullptr);
  DocumentManager(const DocumentManager&) = delete;
  DocumentManager& operator=(const DocumentManager&) = delete;
  ~DocumentManager();

  // Each may be null: no messages, no database folder, no configuration,
  // no input log.
  void SetParameters(MessageReporter* reporter, const ApplicationPaths* folders, GlobalConfigFile* configuration,
                     LogDatabase* logDatabase);
  [[nodiscard]] MessageReporter* GetReporter() const { return m_reporter; }
  [[nodiscard]] const ApplicationPaths* GetFolders() const { return m_folders; }
  [[nodiscard]] GlobalConfigFile* GetConfiguration() const { return m_configuration; }
  [[nodiscard]] LogDatabase* GetLogDatabase() const { return m_logDatabase; }
  // The library the manager owns; null without one.
  [[nodiscard]] LibraryService* GetLibrary() const { return m_library.get(); }

  // The script heap and the string-table context that server-side pages
  // run with; without both no page opens. Setting them again (or to null)
  // first drops the pages' shared values, so an owner calls this with nulls
  // before the heap goes.
  void SetScriptContext(ScriptHeap* heap, platform::HINSTANCE strings);
  // The context of the server-side pages, made on first use; null without
  // a heap and strings, or when memory runs out.
  [[nodiscard]] ServerContext* GetServerContext();
  [[nodiscard]] bool HasScriptContext() const { return m_scriptHeap != nullptr && m_strings != nullptr; }

  // Whether open failures are shown to the user; each returns the setting
  // it replaces. Callers that open documents silently switch reporting off
  // around their call and restore it afterwards.
  bool SetReportErrors(bool on);
  bool RestoreReportErrors(bool previous) { return SetReportErrors(previous); }
  [[nodiscard]] bool GetReportErrors() const { return m_reportErrors; }

  // A new reference to the document of the URL, from the cache or opened by
  // type; null when it cannot be opened. Opening may rewrite the URL (the
  // file of a path that goes on inside it, an anchor for the place the path
  // names, the file of a title or a database name). alreadyHandled, when
  // given, tells whether the caller should not report a failure itself:
  // reporting is off, or a message has been shown.
  [[nodiscard]] RefPtr<Document> GetDocument(ParsedUrl& url, uint32_t flags = 0, bool* alreadyHandled = nullptr);
  // The database the URL opens, silently; null for anything else.
  [[nodiscard]] RefPtr<Document> OpenDatabase(ParsedUrl& url);
  // The resource the URL's anchor names in its document: "$" and a decimal
  // number asks by number, "$" and other text by that name, an anchor
  // without "$" by an empty name.
  [[nodiscard]] RefPtr<BookResource> OpenResource(ParsedUrl& url);
  // OpenResource of the URL text, resolved against base when given.
  [[nodiscard]] RefPtr<BookResource> OpenResourceByName(const StringSlice& text, const ParsedUrl* base);
  // Whether a cached document's file path begins with path (ASCII case
  // ignored); unless force, a document whose file is in use does not count.
  [[nodiscard]] bool IsDocumentOpen(const TextString& path, bool force) const;
  // The URLs opened most recently, oldest first.
  [[nodiscard]] const std::vector<ParsedUrl>& GetRecentList() const { return m_recentUrls; }
  [[nodiscard]] size_t GetCachedDocumentCount() const { return m_documents.size(); }

  // The shared annotation file of a book document, opened or created on
  // first use; takes the caller's reference to the document.
  [[nodiscard]] RefPtr<AnnotationFile> GetAnnotationFile(RefPtr<Document> document);
  void ForgetAnnotationFile(AnnotationFile& file) override;
  void AnnotationsKeptAside(AnnotationFile& file) override;

  // Annotation files opened from now on go on the schedule: their flushes
  // wait for WriteOwed (null: they write at once). It outlives the manager.
  void SetWriteBacks(DeferredWriteBacks* writeBacks) { m_writeBacks = writeBacks; }
  // A view is done with the book's file (the book changes or closes): on a
  // schedule, what the file holds is owed and everything owed goes to the
  // write-back worker now, and the manager keeps the file open a while, so
  // that going back to the book finds it in memory rather than waiting on
  // its write. The library takes the book's data at once. The caller still
  // drops its reference.
  void LetGoOfAnnotationFile(AnnotationFile& file);
  // Hands everything owed on the schedule to the write-back worker.
  void WriteOwed();
  // The book's file is about to be moved or deleted: the kept copy is
  // written back now (keepChanges) or its changes dropped, the manager lets
  // go of it, and a write on its way to the file has landed.
  void DropAnnotationFile(const TextString& bookPath, bool keepChanges);

  // Called by a document that dies while cached.
  void RemoveDocument(Document& document);

 private:
  [[nodiscard]] Document* FindCached(const ParsedUrl& url) const;
  [[nodiscard]] Document* FindCachedFile(const ParsedUrl& url) const;
  // The file path of a document's URL, formatted: a book that opened as a
  // reader page still names its file.
  [[nodiscard]] static bool FormatFilePath(const ParsedUrl& url, TextString& path);
  // The same as the path walk reads it, with '/' taken as '\'.
  [[nodiscard]] static bool GetFilePath(const ParsedUrl& url, std::u16string& path);
  void RememberRecent(const ParsedUrl& url);
  static void TakeReadingTime(Document& document, AnnotationFile& file);
  [[nodiscard]] bool IsFileInUse(Document& document) const;
  // Whether the kept list holds the file's only reference.
  [[nodiscard]] bool IsOnlyKept(const AnnotationFile& file) const;

  // Opening by type (OpenByType.cpp).
  [[nodiscard]] RefPtr<Document> OpenByType(ParsedUrl& url, uint32_t flags, bool& alreadyHandled);
  [[nodiscard]] RefPtr<Document> WalkPath(ParsedUrl& url, uint32_t flags, bool& alreadyHandled);
  [[nodiscard]] RefPtr<Document> OpenInside(RefPtr<Document> container, ParsedUrl& url, const StringSlice& rest,
                                            uint32_t flags);
  [[nodiscard]] RefPtr<Document> OpenServerPageAt(Document& container, const SubpathTarget& target, ParsedUrl& url,
                                                  const StringSlice& rest, uint32_t flags);
  [[nodiscard]] RefPtr<Document> OpenByExtension(ParsedUrl& url, bool& alreadyHandled);
  [[nodiscard]] RefPtr<Document> OpenPalmDatabaseFile(ParsedUrl& url, const TextString& path, BookError& error);
  [[nodiscard]] bool ResolveNamedUrl(ParsedUrl& url);
  [[nodiscard]] bool FindNamedPath(ParsedUrl& url, const StringSlice& key, TextString& path);
  // Names the file when its device path is known.
  void ReportOpenError(BookError error, std::u16string_view file, bool& alreadyHandled);

  // A redirect from one page to another opens that page, which may
  // redirect again: past this many in one request nothing opens.
  static constexpr uint32_t kMaxRedirects = 8;

  std::unique_ptr<LibraryService> m_library;
  ScriptHeap* m_scriptHeap = nullptr;
  platform::HINSTANCE m_strings = nullptr;
  std::unique_ptr<ServerContext> m_serverContext;
  uint32_t m_redirectDepth = 0;
  bool m_reportErrors = true;
  MessageReporter* m_reporter = nullptr;
  const ApplicationPaths* m_folders = nullptr;
  GlobalConfigFile* m_configuration = nullptr;
  LogDatabase* m_logDatabase = nullptr;
  std::vector<Document*> m_documents;  // no references
  std::vector<ParsedUrl> m_recentUrls;
  std::vector<AnnotationFile*> m_annotationFiles;  // no references
  // How many files a schedule keeps open after their views let go.
  static constexpr size_t kKeptFileCount = 4;
  DeferredWriteBacks* m_writeBacks = nullptr;
  // The files views let go of, the latest first.
  std::vector<RefPtr<AnnotationFile>> m_keptFiles;
};

}  // namespace nubrio
