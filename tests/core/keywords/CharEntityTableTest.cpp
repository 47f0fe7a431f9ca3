/*
 * Checks the character entity table against Python's list, then the replacement texts and the
 * parser of references such as "&eacute;". The number that LookupEntityName returns is also the
 * row number in CharEntityTable, and the tests rely on that link throughout. Row 0 means no
 * entity.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "core/keywords/CharEntityTable.h"
#include "core/keywords/EntityName.h"
#include "tests/support/TestSupport.h"

namespace nubrio::test {
namespace {

// name -> code point as Python's html.entities has them (HTML 4), plus
// "apos".
std::map<std::string, std::uint32_t> PythonEntities() {
  const CommandResult python = RunCommand(
      "python3 -c \"import html.entities as e\nfor n, c in sorted(e.name2codepoint.items()): print(n, c)\"");
  std::map<std::string, std::uint32_t> entities;
  std::istringstream lines(python.output);
  std::string name;
  std::uint32_t code = 0;
  while (lines >> name >> code) {
    entities[name] = code;
  }
  entities["apos"] = 0x27;
  return entities;
}

TEST(CharEntityTable, EqualsPythonsEntitiesAndApos) {
  if (!HostProgramExists("python3")) {
    GTEST_SKIP() << "python3 is not installed";
  }
  const std::map<std::string, std::uint32_t> expected = PythonEntities();
  // Stops here if Python failed or printed too little, since the loop below would pass over an
  // empty list without checking anything.
  ASSERT_EQ(expected.size(), 253u);
  std::map<std::string, std::uint32_t> table;
  std::uint32_t previous = 0;
  for (const auto& [name, code] : expected) {
    // Entity names are ASCII, so widening them one char at a time is enough.
    const std::u16string wide(name.begin(), name.end());
    const auto id = static_cast<std::uint32_t>(LookupEntityName(wide));
    ASSERT_NE(id, 0u) << name;
    table[name] = CharEntityTable::GetCode(id);
  }
  EXPECT_EQ(table, expected);
  for (std::uint32_t id = 1; id < CharEntityTable::kRowCount; ++id) {
    // Strictly rising codes also mean that no code occurs twice, which lets Find lead back to the
    // same row.
    EXPECT_GT(CharEntityTable::GetCode(id), previous) << "rows in code-point order";
    previous = CharEntityTable::GetCode(id);
    EXPECT_EQ(CharEntityTable::Find(previous), id);
  }
  EXPECT_EQ(CharEntityTable::Find(0x41), 0u);
}

TEST(CharEntityTable, ReplacementsForSingleByteText) {
  const auto row = [](const char* name) {
    const std::string text(name);
    return CharEntityTable::GetRow(static_cast<std::uint32_t>(LookupEntityName(std::u16string(text.begin(), text.end()))));
  };
  EXPECT_EQ(row("eacute"), u"\u00E9");
  EXPECT_EQ(row("shy"), u"-");
  EXPECT_EQ(row("hellip"), u"...");
  EXPECT_EQ(row("trade"), u"tm");
  EXPECT_EQ(row("harr"), u"<->");
  EXPECT_EQ(row("Alpha"), u"A");
  EXPECT_EQ(row("emsp"), u"\u00A0") << "a space becomes the no-break space's row";
  // A character without a visible form is replaced by nothing.
  EXPECT_EQ(row("zwnj"), u"");
}

TEST(ParseCharReference, ReferencesAndWhatIsLeftAsWritten) {
  struct Case {
    const char16_t* text;
    std::uint32_t code;
    std::uint32_t consumed;
  };
  // The consumed count includes the ampersand and the semicolon: 8 for "&eacute;", without the x.
  // Refused are surrogates, zero, values above 0x10FFFF (1114112 is one more), digits that
  // overflow, and names without a semicolon. U+0161 has the low byte of 'a', yet must not be read
  // as "&alpha;".
  const Case kCases[] = {
      {u"&eacute;x", 0xE9, 8},   {u"&#65;", 65, 5},          {u"&#x41;", 0x41, 6},
      {u"&#X1F600;", 0x1F600, 9}, {u"&#xG;", 0, 0},           {u"&#x;", 0, 0},
      {u"&#;", 0, 0},            {u"&#0;", 0, 0},            {u"&#xD800;", 0, 0},
      {u"&#1114112;", 0, 0},     {u"&#x110000;", 0, 0},      {u"&#99999999999999;", 0, 0},
      {u"&bogus;", 0, 0},        {u"&a;", 0, 0},             {u"&eacute", 0, 0},
      {u"&#1234567890123;", 0, 0}, {u"x&amp;", 0, 0},        {u"&\u0161lpha;", 0, 0},
  };
  for (const Case& item : kCases) {
    // Starts at 99 so that a refused reference is seen to set it to 0.
    std::uint32_t consumed = 99;
    EXPECT_EQ(ParseCharReference(item.text, consumed), item.code) << std::u16string(item.text).size();
    EXPECT_EQ(consumed, item.consumed);
  }
  const std::uint8_t bytes[] = {'&', 'l', 't', ';'};
  std::uint32_t consumed = 0;
  // The byte form gets its length from the span; there is no terminating zero.
  EXPECT_EQ(ParseCharReference(std::span<const std::uint8_t>(bytes), consumed), u'<');
  EXPECT_EQ(consumed, 4u);
}

}  // namespace
}  // namespace nubrio::test
