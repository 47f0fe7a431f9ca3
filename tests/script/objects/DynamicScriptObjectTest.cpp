/*
 * Tests of DynamicScriptObject, whose members are created by name at run time, and of
 * ScriptScopeChain, which looks names up across several objects. Most steps begin with a reference
 * to the object itself; ResolveMember turns it into a reference to a member, and GetValue or
 * SetValue then uses it. The later tests cover the Object constructor and how chains are copied,
 * moved and cleared while their objects live on.
 */
#include <gtest/gtest.h>

#include <string>

#include "script/builtins/StringObject.h"
#include "script/objects/DynamicScriptObject.h"
#include "script/objects/ScriptScopeChain.h"
#include "tests/script/support/ScriptFixture.h"

namespace nubrio {
namespace {

using DynamicObjects = test::ScriptFixture;

ScriptName Named(std::u16string_view text) {
  ScriptName name;
  EXPECT_TRUE(name.SetText(text));
  return name;
}

// The starting point for ResolveMember, which replaces the reference in place. A reference already
// resolved needs this again before another lookup.
MemberRef Itself(ScriptObject* object) { return {object, MemberRef::kNoIndex, 0, 0}; }

TEST_F(DynamicObjects, MembersAreMadeByAssignment) {
  ScriptValue value;
  ASSERT_FALSE(IsError(heap.NewDynamicObject(value)));
  Keep(value);
  ScriptObject* object = heap.GetReference(value)->object;
  EXPECT_EQ(object->GetKind(Itself(object)), ScriptObjectKind::kDynamic);

  MemberRef x = Itself(object);
  EXPECT_EQ(object->ResolveMember(Named(u"x"), x, false), ScriptErrorCode::kMemberUnknown);
  ASSERT_FALSE(IsError(object->ResolveMember(Named(u"x"), x, true)));
  EXPECT_EQ(x.index, 0);
  EXPECT_EQ(x.flag, 1);
  // o.y before any assignment: the member is made empty, and reading it fails.
  MemberRef y = Itself(object);
  ASSERT_FALSE(IsError(object->ResolveMember(Named(u"y"), y, true)));
  ScriptValue read;
  EXPECT_EQ(object->GetValue(y, heap, read, kAnyTag), ScriptErrorCode::kCannotGetValue);

  ASSERT_FALSE(IsError(object->SetValue(x, heap, Integer(1))));
  ASSERT_FALSE(IsError(object->GetValue(x, heap, read, kAnyTag)));
  EXPECT_EQ(Text(Keep(read)), u"1");
  // Names match exactly: "X" is another member; a second lookup finds the same.
  MemberRef again = Itself(object);
  ASSERT_FALSE(IsError(object->ResolveMember(Named(u"x"), again, false)));
  EXPECT_EQ(again.index, x.index);
  // The assignment inside the call sets again back to the object itself. Passed as resolved above,
  // it would fail for that reason and prove nothing about "X".
  EXPECT_EQ(object->ResolveMember(Named(u"X"), again = Itself(object), false), ScriptErrorCode::kMemberUnknown);
  // Only references the object made are its members.
  EXPECT_EQ(object->SetValue({object, 7, 0, 1}, heap, Integer(2)), ScriptErrorCode::kBadMemberCode);
  EXPECT_EQ(object->GetValue({object, 0, 5, 1}, heap, read, kAnyTag), ScriptErrorCode::kBadMemberCode);
  // A reference that already names a member resolves nothing further.
  EXPECT_EQ(object->ResolveMember(Named(u"z"), x, true), ScriptErrorCode::kMemberUnknown);

  MemberRef enumerated;
  StringSlice name;
  ASSERT_FALSE(IsError(object->GetMemberByIndex(0, 1, Itself(object), enumerated, name, 0)));
  EXPECT_EQ(name.View(), u"y");
  // Members are enumerated from index 0 in the order they were made, and kMemberUnknown marks the
  // end. The failed lookup of "X" has added nothing.
  EXPECT_EQ(object->GetMemberByIndex(0, 2, Itself(object), enumerated, name, 0), ScriptErrorCode::kMemberUnknown);
}

TEST_F(DynamicObjects, KeepUndefinedAndAddMember) {
  DynamicScriptObject object;
  object.SetKeepUndefined(true);
  MemberRef member = Itself(&object);
  ASSERT_FALSE(IsError(object.ResolveMember(Named(u"a"), member, true)));
  ScriptValue read;
  // The member is empty, just like y in the test above, but with this setting reading it gives
  // undefined instead of kCannotGetValue.
  ASSERT_FALSE(IsError(object.GetValue(member, heap, read, kAnyTag)));
  EXPECT_EQ(read, ScriptValue::Undefined());
  // Adding a name that exists succeeds without making a second member, so the count below is 2,
  // not 3.
  ASSERT_TRUE(object.AddMember(u"a"));
  ASSERT_TRUE(object.AddMember(u"b"));
  EXPECT_EQ(object.GetMemberCount(), 2u);
  EXPECT_EQ(object.FindMember(u"b"), 1);
}

// Past a handful of members an index answers lookups; it must agree with
// the lists whatever the names.
TEST_F(DynamicObjects, ManyMembersAreFoundByTheirIndex) {
  DynamicScriptObject object;
  for (int i = 0; i < 300; ++i) {
    // 7919 and 1000 have no common factor, so the 300 names are all different and come in
    // scattered order: m0, m919, m838 and so on.
    const std::string text = "m" + std::to_string(i * 7919 % 1000);
    ASSERT_TRUE(object.AddMember(std::u16string(text.begin(), text.end())));
  }
  for (std::uint32_t i = 0; i < object.GetMemberCount(); ++i) {
    EXPECT_EQ(object.FindMember(object.GetMemberName(i).View()), static_cast<std::int32_t>(i));
  }
  // A remainder of 1000 is at most 999, so this name was never added.
  EXPECT_EQ(object.FindMember(u"m1000"), -1);
  // Releasing must empty the index along with the lists. Otherwise m0 would still be found, or
  // would not get index 0 when added again.
  object.ReleaseMembers();
  EXPECT_EQ(object.FindMember(u"m0"), -1);
  ASSERT_TRUE(object.AddMember(u"m0"));
  EXPECT_EQ(object.FindMember(u"m0"), 0);
}

TEST_F(DynamicObjects, TheObjectConstructor) {
  DynamicScriptObject* constructor = DynamicScriptObject::NewConstructor();
  ASSERT_NE(constructor, nullptr);
  const ScriptValue held = Object(constructor);  // the heap owns it from here
  MemberRef entry = Itself(constructor);
  // The constructor makes no members, even with create on. The failed lookup leaves entry usable
  // for the self name, the one that resolves.
  EXPECT_EQ(constructor->ResolveMember(Named(u"x"), entry, true), ScriptErrorCode::kMemberUnknown);
  ScriptName self;
  ASSERT_TRUE(self.SetCode(kSelfNameCode));
  ASSERT_FALSE(IsError(constructor->ResolveMember(self, entry, false)));
  EXPECT_EQ(entry.code, kSelfNameCode);

  ScriptValue made;
  ASSERT_FALSE(IsError(Call(entry, {}, made)));
  EXPECT_EQ(heap.GetReference(made)->object->GetKind(Itself(nullptr)), ScriptObjectKind::kDynamic);
  // An integer argument gives a new dynamic object, while an object argument, as in the next call,
  // is handed back itself and not copied.
  ASSERT_FALSE(IsError(Call(Itself(constructor), {Integer(4)}, made)));
  EXPECT_EQ(heap.GetReference(made)->object->GetKind(Itself(nullptr)), ScriptObjectKind::kDynamic);
  ASSERT_FALSE(IsError(Call(Itself(constructor), {held}, made)));
  EXPECT_EQ(heap.GetReference(made)->object, constructor);

  // Object("abc").length is 3: the text is wrapped in a String object.
  ASSERT_FALSE(IsError(Call(Itself(constructor), {String(u"abc")}, made)));
  ScriptObject* wrapped = heap.GetReference(made)->object;
  MemberRef length = Itself(wrapped);
  ASSERT_FALSE(IsError(wrapped->ResolveMember(Named(u"length"), length, false)));
  ScriptValue count;
  ASSERT_FALSE(IsError(wrapped->GetValue(length, heap, count, kAnyTag)));
  EXPECT_EQ(Text(Keep(count)), u"3");

  // At most one argument is taken. A fractional number or a boolean isn't wrapped the way a string
  // is.
  EXPECT_EQ(Call(Itself(constructor), {Integer(1), Integer(2)}, made), ScriptErrorCode::kBadParameterCount);
  EXPECT_EQ(Call(Itself(constructor), {Number(1.5)}, made), ScriptErrorCode::kNotImplemented);
  EXPECT_EQ(Call(Itself(constructor), {Boolean(true)}, made), ScriptErrorCode::kNotImplemented);
  // Being a DynamicScriptObject isn't enough to be callable: one that NewConstructor didn't make
  // refuses the call.
  DynamicScriptObject plain;
  EXPECT_EQ(Call(Itself(&plain), {}, made), ScriptErrorCode::kInvalidType);
}

TEST_F(DynamicObjects, ScopeChainsResolveInnermostFirst) {
  DynamicScriptObject global;
  DynamicScriptObject local;
  ScriptScopeChain chain(heap);
  ScriptValue name;
  // With no object in the chain there is nowhere to make the name, so resolving fails instead of
  // creating it.
  EXPECT_EQ(chain.Resolve(Named(u"x"), name), ScriptErrorCode::kObjectUnknown);
  ASSERT_FALSE(IsError(chain.PushObject(&global, true)));
  ASSERT_TRUE(global.AddMember(u"shared"));
  ASSERT_FALSE(IsError(chain.PushObject(&local, false)));
  // The current index stays at global, pushed with true, although local, pushed with false, is now
  // the top object.
  EXPECT_EQ(chain.GetCurrentIndex(), 0);
  EXPECT_EQ(chain.GetTopObject(), &local);

  // A known name is found where it is; an unknown one is made innermost.
  ScriptValue found;
  ASSERT_FALSE(IsError(chain.Resolve(Named(u"shared"), found)));
  EXPECT_EQ(heap.GetReference(Keep(found))->object, &global);
  // The name is in neither object, so it is made in local, the top one. The repeated lookup below
  // must find that member at index 0 and not make another.
  ASSERT_FALSE(IsError(chain.Resolve(Named(u"fresh"), found)));
  EXPECT_EQ(heap.GetReference(Keep(found))->object, &local);
  EXPECT_EQ(local.FindMember(u"fresh"), 0);
  ASSERT_FALSE(IsError(chain.Resolve(Named(u"fresh"), found)));
  EXPECT_EQ(heap.GetReference(Keep(found))->index, 0);

  // Copies share the objects; either may go first.
  const std::uint32_t cells = global.GetValueCellCount();
  ScriptScopeChain copy;
  ASSERT_FALSE(IsError(copy.CopyFrom(chain)));
  EXPECT_EQ(copy.Count(), 2u);
  EXPECT_EQ(copy.GetCurrentIndex(), 0);
  // Copying a chain onto itself must not release its entries before they are taken over.
  ASSERT_FALSE(IsError(copy.CopyFrom(copy)));
  EXPECT_EQ(global.GetValueCellCount(), cells);  // more references, no more cells
  chain.Clear();
  EXPECT_EQ(copy.GetTopObject(), &local);
  ScriptValue current;
  copy.GetCurrent(current);
  EXPECT_EQ(heap.GetReference(current)->object, &global);
  // GetCurrent hands out a reference of its own. Left unreleased, it would keep the cell alive and
  // the final count would not drop.
  heap.Release(current);
  ScriptScopeChain taken;
  // Taking moves the entries and leaves the source empty, with a current index of -1.
  taken.TakeFrom(copy);
  EXPECT_EQ(copy.Count(), 0u);
  EXPECT_EQ(copy.GetCurrentIndex(), -1);
  EXPECT_EQ(taken.Count(), 2u);
  taken.Clear();
  // The last chain is gone, so the cell the chains shared is freed. The value kept from the
  // earlier lookup still has its own.
  EXPECT_EQ(global.GetValueCellCount(), cells - 1);
  global.ReleaseMembers();
  local.ReleaseMembers();
}

// An object that knows no names and makes none.
class SilentObject : public ScriptObject {};

TEST_F(DynamicObjects, AHostObjectThatMakesNothingLeavesTheNameUnknown) {
  SilentObject host;
  ScriptScopeChain chain(heap);
  ASSERT_FALSE(IsError(chain.PushObject(&host, true)));
  ScriptValue found;
  // The chain asks its top object to make the missing name, as it did with local above. When that
  // object refuses, the lookup fails and found stays empty.
  EXPECT_EQ(chain.Resolve(Named(u"x"), found), ScriptErrorCode::kObjectUnknown);
  EXPECT_TRUE(found.IsEmpty());
}

}  // namespace
}  // namespace nubrio
