/*
 * Checks the generated keyword trees against the definition files they come from, and the rules of
 * looking up names. One test reads each definition with its own small parser and compares every
 * name with the tree's answer, so a mistake in the generator is not repeated here. The others use
 * chosen words to show case handling, the low-byte rule and a walk that gets its text in pieces,
 * with a cursor carrying the position from one call to the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/keywords/AttributeKeyword.h"
#include "core/keywords/EntityName.h"
#include "core/keywords/MarkupName.h"
#include "tests/core/keywords/TestWords.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

struct DefinedName {
  std::uint16_t code;
  std::u16string name;
};

// The names of a definition file, read independently of the generator.
std::vector<DefinedName> ReadDefinition(std::string_view relative) {
  std::ifstream in(test::SourcePath(relative));
  std::vector<DefinedName> names;
  std::string line;
  while (std::getline(in, line)) {
    // Entries begin with a digit; other lines, such as blank ones, are passed over.
    if (line.empty() || line[0] < '0' || line[0] > '9') {
      continue;
    }
    std::istringstream fields(line);
    unsigned code = 0;
    std::string name;
    // The first two fields are the code and the name; whatever follows on the line is ignored.
    fields >> code >> name;
    names.push_back({static_cast<std::uint16_t>(code), std::u16string(name.begin(), name.end())});
  }
  return names;
}

std::u16string Lowered(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') {
      // 32 is the distance between an ASCII capital and its small letter; other characters stay as
      // they are.
      c = static_cast<char16_t>(c + 32);
    }
  }
  return text;
}

// Pairs a definition file with the function that returns its tree, so one loop can check all of
// them.
struct TreeCase {
  const char* definition;
  const KeywordTree& (*tree)();
};

const TreeCase kTrees[] = {
    {"core/keywords/AttributeKeyword.kw", &GetAttributeKeywordTree},
    {"core/keywords/EntityName.kw", &GetEntityNameTree},
    {"core/keywords/MarkupName.kw", &GetMarkupNameTree},
    {"tests/core/keywords/TestWords.kw", &GetTestWordTree},
};

// Every generated tree finds each of its names with its code, finds no
// proper prefix that is not itself a name, and keeps every child inside the
// node array.
TEST(KeywordTree, GeneratedTreesMatchTheirDefinitions) {
  for (const TreeCase& entry : kTrees) {
    SCOPED_TRACE(entry.definition);
    const KeywordTree& tree = entry.tree();
    std::vector<DefinedName> names = ReadDefinition(entry.definition);
    // An unreadable file gives an empty list, and without this check the loops below would pass
    // with nothing tested.
    ASSERT_FALSE(names.empty());
    for (const DefinedName& defined : names) {
      EXPECT_EQ(tree.Lookup(defined.name), defined.code);
      // Lowered spellings are tried just for trees that ignore case. In the entity tree Agrave and
      // agrave are two names with different codes.
      if (tree.Case() == KeywordCase::Insensitive) {
        EXPECT_EQ(tree.Lookup(Lowered(defined.name)), defined.code);
      }
      for (std::size_t length = 1; length < defined.name.size(); ++length) {
        std::u16string prefix = defined.name.substr(0, length);
        bool isName = false;
        // A prefix may be a name itself, as TEXT is within TEXTTOP, and then it rightly has a
        // code.
        for (const DefinedName& other : names) {
          isName = isName || other.name == prefix;
        }
        if (!isName) {
          EXPECT_EQ(tree.Lookup(prefix), 0) << std::string(prefix.begin(), prefix.end());
        }
      }
    }
    std::span<const KeywordNode> nodes = tree.Nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // Lower and equal are distances forward from a node, while higher is a distance back, so it
      // may not exceed the node's own index. The first node has nothing before it, hence 0.
      EXPECT_LT(i + nodes[i].lower, nodes.size());
      EXPECT_LT(i + nodes[i].equal, nodes.size());
      EXPECT_LE(nodes[i].higher, i);
    }
    EXPECT_EQ(nodes[0].higher, 0);
  }
}

TEST(KeywordTree, CaseAndLowBitsRules) {
  EXPECT_EQ(LookupTestWord(u"var"), TestWord::var);
  // Both a shortened and a lengthened word must miss: reaching a node is not enough, the text has
  // to end exactly on a name.
  EXPECT_EQ(LookupTestWord(u"va"), TestWord::None);
  EXPECT_EQ(LookupTestWord(u"vars"), TestWord::None);
  EXPECT_EQ(LookupTestWord(u""), TestWord::None);
  EXPECT_EQ(LookupTestWord(u"Agrave"), TestWord::Agrave);
  EXPECT_EQ(LookupTestWord(u"agrave"), TestWord::agrave);
  // Agrave and agrave exist, but in a tree that respects case a third spelling is a different
  // word.
  EXPECT_EQ(LookupTestWord(u"AGRAVE"), TestWord::None);

  EXPECT_EQ(static_cast<int>(LookupEntityName(u"Agrave")), 38);
  EXPECT_EQ(static_cast<int>(LookupEntityName(u"agrave")), 70);
  EXPECT_EQ(LookupEntityName(u"AGRAVE"), EntityName::None);
  for (const char16_t* href : {u"href", u"HREF", u"Href"}) {
    EXPECT_EQ(static_cast<int>(LookupMarkupName(href)), 97);
  }
  EXPECT_EQ(LookupMarkupName(u"vrp:page_role"), MarkupName::VrpPageRole);

  EXPECT_EQ(LookupAttributeKeyword(u"center"), AttributeKeyword::Center);
  EXPECT_EQ(LookupAttributeKeyword(u"Center"), AttributeKeyword::Center);
  EXPECT_EQ(LookupAttributeKeyword(u"x-www-form-urlencoded"), AttributeKeyword::XWwwFormUrlencoded);
  EXPECT_EQ(static_cast<int>(LookupAttributeKeyword(u"Application/X-WWW-Form-Urlencoded")), 42);
  // Only the low 8 bits of a unit count: U+0141 stands for 'A', U+0162 for 'b'
  // (which folds to 'B').
  EXPECT_EQ(LookupAttributeKeyword(u"BL\u0141CK"), AttributeKeyword::Black);
  EXPECT_EQ(LookupAttributeKeyword(u"\u0162lue"), AttributeKeyword::Blue);
  EXPECT_EQ(LookupAttributeKeyword(u"BLACKS"), AttributeKeyword::None);
  EXPECT_EQ(LookupAttributeKeyword(u"ZZZ"), AttributeKeyword::None);
}

TEST(KeywordTree, WalkContinuesAcrossPieces) {
  const KeywordTree& tree = GetAttributeKeywordTree();
  KeywordCursor cursor = tree.Root();
  // Starts at 99 so that the 0 after the first piece shows that Walk wrote it.
  std::uint16_t value = 99;
  // MULTI begins a name without being one: the walk goes on, but the value stays 0.
  ASSERT_EQ(tree.Walk(u"multi", cursor, value), WalkResult::Continued);
  EXPECT_EQ(value, 0);
  // An empty piece is allowed and leaves the position unchanged, so the next piece carries on from
  // MULTI.
  ASSERT_EQ(tree.Walk(u"", cursor, value), WalkResult::Continued);
  ASSERT_EQ(tree.Walk(u"PART/form", cursor, value), WalkResult::Continued);
  ASSERT_EQ(tree.Walk(u"-DATA", cursor, value), WalkResult::Continued);
  EXPECT_EQ(value, 41);
  // Nothing continues MULTIPART/FORM-DATA.
  EXPECT_EQ(cursor.node, KeywordCursor::kNone);
  // A finished cursor can still be passed in; further text is a mismatch and clears the value.
  EXPECT_EQ(tree.Walk(u"X", cursor, value), WalkResult::NoMatch);
  EXPECT_EQ(value, 0);

  cursor = tree.Root();
  ASSERT_EQ(tree.Walk(u"TEXT", cursor, value), WalkResult::Continued);
  // TEXT is complete with code 30 and also the start of TEXTTOP, so the cursor must stay usable
  // after a match.
  EXPECT_EQ(value, 30);
  ASSERT_EQ(tree.Walk(u"top", cursor, value), WalkResult::Continued);
  EXPECT_EQ(value, 29);
  EXPECT_EQ(tree.Walk(u"s", cursor, value), WalkResult::NoMatch);

  cursor = tree.Root();
  // No name starts with Q, so the walk fails at its first character.
  EXPECT_EQ(tree.Walk(u"Q", cursor, value), WalkResult::NoMatch);
}

}  // namespace
}  // namespace nubrio
