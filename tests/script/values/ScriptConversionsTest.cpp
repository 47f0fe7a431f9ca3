/*
 * Checks how the heap converts values to numbers, integers, booleans and text, and how it coerces
 * a value in place. The fixture makes values in its own heap and releases them at the end, so the
 * tables can list them inline. Output variables start with a value that differs from the expected
 * one, which shows whether a conversion wrote them or left them alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "script/objects/DynamicScriptObject.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The made values belong to the fixture: a test must not release what Number, String and the
// others return, only the references it obtains from the heap itself. The destructor body runs
// before the members are destroyed, so the heap is still there for the releases.
class Conversions : public ::testing::Test {
 protected:
  ~Conversions() override {
    for (ScriptValue& value : m_made) {
      heap.Release(value);
    }
  }
  ScriptValue Number(double x) { return Made(heap.NewNumber(x, m_next)); }
  ScriptValue Integer(std::int32_t i) { return Made(heap.NewInteger(i, m_next)); }
  ScriptValue Boolean(bool b) { return Made(heap.NewBoolean(b, m_next)); }
  ScriptValue String(std::u16string_view text) { return Made(heap.NewString(text, m_next)); }
  ScriptValue Object(ScriptObject* object) { return Made(heap.NewObject(object, m_next)); }

  // Returns a copy of the characters, so the string does not depend on the slice. With quote set,
  // strings come back as quoted literals.
  std::u16string Text(ScriptValue value, bool quote = false) {
    StringSlice text;
    EXPECT_FALSE(IsError(heap.ToText(value, text, quote)));
    return std::u16string(text.View());
  }

  ScriptHeap heap;

 private:
  // The value made is read here, after the heap has stored it in m_next:
  // read as a second argument beside the call that stores it, it could be
  // the one before, as the order of a call's arguments is the compiler's.
  ScriptValue Made(ScriptErrorCode error) {
    EXPECT_FALSE(IsError(error));
    m_made.push_back(m_next);
    return m_next;
  }
  ScriptValue m_next;
  std::vector<ScriptValue> m_made;
};

// Blanks around a number are skipped and a comma serves as the decimal point, so " -1,5 " gives
// -1.5. Text that is no number gives NaN without an error, while empty text and a null object give
// 0.
TEST_F(Conversions, ToNumber) {
  struct Case {
    ScriptValue value;
    double number;
  };
  const Case cases[] = {
      {Boolean(true), 1},        {Boolean(false), 0},      {Integer(-7), -7},
      {Number(2.5), 2.5},        {String(u" -1,5 "), -1.5}, {String(u""), 0},
      {String(u"abc"), kNaN},    {Object(nullptr), 0},      {ScriptValue::Undefined(), kNaN},
      {ScriptValue::Variable(13), kNaN},
  };
  for (const Case& c : cases) {
    double number = 42;
    EXPECT_FALSE(IsError(heap.ToNumber(c.value, number)));
    // NaN does not equal itself, so EXPECT_EQ would fail on a correct result.
    if (std::isnan(c.number)) {
      EXPECT_TRUE(std::isnan(number));
    } else {
      EXPECT_EQ(number, c.number);
    }
  }
}

// Fractions are cut toward zero, so 3.9 gives 3 and -3.9 gives -3, and numbers out of range stop
// at the nearest limit, so 1e20 gives 2147483647. The lowest integer is written as -2147483647 - 1
// because 2147483648 does not fit in an int.
TEST_F(Conversions, ToInteger) {
  struct Case {
    ScriptValue value;
    std::int32_t integer;
  };
  const Case cases[] = {
      {Number(3.9), 3},          {Number(-3.9), -3},       {Number(kNaN), 0},
      {Number(1e20), 2147483647}, {Number(-kInfinity), -2147483647 - 1},
      {Number(kInfinity), 2147483647}, {Number(-2147483648.0), -2147483647 - 1},
      {String(u"-12"), -12},      {Boolean(true), 1},       {ScriptValue::Undefined(), 0},
      {Object(nullptr), 0},
  };
  for (const Case& c : cases) {
    std::int32_t integer = 42;
    EXPECT_FALSE(IsError(heap.ToInteger(c.value, integer)));
    EXPECT_EQ(integer, c.integer);
  }
  // Unlike undefined, which quietly gives 0, text that is no number is an error here, and the
  // output keeps its old value.
  std::int32_t unchanged = 42;
  EXPECT_EQ(heap.ToInteger(String(u"12x"), unchanged), ScriptErrorCode::kNoMemory);
  EXPECT_EQ(unchanged, 42);
}

// Text is true unless it is empty, so "0" is true although the number 0 is false.
TEST_F(Conversions, ToBoolean) {
  struct Case {
    ScriptValue value;
    bool b;
  };
  const Case cases[] = {
      {Number(kNaN), false}, {Number(0), false}, {Number(-1), true},  {String(u""), false},
      {String(u"0"), true},  {Integer(0), false}, {Object(nullptr), false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a conversion that wrote nothing would
    // fail.
    bool b = !c.b;
    EXPECT_FALSE(IsError(heap.ToBoolean(c.value, b)));
    EXPECT_EQ(b, c.b);
  }
  bool b = false;
  EXPECT_EQ(heap.ToBoolean(ScriptValue::Undefined(), b), ScriptErrorCode::kBadHeapState);
}

// Quoting adds single quotes and escapes the quote and line-break characters inside, but only for
// strings: the number 1 stays as it is.
TEST_F(Conversions, ToText) {
  EXPECT_EQ(Text(Boolean(true)), u"true");
  EXPECT_EQ(Text(Boolean(false)), u"false");
  EXPECT_EQ(Text(Integer(-5)), u"-5");
  EXPECT_EQ(Text(Number(123.456)), u"123.456");
  EXPECT_EQ(Text(ScriptValue::Undefined()), u"undefined");
  EXPECT_EQ(Text(Object(nullptr)), u"null");
  EXPECT_EQ(Text(String(u"it's")), u"it's");
  EXPECT_EQ(Text(String(u"it's"), true), u"'it\\'s'");
  EXPECT_EQ(Text(String(u"a\r\nb"), true), u"'a\\r\\nb'");
  EXPECT_EQ(Text(Number(1), true), u"1");
}

// A reference names a member rather than holding its value, so each conversion reads what the
// member holds at that moment.
TEST_F(Conversions, ObjectsConvertTheirValue) {
  DynamicScriptObject object;
  ScriptName name;
  ASSERT_TRUE(name.SetText(u"x"));
  MemberRef member{&object, MemberRef::kNoIndex, 0, 0};
  ASSERT_FALSE(IsError(object.ResolveMember(name, member, true)));
  ScriptValue reference;
  ASSERT_FALSE(IsError(heap.NewReference(member, reference)));

  // A member made by resolution is empty: reading it is refused and the
  // result is left alone.
  double number = 42;
  EXPECT_EQ(heap.ToNumber(reference, number), ScriptErrorCode::kCannotGetValue);
  EXPECT_EQ(number, 42);
  ScriptValue dereferenced;
  EXPECT_EQ(heap.Dereference(reference, dereferenced), ScriptErrorCode::kCannotGetValue);
  EXPECT_TRUE(dereferenced.IsEmpty());

  // The reference made earlier sees the new value without being made again.
  ASSERT_FALSE(IsError(object.SetValue(member, heap, String(u"2,5"))));
  EXPECT_FALSE(IsError(heap.ToNumber(reference, number)));
  EXPECT_EQ(number, 2.5);
  EXPECT_EQ(Text(reference, true), u"'2,5'");
  ASSERT_FALSE(IsError(heap.Dereference(reference, dereferenced)));
  EXPECT_EQ(dereferenced.Tag(), ScriptTag::kString);
  // Dereference gave a reference of its own, to be released apart from the member's. The members
  // go last, while the heap they live in still exists.
  heap.Release(dereferenced);
  heap.Release(reference);
  object.ReleaseMembers();
}

TEST_F(Conversions, ConvertAndCoerce) {
  ScriptValue converted;
  EXPECT_EQ(heap.ConvertToNew(Number(1), ScriptTag::kObject, converted), ScriptErrorCode::kBadHeapState);
  EXPECT_TRUE(converted.IsEmpty());
  // 1000000007 is past the 28 bits a handle can hold, so the integer gets a cell, which the
  // sharing checks below need.
  ASSERT_FALSE(IsError(heap.ConvertToNew(String(u"1000000007"), ScriptTag::kInteger, converted)));
  EXPECT_EQ(heap.GetIntegerCell(converted)->value, 1000000007);

  // A cell nobody else holds is used as it is; a shared one is copied.
  const ScriptValue before = converted;
  ASSERT_FALSE(IsError(heap.Coerce(converted, ScriptTag::kInteger)));
  EXPECT_EQ(converted, before);
  ScriptValue shared;
  heap.AddRef(converted, shared);
  ASSERT_FALSE(IsError(heap.Coerce(converted, ScriptTag::kInteger)));
  EXPECT_NE(converted, shared);
  // Writing through one handle and reading through the other proves that the cells are separate,
  // not merely that the handles differ.
  heap.GetIntegerCell(converted)->value = 8;
  EXPECT_EQ(heap.GetIntegerCell(shared)->value, 1000000007);
  // Changing the tag replaces the integer with a string holding its decimal text, and shared then
  // stands for that string.
  ASSERT_FALSE(IsError(heap.Coerce(shared, ScriptTag::kString)));
  EXPECT_EQ(heap.GetStringCell(shared)->text.View(), u"1000000007");
  heap.Release(shared);
  heap.Release(converted);
}

}  // namespace
}  // namespace nubrio
