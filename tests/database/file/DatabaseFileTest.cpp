// The ".ebase" file: images written byte for byte, images read back, and
// hostile images refused with their code before anything is made for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "database/engine/Database.h"
#include "database/file/DatabaseDump.h"
#include "platform/fs/FaultPoints.h"
#include "tests/fixtures/gen/EbaseFixtures.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

using test::EbaseImage;

// Without a path the database gets no URL and so has no file to save to, which the failing saves
// below rely on.
RefPtr<Database> NewDatabase(std::u16string_view path = {}) {
  RefPtr<Database> database;
  database.Adopt(new Database);
  if (!path.empty()) {
    ParsedUrl url;
    EXPECT_TRUE(url.Parse(StringSlice(path), false));
    database->SetUrl(url);
  }
  return database;
}

// Builds a database file in memory with the image as record 0. A null pointer leaves the file
// without records, which differs from an empty record.
std::unique_ptr<PalmDatabase> InMemoryFile(const std::vector<uint8_t>* record) {
  std::unique_ptr<PalmDatabase> file = WritablePalmDatabase::CreateInMemory(
      OpenFlag::kRead | OpenFlag::kWrite, DatabaseCreator{FourCc("XELO")}, DatabaseType{FourCc("DUMP")});
  if (record != nullptr) {
    RecordPtr made = file->InsertRecord(0, static_cast<uint32_t>(record->size()));
    EXPECT_TRUE(made->Write(0, record->data(), static_cast<uint32_t>(record->size())));
    file->ReleaseRecord(std::move(made), true);
  }
  return file;
}

// The load's code, and the dump of what loaded.
DatabaseLoadError Load(const std::vector<uint8_t>& record, std::string* dump = nullptr) {
  std::unique_ptr<PalmDatabase> file = InMemoryFile(&record);
  Database* database = nullptr;
  const DatabaseLoadError error = LoadDatabase(*file, database);
  // Checked on every load: a database is handed out exactly when there is no error, so a refused
  // image never yields a half-filled one.
  EXPECT_EQ(error == DatabaseLoadError::kNone, database != nullptr);
  if (database != nullptr) {
    // The dump is written only on success; after a failed load the caller's string keeps its old
    // contents.
    if (dump != nullptr) {
      *dump = DumpDatabase(*database);
    }
    // The caller of LoadDatabase owns a reference to the result and has to give it up.
    database->Release();
  }
  return error;
}

// Starts at from so that a test can skip the container's header, whose contents it does not
// compare as a whole.
std::string Hex(const std::vector<uint8_t>& bytes, size_t from) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = from; i < bytes.size(); ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
  // Each byte is widened before the shift. A plain uint8_t would be promoted to int, and a high
  // byte of 0x80 or more shifted by 24 would not fit in it.
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

TEST(DatabaseFile, SavesTheImageByteForByte) {
  test::TempDeviceRoot root;
  RefPtr<Database> db = NewDatabase(u"\\db.ebase");
  ASSERT_EQ(db->CreateTable(StringSlice(u"w")), 0);
  DatabaseTable& table = *db->GetTable(0);
  ASSERT_EQ(table.AddField(StringSlice(u"orth"), 0), 0);
  ASSERT_EQ(table.AddField(StringSlice(u"dict"), 6), 1);
  ASSERT_EQ(table.AddField(StringSlice(u"n"), 2), 2);
  const uint32_t cat = table.AddNew();
  ASSERT_TRUE(table.SetString(cat, 0, u"cat") && table.SetString(cat, 1, u"a") && table.SetNumber(cat, 2, 5));
  const uint32_t dog = table.AddNew();
  // The number column of this row is left null on purpose, so the expected bytes cover a row with
  // a missing cell as well as a full one. Both rows share the pooled text "a", which is stored
  // once.
  ASSERT_TRUE(table.SetString(dog, 0, u"dog") && table.SetString(dog, 1, u"a"));
  ASSERT_EQ(db->Save(), 0u);

  const std::vector<uint8_t> file = test::ReadFileBytes(root / "db.ebase");
  // A Palm database with one record starts with a 78-byte header, an 8-byte record entry and 2
  // bytes of padding, so the record begins at 88. The image itself takes the other 51 bytes.
  ASSERT_EQ(file.size(), 88u + 51u);
  // The four-letter type comes before the creator in the header, so "DUMP" and "XELO" appear in
  // that order.
  EXPECT_EQ(std::string(file.begin() + 60, file.begin() + 68), "DUMPXELO");
  // The record count is a big-endian 16-bit value at bytes 76 and 77, so a small count shows in
  // the second byte.
  EXPECT_EQ(file[77], 1) << "one record";
  EXPECT_EQ(BigEndian32(file, 78), 88u);
  EXPECT_EQ(Hex(file, 88),
            "44554d500000000c000000018264628181778382846f72746880846469637486816e8281816180836361748085848364"
            "6f6780");
}

TEST(DatabaseFile, AnEmptyDatabaseIsItsHeaderNameAndTwoZeros) {
  test::TempDeviceRoot root;
  RefPtr<Database> db = NewDatabase(u"\\e.ebase");
  ASSERT_EQ(db->Save(), 0u);
  const std::vector<uint8_t> file = test::ReadFileBytes(root / "e.ebase");
  EXPECT_EQ(Hex(file, 88), "44554d500000000c0000000181658080");
  std::string dump;
  // The record alone, cut out of the file, must load again. Its two final zeros are the number of
  // tables and the number of pooled texts.
  EXPECT_EQ(Load(std::vector<uint8_t>(file.begin() + 88, file.end()), &dump), DatabaseLoadError::kNone);
  EXPECT_EQ(dump, "database e tables=0 pool=0\n");
}

TEST(DatabaseFile, LoadsTheGeneratorsFiles) {
  std::string dump;
  ASSERT_EQ(Load(test::StandardEbaseRecord("lex"), &dump), DatabaseLoadError::kNone);
  // The dump shows the null limit at work: in row 1 columns c0 to c6 are null, but c7 has no null
  // bit and reads as 0. Text "x" has two uses, from c1 in row 0 and c8 in row 1. The text in c0
  // ends in a four-byte UTF-8 sequence, so a character that takes two 16-bit units must survive as
  // well.
  EXPECT_EQ(
      dump,
      "database lex tables=1 pool=2\n"
      "table t columns=9 rows=2\n"
      "column 0 c0 string\ncolumn 1 c1 pooled\ncolumn 2 c2 uint\ncolumn 3 c3 uint\ncolumn 4 c4 uint\n"
      "column 5 c5 uint\ncolumn 6 c6 uint\ncolumn 7 c7 uint\ncolumn 8 c8 pooled\n"
      "row 0 c0=\"\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\" c1=\"x\" c2=1 c3=null c4=3 c5=4 c6=5 c7=6 c8=\"y\"\n"
      "row 1 c0=null c1=null c2=null c3=null c4=null c5=null c6=null c7=0 c8=\"x\"\n"
      "text 0 \"x\" uses=2\ntext 1 \"y\" uses=1\n");
  EXPECT_EQ(Load(test::StandardEbaseRecord("lex-v2")), DatabaseLoadError::kNewerVersion);
  ASSERT_EQ(Load(test::StandardEbaseRecord("wide"), &dump), DatabaseLoadError::kNone);
  // Only the part from the first row on is compared. Here "shared" is used by k0 and k9 of row 0
  // and by k9 of row 1, which makes three uses.
  EXPECT_EQ(
      dump.substr(dump.find("row 0")),
      "row 0 k0=\"shared\" k1=null k2=null k3=null k4=null k5=null k6=null k7=0 k8=\"eight\" k9=\"shared\"\n"
      "row 1 k0=\"other\" k1=40 k2=80 k3=120 k4=160 k5=200 k6=240 k7=24 k8=\"\" k9=\"shared\"\n"
      "text 0 \"shared\" uses=3\ntext 1 \"other\" uses=1\n");
}

TEST(DatabaseFile, RefusesBadImagesWithTheirCode) {
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
    DatabaseLoadError error;
  };
  using E = DatabaseLoadError;
  const std::vector<uint8_t> lex = test::StandardEbaseRecord("lex");
  std::vector<uint8_t> notDump = lex;
  notDump[0] = 'd';
  // Losing just the last byte must be enough for the image to be refused.
  std::vector<uint8_t> cut = lex;
  cut.resize(lex.size() - 1);
  // An image is a header and then a body: the database name, the table count, for each table its
  // name, column count, row count and columns with their types, then the pooled texts, and last
  // the rows. Counts or lengths that the remaining bytes can't hold give kNotImage. Names or types
  // that CreateTable or AddField would refuse with -1, such as a repeated table name or column
  // type 3, give kNoMemory.
  const Case cases[] = {
      {"header only", EbaseImage().Bytes(), E::kCannotLoad},
      {"not DUMP", notDump, E::kNotImage},
      {"version 0", EbaseImage(0).Text("a").Number(0).Number(0).Bytes(), E::kNone},
      {"version 7", EbaseImage(7).Text("a").Number(0).Number(0).Bytes(), E::kNewerVersion},
      {"body offset past the record", EbaseImage(1, 17).Text("a").Number(0).Bytes(), E::kNotImage},
      {"body offset at a later place", EbaseImage(1, 13).Raw({0xFF}).Text("a").Number(0).Number(0).Bytes(),
       E::kNone},
      {"name past the end", EbaseImage().Number(5).Raw({'a', 'b'}).Bytes(), E::kNotImage},
      {"no table count", EbaseImage().Text("a").Bytes(), E::kNotImage},
      {"more tables than bytes", EbaseImage().Text("a").Number(3).Raw({0x81, 't', 0x80, 0x80, 0, 0}).Bytes(),
       E::kNotImage},
      {"more columns than bytes",
       EbaseImage().Text("a").Number(1).Text("t").Number(4).Number(0).Text("c").Number(0).Bytes(),
       E::kNotImage},
      {"more rows than bytes",
       EbaseImage().Text("a").Number(1).Text("t").Number(0).Number(4).Number(0).Raw({0x80}).Bytes(),
       E::kNotImage},
      {"rows of nine columns need their ninth cell",
       [] {
         // Null cells among the first seven columns take no bytes, but the eighth and ninth cells
         // are written in every row. With its null mask a row therefore needs at least three bytes
         // and three rows need nine, while only three bytes follow the text count.
         EbaseImage image;
         image.Text("a").Number(1).Text("t").Number(9).Number(3);
         for (int c = 0; c < 9; ++c) {
           image.Text(std::string(1, static_cast<char>('a' + c))).Number(2);
         }
         return image.Number(0).Raw({0xFF, 0x80, 0xFF}).Bytes();
       }(),
       E::kNotImage},
      {"more texts than bytes", EbaseImage().Text("a").Number(0).Number(9).Text("x").Bytes(), E::kNotImage},
      {"a pooled text past the texts",
       EbaseImage()
           .Text("a")
           .Number(1)
           .Text("t")
           .Number(1)
           .Number(1)
           .Text("p")
           .Number(6)
           .Number(1)
           .Text("x")
           .Number(0)
           .Number(1)
           .Bytes(),
       E::kNotImage},
      {"a row cut short", cut, E::kNotImage},
      {"two tables of one name",
       EbaseImage()
           .Text("a")
           .Number(2)
           .Text("t")
           .Number(0)
           .Number(0)
           .Text("t")
           .Number(0)
           .Number(0)
           .Number(0)
           .Bytes(),
       E::kNoMemory},
      {"a table without a name",
       EbaseImage().Text("a").Number(1).Text("").Number(0).Number(0).Number(0).Bytes(), E::kNoMemory},
      {"two columns of one name",
       EbaseImage()
           .Text("a")
           .Number(1)
           .Text("t")
           .Number(2)
           .Number(0)
           .Text("c")
           .Number(0)
           .Text("c")
           .Number(2)
           .Number(0)
           .Bytes(),
       E::kNoMemory},
      {"a column of no type",
       EbaseImage().Text("a").Number(1).Text("t").Number(1).Number(0).Text("c").Number(3).Number(0).Bytes(),
       E::kNoMemory},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.record), c.error) << c.what;
  }
  std::unique_ptr<PalmDatabase> empty = InMemoryFile(nullptr);
  Database* database = nullptr;
  EXPECT_EQ(LoadDatabase(*empty, database), E::kCannotLoad) << "no record 0";
  RefPtr<Database> full = NewDatabase();
  // The image used here loads on its own, so the refusal can only come from the table that the
  // database already holds.
  ASSERT_EQ(full->CreateTable(StringSlice(u"t")), 0);
  std::unique_ptr<PalmDatabase> lexFile = InMemoryFile(&lex);
  EXPECT_EQ(full->Load(*lexFile), E::kCannotLoad) << "a database that holds tables";
}

TEST(DatabaseFile, ReadsBackWhatItSavesAndLeavesOutWhatIsGone) {
  test::TempDeviceRoot root;
  RefPtr<Database> db = NewDatabase(u"\\r.ebase");
  ASSERT_EQ(db->CreateTable(StringSlice(u"gone")), 0);
  ASSERT_EQ(db->CreateTable(StringSlice(u"t")), 1);
  // Dropping the first table leaves an empty slot before "t", so the save has a gap in the tables
  // to close, as it has one in the columns once "cc" is removed.
  ASSERT_EQ(db->DropTable(0), 0u);
  DatabaseTable& table = *db->GetTable(1);
  for (int c = 0; c < 11; ++c) {
    // Columns 1 and 7 are pooled; the others take types 0, 2 and 5 in turn. Column 7 would get
    // type 2 by its remainder, so the pooled test has to come first.
    const uint32_t type = c == 7 || c == 1 ? 6 : c % 3 == 0 ? 0 : c % 3 == 1 ? 2 : 5;
    ASSERT_EQ(table.AddField(StringSlice(u"c" + std::u16string(1, static_cast<char16_t>(u'a' + c))), type),
              c);
  }
  ASSERT_EQ(table.RemoveField(u"cc"), 0u);
  for (uint32_t i = 0; i < 6; ++i) {
    const uint32_t row = table.AddNew();
    // The quotes and the backslash try the dump's escaping, and the odd rows hold an empty text,
    // which must come back as a value and not as null.
    ASSERT_TRUE(table.SetString(row, 0, i % 2 == 0 ? u"\u00e9t\u00e9 \"q\" \\" : u""));
    ASSERT_TRUE(table.SetString(row, 1, i < 3 ? u"shared" : u"dropped"));
    ASSERT_TRUE(table.SetNumber(row, 4, 0xFFFFFFFF - i));
    // Only rows 0 and 3 get a text here. Row 3 is deleted below, so rows 1 and 2 are the live rows
    // whose cell in this column was never set.
    if (i % 3 == 0) {
      ASSERT_TRUE(table.SetString(row, 7, u"seven"));
    }
    ASSERT_TRUE(table.SetNumber(row, 10, i * 100));
  }
  table.DeleteRow(3);
  table.DeleteRow(4);
  table.DeleteRow(5);
  const std::string before = DumpDatabase(*db);
  ASSERT_EQ(db->Save(), 0u);
  DatabaseLoadError error = DatabaseLoadError::kNone;
  Database* loaded = OpenDatabaseFile(u"\\r.ebase", &error);
  ASSERT_NE(loaded, nullptr) << static_cast<int>(error);
  // The dump from before the save must already use the numbering of the file, since the loaded
  // database has no gaps where the dropped table and column were.
  EXPECT_EQ(DumpDatabase(*loaded), before);
  EXPECT_EQ(loaded->GetPath(), u"\\r.ebase");
  // "dropped" went with the deleted rows; the unset pooled cells of column
  // 7 were written as an extra empty text.
  EXPECT_EQ(loaded->Pool().Count(), 3u);
  EXPECT_NE(before.find("text 2 \"\" uses=2\n"), std::string::npos) << before;
  EXPECT_EQ(loaded->FindTable(u"t"), 0) << "tables are numbered afresh";
  EXPECT_EQ(loaded->GetTable(0)->ColumnName(2).View(), u"cd") << "so are columns";
  loaded->Release();
}

TEST(DatabaseFile, ASaveThatCannotBeWrittenLeavesTheFileAsItWas) {
  test::TempDeviceRoot root;
  RefPtr<Database> unnamed = NewDatabase();
  EXPECT_EQ(unnamed->Save(), 1u) << "a database without a file";
  // The folders do not exist, and a save does not create them.
  RefPtr<Database> lost = NewDatabase(u"\\no\\such\\folder\\x.ebase");
  EXPECT_EQ(lost->Save(), 1u);
  // Ninety equal bytes are long enough to hold a header but do not form a database file.
  test::WriteFileBytes(root / "kept.ebase", std::vector<uint8_t>(90, 7));
  RefPtr<Database> kept = NewDatabase(u"\\kept.ebase");
  EXPECT_EQ(kept->Save(), 1u) << "a file that is no database is not written over";
  EXPECT_EQ(test::ReadFileBytes(root / "kept.ebase"), std::vector<uint8_t>(90, 7));
  // A page saves its databases: a link never leads one out of the reader's
  // own folders.
  test::TempDir outside;
  std::filesystem::create_directory_symlink(outside.Path(), root / "linkout");
  RefPtr<Database> linked = NewDatabase(u"\\linkout\\x.ebase");
  ASSERT_EQ(linked->CreateTable(StringSlice(u"t")), 0);
  EXPECT_EQ(linked->Save(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));

  // A disk that fills up in the middle of the save leaves the old file, and
  // nothing writes the half-made one later.
  RefPtr<Database> db = NewDatabase(u"\\full.ebase");
  ASSERT_EQ(db->CreateTable(StringSlice(u"old")), 0);
  ASSERT_EQ(db->Save(), 0u);
  const std::vector<uint8_t> old = test::ReadFileBytes(root / "full.ebase");
  ASSERT_EQ(db->CreateTable(StringSlice(u"new")), 1);
  // Makes the first file write from here on fail; passing 0 turns the fault off again.
  platform::FailNthFileWrite(1);
  EXPECT_EQ(db->Save(), 1u);
  platform::FailNthFileWrite(0);
  // Read only after the fault is off, so a late write of the failed save would show up here.
  EXPECT_EQ(test::ReadFileBytes(root / "full.ebase"), old);
  // The failed save loses nothing in memory: the table "new" is still there, and this second try
  // writes it.
  ASSERT_EQ(db->Save(), 0u);
  EXPECT_NE(test::ReadFileBytes(root / "full.ebase"), old);
}

TEST(DatabaseFile, ASaveReplacesEveryRecordOfTheFile) {
  test::TempDeviceRoot root;
  test::PalmDatabaseFixture old = test::EbaseFile(test::StandardEbaseRecord("lex"));
  // The two extra records are not part of the image. A save that only replaced record 0 would
  // leave them behind and the count below would be 3.
  old.AddRecord(std::string("second"));
  old.AddRecord(std::string("third"));
  old.WriteTo(root / "old.ebase");
  DatabaseLoadError error = DatabaseLoadError::kNone;
  Database* db = OpenDatabaseFile(u"\\old.ebase", &error);
  ASSERT_NE(db, nullptr);
  const std::string before = DumpDatabase(*db);
  ASSERT_EQ(db->Save(), 0u);
  db->Release();
  const std::vector<uint8_t> file = test::ReadFileBytes(root / "old.ebase");
  EXPECT_EQ(file[77], 1) << "one record";
  // Opening the file anew shows that the single record left is the whole image, not just that the
  // count is right.
  db = OpenDatabaseFile(u"\\old.ebase", &error);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(DumpDatabase(*db), before);
  db->Release();
  EXPECT_EQ(OpenDatabaseFile(u"\\missing.ebase", &error), nullptr);
  // A file that can't be opened has its own code, apart from kCannotLoad for a file that opens but
  // has no usable record 0.
  EXPECT_EQ(error, DatabaseLoadError::kCannotOpen);
}

}  // namespace
}  // namespace nubrio
