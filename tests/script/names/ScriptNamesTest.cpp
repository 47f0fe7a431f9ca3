/*
 * Tests of the script name table, of ScriptName and of string literal escaping. The table is
 * checked in both directions, from code to text and from text to code. ScriptName is filled from a
 * code, a text or an integer, and each time its text and code must agree. Escaped literals are
 * turned back to prove that nothing is lost.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "script/names/ScriptName.h"
#include "script/names/ScriptStringLiteral.h"

namespace nubrio {
namespace {

// GetName succeeds for a code without a name too and gives an empty text, so callers can't rely on
// its result to tell the two apart.
std::u16string Name(std::uint32_t code) {
  StringSlice name;
  EXPECT_TRUE(ScriptNames::GetName(code, name));
  return std::u16string(name.View());
}

TEST(ScriptNames, EveryCodeRoundTrips) {
  // Codes inside the scanned range that have no name. Any other code below kScriptNameTableSize
  // must have one.
  const std::set<std::uint32_t> empty = {0,   22,  42,  45,  75,  80,  138, 197, 204, 223, 224, 240,
                                         244, 268, 287, 288, 294, 295, 317, 318, 319, 320, 321};
  std::uint32_t characters = 0;
  // The scan runs to 329 to cover codes past the end of the table as well.
  for (std::uint32_t code = 0; code < 330; ++code) {
    const std::u16string name = Name(code);
    EXPECT_EQ(ScriptNames::GetNameLength(code), name.size());
    characters += static_cast<std::uint32_t>(name.size());
    if (code >= kScriptNameTableSize || empty.count(code) != 0) {
      EXPECT_TRUE(name.empty()) << code;
      continue;
    }
    ASSERT_FALSE(name.empty()) << code;
    // These two entries hold two spellings joined in one text. Each spelling alone finds the code,
    // but the joined text isn't a name and finds 0, so the round trip can't apply.
    if (code == 74 || code == 113) {
      continue;  // two spellings, below
    }
    EXPECT_EQ(ScriptNames::Lookup(name), code) << std::string(name.begin(), name.end());
  }
  // The total length of all names, which changes if a name gains or loses a character.
  EXPECT_EQ(characters, 2519u);
  EXPECT_EQ(Name(74), u"Removeremove");
  EXPECT_EQ(Name(113), u"clearClear");
  for (std::u16string_view spelling : {u"Remove", u"remove"}) {
    EXPECT_EQ(ScriptNames::Lookup(spelling), 74u);
  }
  for (std::u16string_view spelling : {u"clear", u"Clear"}) {
    EXPECT_EQ(ScriptNames::Lookup(spelling), 113u);
  }
  EXPECT_EQ(ScriptNames::Lookup(u"Removeremove"), 0u);
}

TEST(ScriptNames, LookupKnowsOnlyTheNamesAsTheyStand) {
  EXPECT_EQ(ScriptNames::Lookup(u"var"), 18u);
  EXPECT_EQ(ScriptNames::Lookup(u"__litteralstr"), 21u);
  EXPECT_EQ(ScriptNames::Lookup(u"LCID"), 316u);
  EXPECT_EQ(ScriptNames::Lookup(u"Var"), 0u);
  EXPECT_EQ(ScriptNames::Lookup(u"va"), 0u);
  EXPECT_EQ(ScriptNames::Lookup(u""), 0u);
  // A character past ASCII never passes for the letter in its low byte.
  EXPECT_EQ(ScriptNames::Lookup(u"\u0173in"), 0u);
  EXPECT_EQ(ScriptNames::Lookup(u"sin"), 177u);
}

TEST(ScriptName, FromTextCodeAndInteger) {
  ScriptName name;
  ASSERT_TRUE(name.SetCode(NameCode(ScriptNameCode::length)));
  EXPECT_EQ(name.View(), u"length");
  ASSERT_TRUE(name.SetCode(kSelfNameCode));
  EXPECT_EQ(name.View(), u"");
  // The self name has a code but no text, so an empty View doesn't mean that the code is 0.
  EXPECT_EQ(name.Code(), kSelfNameCode);
  ASSERT_TRUE(name.SetText(u"charAt"));
  EXPECT_EQ(name.Code(), 186u);
  ASSERT_TRUE(name.SetText(u"myVariable"));
  EXPECT_EQ(name.Code(), 0u);
  ASSERT_TRUE(name.SetInteger(3));
  EXPECT_EQ(name.View(), u"3");
  // An integer name has the top bit set over the number, so 3 gives 0x80000003. For -1 all bits
  // are set already.
  EXPECT_EQ(name.Code(), 0x80000003u);
  ASSERT_TRUE(name.SetInteger(-1));
  EXPECT_EQ(name.View(), u"-1");
  EXPECT_EQ(name.Code(), 0xFFFFFFFFu);
}

TEST(ScriptStringLiteral, EscapesAndUnescapes) {
  struct Case {
    std::u16string_view text;
    std::u16string_view escaped;
  };
  const Case escapes[] = {
      {u"plain", u"plain"},
      {u"it's", u"it\\'s"},
      {u"a\rb'c", u"a\\rb\\'c"},
      {u"\"\\\n", u"\\\"\\\\\\n"},
      {u"", u""},
  };
  for (const Case& c : escapes) {
    StringSlice out;
    ASSERT_TRUE(ScriptEscapeStringLiteral(StringSlice(c.text), out));
    EXPECT_EQ(out.View(), c.escaped);
    StringSlice back;
    // Unescaping must give back the original text, including the carriage return and the newline.
    ASSERT_TRUE(ScriptUnescapeStringLiteral(out, back));
    EXPECT_EQ(back.View(), c.text);
  }
  // These go one way only, with the second column holding the unescaped text. A dropped backslash
  // can't be recovered, and neither \x41 nor \t is read as an escape.
  const Case unescapes[] = {
      {u"C:\\Docs", u"C:Docs"},    // any other character: the backslash goes
      {u"ends\\", u"ends"},        // a backslash standing last goes
      {u"\\x41\\t", u"x41t"},
      {u"\\\\\\'", u"\\'"},
  };
  for (const Case& c : unescapes) {
    StringSlice out;
    ASSERT_TRUE(ScriptUnescapeStringLiteral(StringSlice(c.text), out));
    EXPECT_EQ(out.View(), c.escaped);
  }
}

}  // namespace
}  // namespace nubrio
