/*
 * Checks string methods, the String constructor and the texts of script errors. Most tests wrap a
 * text in a new String instance and call a member on it by code, then compare the outcome as text.
 * Two tests also look at the heap, which the fixture shares between calls: one measures the work
 * that searches charge to it, the other lowers its memory budget. The constructor test adds name
 * lookup, to show that constructor and instance admit different members.
 */
#include <gtest/gtest.h>

#include <string>

#include "script/builtins/ScriptErrorReport.h"
#include "script/builtins/StringObject.h"
#include "tests/script/support/ScriptFixture.h"

namespace nubrio {
namespace {

class StringCalls : public test::ScriptFixture {
 protected:
  // Makes a new instance for each call, so no case sees what an earlier one did. The reference
  // carries the name code directly, which leaves ResolveMember out, and a refused call comes back
  // as "error N".
  std::u16string Run(std::u16string_view text, ScriptNameCode code, std::initializer_list<ScriptValue> arguments) {
    ScriptValue instance;
    EXPECT_FALSE(IsError(StringObject::NewInstance(heap, StringSlice(text), instance)));
    Keep(instance);
    ScriptObject* object = heap.GetReference(instance)->object;
    return CallText({object, MemberRef::kNoIndex, NameCode(code), 0}, arguments);
  }
};

TEST_F(StringCalls, Methods) {
  const ScriptValue undefined = ScriptValue::Undefined();
  struct Case {
    std::u16string_view text;
    ScriptNameCode code;
    std::initializer_list<ScriptValue> arguments;
    std::u16string_view result;
  };
  // Negative slice bounds count from the end: slice(-2) of six units starts at 4. With crossed
  // bounds slice is empty, whereas substring swaps them, so (4, 1) reads from 1 up to 4. An empty
  // pattern is found at a start inside the text but not at its very end, hence -1 for start 3 in
  // "abc". Replace takes a count as third argument: one by default and for NaN, none for 0, all
  // for -1. It ignores ASCII case, while indexOf does not.
  const Case cases[] = {
      {u"abc", ScriptNameCode::toString, {Integer(1)}, u"abc"},
      {u"abc", ScriptNameCode::charAt, {}, u"a"},
      {u"abc", ScriptNameCode::charAt, {Integer(9), Integer(2)}, u"c"},  // the last argument counts
      {u"abc", ScriptNameCode::charAt, {Integer(3)}, u""},
      {u"abc", ScriptNameCode::charAt, {Integer(-1)}, u""},
      {u"abc", ScriptNameCode::charCodeAt, {Integer(1)}, u"98"},
      {u"abc", ScriptNameCode::charCodeAt, {Integer(-1)}, u"NaN"},
      {u"abcabc", ScriptNameCode::indexOf, {String(u"c")}, u"2"},
      {u"abcabc", ScriptNameCode::indexOf, {String(u"c"), Integer(3)}, u"5"},
      {u"abcabc", ScriptNameCode::indexOf, {String(u"x")}, u"-1"},
      {u"abc", ScriptNameCode::indexOf, {String(u""), Integer(3)}, u"-1"},
      {u"abc", ScriptNameCode::indexOf, {String(u""), Integer(1)}, u"1"},
      {u"abc", ScriptNameCode::indexOf, {String(u"a"), Integer(-5)}, u"0"},
      {u"", ScriptNameCode::indexOf, {String(u"a")}, u"-1"},
      {u"abc", ScriptNameCode::indexOf, {}, u"error 1"},
      {u"abcabc", ScriptNameCode::lastIndexOf, {String(u"c"), Integer(4)}, u"2"},
      {u"abcabc", ScriptNameCode::lastIndexOf, {String(u"c"), Integer(5)}, u"5"},
      {u"abcabc", ScriptNameCode::lastIndexOf, {String(u"c")}, u"5"},
      {u"abcabc", ScriptNameCode::lastIndexOf, {String(u"c"), String(u"x")}, u"5"},
      {u"abcabc", ScriptNameCode::lastIndexOf, {String(u"a"), Integer(-3)}, u"0"},
      {u"aaa", ScriptNameCode::lastIndexOf, {String(u"aa")}, u"1"},
      {u"abc", ScriptNameCode::lastIndexOf, {String(u""), Integer(1)}, u"1"},
      {u"abcdef", ScriptNameCode::slice, {Integer(-2)}, u"ef"},
      {u"abcdef", ScriptNameCode::slice, {Integer(1), Integer(-1)}, u"bcde"},
      {u"abcdef", ScriptNameCode::slice, {Integer(4), Integer(1)}, u""},
      {u"abcdef", ScriptNameCode::slice, {Integer(2), undefined}, u"cdef"},
      {u"abcdef", ScriptNameCode::slice, {}, u"abcdef"},
      {u"abcdef", ScriptNameCode::slice, {Integer(1), Integer(2), Integer(3)}, u"error 1"},
      {u"abcdef", ScriptNameCode::substring, {Integer(4), Integer(1)}, u"bcd"},
      {u"abcdef", ScriptNameCode::substring, {Integer(-2), Integer(2)}, u"ab"},
      {u"abcdef", ScriptNameCode::substring, {Integer(2), Integer(2)}, u""},
      {u"abcdef", ScriptNameCode::substring, {Integer(3), Integer(99)}, u"def"},
      {u"a,b", ScriptNameCode::split, {String(u",")}, u"error 1"},
      {u"aaa", ScriptNameCode::replace, {String(u"a"), String(u"b")}, u"baa"},
      {u"aaa", ScriptNameCode::replace, {String(u"a"), String(u"b"), Integer(-1)}, u"bbb"},
      {u"aaa", ScriptNameCode::replace, {String(u"a"), String(u"b"), Integer(2)}, u"bba"},
      {u"aaa", ScriptNameCode::replace, {String(u"a"), String(u"b"), Number(0.0 / 0.0)}, u"baa"},
      {u"aaa", ScriptNameCode::replace, {String(u""), String(u"b"), Integer(-1)}, u"aaa"},
      {u"a\u00e9a", ScriptNameCode::replace, {String(u"\u00e9"), String(u"\U0001F600")}, u"a\U0001F600a"},
      {u"aaa", ScriptNameCode::replace, {String(u"a")}, u"error 1"},
      // Letters match whatever their ASCII case; occurrences do not overlap.
      {u"AbaB", ScriptNameCode::replace, {String(u"ab"), String(u"x"), Integer(-1)}, u"xx"},
      {u"aaaaa", ScriptNameCode::replace, {String(u"aa"), String(u"b"), Integer(-1)}, u"bba"},
      {u"\u00c9\u00e9", ScriptNameCode::replace, {String(u"\u00e9"), String(u"e"), Integer(-1)}, u"\u00c9e"},
      {u"abab", ScriptNameCode::replace, {String(u"AB"), String(u""), Integer(-1)}, u""},
      {u"aXbX", ScriptNameCode::replace, {String(u"x"), String(u"--"), Integer(0)}, u"aXbX"},
      {u"abab", ScriptNameCode::indexOf, {String(u"AB")}, u"-1"},
      {u"xxxxy", ScriptNameCode::indexOf, {String(u"xxy")}, u"2"},
      {u"aaaa", ScriptNameCode::lastIndexOf, {String(u"aa"), Integer(1)}, u"1"},
      {u"abcab", ScriptNameCode::lastIndexOf, {String(u"ab"), Integer(2)}, u"0"},
      {u"abcab", ScriptNameCode::lastIndexOf, {String(u"abcabc")}, u"-1"},
      {u"abc", ScriptNameCode::length, {}, u"3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.text, c.code, c.arguments), c.result)
        << std::string(c.text.begin(), c.text.end()) << " " << NameCode(c.code);
  }
}

// A search is charged for the units it reads, which stay linear in the
// text and the pattern whatever they hold: the step budget then bounds a
// run's time however self-similar its texts are.
TEST_F(StringCalls, SearchesAreChargedTheirLinearWork) {
  // The worst shape for a naive search: 262144 equal units, and a pattern of 131072 of the same
  // closed by a y. Comparing afresh at each of the 131072 possible starts could take some 17
  // thousand million steps.
  const std::u16string text(1u << 18, u'x');
  const std::u16string half = text.substr(0, 1u << 17) + u'y';
  // The last case expects the text itself as result; the view refers to the local string, which
  // outlives the loop.
  const struct {
    ScriptNameCode code;
    std::initializer_list<ScriptValue> arguments;
    std::u16string_view result;
  } cases[] = {
      {ScriptNameCode::indexOf, {String(half)}, u"-1"},
      {ScriptNameCode::lastIndexOf, {String(half)}, u"-1"},
      {ScriptNameCode::lastIndexOf, {String(u'y' + half.substr(1))}, u"-1"},
      {ScriptNameCode::replace, {String(half), String(u"z"), Integer(-1)}, text},
  };
  for (const auto& c : cases) {
    // The counter keeps growing over the heap's life, so a case is measured by the difference
    // around its call.
    const std::uint64_t before = heap.GetWorkDone();
    EXPECT_EQ(Run(text, c.code, c.arguments), c.result) << NameCode(c.code);
    const std::uint64_t work = heap.GetWorkDone() - before;
    // The lower bound shows that the work is charged at all. The upper one, 4 * 262144 + 10 *
    // 131073 = 2359306 units, leaves room for a few passes and for preparing the pattern, but far
    // too little for quadratic work.
    EXPECT_GT(work, text.size()) << NameCode(c.code);
    EXPECT_LE(work, 4 * text.size() + 10 * half.size()) << NameCode(c.code);
  }
}

// Occurrences that differ in case from the pattern grow the text too: a
// replacement that would pass the budget is refused before it is built.
TEST_F(StringCalls, AReplacementPastTheBudgetIsRefused) {
  // The budget is 1048576 bytes. Turning 100000 letters into eight each needs 800000 units,
  // 1600000 bytes in UTF-16, and so must fail.
  heap.SetMemoryBudget(std::uint64_t{1} << 20);
  const std::u16string text(100000, u'A');
  EXPECT_EQ(Run(text, ScriptNameCode::replace, {String(u"a"), String(u"bbbbbbbb"), Integer(-1)}), u"error 1");
  // With a count of 10 the text grows by one unit for each replacement, to 100010, which fits.
  // Running it after the refusal also shows that the heap still serves calls.
  EXPECT_EQ(Run(text, ScriptNameCode::replace, {String(u"a"), String(u"bb"), Integer(10)}).size(),
            text.size() + 10);
}

// Case and accents map through the Latin tables; results in their
// Windows-1252 range come back as the characters those bytes stand for,
// and characters without a Latin equivalent stay as they are.
TEST_F(StringCalls, CaseAndFolding) {
  EXPECT_EQ(Run(u"\u0160A\u00c9", ScriptNameCode::toLowerCase, {}), u"\u0161a\u00e9");
  // The capital of U+00FF is U+0178, which lies outside Latin-1 but has a place in Windows-1252;
  // leaving the raw byte value in the result would give a control character.
  EXPECT_EQ(Run(u"\u0161\u0153\u017e\u00ff", ScriptNameCode::toUpperCase, {}), u"\u0160\u0152\u017d\u0178");
  // Folding strips accents but keeps case. The bullet and the euro sign are in Windows-1252 too,
  // yet have no plain letter to fold to.
  EXPECT_EQ(Run(u"\u00c9t\u00e9 \u4e2d\u2022\u20ac", ScriptNameCode::fold, {}), u"Ete \u4e2d\u2022\u20ac");
  EXPECT_EQ(Run(u"\u4e2d\U0001F600", ScriptNameCode::toUpperCase, {}), u"\u4e2d\U0001F600");
  // U+008A as input is a control character, not the Windows-1252 byte of the same value; treating
  // it as that byte would turn it into U+0161.
  EXPECT_EQ(Run(u"\u008a", ScriptNameCode::toLowerCase, {}), u"\u008a");
}

TEST_F(StringCalls, TheConstructor) {
  StringObject* constructor = StringObject::NewConstructor();
  ASSERT_NE(constructor, nullptr);
  Object(constructor);
  const MemberRef itself{constructor, MemberRef::kNoIndex, 0, 0};
  // Called through code 0 the constructor acts as a conversion: nothing gives an empty text, and
  // of several arguments the last one counts.
  EXPECT_EQ(CallText(itself, {}), u"");
  EXPECT_EQ(CallText(itself, {Integer(1), Number(2.5)}), u"2.5");
  // Codes are cut to whole numbers and then to 16 bits: 105.9 becomes 105, "i", and 0x10021
  // becomes 0x21, "!".
  EXPECT_EQ(CallText({constructor, MemberRef::kNoIndex, NameCode(ScriptNameCode::fromCharCode), 0},
                     {Integer(72), Number(105.9), Integer(0x10021)}),
            u"Hi!");

  ScriptValue boxed;
  // With kSelfNameCode the same constructor builds an instance object instead of returning a plain
  // text. The cast below is unchecked and relies on that object being a StringObject.
  ASSERT_FALSE(IsError(Call({constructor, MemberRef::kNoIndex, kSelfNameCode, 0}, {String(u"x")}, boxed)));
  auto* instance = static_cast<StringObject*>(heap.GetReference(boxed)->object);
  ASSERT_NE(instance, nullptr);
  EXPECT_FALSE(instance->IsConstructor());
  EXPECT_EQ(instance->Text().View(), u"x");
  EXPECT_EQ(Text(boxed), u"x");

  ScriptName name;
  MemberRef reference{constructor, MemberRef::kNoIndex, 0, 0};
  ASSERT_TRUE(name.SetText(u"charAt"));
  // Lookup splits the members: charAt belongs to instances and fromCharCode to the constructor,
  // and each is unknown on the other side.
  EXPECT_EQ(constructor->ResolveMember(name, reference, false), ScriptErrorCode::kMemberUnknown);
  // The reference is rebuilt to point at the instance, with the code back at 0, so that 186 can
  // come from this lookup alone.
  reference = {instance, MemberRef::kNoIndex, 0, 0};
  ASSERT_FALSE(IsError(instance->ResolveMember(name, reference, false)));
  EXPECT_EQ(reference.code, 186u);
  EXPECT_EQ(reference.flag, 0);
  ASSERT_TRUE(name.SetText(u"fromCharCode"));
  EXPECT_EQ(instance->ResolveMember(name, reference, false), ScriptErrorCode::kMemberUnknown);
}

TEST(ScriptErrorReport, FormatsTheShippedMessage) {
  ScriptErrorReport report;
  report.code = 4;
  report.line = 12;
  report.detail = StringSlice(u"foo");
  StringSlice text;
  ASSERT_TRUE(FormatScriptError(report, text));
  // The shipped texts use none of the placeholders.
  EXPECT_EQ(text.View(), u"Some error happened while executing a script.");
  // Line and detail stay as they were and the code alone changes, yet the formatted message is the
  // same, whereas GetScriptErrorText below does tell codes apart.
  report.code = 8;
  ASSERT_TRUE(FormatScriptError(report, text));
  EXPECT_EQ(text.View(), u"Some error happened while executing a script.");
  EXPECT_EQ(GetScriptErrorText(4), u"Error: Member Unknown: ");
  EXPECT_EQ(GetScriptErrorText(28), u"Error: exception not handled");
  // A code without a text of its own yields an empty one.
  EXPECT_EQ(GetScriptErrorText(29), u"");
}

}  // namespace
}  // namespace nubrio
