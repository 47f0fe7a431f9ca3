// The database and its record sets as scripts see them, driven the way the
// executor drives objects: names resolved, methods called with arguments on
// a value stack, members read and assigned.
#include <gtest/gtest.h>

#include <string>

#include "database/engine/Database.h"
#include "database/rows/DatabaseRecordSet.h"
#include "tests/script/support/ScriptFixture.h"

namespace nubrio {
namespace {

// Makes an owned string of the error's text, to compare with what Run returns.
std::u16string E(DatabaseError error) { return std::u16string(DatabaseErrorText(error)); }

class DatabaseScript : public test::ScriptFixture {
 protected:
  DatabaseScript() {
    auto* made = new Database;
    db = Object(made);
    // Without this the count would stay one too high, and ValuesHoldTheDatabaseAndRecordSetsOnce
    // expects exactly 1.
    made->Release();  // the value holds it now
  }

  // Without `error` a name that does not resolve fails the test. With it the caller gets the code
  // and judges for itself, as Read does.
  MemberRef Member(ScriptValue object, std::u16string_view text, ScriptErrorCode* error = nullptr) {
    ScriptName name;
    EXPECT_TRUE(name.SetText(text));
    MemberRef reference = *heap.GetReference(object);
    const ScriptErrorCode resolved = reference.object->ResolveMember(name, reference, false);
    if (error != nullptr) {
      *error = resolved;
    } else {
      EXPECT_FALSE(IsError(resolved)) << std::string(text.begin(), text.end());
    }
    return reference;
  }
  std::u16string Run(ScriptValue object, std::u16string_view method,
                     std::initializer_list<ScriptValue> arguments) {
    return CallText(Member(object, method), arguments);
  }
  // Keeps the result as a value, for record sets that later calls work on.
  ScriptValue RunValue(ScriptValue object, std::u16string_view method,
                       std::initializer_list<ScriptValue> arguments) {
    ScriptValue result;
    EXPECT_FALSE(IsError(Call(Member(object, method), arguments, result)));
    return result;
  }
  // An error from resolving the name and one from reading the value both come out as "error" and
  // the number, so one text comparison covers both.
  std::u16string Read(ScriptValue object, std::u16string_view member) {
    ScriptErrorCode error = ScriptErrorCode::kNone;
    const MemberRef reference = Member(object, member, &error);
    ScriptValue value;
    if (!IsError(error)) {
      error = reference.object->GetValue(reference, heap, value, kAnyTag);
    }
    if (IsError(error)) {
      const std::string digits = std::to_string(static_cast<unsigned>(error));
      return u"error " + std::u16string(digits.begin(), digits.end());
    }
    return Text(Keep(value));
  }
  ScriptErrorCode Write(ScriptValue object, std::u16string_view member, ScriptValue value) {
    const MemberRef reference = Member(object, member);
    return reference.object->SetValue(reference, heap, value);
  }
  // AddNew leaves the record set on the row it made, so the two writes that follow fill that row.
  // The table needs the columns s and k.
  void Put(ScriptValue rs, std::u16string_view s, int k) {
    EXPECT_EQ(Run(rs, u"AddNew", {}), u"undefined");
    EXPECT_FALSE(IsError(Write(rs, u"s", String(s))));
    EXPECT_FALSE(IsError(Write(rs, u"k", Integer(k))));
  }

  ScriptValue db;
};

// The database's methods report their own failures as a returned text, empty on success, while a
// wrong number of arguments is a script error.
TEST_F(DatabaseScript, TableAndFieldMethodsAnswerTheirErrorTexts) {
  EXPECT_EQ(Read(db, u""), u"error 4");
  EXPECT_EQ(Text(db), u"[Object Database]");
  EXPECT_EQ(Run(db, u"CreateTable", {String(u"x")}), u"");
  EXPECT_EQ(Run(db, u"CreateTable", {String(u"x")}), E(DatabaseError::kTableExists));
  // An empty name gets the same answer as a name already taken.
  EXPECT_EQ(Run(db, u"CreateTable", {String(u"")}), E(DatabaseError::kTableExists));
  EXPECT_EQ(Run(db, u"DropTable", {String(u"z")}), E(DatabaseError::kTableNotFound));
  EXPECT_EQ(Run(db, u"AddField", {String(u"x"), String(u"b"), Integer(5)}), u"");
  // Adding a column again with the same type succeeds, and the type may come as either kind of
  // number. Only a different type is refused.
  EXPECT_EQ(Run(db, u"AddField", {String(u"x"), String(u"b"), Number(5)}), u"");
  EXPECT_EQ(Run(db, u"AddField", {String(u"x"), String(u"b"), Integer(0)}),
            E(DatabaseError::kColumnTypeDiffers));
  EXPECT_EQ(Run(db, u"RemoveField", {String(u"x"), String(u"z")}), E(DatabaseError::kColumnNotFound));
  EXPECT_EQ(Run(db, u"AddField", {String(u"x"), String(u"b")}), u"error 13");
  EXPECT_EQ(Run(db, u"OpenTable", {}), u"error 13");
  EXPECT_EQ(Run(db, u"Save", {}), E(DatabaseError::kCannotSave)) << "a database without a file";
  // OpenTable gives an object and not a text, so an unknown table yields undefined.
  EXPECT_EQ(Run(db, u"OpenTable", {String(u"nope")}), u"undefined");
  ScriptErrorCode error = ScriptErrorCode::kNone;
  (void)Member(db, u"CloseTable", &error);
  // The members of record sets are not found on the database itself.
  EXPECT_EQ(error, ScriptErrorCode::kMemberUnknown);
  (void)Member(db, u"MoveNext", &error);
  EXPECT_EQ(error, ScriptErrorCode::kMemberUnknown);

  const ScriptValue rs = RunValue(db, u"OpenTable", {String(u"x")});
  EXPECT_EQ(Text(rs), u"[Object RecordSet]");
  // An open record set locks its table against new columns, which is why the tests here add their
  // columns before OpenTable.
  EXPECT_EQ(Run(db, u"AddField", {String(u"x"), String(u"m"), Integer(0)}), E(DatabaseError::kTableLocked));
  EXPECT_EQ(Read(rs, u"BOF") + Read(rs, u"EOF"), u"truetrue");
  // Off a row, a column of this record set fails to read and refuses to be written; after AddNew
  // the same column reads as undefined until it is set.
  EXPECT_EQ(Read(rs, u"b"), u"error 7") << "no current row";
  EXPECT_EQ(Write(rs, u"b", Integer(1)), ScriptErrorCode::kCannotSetValue);
  EXPECT_EQ(Run(rs, u"AddNew", {}), u"undefined");
  EXPECT_EQ(Read(rs, u"b"), u"undefined");
  // A column of type 5 keeps only the low eight bits: 300 - 256 = 44.
  EXPECT_FALSE(IsError(Write(rs, u"b", Integer(300))));
  EXPECT_EQ(Read(rs, u"b") + Read(rs, u"EOF"), u"44false");
  EXPECT_EQ(Read(rs, u"B"), u"error 4") << "column names compare case and all";
}

// A method is charged, in the heap's units of work, for the tables it
// looks its table up among and the rows a column it adds or removes
// reaches: a run's step budget then bounds a loop of them however large
// the database grows.
TEST_F(DatabaseScript, MethodsAreChargedTheTablesAndRowsTheyWalk) {
  // Takes the difference of the heap's counter around one call. The arguments are made before the
  // first reading and so are not counted, and the empty text shows that the call did its work
  // instead of stopping at an error.
  auto work = [&](std::u16string_view method, std::initializer_list<ScriptValue> arguments) {
    const std::uint64_t before = heap.GetWorkDone();
    EXPECT_EQ(Run(db, method, arguments), u"") << std::string(method.begin(), method.end());
    return heap.GetWorkDone() - before;
  };
  auto* database = static_cast<Database*>(heap.GetReference(db)->object);
  for (int i = 0; i < 1000; ++i) {
    const std::string digits = std::to_string(i);
    // Tables and rows are made straight from C++, which leaves only the measured calls to go
    // through script methods.
    ASSERT_NE(database->CreateTable(StringSlice(u"t" + std::u16string(digits.begin(), digits.end()))), -1);
  }
  // The new name has to be looked for among the 1000 tables already there. The bounds are lower
  // limits, so a method may be charged for more than this walk.
  EXPECT_GE(work(u"CreateTable", {String(u"rows")}), 1000u);
  DatabaseTable* table = database->GetTable(database->FindTable(u"rows"));
  ASSERT_NE(table, nullptr);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_NE(table->AddNew(), TableAccess::kNoRow);
  }
  // The table has 5000 rows, and both adding and removing a column reach every one of them.
  EXPECT_GE(work(u"AddField", {String(u"rows"), String(u"c"), Integer(2)}), 5000u);
  EXPECT_GE(work(u"RemoveField", {String(u"rows"), String(u"c")}), 5000u);
  // The table stands behind the 1000 others, so finding it alone passes them all.
  EXPECT_GE(work(u"DropTable", {String(u"rows")}), 1000u);
}

TEST_F(DatabaseScript, RecordSetsWalkDeleteAndFind) {
  EXPECT_EQ(Run(db, u"CreateTable", {String(u"t")}), u"");
  EXPECT_EQ(Run(db, u"AddField", {String(u"t"), String(u"s"), Integer(0)}), u"");
  EXPECT_EQ(Run(db, u"AddField", {String(u"t"), String(u"k"), Integer(2)}), u"");
  const ScriptValue rs = RunValue(db, u"OpenTable", {String(u"t")});
  // The values of k number the rows 1 to 5 in order, so reading k tells which row the record set
  // is on.
  Put(rs, u"a", 1);
  Put(rs, u"B", 2);
  Put(rs, u"b", 3);
  Put(rs, u"a", 4);
  Put(rs, u"x", 5);
  Run(rs, u"MoveFirst", {});
  for (int i = 0; i < 3; ++i) {
    Run(rs, u"MoveNext", {});
  }
  // Three steps from the first row reach k = 4. Deleting it moves on to the next live row, so k
  // reads 5.
  EXPECT_EQ(Run(rs, u"Delete", {}), u"undefined");
  std::u16string r = Read(rs, u"k");
  // The comparison heeds case: "B" with k = 2 is passed over and "b" with k = 3 is found. FindNext
  // takes no arguments here and runs to the end, as no other row matches.
  Run(rs, u"FindFirst", {String(u"s"), String(u"b")});
  r += u"|" + Read(rs, u"k");
  Run(rs, u"FindNext", {});
  r += u"|" + Read(rs, u"EOF");
  Run(rs, u"MoveLast", {});
  // From the last row, k = 5, the step back skips the deleted row and lands on k = 3.
  Run(rs, u"MovePrevious", {});
  r += u"|" + Read(rs, u"k");
  r += u"|" + Run(rs, u"FindFirst", {String(u"z"), String(u"a")});
  EXPECT_EQ(r, u"5|3|true|3|" + E(DatabaseError::kColumnNotFound));

  // A number column is searched by number, whatever the argument.
  EXPECT_EQ(Run(rs, u"FindFirst", {String(u"k"), String(u"2")}), u"");
  // The text "2" is turned into the number 2, which is the k of row "B".
  EXPECT_EQ(Read(rs, u"s"), u"B");
  EXPECT_EQ(Run(rs, u"FindFirst", {String(u"k")}), u"error 13");
  Run(rs, u"MoveLast", {});
  EXPECT_EQ(Run(rs, u"Delete", {}), u"undefined");
  EXPECT_EQ(Read(rs, u"EOF"), u"true") << "deleting the last row leaves the record set at the end";
  // With no current row Delete is a script error, and nothing is removed.
  EXPECT_EQ(Run(rs, u"Delete", {}), u"error 28");
  EXPECT_EQ(Read(rs, u"MoveNext"), u"error 7");
}

TEST_F(DatabaseScript, ARowDeletedThroughAnotherRecordSetIsNotDeletedTwice) {
  Run(db, u"CreateTable", {String(u"t")});
  // Strings of a column of this type are kept in the database's pool, which counts their uses.
  Run(db, u"AddField", {String(u"t"), String(u"p"), Integer(6)});
  const ScriptValue first = RunValue(db, u"OpenTable", {String(u"t")});
  const ScriptValue second = RunValue(db, u"OpenTable", {String(u"t")});
  for (int i = 0; i < 2; ++i) {
    Run(first, u"AddNew", {});
    ASSERT_FALSE(IsError(Write(first, u"p", String(u"same"))));
  }
  Run(first, u"MoveFirst", {});
  // Both record sets now stand on the same row, each with a position of its own.
  Run(second, u"MoveFirst", {});
  EXPECT_EQ(Run(first, u"Delete", {}), u"undefined");
  // The second record set still points at the deleted row, and deleting, reading and writing there
  // must all be refused.
  EXPECT_EQ(Run(second, u"Delete", {}), u"error 28");
  EXPECT_EQ(Read(second, u"p"), u"error 7");
  EXPECT_EQ(Write(second, u"p", String(u"late")), ScriptErrorCode::kCannotSetValue);
  auto* database = static_cast<Database*>(heap.GetReference(db)->object);
  // Two rows used the one pooled string and one row is gone, so a single use is left. A second
  // delete of the same row would have taken that away too.
  EXPECT_EQ(database->Pool().UseCount(0), 1u);
}

TEST_F(DatabaseScript, ValuesHoldTheDatabaseAndRecordSetsOnce) {
  auto* database = static_cast<Database*>(heap.GetReference(db)->object);
  EXPECT_EQ(database->ReferenceCount(), 1u);
  (void)Object(database);
  EXPECT_EQ(database->ReferenceCount(), 1u) << "a second value adds no reference";
  Run(db, u"CreateTable", {String(u"t")});
  ScriptValueStack stack(heap);
  ScriptValue name;
  ASSERT_FALSE(IsError(heap.NewString(u"t", name)));
  ASSERT_TRUE(stack.Push(name));
  ScriptValue rs;
  // Calls the method directly with a stack holding its one argument, so `rs` is the only value
  // that holds the record set.
  ASSERT_FALSE(IsError(database->CallMethod(Member(db, u"OpenTable"), 1, stack, rs)));
  // The record set holds the database as well as its table, which is what keeps both in place
  // while a script uses it.
  EXPECT_EQ(database->ReferenceCount(), 2u);
  EXPECT_EQ(database->GetTable(0)->UseCount(), 1u);
  heap.Release(rs);
  EXPECT_EQ(database->GetTable(0)->UseCount(), 0u) << "the last value let go of the record set";
  EXPECT_EQ(database->ReferenceCount(), 1u);
}

}  // namespace
}  // namespace nubrio
