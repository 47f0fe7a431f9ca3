#include "book/document/DocumentManager.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

#include "book/document/DocumentHandlers.h"
#include "book/document/LibraryService.h"
#include "book/document/MessageReporter.h"
#include "book/serverpage/ServerContext.h"
#include "core/files/FileQueries.h"
#include "core/palm/DeferredWriteBacks.h"
#include "core/palm/PalmDatabase.h"
#include "core/palm/WriteBackWorker.h"
#include "core/time/FileTimes.h"
#include "core/text/TextString.h"

namespace nubrio {

namespace {

// Opening a book of the reader's own pages turns its file URL into an
// internal page without a host.
bool IsReaderPageUrl(const ParsedUrl& url) {
  return url.GetKind() == UrlKind::kInternalPage && url.GetHost() == UrlHost::kNone;
}

// Documents cached under these URLs were opened from the file their path
// names; a page generated inside a book (kind 2) was not.
bool IsOpenedFromFile(const ParsedUrl& url) {
  return url.GetKind() == UrlKind::kPlain || url.GetKind() == UrlKind::kDocument || IsReaderPageUrl(url);
}

}  // namespace

DocumentManager::DocumentManager(std::unique_ptr<LibraryService> library) : m_library(std::move(library)) {
  if (m_library != nullptr) {
    m_library->SetDocumentManager(*this);
  }
}

// Documents and annotation files that outlive the manager no longer reach
// it.
DocumentManager::~DocumentManager() {
  for (Document* document : m_documents) {
    document->SetManager(nullptr);
  }
  for (AnnotationFile* file : m_annotationFiles) {
    file->SetOwner(nullptr);
  }
}

void DocumentManager::SetScriptContext(ScriptHeap* heap, platform::HINSTANCE strings) {
  m_serverContext.reset();
  m_scriptHeap = heap;
  m_strings = strings;
}

ServerContext* DocumentManager::GetServerContext() {
  if (!m_serverContext && m_scriptHeap != nullptr && m_strings != nullptr) {
    m_serverContext.reset(new (std::nothrow) ServerContext(*m_scriptHeap, m_strings));
  }
  return m_serverContext.get();
}

void DocumentManager::SetParameters(MessageReporter* reporter, const ApplicationPaths* folders,
                                    GlobalConfigFile* configuration, LogDatabase* logDatabase) {
  m_reporter = reporter;
  m_folders = folders;
  m_configuration = configuration;
  m_logDatabase = logDatabase;
}

bool DocumentManager::SetReportErrors(bool on) { return std::exchange(m_reportErrors, on); }

RefPtr<Document> DocumentManager::GetDocument(ParsedUrl& url, uint32_t flags, bool* alreadyHandled) {
  bool handled = !m_reportErrors;
  if (alreadyHandled != nullptr) {
    *alreadyHandled = handled;
  }
  if (Document* cached = FindCached(url)) {
    // Opening the file again would have made the URL a reader page too.
    if (IsReaderPageUrl(cached->GetUrl())) {
      url.SetKind(UrlKind::kInternalPage);
    }
    return RefPtr<Document>(cached);
  }
  RefPtr<Document> document = OpenByType(url, flags, handled);
  if (alreadyHandled != nullptr) {
    *alreadyHandled = handled;
  }
  // A document that a nested open has cached already is not entered twice.
  if (!document || document->GetManager() != nullptr) {
    return document;
  }
  m_documents.push_back(document.Get());
  RememberRecent(url);
  document->SetManager(this);
  document->SetUrl(url);
  return document;
}

Document* DocumentManager::FindCached(const ParsedUrl& url) const {
  for (Document* document : m_documents) {
    if (ParsedUrl::Compare(document->GetUrl(), url) == 0) {
      return document;
    }
  }
  return FindCachedFile(url);
}

// One file is one document (one cache of a book, one writer of its
// annotations), however its URL spells the path: escapes in either case,
// escaped or not, either separator, with or without a query, and after
// opening made it a reader page. The URLs themselves stay as written.
Document* DocumentManager::FindCachedFile(const ParsedUrl& url) const {
  // A request of any document kind opens the file its path names.
  std::u16string path;
  if (!(url.IsDocumentKind() || IsReaderPageUrl(url)) || !GetFilePath(url, path) || path.empty()) {
    return nullptr;
  }
  for (Document* document : m_documents) {
    std::u16string cachedPath;
    if (IsOpenedFromFile(document->GetUrl()) && GetFilePath(document->GetUrl(), cachedPath) && cachedPath == path) {
      return document;
    }
  }
  return nullptr;
}

bool DocumentManager::FormatFilePath(const ParsedUrl& url, TextString& path) {
  if (!IsReaderPageUrl(url)) {
    return url.Format(path);
  }
  ParsedUrl file = url;
  file.SetKind(UrlKind::kPlain);
  return file.Format(path);
}

// A URL already listed keeps its place; a new one pushes out the oldest.
void DocumentManager::RememberRecent(const ParsedUrl& url) {
  for (const ParsedUrl& recent : m_recentUrls) {
    if (ParsedUrl::Compare(recent, url) == 0) {
      return;
    }
  }
  if (m_recentUrls.size() >= kRecentCount) {
    m_recentUrls.erase(m_recentUrls.begin());
  }
  m_recentUrls.push_back(url);
}

void DocumentManager::RemoveDocument(Document& document) { std::erase(m_documents, &document); }

RefPtr<Document> DocumentManager::OpenDatabase(ParsedUrl& url) {
  const bool previous = SetReportErrors(false);
  RefPtr<Document> document = GetDocument(url);
  RestoreReportErrors(previous);
  return document && document->IsDatabase() ? document : RefPtr<Document>();
}

RefPtr<BookResource> DocumentManager::OpenResource(ParsedUrl& url) {
  RefPtr<Document> document = GetDocument(url);
  if (!document) {
    return {};
  }
  int64_t number = -1;
  StringSlice name;
  ParseNumberAfterChar(url.GetAnchor(), number, name);
  return number >= 0 ? document->OpenResourceByNumber(static_cast<uint32_t>(number))
                     : document->OpenResourceByName(name);
}

RefPtr<BookResource> DocumentManager::OpenResourceByName(const StringSlice& text, const ParsedUrl* base) {
  ParsedUrl url;
  if (!url.SetText(text, base)) {
    return {};
  }
  return OpenResource(url);
}

bool DocumentManager::IsDocumentOpen(const TextString& path, bool force) const {
  bool found = false;
  for (Document* document : m_documents) {
    TextString documentPath;
    if (FormatFilePath(document->GetUrl(), documentPath) && documentPath.EqualsWithOptions(path, true, false) &&
        (force || !IsFileInUse(*document))) {
      found = true;
    }
  }
  return found;
}

// A book read from a file that nothing is changing leaves the file free;
// every other document holds its file.
bool DocumentManager::IsFileInUse(Document& document) const {
  const PalmDatabase* database = document.GetPalmDatabase();
  return database == nullptr || !database->HasFile() || database->CanChangeRecords();
}

RefPtr<AnnotationFile> DocumentManager::GetAnnotationFile(RefPtr<Document> document) {
  TextString path;
  if (!document || !FormatFilePath(document->GetUrl(), path)) {
    return {};
  }
  for (AnnotationFile* file : m_annotationFiles) {
    if (!file->GetPath().Equals(path)) {
      continue;
    }
    // A file only kept since its view let go was not watched meanwhile:
    // when another writer changed it, it is read again.
    if (!IsOnlyKept(*file) || file->GetDatabase() == nullptr || file->GetDatabase()->IsFileAsLastSeen()) {
      return RefPtr<AnnotationFile>(file);
    }
    file->GetDatabase()->DiscardChanges();
    // The file may go with its last reference here.
    std::erase_if(m_keptFiles, [file](const RefPtr<AnnotationFile>& kept) { return kept.Get() == file; });
    break;
  }
  auto create = GetDocumentHandlers().createAnnotationFile;
  RefPtr<AnnotationFile> file;
  file.Adopt(create != nullptr ? create() : new (std::nothrow) AnnotationFile);
  if (!file) {
    return {};
  }
  std::span<const uint8_t> name;
  if (TextStream* reader = document->GetReader()) {
    name = reader->GetDatabaseNameBytes();
  }
  const std::string_view databaseName(reinterpret_cast<const char*>(name.data()), name.size());
  file->SetBookIdentity(document->GetIdentity());
  if (file->OpenOrCreate(path, databaseName, false, true, true) != 0) {
    return {};
  }
  if (!file->GetSetAsidePath().IsEmpty() && m_reporter != nullptr) {
    m_reporter->ShowMessage(DocumentMessage::kDamagedSideFileSetAside, MessageStyle::kWarning);
  }
  if (file->FoundNewDamage()) {
    AnnotationsKeptAside(*file);
  }
  file->SetOwner(this);
  file->SetWriteBackSchedule(m_writeBacks);
  m_annotationFiles.push_back(file.Get());
  TakeReadingTime(*document, *file);
  return file;
}

// A stored time ahead of the clock (the clock was set back since) stays
// ahead: the document keeps the lead and every opening adds it.
void DocumentManager::TakeReadingTime(Document& document, AnnotationFile& file) {
  const uint32_t now = GetUtcMinutesSince1970();
  const uint32_t stored = file.GetReadingTime();
  const uint32_t lead = stored > now ? stored - now : 0;
  document.SetReadingTimeLead(lead);
  file.NoteOpening(now + lead, false);
}

bool DocumentManager::IsOnlyKept(const AnnotationFile& file) const {
  return file.ReferenceCount() == 1 &&
         std::any_of(m_keptFiles.begin(), m_keptFiles.end(),
                     [&file](const RefPtr<AnnotationFile>& kept) { return kept.Get() == &file; });
}

void DocumentManager::LetGoOfAnnotationFile(AnnotationFile& file) {
  if (m_writeBacks == nullptr) {
    return;
  }
  (void)file.Flush();
  std::erase_if(m_keptFiles, [&file](const RefPtr<AnnotationFile>& kept) { return kept.Get() == &file; });
  m_keptFiles.insert(m_keptFiles.begin(), RefPtr<AnnotationFile>(&file));
  if (m_keptFiles.size() > kKeptFileCount) {
    m_keptFiles.pop_back();
  }
  if (m_library) {
    m_library->TakeAnnotationData(file);
  }
  WriteOwed();
}

void DocumentManager::WriteOwed() {
  if (m_writeBacks != nullptr) {
    (void)m_writeBacks->WriteOwed();
  }
}

void DocumentManager::DropAnnotationFile(const TextString& bookPath, bool keepChanges) {
  auto found = std::find_if(m_annotationFiles.begin(), m_annotationFiles.end(), [&bookPath](AnnotationFile* file) {
    return file->GetPath().Equals(bookPath) && file->GetDatabase() != nullptr;
  });
  if (found == m_annotationFiles.end()) {
    return;
  }
  AnnotationFile* file = *found;
  if (keepChanges) {
    (void)file->FlushNow();
  } else {
    file->GetDatabase()->DiscardChanges();
  }
  const std::u16string filePath = WidePath(file->GetFilePath());
  // The file may go with its last reference here.
  std::erase_if(m_keptFiles, [file](const RefPtr<AnnotationFile>& kept) { return kept.Get() == file; });
  if (!filePath.empty()) {
    WriteBackWorker::Shared().WaitFor(filePath);
  }
}

void DocumentManager::AnnotationsKeptAside(AnnotationFile& /*file*/) {
  if (m_reporter != nullptr) {
    m_reporter->ShowMessage(DocumentMessage::kSomeAnnotationsUnread, MessageStyle::kWarning);
  }
}

void DocumentManager::ForgetAnnotationFile(AnnotationFile& file) {
  if (m_library) {
    m_library->TakeAnnotationData(file);
  }
  std::erase(m_annotationFiles, &file);
}

}  // namespace nubrio
