/*
 * Drives the document manager over real files in a temporary device root: URLs go in, documents,
 * resources, databases and annotation files come out, and a recording reporter keeps what the user
 * would be told. Where a test must see what the manager asks for, fake handlers note it in statics
 * that outlive the objects. Many checks compare addresses and reference counts, because the
 * manager shares what is open without holding it. The longest test changes a side file byte by
 * byte and compares two ways of reading it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "book/document/DocumentHandlers.h"
#include "book/document/DocumentManager.h"
#include "book/document/MessageReporter.h"
#include "book/sidefile/AnnotationListing.h"
#include "core/files/ApplicationPaths.h"
#include "core/text/TextString.h"
#include "platform/fs/FaultPoints.h"
#include "tests/book/document/ScopedDocumentHandlers.h"
#include "tests/core/text/TextTestUtil.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/SideFileFixtures.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

using Shown = RecordingMessageReporter::Shown;

// Keeps the order and the repeats, so comparing with a list of one id also checks that nothing
// else was shown.
std::vector<uint32_t> Ids(const RecordingMessageReporter& reporter) {
  std::vector<uint32_t> ids;
  for (const Shown& shown : reporter.GetShown()) {
    ids.push_back(shown.stringId);
  }
  return ids;
}

using test::Narrow;

// Takes the text as it is written in a link, with escapes, query and anchor in one piece, where
// FileUrl starts from a plain path.
ParsedUrl Url(const std::u16string& text) {
  ParsedUrl url;
  EXPECT_TRUE(url.SetText(StringSlice(text), nullptr));
  return url;
}

// A file path as the reader writes it: encoded, anchor apart.
ParsedUrl FileUrl(const std::u16string& path, const std::u16string& anchor = u"") {
  ParsedUrl url;
  EXPECT_TRUE(url.Parse(StringSlice(path), false));
  url.SetAnchor(StringSlice(anchor));
  return url;
}

void WriteBook(const std::filesystem::path& path, test::BookFixtureOptions options = {}) {
  const std::string html = test::SampleBookHtml(9000);
  test::BuildBook({reinterpret_cast<const uint8_t*>(html.data()), html.size()}, options).database.WriteTo(path);
}

// A database document as the database engine will make them.
class FakeDatabase final : public Document {
 public:
  // The manager makes these objects through handlers, so the tests count them in statics. Values
  // survive from one test to the next; a test that checks a count sets it to 0 first.
  static inline int s_created = 0;
  static inline int s_loaded = 0;
  // What the last resource and path requests asked for.
  static inline int64_t s_number = -1;
  static inline std::u16string s_name = u"<none>";
  static inline std::u16string s_path;
  // Where the path "a/b" inside the database leads.
  static inline SubpathTarget s_target;

  bool HasBinaryContent() override { return false; }
  RefPtr<BookResource> OpenResourceByNumber(uint32_t number) override {
    s_number = number;
    return {};
  }
  RefPtr<BookResource> OpenResourceByName(const StringSlice& name) override {
    s_name = name.View();
    return {};
  }
  // Notes the path untouched, then normalizes a copy. The query is cut before the escapes are
  // decoded, so an escaped question mark would remain part of the path, and the backslashes that
  // "%5C" decodes to become slashes last.
  bool ResolveSubpath(const StringSlice& path, SubpathTarget& target) override {
    s_path = path.View();
    StringSlice key = path;
    StripUrlQuery(key);
    if (!key.EscapeUri(false, true) || !key.ReplaceChar(u'\\', u'/', UINT32_MAX) || key.View() != u"a/b") {
      return false;
    }
    target = s_target;
    return true;
  }
  TextStream* GetReader() override { return nullptr; }
  bool CreateItemSource(ItemSource*& source, Paginator** /*paginator*/) override {
    source = nullptr;
    return false;
  }
  bool IsDatabase() override { return true; }

 private:
  ~FakeDatabase() override = default;
};

// Knows a single title and counts its calls, so a test can tell how often the manager refreshed
// the library and handed over annotation data.
class FakeLibrary final : public LibraryService {
 public:
  int updates = 0;
  int taken = 0;
  void Update() override { ++updates; }
  bool FindBookPathByTitle(const StringSlice& title, TextString& path) override {
    if (title.View() != u"My Book") {
      return false;
    }
    path.AssignWide(u"\\books\\mine.prc");
    return true;
  }
  void TakeAnnotationData(AnnotationFile& /*file*/) override { ++taken; }
};

class FakeAnnotationFile final : public AnnotationFile {
 public:
  static inline std::string s_lastName;
  int OpenOrCreate(const TextString& bookPath, std::string_view databaseName, bool reopenReadOnly,
                   bool derivePath, bool /*extraOption*/) override {
    m_path = bookPath;
    s_lastName = databaseName;
    // 0 means opened. This accepts just the call the manager should make for a book, writable and
    // with the side file's path derived from the book's, and refuses other combinations.
    return !reopenReadOnly && derivePath ? 0 : 1;
  }
  const TextString& GetPath() const override { return m_path; }

 private:
  TextString m_path;
};

// The fakes above in place of the higher subsystems' handlers, for one test.
class ScopedHandlers : public test::ScopedDocumentHandlers {
 public:
  // MakeFakes is static and can therefore run before the base class is constructed with its
  // result.
  ScopedHandlers() : ScopedDocumentHandlers(MakeFakes()) {}

  // What the last server-side page was run on.
  static inline Document* s_pageContainer = nullptr;
  // A copy, because the URL the handler receives is only a reference. The container above is kept
  // as a bare address and is used for nothing but comparison.
  static inline ParsedUrl s_pageUrl;

 private:
  static DocumentHandlers MakeFakes() {
    DocumentHandlers handlers;
    // Creating and loading are counted apart: the first starts an empty database where there is no
    // file, the second takes a file that was opened.
    handlers.createDatabase = [](const ParsedUrl&) -> Document* {
      ++FakeDatabase::s_created;
      return new FakeDatabase;
    };
    handlers.loadDatabase = [](PalmDatabase&, const ParsedUrl&) -> Document* {
      ++FakeDatabase::s_loaded;
      return new FakeDatabase;
    };
    handlers.createAnnotationFile = []() -> AnnotationFile* { return new FakeAnnotationFile; };
    handlers.runServerPage = [](DocumentManager&, Document& container, const SubpathTarget&, const ParsedUrl& url,
                                ServerPageOutcome&) -> Document* {
      s_pageContainer = &container;
      s_pageUrl = url;
      return new FakeDatabase;
    };
    return handlers;
  }
};

// The type "DUMP" makes the manager pass the file to the loadDatabase handler instead of opening
// it as a book.
void WriteDump(const std::filesystem::path& path) {
  test::PalmDatabaseFixture dump;
  dump.type = "DUMP";
  dump.creator = "XELO";
  dump.AddRecord(std::string("DUMP"));
  dump.WriteTo(path);
}

// The path's bytes are UTF-16, hence half their number as the length. Slashes become backslashes
// so that URLs spelled either way compare equal.
std::u16string FilePathOf(const ParsedUrl& url) {
  TextString path;
  EXPECT_TRUE(url.Format(path));
  std::u16string wide(reinterpret_cast<const char16_t*>(path.GetViewBytes().data()), path.GetViewByteLength() / 2);
  std::replace(wide.begin(), wide.end(), u'/', u'\\');
  return wide;
}

// The order of the members matters: the manager goes first, then the reporter it points to, then
// the folder. Documents in the tests are declared after the fixture, so they are released while
// the manager still exists.
struct Fixture {
  test::TempDeviceRoot root;
  RecordingMessageReporter reporter;
  DocumentManager manager;

  explicit Fixture(std::unique_ptr<LibraryService> library = nullptr) : manager(std::move(library)) {
    manager.SetParameters(&reporter, nullptr, nullptr, nullptr);
  }
};

TEST(DocumentManager, SharesOpenDocumentsUntilTheLastReleaseGoes) {
  Fixture f;
  WriteBook(f.root / "book.prc");
  ParsedUrl first = FileUrl(u"\\book.prc");
  RefPtr<Document> a = f.manager.GetDocument(first);
  ASSERT_TRUE(a);
  // The anchor differs from the first URL's, yet no second document, cache entry or recent entry
  // may come of it.
  ParsedUrl again = FileUrl(u"\\book.prc", u"$3");
  RefPtr<Document> b = f.manager.GetDocument(again);
  EXPECT_EQ(a.Get(), b.Get()) << "anchors take no part in the cache";
  EXPECT_EQ(a->ReferenceCount(), 2u);
  EXPECT_EQ(f.manager.GetCachedDocumentCount(), 1u);
  EXPECT_EQ(f.manager.GetRecentList().size(), 1u);

  a.Reset();
  b.Reset();
  EXPECT_EQ(f.manager.GetCachedDocumentCount(), 0u) << "the cache holds no reference";
  // A count of 1 on the reopened document is the caller's own reference, so the cache entry is a
  // bare pointer that has to vanish with the document.
  RefPtr<Document> c = f.manager.GetDocument(first);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->ReferenceCount(), 1u);
  EXPECT_EQ(f.manager.GetCachedDocumentCount(), 1u);
  EXPECT_TRUE(f.reporter.GetShown().empty());
}

TEST(DocumentManager, OpensByExtensionWhateverItsCase) {
  Fixture f;
  WriteBook(f.root / "upper.PRC", {.title = "Upper"});
  test::WriteFileText(f.root / "notes.TXT", "Some notes.\n");
  test::WriteFileText(f.root / "page.Html", "<p>Hello</p>");
  test::WriteFileBytes(f.root / "pic.GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0});
  test::WriteFileText(f.root / "letter.doc", "not a document");

  struct Case {
    const char16_t* path;
    bool opens;
    bool binary;
    uint32_t contentKind;
    const char16_t* title;
  };
  // A book brings its own title, while the text, the page and the picture fall back to their file
  // names. The ".doc" file exists and is still not opened, as the extension alone decides what is
  // tried.
  const Case cases[] = {
      {u"\\upper.PRC", true, true, TextStream::kMarkupDocument, u"Upper"},
      {u"\\notes.TXT", true, false, TextStream::kPlainTextDocument, u"notes.TXT"},
      {u"\\page.Html", true, false, TextStream::kMarkupDocument, u"page.Html"},
      {u"\\pic.GIF", true, true, 0, u"pic.GIF"},
      {u"\\letter.doc", false, false, 0, u""},
  };
  for (const Case& c : cases) {
    ParsedUrl url = FileUrl(c.path);
    RefPtr<Document> document = f.manager.GetDocument(url);
    ASSERT_EQ(static_cast<bool>(document), c.opens) << Narrow(c.path);
    if (!document) {
      continue;
    }
    EXPECT_EQ(document->HasBinaryContent(), c.binary);
    EXPECT_FALSE(document->IsDatabase());
    // 0 leaves the kind unchecked, as for the picture.
    if (c.contentKind != 0) {
      EXPECT_EQ(document->GetReader()->GetDocumentKind(), c.contentKind);
    }
    StringSlice title;
    ASSERT_TRUE(document->GetTitle(title));
    EXPECT_EQ(title.View(), std::u16string_view(c.title));
  }
  EXPECT_TRUE(f.reporter.GetShown().empty()) << "a foreign extension opens nothing and shows nothing";
}

TEST(DocumentManager, KeepsTheSixMostRecentUrls) {
  Fixture f;
  std::vector<RefPtr<Document>> held;
  for (int i = 0; i < 7; ++i) {
    const std::string name = "b" + std::to_string(i) + ".txt";
    test::WriteFileText(f.root / name, "text");
    ParsedUrl url = FileUrl(u"\\b" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u".txt");
    held.push_back(f.manager.GetDocument(url));
    ASSERT_TRUE(held.back());
  }
  // All seven are held until here, so b3 would otherwise come from the cache and the test would
  // not show what a real opening does to the list.
  held.erase(held.begin() + 3);  // b3 closes, so opening it again reopens it
  ParsedUrl reopened = FileUrl(u"\\b3.txt");
  ASSERT_TRUE(f.manager.GetDocument(reopened));
  const std::vector<ParsedUrl>& recent = f.manager.GetRecentList();
  ASSERT_EQ(recent.size(), DocumentManager::kRecentCount);
  std::vector<std::u16string> texts;
  for (const ParsedUrl& url : recent) {
    TextString path;
    ASSERT_TRUE(url.Format(path));
    texts.emplace_back(reinterpret_cast<const char16_t*>(path.GetViewBytes().data()), path.GetViewByteLength() / 2);
  }
  // Seven openings fill the six places and push out b0. Opening b3 again neither adds an entry nor
  // moves it to the end, which would have made b3 the last one here.
  const std::vector<std::u16string> expected = {u"\\b1.txt", u"\\b2.txt", u"\\b3.txt",
                                                u"\\b4.txt", u"\\b5.txt", u"\\b6.txt"};
  EXPECT_EQ(texts, expected) << "the oldest went, and a URL already listed keeps its place";
}

TEST(DocumentManager, ReportsWhatCannotBeOpenedOnlyWhenAsked) {
  Fixture f;
  WriteBook(f.root / "newer.prc", {.version = 8});
  // 77 bytes are one fewer than the 78 of a Palm database header, so the file exists but cannot
  // hold a database.
  test::WriteFileBytes(f.root / "short.prc", std::vector<uint8_t>(77, 0));
  test::WriteFileText(f.root / "odd.xyz", "x");
  struct Case {
    const char16_t* path;
    uint32_t message;  // 0: none
  };
  const Case cases[] = {
      {u"\\missing.prc", DocumentMessage::kFileNotFound},
      {u"\\folder\\missing.pdb", DocumentMessage::kFileNotFound},
      {u"\\missing.txt", DocumentMessage::kFileNotFound},
      {u"\\short.prc", DocumentMessage::kFileCorrupted},
      {u"\\newer.prc", DocumentMessage::kNewerVersionNeeded},
      {u"\\odd.xyz", 0},
      {u"\\missing.xyz", 0},
  };
  for (const Case& c : cases) {
    for (bool report : {true, false}) {
      f.reporter.Clear();
      // The call returns the setting before it, which this loop does not need.
      static_cast<void>(f.manager.SetReportErrors(report));
      ParsedUrl url = FileUrl(c.path);
      bool handled = false;
      EXPECT_FALSE(f.manager.GetDocument(url, 0, &handled));
      const bool shown = report && c.message != 0;
      EXPECT_EQ(Ids(f.reporter), shown ? std::vector<uint32_t>{c.message} : std::vector<uint32_t>{})
          << Narrow(c.path) << " reporting " << report;
      if (shown && !f.reporter.GetShown().empty()) {
        EXPECT_EQ(f.reporter.GetShown()[0].file, c.path) << "the message names the file";
      }
      // The flag tells the caller whether a failure is dealt with. It stays false only for a
      // foreign extension while reporting is on, the one case where nothing was shown and nobody
      // asked for silence.
      EXPECT_EQ(handled, shown || !report);
    }
  }
}

TEST(DocumentManager, OpensBooksWithAnOddRecordSizeAfterAWarning) {
  Fixture f;
  WriteBook(f.root / "odd.prc", {.recordSize = 100});
  ParsedUrl url = FileUrl(u"\\odd.prc");
  // The odd size is no reason to refuse the book: it opens, its text reads, and the message is a
  // warning rather than an error.
  RefPtr<Document> document = f.manager.GetDocument(url);
  ASSERT_TRUE(document);
  ASSERT_EQ(f.reporter.GetShown().size(), 1u);
  EXPECT_EQ(f.reporter.GetShown()[0].stringId, DocumentMessage::kRecordSizeNotSupported);
  EXPECT_EQ(f.reporter.GetShown()[0].style, MessageStyle::kWarning);
  ChunkDescriptor chunk;
  ASSERT_TRUE(document->GetReader()->GetChunk(0, chunk, 0, false));
  EXPECT_GT(chunk.length, 0u);
  document->GetReader()->ReleaseChunk(chunk.chunkId);

  // A size of 0 opens too, and reading its text fails instead of dividing
  // by zero.
  WriteBook(f.root / "zero.prc", {.recordSize = 0});
  // Reporting goes off before the second book, so the count of 1 below is still the warning of the
  // first.
  static_cast<void>(f.manager.SetReportErrors(false));
  ParsedUrl zero = FileUrl(u"\\zero.prc");
  RefPtr<Document> broken = f.manager.GetDocument(zero);
  ASSERT_TRUE(broken);
  EXPECT_FALSE(broken->GetReader()->GetChunk(0, chunk, 0, false));
  EXPECT_EQ(f.reporter.GetShown().size(), 1u) << "no warning while reporting is off";
}

// Opening rewrites the URL it was given. Type 1023 becomes an internal page and 1024 stays plain,
// which pins the upper border; another test uses 768 from the same range.
TEST(DocumentManager, ReaderPageBooksBecomeInternalUrls) {
  Fixture f;
  WriteBook(f.root / "page.prc", {.bookType = 1023});
  WriteBook(f.root / "plain.prc", {.bookType = 1024});
  ParsedUrl page = FileUrl(u"\\page.prc");
  ASSERT_TRUE(f.manager.GetDocument(page));
  EXPECT_EQ(page.GetKind(), UrlKind::kInternalPage);
  ParsedUrl plain = FileUrl(u"\\plain.prc");
  ASSERT_TRUE(f.manager.GetDocument(plain));
  EXPECT_EQ(plain.GetKind(), UrlKind::kPlain);
}

// One file is one document, however its URL spells the path, and also
// when opening made the URL an internal page; the URLs keep their texts.
TEST(DocumentManager, OneFileIsOneDocument) {
  Fixture f;
  ScopedHandlers handlers;
  std::filesystem::create_directory(f.root / "dir");
  WriteBook(f.root / "dir" / "book.prc");
  WriteBook(f.root / "dir" / "page.prc", {.bookType = 768});
  ParsedUrl bookUrl = FileUrl(u"\\dir\\book.prc");
  RefPtr<Document> book = f.manager.GetDocument(bookUrl);
  ASSERT_TRUE(book);
  // The spellings differ in the case of the escapes, the kind of separator, and a query with an
  // anchor. All must come down to one file before the cache is searched.
  for (const char16_t* text : {u"%5cdir%5cbook.prc", u"\\dir\\book.prc", u"/dir/book.prc", u"%5Cdir%5Cbook.prc?x=1#y"}) {
    ParsedUrl url = Url(text);
    // Copied first, because opening may rewrite a URL, as it does for paths that go on inside a
    // book.
    const std::u16string written(url.GetText().View());
    EXPECT_EQ(f.manager.GetDocument(url).Get(), book.Get()) << Narrow(text);
    EXPECT_EQ(url.GetText().View(), written) << Narrow(text);
  }
  ParsedUrl link;
  ASSERT_TRUE(link.SetBookLink(StringSlice(u"\\dir\\book.prc"), 3));
  EXPECT_EQ(f.manager.GetDocument(link).Get(), book.Get());

  ParsedUrl pageUrl = FileUrl(u"\\dir\\page.prc");
  RefPtr<Document> page = f.manager.GetDocument(pageUrl);
  ASSERT_TRUE(page);
  ASSERT_EQ(pageUrl.GetKind(), UrlKind::kInternalPage);
  // This URL is plain and finds the document in the cache. It must still change its kind, or the
  // result would depend on whether the book was already open.
  ParsedUrl again = FileUrl(u"\\dir\\page.prc");
  EXPECT_EQ(f.manager.GetDocument(again).Get(), page.Get());
  EXPECT_EQ(again.GetKind(), UrlKind::kInternalPage) << "as opening the file makes it";
  EXPECT_NE(page.Get(), book.Get());
  EXPECT_EQ(f.manager.GetCachedDocumentCount(), 2u);

  // The book's file is what the annotations and the open-file test see.
  EXPECT_TRUE(f.manager.IsDocumentOpen(TextString(u"\\dir\\page.prc"), false));
  // The page's URL is no longer a plain path by now, so the manager has to remember the file to
  // find the side file next to it.
  RefPtr<AnnotationFile> notes = f.manager.GetAnnotationFile(page);
  ASSERT_TRUE(notes);
  EXPECT_TRUE(notes->GetPath().EqualsWide(u"\\dir\\page.prc"));
}

// A path that goes on past a book file opens the book; with an anchor the
// anchor names the place, without one the rest of the path must name a
// place the book knows.
TEST(DocumentManager, WalksPathsThatGoOnInsideABook) {
  Fixture f;
  std::filesystem::create_directory(f.root / "dir");
  WriteBook(f.root / "dir" / "book.prc");
  ParsedUrl bookUrl = FileUrl(u"\\dir\\book.prc");
  RefPtr<Document> book = f.manager.GetDocument(bookUrl);
  ASSERT_TRUE(book);

  // The path is tried with both separators after the book file. With the anchor present, "a" and
  // "b" are dropped and not looked up, which is why a book that knows no such place still opens.
  for (const char16_t* inside : {u"\\dir\\book.prc\\a\\b", u"\\dir\\book.prc/a/b"}) {
    ParsedUrl anchored = FileUrl(inside, u"$3");
    RefPtr<Document> same = f.manager.GetDocument(anchored);
    EXPECT_EQ(same.Get(), book.Get());
    EXPECT_EQ(anchored.GetText().View(), bookUrl.GetText().View()) << "the URL now names the book file";
    EXPECT_EQ(anchored.GetAnchor().View(), u"$3");
  }
  // Written raw, with the separators escaped in another case.
  ParsedUrl raw = Url(u"%5Cdir%5Cbook.prc%5ca%2fb$1");
  EXPECT_EQ(f.manager.GetDocument(raw).Get(), book.Get());

  // The book names no place "a/b": nothing opens, and the book is let go.
  ParsedUrl unknown = FileUrl(u"\\dir\\book.prc\\a\\b");
  // Without an anchor the rest must be resolved by the book, which fails. The count of 1 shows
  // that the failed request released its reference, and no message is shown.
  EXPECT_FALSE(f.manager.GetDocument(unknown));
  EXPECT_EQ(book->ReferenceCount(), 1u);
  EXPECT_TRUE(f.reporter.GetShown().empty());
}

// Wherever the path inside a document leads, the URL comes back naming the
// document's file with an anchor for that place: one record is "$" and its
// number from 1, a range of records or a place with an extra value "$eo="
// and the rest of the path without its query, any other place "##-pos" and
// its position. However the separators are written, the path is cut after
// the file's own components.
TEST(DocumentManager, ResolvesThePathInsideADocument) {
  Fixture f;
  ScopedHandlers handlers;
  std::filesystem::create_directory(f.root / "dir");
  WriteDump(f.root / "dir" / "table.pdb");
  ParsedUrl tableUrl = FileUrl(u"\\dir\\table.pdb");
  RefPtr<Document> table = f.manager.GetDocument(tableUrl);
  ASSERT_TRUE(table);

  // Marks a place without an extra value.
  constexpr uint32_t kNone = SubpathTarget::kNone;
  struct Target {
    uint32_t kind;
    uint32_t start;
    uint32_t end;
    uint32_t extra;
    const char16_t* anchor;  // null: "$eo=" and the rest
  };
  // Places 4 to 5 are one record, which gives "$5" because anchors count from 1. Places 4 to 6 are
  // two records and cannot be one number, so the rest of the path is kept; the extra value 9 has
  // the same effect. Position 17 gives "##-pos17".
  const Target targets[] = {
      {40, 4, 5, kNone, u"$5"}, {40, 4, 6, kNone, nullptr}, {32, 4, 5, 9, nullptr}, {1, 17, 18, kNone, u"##-pos17"},
  };
  struct Spelling {
    const char16_t* text;
    const char16_t* rest;
  };
  // The second column is what the document must be asked for: the rest exactly as written, escapes
  // and query included, whatever separator stands after the file name.
  const Spelling spellings[] = {
      {u"%5Cdir%5Ctable.pdb%5Ca%5Cb?x=1", u"a%5Cb?x=1"},
      {u"\\dir\\table.pdb/a\\b", u"a\\b"},
      {u"%5cdir/table.pdb%2fa%5cb", u"a%5cb"},
  };
  for (const Target& target : targets) {
    // The fake returns this target for "a/b" in each spelling, so the anchor below depends only on
    // the target and on the written rest.
    FakeDatabase::s_target = {.kind = target.kind, .start = target.start, .end = target.end, .extra = target.extra};
    for (const Spelling& spelling : spellings) {
      ParsedUrl url = Url(spelling.text);
      EXPECT_EQ(f.manager.GetDocument(url).Get(), table.Get()) << Narrow(spelling.text);
      EXPECT_EQ(FakeDatabase::s_path, spelling.rest);
      EXPECT_EQ(FilePathOf(url), u"\\dir\\table.pdb") << Narrow(spelling.text);
      std::u16string rest(spelling.rest);
      // The document is asked with the query, but the anchor leaves it out, so the expected text
      // is cut before comparing.
      rest = rest.substr(0, rest.find(u'?'));
      EXPECT_EQ(url.GetAnchor().View(), target.anchor != nullptr ? std::u16string(target.anchor) : u"$eo=" + rest)
          << Narrow(spelling.text) << " to kind " << target.kind;
    }
  }
  // The twelve requests above each returned a temporary reference; none of them may remain.
  EXPECT_EQ(table->ReferenceCount(), 1u);

  // A script page at that place produces the document.
  FakeDatabase::s_target = {.kind = 2, .value = StringSlice(u"page.asp"), .start = 0, .end = 1};
  ParsedUrl page = Url(u"%5Cdir%5Ctable.pdb%5Ca%5Cb");
  RefPtr<Document> produced = f.manager.GetDocument(page);
  ASSERT_TRUE(produced);
  EXPECT_NE(produced.Get(), table.Get());
  EXPECT_EQ(ScopedHandlers::s_pageContainer, table.Get());
  EXPECT_EQ(ScopedHandlers::s_pageUrl.GetKind(), UrlKind::kBookLink);
  EXPECT_EQ(ScopedHandlers::s_pageUrl.GetText().View(), u"page.asp");

  // A place the document does not know opens nothing and lets it go.
  ParsedUrl unknown = Url(u"%5Cdir%5Ctable.pdb%5Cc");
  // The fake knows "a/b" alone, so "c" fails after the database was already found in the cache.
  EXPECT_FALSE(f.manager.GetDocument(unknown));
  EXPECT_EQ(table->ReferenceCount(), 1u);
  EXPECT_TRUE(f.reporter.GetShown().empty());
}

// The anchor names the resource: "$" and decimal digits by number, "$" and
// other text by that name, no "$" by an empty name.
TEST(DocumentManager, AsksForTheResourceTheAnchorNames) {
  Fixture f;
  ScopedHandlers handlers;
  WriteDump(f.root / "table.pdb");
  struct Case {
    const char16_t* anchor;
    int64_t number;  // -1: asked by name
    const char16_t* name;
  };
  // "$4294967296" is all digits but one more than 32 bits can hold, so it is asked for by name.
  // "#p$0" shows that the "$" need not come first, and "#x", having none, asks for the empty name.
  const Case cases[] = {
      {u"$12", 12, u"<none>"},  {u"$table=words", -1, u"table=words"}, {u"", -1, u""},
      {u"#x", -1, u""},         {u"#p$0", 0, u"<none>"},                 {u"$4294967296", -1, u"4294967296"},
  };
  for (const Case& c : cases) {
    // Reset for each case, as a value left from the one before would hide that the wrong call was
    // made.
    FakeDatabase::s_number = -1;
    FakeDatabase::s_name = u"<none>";
    ParsedUrl url = FileUrl(u"\\table.pdb", c.anchor);
    // The fake has no resources, so the result is empty in each case; the point is which question
    // reached it.
    EXPECT_FALSE(f.manager.OpenResource(url));
    EXPECT_EQ(FakeDatabase::s_number, c.number) << Narrow(c.anchor);
    EXPECT_EQ(FakeDatabase::s_name, c.name) << Narrow(c.anchor);
  }
  EXPECT_EQ(f.manager.GetCachedDocumentCount(), 0u) << "the document went with the request";
}

TEST(DocumentManager, OpensResourcesNamedByTheAnchor) {
  Fixture f;
  WriteBook(f.root / "book.prc");
  // The same book built again in memory, to compare the resource with the record as it was
  // written.
  test::PalmDatabaseFixture written = test::BuildBook(test::Bytes(test::SampleBookHtml(9000)), {}).database;

  ParsedUrl record = FileUrl(u"\\book.prc", u"$2");
  RefPtr<BookResource> resource = f.manager.OpenResource(record);
  ASSERT_TRUE(resource);
  EXPECT_EQ(resource->Size(), written.records[2].data.size());
  EXPECT_EQ(resource->GetRecordIndex(), 2);
  // No document pointer is held here: the reference comes from the resource, so its data stays
  // readable.
  EXPECT_EQ(f.manager.GetCachedDocumentCount(), 1u) << "the resource keeps its book open";
  ParsedUrl again = FileUrl(u"\\book.prc", u"$2");
  EXPECT_EQ(f.manager.OpenResource(again).Get(), resource.Get());

  // A missing table, anchors without a resource name, a record past the end and names the book
  // does not know each give nothing.
  for (const char16_t* anchor : {u"$table=words", u"", u"#x", u"$99", u"$eo=ch1", u"$special_table=Naming"}) {
    ParsedUrl url = FileUrl(u"\\book.prc", anchor);
    EXPECT_FALSE(f.manager.OpenResource(url)) << Narrow(anchor);
  }
  ParsedUrl base = FileUrl(u"\\book.prc");
  // The name is relative and carries its own anchor; the base supplies the folder, and "$1" picks
  // the record.
  RefPtr<BookResource> relative = f.manager.OpenResourceByName(StringSlice(u"book.prc$1"), &base);
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->GetRecordIndex(), 1);

  // Both resources held the book, so it closes only after the second release.
  resource.Reset();
  relative.Reset();
  EXPECT_EQ(f.manager.GetCachedDocumentCount(), 0u);
}

TEST(DocumentManager, OpensDatabasesByNameInsideTheDatabaseFolder) {
  Fixture f;
  ScopedHandlers handlers;
  ApplicationPaths paths;
  // Set again, now with the application paths, from which the manager gets the folder for
  // databases opened by name.
  f.manager.SetParameters(&f.reporter, &paths, nullptr, nullptr);
  FakeDatabase::s_created = 0;

  ParsedUrl fresh = Url(u"oeb:database?name=words");
  RefPtr<Document> database = f.manager.OpenDatabase(fresh);
  ASSERT_TRUE(database);
  EXPECT_EQ(FakeDatabase::s_created, 1) << "a database whose file does not exist starts empty";
  // The request is rewritten to the plain path of the file, so later uses of the URL find the same
  // document without the name.
  EXPECT_EQ(fresh.GetKind(), UrlKind::kPlain);
  TextString path;
  ASSERT_TRUE(fresh.Format(path));
  EXPECT_TRUE(path.EqualsWide(u"\\eBooks\\database\\words.ebase"));
  ParsedUrl twice = Url(u"oeb:database?name=words");
  EXPECT_EQ(f.manager.OpenDatabase(twice).Get(), database.Get());
  // A name that already ends in the extension names that same file.
  ParsedUrl named = Url(u"oeb:database?name=words.ebase");
  EXPECT_EQ(f.manager.OpenDatabase(named).Get(), database.Get());
  ASSERT_TRUE(named.Format(path));
  EXPECT_TRUE(path.EqualsWide(u"\\eBooks\\database\\words.ebase"));

  // A file that exists but does not open is reported, never replaced.
  test::WriteFileBytes(f.root / "eBooks" / "database" / "kept.ebase", std::vector<uint8_t>(90, 7));
  ParsedUrl corrupt = Url(u"oeb:database?name=kept");
  EXPECT_FALSE(f.manager.GetDocument(corrupt));
  EXPECT_EQ(Ids(f.reporter), std::vector<uint32_t>{DocumentMessage::kFileCorrupted});
  EXPECT_EQ(test::ReadFileBytes(f.root / "eBooks" / "database" / "kept.ebase"), std::vector<uint8_t>(90, 7));

  // Names and paths that would leave the database folder open nothing,
  // neither a new database nor one kept elsewhere.
  WriteDump(f.root / "eBooks" / "database" / "ok.ebase");
  WriteDump(f.root / "eBooks" / "elsewhere.ebase");
  WriteDump(f.root / "elsewhere.ebase");
  FakeDatabase::s_loaded = 0;
  // The names hold separators, plain or escaped, dots, a drive, or nothing but blanks before the
  // extension. Where the name itself is fine, the subpath tries to climb out.
  for (const char16_t* text :
       {u"oeb:database?name=..%5Celsewhere", u"oeb:database?name=..%2Felsewhere", u"oeb:database?name=a/b",
        u"oeb:database?name=..", u"oeb:database?name=.", u"oeb:database?name=c:x", u"oeb:database?name=",
        u"oeb:database?name=%20", u"oeb:database?name=%20%09%20", u"oeb:database?name=.ebase",
        u"oeb:database?name=%20.ebase",
        u"oeb:database?name=ok&subpath=..%5C..%5Celsewhere.ebase",
        u"oeb:database?name=ok&subpath=x/../../../elsewhere.ebase", u"oeb:database?title=ok&subpath=..&param=1"}) {
    ParsedUrl url = Url(text);
    EXPECT_FALSE(f.manager.GetDocument(url)) << Narrow(text);
  }
  // Still the one database made for "words": none of the refused names created or loaded another.
  EXPECT_EQ(FakeDatabase::s_created, 1);
  EXPECT_EQ(FakeDatabase::s_loaded, 0);
  ParsedUrl book = Url(u"oeb:database");
  EXPECT_FALSE(f.manager.GetDocument(book)) << "no name, no database";
}

TEST(DocumentManager, OpensDumpFilesAsDatabasesAndBooksAsNothingElse) {
  Fixture f;
  ScopedHandlers handlers;
  WriteDump(f.root / "table.pdb");
  FakeDatabase::s_loaded = 0;
  ParsedUrl url = FileUrl(u"\\table.pdb");
  RefPtr<Document> database = f.manager.GetDocument(url);
  ASSERT_TRUE(database);
  EXPECT_TRUE(database->IsDatabase());
  EXPECT_EQ(FakeDatabase::s_loaded, 1);

  WriteBook(f.root / "book.prc");
  ParsedUrl bookUrl = FileUrl(u"\\book.prc");
  // Turns reporting on and keeps the old setting, so the check after OpenDatabase would notice a
  // setting left switched off.
  const bool before = f.manager.SetReportErrors(true);
  // The file opens as a book, but OpenDatabase returns only databases, so it gives nothing.
  EXPECT_FALSE(f.manager.OpenDatabase(bookUrl));
  EXPECT_EQ(f.manager.GetReportErrors(), true) << "OpenDatabase restores the reporting setting";
  static_cast<void>(f.manager.RestoreReportErrors(before));
}

TEST(DocumentManager, FindsBooksByTitleThroughTheLibrary) {
  auto library = std::make_unique<FakeLibrary>();
  // The library moves into the manager, so this pointer is valid only while the fixture exists.
  FakeLibrary* model = library.get();
  Fixture f(std::move(library));
  std::filesystem::create_directory(f.root / "books");
  WriteBook(f.root / "books" / "mine.prc", {.title = "My Book"});

  // The title may come as "title" or "name", and its space as "%20" or "+". After the lookup the
  // URL names the book's file, and an anchor may stay with it.
  for (const char16_t* text : {u"oeb:library?title=My%20Book#top", u"oeb:redirect?name=My+Book"}) {
    ParsedUrl url = Url(text);
    RefPtr<Document> document = f.manager.GetDocument(url);
    ASSERT_TRUE(document) << Narrow(text);
    EXPECT_EQ(url.GetKind(), UrlKind::kPlain);
    EXPECT_TRUE(url.GetAnchor().IsEmpty() || url.GetAnchor().View() == u"#top");
  }
  // One refresh for each of the two lookups, read before the third request adds its own.
  EXPECT_EQ(model->updates, 2);
  ParsedUrl unknown = Url(u"oeb:redirect?title=Nobody");
  EXPECT_FALSE(f.manager.GetDocument(unknown));
  EXPECT_TRUE(f.reporter.GetShown().empty()) << "a title the library does not know shows nothing";
}

TEST(DocumentManager, SharesAnnotationFilesPerBook) {
  auto library = std::make_unique<FakeLibrary>();
  FakeLibrary* model = library.get();
  Fixture f(std::move(library));
  ScopedHandlers handlers;
  WriteBook(f.root / "book.prc", {.databaseName = "MyBookDb"});
  ParsedUrl url = FileUrl(u"\\book.prc");
  RefPtr<Document> book = f.manager.GetDocument(url);
  ASSERT_TRUE(book);
  RefPtr<AnnotationFile> first = f.manager.GetAnnotationFile(book);
  ASSERT_TRUE(first);
  // The name passed on is the one inside the database header, not the file's name.
  EXPECT_EQ(FakeAnnotationFile::s_lastName, "MyBookDb");
  RefPtr<AnnotationFile> second = f.manager.GetAnnotationFile(book);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(first->ReferenceCount(), 2u);
  EXPECT_EQ(book->ReferenceCount(), 1u) << "the manager let go of the document it was given";
  first.Reset();
  second.Reset();
  // Taken once, although two pointers were released: the data goes to the library when the last
  // one does.
  EXPECT_EQ(model->taken, 1) << "the library takes the data of a file that goes away";
  // The shared entry went with the file, so a new object is made, and its count of 1 shows that
  // the manager holds none itself.
  RefPtr<AnnotationFile> third = f.manager.GetAnnotationFile(book);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->ReferenceCount(), 1u);
}

// Without a handler the manager makes the side file itself; a damaged one
// is kept aside, the user is told, and the book's file opens regardless.
TEST(DocumentManager, MakesAnnotationFilesAndReportsADamagedOne) {
  Fixture f;
  WriteBook(f.root / "book.prc", {.databaseName = "MyBookDb"});
  // A side file without the database that a reader expects in it, so its opening cannot succeed as
  // it stands.
  std::vector<uint8_t> damaged = test::StandardSideFile("no-database");
  test::WriteFileBytes(f.root / "book.vrp", damaged);
  ParsedUrl url = FileUrl(u"\\book.prc");
  RefPtr<Document> book = f.manager.GetDocument(url);
  ASSERT_TRUE(book);
  RefPtr<AnnotationFile> notes = f.manager.GetAnnotationFile(book);
  ASSERT_TRUE(notes);
  // The replacement carries the book's database name with "_PAR" added, and the damaged bytes are
  // found unchanged in the copy.
  EXPECT_STREQ(notes->GetDatabase()->GetName(), "MyBookDb_PAR");
  EXPECT_EQ(test::ReadFileBytes(f.root / "book.vrp.damaged"), damaged);
  ASSERT_EQ(f.reporter.GetShown().size(), 1u);
  EXPECT_EQ(f.reporter.GetShown()[0].stringId, DocumentMessage::kDamagedSideFileSetAside);
  EXPECT_EQ(f.manager.GetAnnotationFile(book).Get(), notes.Get());
}

// What a reader of a side file sees of it: its bookmarks as the tool lists
// them, its categories and its first reading position.
struct SideFileView {
  std::vector<std::string> bookmarks;
  std::u16string categories;
  uint32_t positionA = 0;

  // A listed bookmark without a note ends in " -", so the notes are the lines that do not.
  [[nodiscard]] size_t Notes() const {
    return static_cast<size_t>(std::count_if(bookmarks.begin(), bookmarks.end(),
                                             [](const std::string& line) { return !line.ends_with(" -"); }));
  }
  // Compares the listed lines, the categories and the position, so two views are equal only if
  // both readings saw the same of each.
  bool operator==(const SideFileView&) const = default;
};

// Bookmarks go through the tool's own listing, so the comparison covers what a user would see
// printed. The results of the other two reads are ignored: what cannot be read leaves the field at
// its default and shows up as a difference.
SideFileView ViewOf(AnnotationFile& file) {
  SideFileView view;
  std::ostringstream listed;
  ListAnnotations(file, listed);
  std::istringstream lines(listed.str());
  for (std::string line; std::getline(lines, line);) {
    view.bookmarks.push_back(line);
  }
  (void)file.GetCategoryText(view.categories);
  uint32_t b = 0;
  ByteStream block;
  (void)file.GetReadingPosition(ReadingPosition::kFirst, view.positionA, b, block);
  return view;
}

// A side file with one byte changed, at each offset in turn and in two
// ways: the tool's reading (read-only, as it lists) and the reader's (the
// manager's opening, then the book's text attached) see the same records,
// or the file as found is kept beside it and the reader is told once. A
// bookmark, a note or the categories never go without both. The tool
// writes nothing, and the reader's next opening finds the file whole.
TEST(DocumentManager, ASideFileChangedByAByteIsReadAlikeOrKeptAndTold) {
  // The same stamp is attached when the file is written and when it is read again, so a mismatch
  // can only come from the changed byte.
  constexpr uint32_t kStamp = 0x11223344;
  // Nothing here has to outlive the machine: a thousand saves need not
  // wait for the disk.
  platform::SkipDurableSync(true);
  // Switches the waiting back on from a destructor, since a failed ASSERT leaves the test early.
  struct SyncAgain {
    ~SyncAgain() { platform::SkipDurableSync(false); }
  } syncAgain;
  Fixture f;
  WriteBook(f.root / "book.prc", {.databaseName = "MyBookDb"});
  ParsedUrl url = FileUrl(u"\\book.prc");
  {
    // The inner block releases the book and its notes before the bytes are read from disk below.
    RefPtr<Document> book = f.manager.GetDocument(url);
    RefPtr<AnnotationFile> notes = f.manager.GetAnnotationFile(book);
    ASSERT_TRUE(notes);
    (void)notes->AttachIdentity(kStamp);
    const struct {
      uint32_t start;
      uint32_t flags;
      const char16_t* note;
    } added[] = {{100, 2, u"first note"}, {200, 1, nullptr}, {300, 2, u"third"}, {0, 64, u"second group"}};
    // Four bookmarks are added and three get a note, which the counts of 4 and 3 below confirm
    // before any damage is done.
    for (const auto& bookmark : added) {
      const uint32_t id =
          notes->AddBookmark(bookmark.start, bookmark.start + 5, bookmark.start, 7, 0, bookmark.flags);
      ASSERT_NE(id, AnnotationFile::kNotFound);
      if (bookmark.note != nullptr) {
        ASSERT_EQ(notes->SetBookmarkText(id, BookmarkSlot::kNote, bookmark.note), StoreStatus::kDone);
      }
    }
    ASSERT_EQ(notes->SetCategoryText(u"Fiction"), StoreStatus::kDone);
    ByteStream block;
    const uint32_t word = 42;
    ASSERT_TRUE(block.WriteWords(&word, 1));
    ASSERT_EQ(notes->SetReadingPosition(ReadingPosition::kFirst, 17, 0, block), StoreStatus::kDone);
    ASSERT_TRUE(notes->Flush());
  }
  const std::vector<uint8_t> whole = test::ReadFileBytes(f.root / "book.vrp");
  // Removes the second name too, which a round could leave behind; removing a file that is not
  // there is no error.
  const auto removeCopies = [&] {
    for (const char* name : {"book.vrp.damaged", "book.vrp.damaged2"}) {
      std::filesystem::remove(f.root / name);
    }
  };
  // Opens read-only and returns an empty view when the file cannot be opened. The reader must then
  // see nothing either, or have kept a copy and told the user.
  const auto toolView = [] {
    RefPtr<AnnotationFile> file;
    file.Adopt(new AnnotationFile);
    return file->Open(TextString(u"\\book.prc"), true) == 0 ? ViewOf(*file) : SideFileView();
  };
  const SideFileView original = toolView();
  ASSERT_EQ(original.bookmarks.size(), 4u);
  ASSERT_EQ(original.Notes(), 3u);
  // Each list holds a single id, so matching one of them also means that exactly one message was
  // shown.
  const std::vector<uint32_t> toldIds[] = {{DocumentMessage::kSomeAnnotationsUnread},
                                           {DocumentMessage::kDamagedSideFileSetAside}};
  // An xor with either value is sure to change the byte: 0x01 turns one bit, which often leaves a
  // plausible value, and 0xFF turns all eight.
  for (uint8_t change : {uint8_t{0x01}, uint8_t{0xFF}}) {
    for (size_t offset = 0; offset < whole.size(); ++offset) {
      SCOPED_TRACE("offset " + std::to_string(offset) + " xor " + std::to_string(change));
      std::vector<uint8_t> damaged = whole;
      damaged[offset] ^= change;
      // Copies and messages of the round before are cleared, or they would count as this round's.
      removeCopies();
      test::WriteFileBytes(f.root / "book.vrp", damaged);
      f.reporter.Clear();

      // The tool goes first, because the reader may write to the file. Checking the bytes and the
      // absence of a copy right after it pins any write on the tool.
      const SideFileView tool = toolView();
      ASSERT_EQ(test::ReadFileBytes(f.root / "book.vrp"), damaged) << "the tool wrote";
      ASSERT_FALSE(std::filesystem::exists(f.root / "book.vrp.damaged")) << "the tool kept a copy";

      // Filled inside the block and compared after it, when the notes are closed and whatever they
      // write is on disk.
      SideFileView reader;
      {
        RefPtr<Document> book = f.manager.GetDocument(url);
        RefPtr<AnnotationFile> notes = f.manager.GetAnnotationFile(book);
        ASSERT_TRUE(notes);
        (void)notes->AttachIdentity(kStamp);
        reader = ViewOf(*notes);
      }
      // The copy has to hold the damaged bytes exactly; a file that merely exists under that name
      // is not enough.
      const bool kept = std::filesystem::exists(f.root / "book.vrp.damaged") &&
                        test::ReadFileBytes(f.root / "book.vrp.damaged") == damaged;
      const std::vector<uint32_t> told = Ids(f.reporter);
      const bool keptAndTold = kept && (told == toldIds[0] || told == toldIds[1]);
      // A text changed is read as it is: only one gone is lost.
      const bool lost = reader.bookmarks.size() < original.bookmarks.size() ||
                        reader.Notes() < original.Notes() || reader.categories.empty();
      // Three rules in turn: a reading that differs from the tool's needs a copy and a message, so
      // does the loss of a bookmark, a note or the categories, and a message never comes without
      // the copy it speaks of.
      EXPECT_TRUE(reader == tool || keptAndTold) << "told " << told.size();
      EXPECT_TRUE(!lost || keptAndTold) << "told " << told.size() << ", kept " << kept;
      EXPECT_TRUE(told.empty() || keptAndTold) << "told without a copy";

      // Opens once more without restoring the file. What the first opening left must read whole
      // and stay silent, so the user is not told about the same damage each time.
      f.reporter.Clear();
      {
        RefPtr<Document> book = f.manager.GetDocument(url);
        RefPtr<AnnotationFile> again = f.manager.GetAnnotationFile(book);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->WasReadWhole());
      }
      EXPECT_TRUE(f.reporter.GetShown().empty()) << "told twice";
    }
  }
}

TEST(DocumentManager, TellsWhetherAFileIsOpen) {
  Fixture f;
  WriteBook(f.root / "book.prc");
  test::WriteFileText(f.root / "notes.txt", "notes");
  ParsedUrl bookUrl = FileUrl(u"\\book.prc");
  ParsedUrl notesUrl = FileUrl(u"\\notes.txt");
  RefPtr<Document> book = f.manager.GetDocument(bookUrl);
  RefPtr<Document> notes = f.manager.GetDocument(notesUrl);
  ASSERT_TRUE(book && notes);
  // The path is matched without its extension and whatever its case, so "\\BOOK" finds
  // "\\book.prc". With false the book counts as open and the text file does not; with true the
  // text file counts as well.
  EXPECT_TRUE(f.manager.IsDocumentOpen(TextString(u"\\BOOK"), false)) << "a mapped book leaves its file free";
  EXPECT_FALSE(f.manager.IsDocumentOpen(TextString(u"\\notes"), false));
  EXPECT_TRUE(f.manager.IsDocumentOpen(TextString(u"\\notes"), true));
  EXPECT_FALSE(f.manager.IsDocumentOpen(TextString(u"\\other"), true));
}

}  // namespace
}  // namespace nubrio
