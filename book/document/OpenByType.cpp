// Opening a document the cache does not hold, by the kind of its URL and,
// for files, by extension and Palm database type; walking a path that goes
// on inside a document file; turning a book title or a database name into
// a file; reporting what cannot be opened. The kinds are named here, above
// them all, so that the document and its handlers below know none of them.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "book/document/BookDatabase.h"
#include "book/document/BookFactory.h"
#include "book/document/CartDocument.h"
#include "book/document/DocumentHandlers.h"
#include "book/document/DocumentManager.h"
#include "book/document/FileExtensions.h"
#include "book/document/LibraryService.h"
#include "book/document/MessageReporter.h"
#include "book/document/TextFileDocument.h"
#include "core/files/ApplicationPaths.h"
#include "core/files/FileQueries.h"
#include "core/files/OpenFlags.h"
#include "core/text/QueryValue.h"

namespace nubrio {

namespace {

constexpr uint32_t kReadFlags = OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead;
constexpr uint32_t kDumpType = FourCc("DUMP");
constexpr char16_t kDatabaseExtension[] = u".ebase";

struct ErrorMessage {
  BookError error;
  uint32_t stringId;
};
constexpr ErrorMessage kErrorMessages[] = {
    {BookError::kBadVersion, DocumentMessage::kBadVersion},
    {BookError::kRecordSize, DocumentMessage::kRecordSizeNotSupported},
    {BookError::kCorrupted, DocumentMessage::kFileCorrupted},
    {BookError::kNotFound, DocumentMessage::kFileNotFound},
    {BookError::kCannotOpen, DocumentMessage::kFileNotFound},
    {BookError::kNoMemory, DocumentMessage::kNotEnoughMemory},
    {BookError::kNewerVersion, DocumentMessage::kNewerVersionNeeded},
};

std::u16string WideView(const TextString& text) {
  std::span<const uint8_t> bytes = text.GetViewBytes();
  return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
}

bool IsExistingFile(const std::u16string& path) {
  const TextString text(path.c_str());
  uint32_t size = 0;
  return QueryFileSize(text, &size) && !IsDirectory(text);
}

BookError ErrorOfPalmOpen(PalmOpenError error) {
  switch (error) {
    case PalmOpenError::kNotDatabase:
      return BookError::kCorrupted;
    case PalmOpenError::kNoMemory:
      return BookError::kNoMemory;
    default:
      return BookError::kCannotOpen;
  }
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The length of a path separator at i of a URL text, written as it is or
// as an escape; 0 when there is none.
uint32_t SeparatorLengthAt(std::u16string_view text, size_t i) {
  if (IsSeparator(text[i])) {
    return 1;
  }
  if (text[i] != u'%' || i + 2 >= text.size()) {
    return 0;
  }
  const char16_t high = text[i + 1];
  const char16_t low = static_cast<char16_t>(text[i + 2] | 0x20);
  return (high == u'5' && low == u'c') || (high == u'2' && low == u'f') ? 3 : 0;
}

// Splits a URL text before its separator number n (from 1); false when it
// has fewer.
bool SplitAtSeparator(const StringSlice& text, size_t n, StringSlice& before, StringSlice& after) {
  const std::u16string_view view = text.View();
  size_t seen = 0;
  for (size_t i = 0; i < view.size(); ++i) {
    const uint32_t length = SeparatorLengthAt(view, i);
    if (length > 0 && ++seen == n) {
      before.AssignRange(text, 0, static_cast<uint32_t>(i));
      after.AssignTail(text, static_cast<uint32_t>(i + length));
      return true;
    }
    i += length > 0 ? length - 1 : 0;
  }
  return false;
}

// A name that already ends in the database extension names that file.
bool EndsInDatabaseExtension(std::u16string_view name) {
  return name.ends_with(std::u16string_view(kDatabaseExtension));
}

// A database named by a page must stay a file of the database folder, and
// one with a name: blanks alone name none.
bool IsSafeDatabaseName(std::u16string_view name) {
  const std::u16string_view extension(kDatabaseExtension);
  const std::u16string_view base = EndsInDatabaseExtension(name) ? name.substr(0, name.size() - extension.size()) : name;
  const bool blank = base.find_first_not_of(u" \t\r\n\f\v\u00A0\u3000") == std::u16string_view::npos;
  return !blank && name != u"." && name != u".." && name.find_first_of(u"\\/:") == std::u16string_view::npos &&
         name.find(u'\0') == std::u16string_view::npos;
}

// A path inside a document never climbs out of it.
bool IsSafeSubpath(std::u16string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of(u"\\/", start);
    if (end == std::u16string_view::npos) {
      end = path.size();
    }
    if (path.substr(start, end - start) == u"..") {
      return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace

RefPtr<Document> DocumentManager::OpenByType(ParsedUrl& url, uint32_t flags, bool& alreadyHandled) {
  switch (url.GetKind()) {
    case UrlKind::kInternalPage: {
      RefPtr<Document> cart;
      if (url.GetHost() == UrlHost::kCart) {
        cart.Adopt(OpenCartDocument(*this, url, flags, alreadyHandled));
      }
      return cart;
    }
    case UrlKind::kPlain:
    case UrlKind::kBookLink:
      return WalkPath(url, flags, alreadyHandled);
    case UrlKind::kDocument:
      return OpenByExtension(url, alreadyHandled);
    case UrlKind::kRedirect:
    case UrlKind::kDatabase:
      return ResolveNamedUrl(url) ? GetDocument(url, flags, &alreadyHandled) : RefPtr<Document>();
    default:
      return {};
  }
}

bool DocumentManager::GetFilePath(const ParsedUrl& url, std::u16string& path) {
  TextString formatted;
  if (!FormatFilePath(url, formatted)) {
    return false;
  }
  path = WideView(formatted);
  std::replace(path.begin(), path.end(), u'/', u'\\');
  return true;
}

// A path names a file, or a file and a path inside it: the longest leading
// part that names an existing file is opened, and the rest is resolved
// inside that document.
RefPtr<Document> DocumentManager::WalkPath(ParsedUrl& url, uint32_t flags, bool& alreadyHandled) {
  url.SetKind(UrlKind::kPlain);
  std::u16string path;
  if (!GetFilePath(url, path)) {
    return {};
  }
  if (path.find(u'\0') != std::u16string::npos) {
    return {};
  }
  if (path.empty() || IsExistingFile(path)) {
    return OpenByExtension(url, alreadyHandled);
  }
  std::u16string existing = path;
  do {
    const size_t cut = existing.rfind(u'\\');
    existing.resize(cut == std::u16string::npos ? 0 : cut);
  } while (!existing.empty() && !IsExistingFile(existing));
  // Nothing on the way is a file: the whole path is opened, so that a
  // missing file is reported as one.
  if (existing.empty()) {
    return OpenByExtension(url, alreadyHandled);
  }
  const size_t separators = static_cast<size_t>(std::count(existing.begin(), existing.end(), u'\\'));
  StringSlice documentPart;
  StringSlice rest;
  if (!SplitAtSeparator(url.GetText(), separators + 1, documentPart, rest)) {
    return {};
  }
  url.SetTextSlice(documentPart);
  RefPtr<Document> container = GetDocument(url, flags, &alreadyHandled);
  if (!container || !url.GetAnchor().IsEmpty()) {
    return container;
  }
  return OpenInside(std::move(container), url, rest, flags);
}

// The place a path inside a document names becomes the URL's anchor; a
// server-side page there produces a document of its own.
RefPtr<Document> DocumentManager::OpenInside(RefPtr<Document> container, ParsedUrl& url, const StringSlice& rest,
                                             uint32_t flags) {
  SubpathTarget target;
  if (!container->ResolveSubpath(rest, target)) {
    return {};
  }
  if (target.kind == 2 || target.kind == 3) {
    return OpenServerPageAt(*container, target, url, rest, flags);
  }
  bool anchored = false;
  if (target.kind >= SubpathTarget::kFirstRecordKind) {
    const bool oneRecord = uint64_t{target.start} + 1 == target.end && target.extra == SubpathTarget::kNone;
    anchored = oneRecord ? url.SetAnchorNumber(target.start + 1) : url.SetEntryOffsetAnchor(rest);
  } else {
    anchored = url.SetPosAnchor(target.start);
  }
  return anchored ? container : RefPtr<Document>();
}

// The page's URL is the place's value with the query of the path. A book's
// path entries carry no value, so there the page is known by the path
// itself: every page of a book keeps a URL of its own, for the cache, for
// its shared values and for the redirects it resolves. A redirect to
// another page opens that page instead, a few times at most.
RefPtr<Document> DocumentManager::OpenServerPageAt(Document& container, const SubpathTarget& target, ParsedUrl& url,
                                                   const StringSlice& rest, uint32_t flags) {
  auto run = GetDocumentHandlers().runServerPage;
  StringSlice text = target.value;
  StringSlice query;
  ParsedUrl::GetQuery(rest, query, true);
  StringSlice path = rest;
  StripUrlQuery(path);
  bool ok = text.IsEmpty() ? text.Append(url.GetText()) && text.AppendChars(u"\\") && text.Append(path) : true;
  if (run == nullptr || !ok || !text.Append(query)) {
    return {};
  }
  url.SetTextSlice(text);
  url.SetKind(UrlKind::kBookLink);
  ServerPageOutcome outcome;
  RefPtr<Document> page;
  page.Adopt(run(*this, container, target, url, outcome));
  if (page || !outcome.redirected || m_redirectDepth >= kMaxRedirects) {
    return page;
  }
  ++m_redirectDepth;
  url = outcome.redirectUrl;
  page = GetDocument(url, flags, nullptr);
  --m_redirectDepth;
  return page;
}

RefPtr<Document> DocumentManager::OpenByExtension(ParsedUrl& url, bool& alreadyHandled) {
  TextString path;
  if (!url.Format(path)) {
    ReportOpenError(BookError::kNoMemory, {}, alreadyHandled);
    return {};
  }
  BookError error = BookError::kNone;
  RefPtr<Document> document;
  switch (GetFileKind(path)) {
    case FileKind::kNone:
      return {};
    case FileKind::kPalmDatabase:
      document = OpenPalmDatabaseFile(url, path, error);
      break;
    case FileKind::kHtml:
      document = TextFileDocument::OpenAsReader(path, TextContentKind::kHtml, error);
      break;
    case FileKind::kPlainText:
      document = TextFileDocument::OpenAsReader(path, TextContentKind::kPlainText, error);
      break;
    case FileKind::kBinary:
      document = TextFileDocument::Open(path, TextContentKind::kBinary, kDefaultCodePage, kSecondCodePage, error);
      break;
  }
  if (!document) {
    ReportOpenError(error, WideView(path), alreadyHandled);
  }
  return document;
}

// A Palm database file is a database when its type is "DUMP", else a
// book. A database named by name whose file does not exist yet starts
// empty; a file that exists but does not open is reported, never replaced.
RefPtr<Document> DocumentManager::OpenPalmDatabaseFile(ParsedUrl& url, const TextString& path, BookError& error) {
  const std::u16string wide = WideView(path);
  if (wide.empty()) {
    error = BookError::kNotFound;
    return {};
  }
  PalmOpenError openError = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> database =
      PalmDatabase::Open(wide.c_str(), kReadFlags, DatabaseCreator{}, DatabaseType{}, &openError);
  const DocumentHandlers& handlers = GetDocumentHandlers();
  RefPtr<Document> document;
  if (!database) {
    const bool missing = !IsExistingFile(wide);
    if (url.GetKind() == UrlKind::kDocument && missing && handlers.createDatabase != nullptr) {
      document.Adopt(handlers.createDatabase(url));
      url.SetKind(UrlKind::kPlain);
      return document;
    }
    error = missing ? BookError::kNotFound : ErrorOfPalmOpen(openError);
    return {};
  }
  if (database->GetHeader().type == kDumpType) {
    if (handlers.loadDatabase != nullptr) {
      document.Adopt(handlers.loadDatabase(*database, url));
      url.SetKind(UrlKind::kPlain);
    }
    return document;
  }
  error = CreateBookDocument(std::move(database), m_reportErrors ? m_reporter : nullptr, kDefaultCodePage,
                             kSecondCodePage, document);
  if (document && IsReaderPageBookType(document->GetReader()->GetBookType())) {
    url.SetKind(UrlKind::kInternalPage);
  }
  return document;
}

void DocumentManager::ReportOpenError(BookError error, std::u16string_view file, bool& alreadyHandled) {
  if (!m_reportErrors || m_reporter == nullptr) {
    return;
  }
  for (const ErrorMessage& row : kErrorMessages) {
    if (row.error == error) {
      if (file.empty()) {
        m_reporter->ShowMessage(row.stringId, MessageStyle::kError);
      } else {
        m_reporter->ShowFileMessage(row.stringId, MessageStyle::kError, file);
      }
      alreadyHandled = true;
      return;
    }
  }
}

// A book named by its title or a database named by its name becomes the
// URL of its file, with the path inside it and the parameter the URL
// carries. Without a name the URL stays as it is (false); a name that
// leads nowhere leaves an empty URL, which opens nothing.
bool DocumentManager::ResolveNamedUrl(ParsedUrl& url) {
  std::vector<UrlQueryItem> items;
  static_cast<void>(url.ParseQuery(items));
  const StringSlice* key = nullptr;
  StringSlice subpath;
  StringSlice param;
  bool extended = false;
  for (const UrlQueryItem& item : items) {
    if (item.id == UrlParameter::kName || item.id == UrlParameter::kTitle) {
      key = &item.value;
    } else if (item.id == UrlParameter::kSubpath || item.id == UrlParameter::kParam) {
      (item.id == UrlParameter::kSubpath ? subpath : param) = item.value;
      extended = true;
    }
  }
  if (key == nullptr) {
    return false;
  }
  StringSlice name = *key;
  TextString path;
  ParsedUrl resolved;
  bool ok = DecodeQueryValue(name) && FindNamedPath(url, name, path) && resolved.ParseTextString(path);
  if (ok && url.GetKind() == UrlKind::kDatabase) {
    resolved.SetKind(UrlKind::kDocument);
  }
  if (ok && extended) {
    StringSlice text;
    ok = subpath.EscapeUri(false, true) && param.EscapeUri(false, true) && IsSafeSubpath(subpath.View()) &&
         resolved.BuildText(text, false);
    if (ok && !subpath.IsEmpty()) {
      ok = text.AppendChars(u"\\") && text.Append(subpath);
    }
    ok = ok && text.EscapeUri(true, true) && param.EscapeUri(true, true);
    if (ok && !param.IsEmpty()) {
      ok = text.AppendChars(u"?") && text.Append(param);
    }
    ok = ok && resolved.Parse(text, true);
  }
  if (!ok) {
    resolved.Clear();
    static_cast<void>(resolved.Parse(StringSlice(), true));
  }
  resolved.SetAnchor(url.GetAnchor());
  url = resolved;
  return true;
}

bool DocumentManager::FindNamedPath(ParsedUrl& url, const StringSlice& key, TextString& path) {
  if (url.GetKind() == UrlKind::kRedirect) {
    if (!m_library) {
      return false;
    }
    m_library->Update();
    return m_library->FindBookPathByTitle(key, path);
  }
  TextString name;
  if (m_folders == nullptr || !IsSafeDatabaseName(key.View()) || !key.CopyToString(name) ||
      !m_folders->GetDatabaseFolder(path)) {
    return false;
  }
  path.AppendChar(u'\\');
  path.Append(name);
  if (!EndsInDatabaseExtension(key.View())) {
    path.AppendWideZ(kDatabaseExtension);
  }
  path.SelectAll();
  return path.IsOk();
}

}  // namespace nubrio
