/*
 * Tests the database as the owner of named tables: how slots are filled and trimmed, which error
 * each named operation reports, how a file URL sets path and name, and how a text becomes an
 * identifier. Calls by index answer with -1 or a null pointer, while the calls by name return a
 * DatabaseError. An open record set both locks its table and holds a reference to the database.
 */
#include <gtest/gtest.h>

#include "database/engine/Database.h"
#include "database/engine/MakeIdentifier.h"
#include "database/rows/DatabaseRecordSet.h"

namespace nubrio {
namespace {

RefPtr<Database> NewDatabase() {
  RefPtr<Database> database;
  // Adopt takes over the reference the new object starts with, so the count is 1 and not 2.
  database.Adopt(new Database);
  return database;
}

ParsedUrl FileUrl(std::u16string_view path) {
  ParsedUrl url;
  EXPECT_TRUE(url.Parse(StringSlice(path), false));
  return url;
}

TEST(Database, TablesAreFoundByExactNameAndDroppedSlotsAreTrimmed) {
  RefPtr<Database> db = NewDatabase();
  EXPECT_EQ(db->CreateTable(StringSlice(u"a")), 0);
  EXPECT_EQ(db->CreateTable(StringSlice(u"b")), 1);
  EXPECT_EQ(db->CreateTable(StringSlice(u"c")), 2);
  EXPECT_EQ(db->CreateTable(StringSlice(u"b")), -1);
  EXPECT_EQ(db->CreateTable(StringSlice()), -1);
  EXPECT_EQ(db->FindTable(u"B"), -1);
  EXPECT_EQ(db->DropTable(1), 0u);
  EXPECT_EQ(db->FirstTable(), 0);
  EXPECT_EQ(db->NextTable(0), 2);
  EXPECT_EQ(db->TableName(1).View(), u"");
  EXPECT_EQ(db->TableAt(1), nullptr);
  // Slots 1 and 2 are both empty now, so trimming goes back to "a" and the next table takes slot
  // 1.
  EXPECT_EQ(db->DropTable(2), 0u);
  EXPECT_EQ(db->CreateTable(StringSlice(u"d")), 1) << "trailing empty slots are trimmed";
  EXPECT_EQ(db->TableCount(), 2u);
}

TEST(Database, NamedOperationsReportTheirErrors) {
  RefPtr<Database> db = NewDatabase();
  EXPECT_EQ(db->CreateTableNamed(StringSlice(u"x")), DatabaseError::kNone);
  EXPECT_EQ(db->CreateTableNamed(StringSlice(u"x")), DatabaseError::kTableExists);
  EXPECT_EQ(db->DropTableNamed(u"z"), DatabaseError::kTableNotFound);
  EXPECT_EQ(db->AddFieldNamed(u"x", StringSlice(u"b"), 5), DatabaseError::kNone);
  // Unlike AddField on the table, which answers -1 for any name that is taken, this call accepts a
  // column that already has the wanted type.
  EXPECT_EQ(db->AddFieldNamed(u"x", StringSlice(u"b"), 5), DatabaseError::kNone) << "the same column again";
  EXPECT_EQ(db->AddFieldNamed(u"x", StringSlice(u"b"), 0), DatabaseError::kColumnTypeDiffers);
  EXPECT_EQ(db->AddFieldNamed(u"x", StringSlice(u"c"), 4), DatabaseError::kNoMemory) << "no such type";
  EXPECT_EQ(db->AddFieldNamed(u"y", StringSlice(u"c"), 0), DatabaseError::kTableNotFound);
  EXPECT_EQ(db->RemoveFieldNamed(u"x", u"z"), DatabaseError::kColumnNotFound);
  {
    // The inner block bounds the record set's life: leaving it unlocks the table and drops the
    // second reference, so the same removals succeed afterwards.
    RefPtr<DatabaseRecordSet> open;
    open.Adopt(new DatabaseRecordSet(*db, db->FindTable(u"x")));
    EXPECT_EQ(db->AddFieldNamed(u"x", StringSlice(u"m"), 0), DatabaseError::kTableLocked);
    EXPECT_EQ(db->RemoveFieldNamed(u"x", u"b"), DatabaseError::kTableLocked);
    EXPECT_EQ(db->DropTableNamed(u"x"), DatabaseError::kTableLocked);
    EXPECT_EQ(db->ReferenceCount(), 2u) << "the record set holds the database";
  }
  EXPECT_EQ(db->ReferenceCount(), 1u);
  EXPECT_EQ(db->RemoveFieldNamed(u"x", u"b"), DatabaseError::kNone);
  EXPECT_EQ(db->DropTableNamed(u"x"), DatabaseError::kNone);
  EXPECT_EQ(DatabaseErrorText(DatabaseError::kTableLocked),
            u"Database ERROR 03: the table is locked. Discard existing RecorSet objects and try again.");
}

TEST(Database, AFileUrlGivesThePathAndTheNameWhenThereIsNone) {
  struct Case {
    std::u16string_view path;
    std::u16string_view name;
  };
  // Only a final ".ebase" in lower case is cut from the name, so "a.b.ebase" gives "a.b" while
  // ".EBASE" and ".pdb" stay. The path is kept whole in each case.
  for (const Case& c : {Case{u"\\eBooks\\database\\words.ebase", u"words"}, Case{u"\\x\\a.b.ebase", u"a.b"},
                        Case{u"\\x\\notes.EBASE", u"notes.EBASE"}, Case{u"\\x\\dump.pdb", u"dump.pdb"},
                        Case{u"plain", u"plain"}}) {
    RefPtr<Database> db = NewDatabase();
    db->SetUrl(FileUrl(c.path));
    EXPECT_EQ(db->GetName().View(), c.name) << std::string(c.path.begin(), c.path.end());
    EXPECT_EQ(db->GetPath(), c.path);
  }
  RefPtr<Database> named = NewDatabase();
  ASSERT_TRUE(named->SetName(StringSlice(u"kept")));
  named->SetUrl(FileUrl(u"\\x\\other.ebase"));
  EXPECT_EQ(named->GetName().View(), u"kept");
  EXPECT_TRUE(named->IsDatabase());
  EXPECT_FALSE(named->HasBinaryContent());
  EXPECT_EQ(named->GetReader(), nullptr);
}

TEST(Database, MakeIdentifierKeepsAsciiLettersAndDigits) {
  struct Case {
    std::u16string_view text;
    std::u16string_view identifier;
  };
  // Every other character becomes one underscore, so the accented letter and the space in the
  // second text give two. A text with nothing to keep gives an empty identifier instead of
  // underscores, and the result stops at 32 characters: 26 letters and six digits.
  for (const Case& c :
       {Case{u"wl en-GB", u"wl_en_GB"}, Case{u"caf\u00e9 1", u"caf__1"}, Case{u"-- !", u""}, Case{u"", u""},
        Case{u"abcdefghijklmnopqrstuvwxyz0123456789", u"abcdefghijklmnopqrstuvwxyz012345"}}) {
    // Starting from "old" shows that an empty result really replaces what was there.
    StringSlice identifier(u"old");
    ASSERT_TRUE(MakeIdentifier(StringSlice(c.text), identifier));
    EXPECT_EQ(identifier.View(), c.identifier);
  }
}

}  // namespace
}  // namespace nubrio
