// The database as the rest of the program reaches it: through the document
// manager by URL, and from page scripts through OpenDatabase.
#include <gtest/gtest.h>

#include <filesystem>

#include "book/document/DocumentManager.h"
#include "book/document/MessageReporter.h"
#include "core/files/ApplicationPaths.h"
#include "database/engine/Database.h"
#include "database/services/DatabaseServices.h"
#include "script/host/ScriptHostSite.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/EbaseFixtures.h"
#include "tests/script/support/ScriptFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

ParsedUrl Url(std::u16string_view text) {
  ParsedUrl url;
  EXPECT_TRUE(url.SetText(StringSlice(text), nullptr));
  return url;
}

// Gives null both for an empty pointer and for a document of another class, so one check covers
// both.
Database* AsDatabase(const RefPtr<Document>& document) { return dynamic_cast<Database*>(document.Get()); }

class DatabaseServices : public test::ScriptFixture {
 protected:
  DatabaseServices() {
    // The manager is handed the addresses of members declared before it, which are therefore
    // destroyed after it.
    manager.SetParameters(&reporter, &paths, nullptr, nullptr);
    InstallDatabaseServices();
  }
  // The installed services are not part of the fixture object, so they have to be taken out again
  // before the next test.
  ~DatabaseServices() override { RemoveDatabaseServices(); }

  test::TempDeviceRoot root;
  RecordingMessageReporter reporter;
  ApplicationPaths paths;
  DocumentManager manager;
};

TEST_F(DatabaseServices, NamedDatabasesStartEmptyAndAreSavedInTheDatabaseFolder) {
  ParsedUrl url = Url(u"oeb:database?name=words");
  RefPtr<Document> document = manager.OpenDatabase(url);
  Database* database = AsDatabase(document);
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->GetName().View(), u"words");
  // The path is built from the name in the URL, and no such file exists before Save.
  EXPECT_EQ(database->GetPath(), u"\\eBooks\\database\\words.ebase");
  ParsedUrl again = Url(u"oeb:database?name=words");
  EXPECT_EQ(manager.OpenDatabase(again).Get(), document.Get()) << "one open database per file";
  ASSERT_EQ(database->CreateTable(StringSlice(u"t")), 0);
  ASSERT_EQ(database->Save(), 0u);
  // Lets go of the open database, so that the next open has to read the file instead of finding
  // the one in memory.
  document.Reset();

  ParsedUrl reopened = Url(u"oeb:database?name=words");
  document = manager.OpenDatabase(reopened);
  ASSERT_NE(AsDatabase(document), nullptr);
  EXPECT_NE(document.Get(), nullptr);
  EXPECT_EQ(AsDatabase(document)->FindTable(u"t"), 0) << "loaded from its file";
  EXPECT_TRUE(reporter.GetShown().empty());
}

TEST_F(DatabaseServices, DumpFilesOpenAsDatabasesWhateverTheirExtension) {
  test::EbaseFile(test::StandardEbaseRecord("lex")).WriteTo(root / "lex.pdb");
  ParsedUrl url;
  // A plain device path and not a database URL: the file is recognised by what it holds.
  ASSERT_TRUE(url.Parse(StringSlice(u"\\lex.pdb"), false));
  RefPtr<Document> document = manager.GetDocument(url);
  ASSERT_NE(AsDatabase(document), nullptr);
  EXPECT_EQ(AsDatabase(document)->GetName().View(), u"lex") << "the name the file holds";
  EXPECT_EQ(AsDatabase(document)->GetPath(), u"\\lex.pdb");

  std::filesystem::create_directories(root / "eBooks" / "database");
  test::EbaseFile(test::StandardEbaseRecord("lex-v2")).WriteTo(root / "eBooks" / "database" / "new.ebase");
  ParsedUrl newer = Url(u"oeb:database?name=new");
  EXPECT_FALSE(manager.OpenDatabase(newer)) << "a file that does not load is never replaced by an empty one";
}

// Gives OpenDatabase its way to a manager: the current document, which a test can set or take
// away. The pointer does not own the document, so the test must hold it.
class PageSite final : public ScriptHostSite {
 public:
  Document* current = nullptr;
  Document* GetCurrentDocument() override { return current; }
};

TEST_F(DatabaseServices, PageScriptsOpenDatabasesThroughTheirDocumentsManager) {
  ParsedUrl url = Url(u"oeb:database?name=page");
  // A database serves as the shown page, since all that is needed of it is that it came from this
  // manager.
  RefPtr<Document> shown = manager.OpenDatabase(url);
  ASSERT_TRUE(shown);
  PageSite site;
  site.current = shown.Get();
  ScriptName name;
  ASSERT_TRUE(name.SetText(u"OpenDatabase"));
  // Starts at the site with no member chosen; ResolveMember then fills in the code that the calls
  // below use.
  MemberRef open{&site, MemberRef::kNoIndex, 0, 0};
  ASSERT_FALSE(IsError(site.ResolveMember(name, open, false)));
  EXPECT_EQ(open.code, 108u);

  EXPECT_EQ(CallText(open, {String(u"oeb:database?name=other")}), u"[Object Database]");
  RefPtr<Document> other;
  ParsedUrl otherUrl = Url(u"oeb:database?name=other");
  // Opening the same URL from C++ finds the database the script opened, hence two references:
  // `other` and the script value.
  other = manager.OpenDatabase(otherUrl);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->ReferenceCount(), 2u) << "the script value holds the database";
  // A path to a file that is not there gives undefined and no script error.
  EXPECT_EQ(CallText(open, {String(u"\\missing\\book.prc")}), u"undefined");
  EXPECT_EQ(CallText(open, {}), u"error 13");

  site.current = nullptr;
  EXPECT_EQ(CallText(open, {String(u"oeb:database?name=other")}), u"undefined") << "no document, no manager";
  // A manager passed in here serves when the site has no current document.
  InstallDatabaseServices(&manager);
  EXPECT_EQ(CallText(open, {String(u"oeb:database?name=other")}), u"[Object Database]");
  // The name stays resolved in `open`, but the call now finds nothing to answer it. The destructor
  // removes the services once more, so removal has to bear being repeated.
  RemoveDatabaseServices();
  EXPECT_EQ(CallText(open, {String(u"oeb:database?name=other")}), u"undefined") << "no service";
}

TEST_F(DatabaseServices, ABookIsNoDatabase) {
  const std::string html = test::SampleBookHtml(500);
  test::BuildBook({reinterpret_cast<const uint8_t*>(html.data()), html.size()}, {})
      .database.WriteTo(root / "b.prc");
  ParsedUrl url;
  ASSERT_TRUE(url.Parse(StringSlice(u"\\b.prc"), false));
  // The file is there and is a book, so the empty result comes from its kind and not from a
  // missing file.
  EXPECT_FALSE(manager.OpenDatabase(url));
}

}  // namespace
}  // namespace nubrio
