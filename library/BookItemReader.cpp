/*
 * Builds a LibraryItem from a file's own contents, choosing the route by extension. Text and HTML
 * files need at most a title, while the other book extensions lead to a Palm database whose record
 * 0 is probed and parsed. Both HTML and Palm files can be served from a document that is already
 * open; otherwise they are opened here for the length of the call.
 */
#include "library/BookItemReader.h"

#include <cstring>

#include "book/decode/BookHeader.h"
#include "book/document/TextFileDocument.h"
#include "core/files/OpenFlags.h"
#include "core/palm/PalmDatabase.h"
#include "core/text/DocumentKey.h"
#include "library/BookFolderScan.h"
#include "library/LibraryText.h"

namespace nubrio {

namespace {

// A header declares the input and output languages from this length on.
constexpr uint32_t kLanguageHeaderLength = 88;
// The lowest header version whose languages are read; the length must be sufficient too.
constexpr uint32_t kLanguageVersion = 3;

// The name field may fill its whole size without a terminator, so the length search is bounded by
// kPalmNameSize.
std::u16string DatabaseName(const PalmDatabase& database) {
  const char* name = database.GetName();
  size_t length = strnlen(name, kPalmNameSize);
  return DecodeBytes({reinterpret_cast<const uint8_t*>(name), length}, 1252);
}

// The title the head of an HTML file names, else the file's name; read
// from the file's open document when there is one.
std::u16string HtmlTitle(const std::u16string& path, Document* opened) {
  // Declared outside the block because opened becomes a plain pointer to the document: this
  // reference keeps it alive until the title has been copied.
  RefPtr<Document> document;
  if (opened == nullptr) {
    BookError error = BookError::kNone;
    document = TextFileDocument::OpenAsReader(ToTextString(path), TextContentKind::kHtml, error);
    opened = document.Get();
  }
  StringSlice title;
  TextStream* stream = opened != nullptr ? opened->GetReader() : nullptr;
  if (stream == nullptr || !stream->GetTitle(title) || title.IsEmpty()) {
    return std::u16string(FileNameOf(path));
  }
  return std::u16string(title.View());
}

}  // namespace

std::unique_ptr<LibraryItem> BookItemReader::Read(const std::u16string& path, Document* opened) {
  std::u16string_view extension = ExtensionOf(path);
  bool text = EqualsIgnoringAsciiCase(extension, u"txt");
  if (text || EqualsIgnoringAsciiCase(extension, u"html") || EqualsIgnoringAsciiCase(extension, u"htm")) {
    auto item = std::make_unique<LibraryItem>();
    item->path = path;
    item->title = text ? std::u16string(FileNameOf(path)) : HtmlTitle(path, opened);
    item->typeCode = text ? kTextItemType : kHtmlItemType;
    return item;
  }
  // Comes after the text branch, so what passes this test is prc, pdb or xelo.
  if (!HasBookExtension(path)) {
    return nullptr;
  }
  // Without a Palm database in the open document, the file is opened by ReadPalmBook and counted
  // in m_booksRead.
  PalmDatabase* database = opened != nullptr ? opened->GetPalmDatabase() : nullptr;
  return database != nullptr ? ItemOfBook(path, *database) : ReadPalmBook(path);
}

std::unique_ptr<LibraryItem> BookItemReader::ReadPalmBook(const std::u16string& path) {
  ++m_booksRead;
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> database =
      PalmDatabase::Open(path.c_str(), OpenFlag::kRead, DatabaseCreator{}, DatabaseType{}, &error);
  return database != nullptr ? ItemOfBook(path, *database) : nullptr;
}

// Returns null when there is no record 0 or the probe does not accept it. Both routes to a Palm
// book end here, so an item has the same fields whichever way the database was opened.
std::unique_ptr<LibraryItem> BookItemReader::ItemOfBook(const std::u16string& path, PalmDatabase& database) {
  if (database.GetRecordCount() == 0) {
    return nullptr;
  }
  RecordPtr record0 = database.GetRecord(0, false);
  if (record0 == nullptr) {
    return nullptr;
  }
  const PalmHeader& palm = database.GetHeader();
  BookProbe probe;
  if (!ProbeBookHeader(palm.type, palm.creator, record0->GetBytes(), probe)) {
    return nullptr;
  }
  // The probe has already decided that this is a book; the parsed header supplies the title,
  // languages and unique id, with fallbacks or conditions below.
  BookHeader header;
  (void)header.Parse(palm.type, palm.creator, record0->GetBytes(), nullptr);
  auto item = std::make_unique<LibraryItem>();
  item->path = path;
  item->typeCode = probe.bookType != 0 ? probe.bookType : kDefaultBookType;
  item->bookName = DatabaseName(database);
  item->title = header.titleKnown ? DecodeBytes(header.title, header.codePage) : std::u16string();
  // Covers both a header without a title and a title that decodes to nothing.
  if (item->title.empty()) {
    item->title = item->bookName;
  }
  // Version and length must both reach their limits: version 3 with length 88 passes, version 3
  // with length 84 leaves the languages as the item was created.
  if (!probe.xelo.empty() && probe.version >= kLanguageVersion && probe.xeloLength >= kLanguageHeaderLength) {
    item->languages = PackLanguages(header.languages[1], header.languages[2]);
  }
  if (header.uniqueId != kNoDocumentKey) {
    item->identity = ComputeDocumentKey(header.uniqueId, nullptr);
  }
  // Comes last because record0 is handed over here; its bytes must not be read after this line.
  database.ReleaseRecord(std::move(record0), false);
  return item;
}

}  // namespace nubrio
