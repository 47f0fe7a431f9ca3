/*
 * Exercises the Math object beneath the script language, by building member references by hand and
 * calling them with values from the fixture. One test goes through ResolveMember to see which
 * names the object admits; the others start from a name code and so leave lookup out. Results are
 * mostly compared as text, with a refused call showing as "error N". The global functions, such as
 * parseInt, are called through the same object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "script/builtins/MathObject.h"
#include "tests/script/support/ScriptFixture.h"

namespace nubrio {
namespace {

class MathCalls : public test::ScriptFixture {
 protected:
  // The reference points at the fixture's own math object and already carries its code, as though
  // ResolveMember had filled it in.
  MemberRef Member(ScriptNameCode code) { return {&math, MemberRef::kNoIndex, NameCode(code), 0}; }
  std::u16string Run(ScriptNameCode code, std::initializer_list<ScriptValue> arguments) {
    return CallText(Member(code), arguments);
  }
  MathObject math;
};

TEST_F(MathCalls, ResolvesMethodsAndConstantsOnly) {
  ScriptName name;
  MemberRef reference{&math, MemberRef::kNoIndex, 0, 0};
  ASSERT_TRUE(name.SetText(u"sqrt"));
  ASSERT_FALSE(IsError(math.ResolveMember(name, reference, false)));
  // The number that ResolveMember must store for sqrt; the reference starts with code 0, so a
  // lookup that wrote nothing would fail here.
  EXPECT_EQ(reference.code, 178u);
  ASSERT_TRUE(name.SetText(u"PI"));
  ASSERT_FALSE(IsError(math.ResolveMember(name, reference, false)));
  ScriptValue pi;
  ASSERT_FALSE(IsError(math.GetValue(reference, heap, pi, kAnyTag)));
  EXPECT_EQ(heap.GetNumberCell(Keep(pi))->value, 3.141592653589793);
  // parseInt must not resolve as a member of Math, although GlobalFunctions below calls it on this
  // object by code. A fresh reference for each name keeps an earlier result from showing through.
  for (std::u16string_view other : {u"parseInt", u"length", u"nosuch"}) {
    ASSERT_TRUE(name.SetText(other));
    MemberRef fresh{&math, MemberRef::kNoIndex, 0, 0};
    EXPECT_EQ(math.ResolveMember(name, fresh, false), ScriptErrorCode::kMemberUnknown);
  }
  // A method is not readable as a value; it can be called but GetValue refuses it.
  EXPECT_EQ(math.GetValue(Member(ScriptNameCode::sin), heap, pi, kAnyTag), ScriptErrorCode::kCannotGetValue);
}

TEST_F(MathCalls, Methods) {
  const ScriptValue nan = Number(std::numeric_limits<double>::quiet_NaN());
  struct Case {
    ScriptNameCode code;
    // The values behind the list live as long as the cases array because both are initialised in
    // one declaration. Assigning a braced list to this member later would leave it dangling.
    std::initializer_list<ScriptValue> arguments;
    std::u16string_view result;
  };
  // Halves round upward, so 2.5 gives 3 and -2.5 gives -2. The value just below one half guards
  // against computing floor(x + 0.5): that sum rounds to 1 in a double, and the answer would be 1
  // instead of 0. In "1,2" the comma counts as a decimal separator, so ceil gives 2. Calling the
  // constant LN2 is error 9, not an argument count error.
  const Case cases[] = {
      {ScriptNameCode::abs, {Number(-2)}, u"2"},
      {ScriptNameCode::floor, {Number(-2.5)}, u"-3"},
      {ScriptNameCode::ceil, {String(u"1,2")}, u"2"},
      {ScriptNameCode::sqrt, {Integer(16)}, u"4"},
      {ScriptNameCode::pow, {Number(2), Number(10)}, u"1024"},
      {ScriptNameCode::atan2, {Number(0), Number(-1)}, u"3.14159265358979"},
      {ScriptNameCode::round, {Number(2.5)}, u"3"},
      {ScriptNameCode::round, {Number(-2.5)}, u"-2"},
      {ScriptNameCode::round, {Number(-2.6)}, u"-3"},
      {ScriptNameCode::round, {Number(0.49999999999999994)}, u"0"},
      // max and min keep the first argument unless the comparison says
      // otherwise, which it never does for NaN.
      {ScriptNameCode::max, {Number(1), nan}, u"1"},
      {ScriptNameCode::max, {nan, Number(1)}, u"NaN"},
      {ScriptNameCode::min, {Number(1), nan}, u"1"},
      {ScriptNameCode::min, {Number(3), Number(2)}, u"2"},
      // Argument counts.
      {ScriptNameCode::sin, {}, u"error 13"},
      {ScriptNameCode::pow, {Number(1)}, u"error 13"},
      {ScriptNameCode::abs, {Number(1), Number(2), Number(3)}, u"error 13"},
      {ScriptNameCode::random, {Number(1), Number(2), Number(3)}, u"error 13"},
      {ScriptNameCode::LN2, {}, u"error 9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.code, c.arguments), c.result) << NameCode(c.code);
  }
}

TEST_F(MathCalls, RandomIsInTheUnitInterval) {
  // None, one and two arguments are accepted, and three are refused in the table above. The
  // interval is half open: 0 may come out, 1 may not.
  for (std::initializer_list<ScriptValue> arguments : {std::initializer_list<ScriptValue>{},
                                                       {Number(1)}, {Number(1), String(u"x")}}) {
    ScriptValue result;
    ASSERT_FALSE(IsError(Call(Member(ScriptNameCode::random), arguments, result)));
    const double x = heap.GetNumberCell(result)->value;
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 1);
  }
}

TEST_F(MathCalls, GlobalFunctions) {
  struct Case {
    ScriptNameCode code;
    std::initializer_list<ScriptValue> arguments;
    std::u16string_view result;
  };
  // A leading 0 means octal, so "017" is 8 + 7 = 15, and "z1" in base 36 is 35 * 36 + 1 = 1261. A
  // radix of 0 or 37 gives NaN, where standard JavaScript takes 0 as the default; 16.9 is cut to
  // 16. Parsing stops at the first character that does not fit, so "1e" is 1 and "1,5" is 1, the
  // comma being no decimal separator here. Long numbers print with 15 significant digits.
  const Case cases[] = {
      {ScriptNameCode::parseInt, {String(u"0x1A")}, u"26"},
      {ScriptNameCode::parseInt, {String(u"017")}, u"15"},
      {ScriptNameCode::parseInt, {String(u"  -12px")}, u"-12"},
      {ScriptNameCode::parseInt, {String(u"12"), Integer(0)}, u"NaN"},
      {ScriptNameCode::parseInt, {String(u"12"), Integer(37)}, u"NaN"},
      {ScriptNameCode::parseInt, {String(u"")}, u"NaN"},
      {ScriptNameCode::parseInt, {String(u"ff"), Integer(16)}, u"255"},
      {ScriptNameCode::parseInt, {String(u"0xff"), Number(16.9)}, u"255"},
      {ScriptNameCode::parseInt, {String(u"z1"), Integer(36)}, u"1261"},
      {ScriptNameCode::parseInt, {String(u"9"), Integer(8)}, u"NaN"},
      {ScriptNameCode::parseInt, {String(u"12345678901234567890")}, u"12345678901234600000"},
      {ScriptNameCode::parseInt, {Number(4.7)}, u"4"},
      {ScriptNameCode::parseFloat, {String(u"1e")}, u"1"},
      {ScriptNameCode::parseFloat, {String(u".5")}, u"0.5"},
      {ScriptNameCode::parseFloat, {String(u" -2.5e+2x")}, u"-250"},
      {ScriptNameCode::parseFloat, {String(u"1,5")}, u"1"},
      {ScriptNameCode::parseFloat, {String(u"abc")}, u"NaN"},
      {ScriptNameCode::parseFloat, {String(u".")}, u"NaN"},
      {ScriptNameCode::isNaN, {String(u"abc")}, u"true"},
      {ScriptNameCode::isNaN, {String(u"1")}, u"false"},
      {ScriptNameCode::isFinite, {Number(std::numeric_limits<double>::infinity())}, u"false"},
      {ScriptNameCode::isFinite, {Number(1e308)}, u"true"},
      {ScriptNameCode::isNaN, {}, u"error 13"},
      {ScriptNameCode::parseInt, {String(u"1"), Integer(10), Integer(1)}, u"error 13"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.code, c.arguments), c.result) << NameCode(c.code);
  }
}

}  // namespace
}  // namespace nubrio
