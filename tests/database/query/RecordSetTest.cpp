// Record sets over query results as scripts see them: moves and ends,
// finds, the headword and fields named by the naming index or by key
// tables, field objects with their values, anchors and URLs, and the
// errors of members that are not there.
#include <gtest/gtest.h>

#include <string>

#include "database/query/RecordSet.h"
#include "tests/database/query/QueryBook.h"
#include "tests/script/support/ScriptFixture.h"

namespace nubrio {
namespace {

// Lets a test ask for a member by name and compare the outcome as text, whether that outcome is a
// value or an error.
class RecordSetScript : public test::ScriptFixture {
 protected:
  // Asks for a record set placed before the start, yet it comes back on its first row:
  // MovesEndsAndFinds reads "bat" without moving first.
  ScriptValue Query(std::u16string_view condition) {
    RefPtr<QueryResult> result = book.Run(u"select * from words where " + std::u16string(condition));
    EXPECT_TRUE(result);
    ScriptValue value;
    EXPECT_FALSE(IsError(result->CreateRecordSet(RowPosition::BeforeStart(), heap, value)));
    return Keep(value);
  }
  std::u16string Error(ScriptErrorCode error) {
    const std::string digits = std::to_string(static_cast<unsigned>(error));
    return u"error " + std::u16string(digits.begin(), digits.end());
  }
  // A reference without an object starts at `object`. One that already has an object is resolved
  // further from where it stands, and `object` is then ignored. ReadValue relies on this to go
  // from a value's index to a member of that value.
  ScriptErrorCode Resolve(ScriptValue object, std::u16string_view text, MemberRef& reference) {
    ScriptName name;
    EXPECT_TRUE(name.SetText(text));
    if (reference.object == nullptr) reference = *heap.GetReference(object);
    return reference.object->ResolveMember(name, reference, false);
  }
  std::u16string Read(ScriptValue object, std::u16string_view member) {
    MemberRef reference;
    ScriptErrorCode error = Resolve(object, member, reference);
    ScriptValue value;
    // Reads through the object left in the reference by Resolve, not through the `object`
    // argument.
    if (!IsError(error)) error = reference.object->GetValue(reference, heap, value, kAnyTag);
    return IsError(error) ? Error(error) : Text(Keep(value));
  }
  std::u16string Call(ScriptValue object, std::u16string_view method, std::initializer_list<ScriptValue> arguments) {
    MemberRef reference;
    const ScriptErrorCode error = Resolve(object, method, reference);
    return IsError(error) ? Error(error) : CallText(reference, arguments);
  }
  ScriptValue Field(ScriptValue rs, std::u16string_view name) {
    MemberRef reference;
    EXPECT_FALSE(IsError(Resolve(rs, u"Fields", reference)));
    ScriptValue result;
    // The Call declared in this class hides the fixture's own, so the base has to be named to get
    // the raw result instead of its text.
    EXPECT_FALSE(IsError(test::ScriptFixture::Call(reference, {String(name)}, result)));
    return result;
  }
  // Member `member` of value `index` of a field object.
  std::u16string ReadValue(ScriptValue field, std::int32_t index, std::u16string_view member) {
    // Filling the reference first makes the index resolve on the field itself. The later Resolve
    // then continues from the selected value; with an empty `member` that value itself is read.
    MemberRef reference = *heap.GetReference(field);
    ScriptName name;
    EXPECT_TRUE(name.SetInteger(index));
    ScriptErrorCode error = reference.object->ResolveMember(name, reference, false);
    if (!IsError(error) && !member.empty()) error = Resolve(field, member, reference);
    ScriptValue value;
    if (!IsError(error)) error = reference.object->GetValue(reference, heap, value, kAnyTag);
    return IsError(error) ? Error(error) : Text(Keep(value));
  }

  test::QueryBook book;
};

TEST_F(RecordSetScript, MovesEndsAndFinds) {
  const ScriptValue rs = Query(u"kind = 'animal'");
  EXPECT_EQ(Text(rs), u"[Object RecordSet]");
  EXPECT_EQ(Read(rs, u"BOF"), u"false");
  EXPECT_EQ(Read(rs, u"EOF"), u"false");
  EXPECT_EQ(Read(rs, u"orth"), u"bat");
  EXPECT_EQ(Read(rs, u"gloss"), u"flies");
  EXPECT_EQ(Read(rs, u"kind"), u"animal") << "a field of the key table \"kind\"";
  // One step back from the first row lands before the start, where a field reads as undefined
  // instead of failing.
  EXPECT_EQ(Call(rs, u"MovePrevious", {}), u"undefined");
  EXPECT_EQ(Read(rs, u"BOF"), u"true");
  EXPECT_EQ(Read(rs, u"orth"), u"undefined");
  EXPECT_EQ(Call(rs, u"MoveFirst", {}), u"undefined");
  // Four steps from the first row reach the end, and a step that finds no further row still
  // answers undefined.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Call(rs, u"MoveNext", {}), u"undefined");
  EXPECT_EQ(Read(rs, u"EOF"), u"true");
  // The search starts afresh from the first row, although the record set stands at the end.
  EXPECT_EQ(Call(rs, u"FindFirst", {String(u"orth"), String(u"dog")}), u"true");
  EXPECT_EQ(Read(rs, u"gloss"), u"barks");
  // FindNext takes the field and the text again, and answers false when no later row matches.
  EXPECT_EQ(Call(rs, u"FindNext", {String(u"orth"), String(u"dog")}), u"false");
  // A find by the headword works, while one by gloss is refused as not implemented.
  EXPECT_EQ(Call(rs, u"FindFirst", {String(u"gloss"), String(u"barks")}), Error(ScriptErrorCode::kNotImplemented));
  EXPECT_EQ(Call(rs, u"MoveRandom", {}), u"undefined");
  EXPECT_EQ(Read(rs, u"EOF"), u"false");
  // Both sides are read on the same row, so the check holds wherever MoveRandom landed.
  EXPECT_EQ(Call(rs, u"Formatted", {}), Read(rs, u"orth")) << "no template: the headword";
  EXPECT_EQ(Call(rs, u"Infl", {String(u"plural")}), u"");
  EXPECT_EQ(Read(rs, u"language"), u"en-us");
  // Names that are known but have nothing to give read as undefined; only names that are not known
  // fail.
  EXPECT_EQ(Read(rs, u"gramgrp"), u"undefined");
  EXPECT_EQ(Read(rs, u"format"), u"undefined");
}

TEST_F(RecordSetScript, MembersThatAreNotThere) {
  const ScriptValue rs = Query(u"orth like 'c%'");
  EXPECT_EQ(Read(rs, u"MoveLast"), Error(ScriptErrorCode::kMemberUnknown));
  EXPECT_EQ(Read(rs, u"nothere"), Error(ScriptErrorCode::kMemberUnknown));
  // The argument count must match exactly: one too many here and one too few below give the same
  // error, as does calling the plain value BOF.
  EXPECT_EQ(Call(rs, u"MoveNext", {Integer(1)}), Error(ScriptErrorCode::kInvalidType));
  EXPECT_EQ(Call(rs, u"FindFirst", {String(u"orth")}), Error(ScriptErrorCode::kInvalidType));
  EXPECT_EQ(Call(rs, u"BOF", {}), Error(ScriptErrorCode::kInvalidType));
  EXPECT_EQ(Read(rs, u"gloss"), u"undefined") << "cab has no gloss";
}

TEST_F(RecordSetScript, FieldObjectsGiveValuesCountsAndAnchors) {
  const ScriptValue rs = Query(u"orth = 'cat'");
  const ScriptValue gloss = Field(rs, u"gloss");
  EXPECT_EQ(Text(gloss), u"[Object RecordSetField]");
  EXPECT_EQ(Read(gloss, u"Count"), u"1");
  EXPECT_EQ(Read(gloss, u"Value"), u"purrs");
  EXPECT_EQ(ReadValue(gloss, 0, u""), u"purrs");
  // The field has one value, so index 1 is past the end and reads as undefined without an error.
  EXPECT_EQ(ReadValue(gloss, 1, u""), u"undefined");
  EXPECT_EQ(Read(gloss, u"anchor"), Error(ScriptErrorCode::kMemberUnknown)) << "no value selected";
  const ScriptValue position = Field(rs, u"glosspos");
  EXPECT_EQ(ReadValue(position, 0, u""), u"[Object RecordSetProperty]");
  const std::u16string anchor = ReadValue(position, 0, u"anchor");
  // Only the two ends of the anchor are compared; the number after "pos" is left open.
  EXPECT_TRUE(anchor.starts_with(u"##-pos")) << std::string(anchor.begin(), anchor.end());
  EXPECT_TRUE(anchor.ends_with(u"-tableid2-entry9-sub20.0")) << std::string(anchor.begin(), anchor.end());
  const std::u16string url = ReadValue(position, 0, u"url");
  EXPECT_TRUE(url.ends_with(anchor));
  // Reading the field straight from the record set gives the same kind of object as selecting
  // value 0 of its field object.
  EXPECT_EQ(Read(rs, u"glosspos"), u"[Object RecordSetProperty]");
  EXPECT_EQ(Read(rs, u"anchor"), u"undefined") << "the entry has no tag 1 to number its place";
}

}  // namespace
}  // namespace nubrio
