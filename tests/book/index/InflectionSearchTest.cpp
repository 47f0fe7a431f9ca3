// The inflection searches of the word look-up held against brute force:
// random rule and ending tables over random main indexes, every query
// answered as applying every entry of the table to the word would.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <string>

#include "book/index/IndexReader.h"
#include "book/index/InflectionRule.h"
#include "book/index/WordLookup.h"
#include "tests/book/index/IndexTestDatabase.h"
#include "tests/fixtures/gen/IndexFixture.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;

// Every draw comes from one seeded generator, so the tables and queries of a seed depend on the
// order of the calls: adding, dropping or moving a draw changes all that follow it.
class RandomTables {
 public:
  explicit RandomTables(uint32_t seed) : m_random(seed) {}

  Bytes Letters(size_t least, size_t most) {
    Bytes out(std::uniform_int_distribution<size_t>(least, most)(m_random));
    // With only the letters a to d, short words, rules and endings meet often enough for searches
    // to have something to find.
    for (uint8_t& b : out) b = static_cast<uint8_t>('a' + std::uniform_int_distribution<int>(0, 3)(m_random));
    return out;
  }
  std::vector<uint32_t> Classes(bool nonEmpty) {
    std::vector<uint32_t> classes;
    for (uint32_t c = 0; c < 3; ++c) {
      if (std::bernoulli_distribution(0.4)(m_random)) classes.push_back(c);
    }
    // Each class is left out with chance 0.6, so about 0.6 * 0.6 * 0.6 = 22% of lists come out
    // empty; callers that need a class get one drawn here.
    if (classes.empty() && nonEmpty)
      classes.push_back(std::uniform_int_distribution<uint32_t>(0, 2)(m_random));
    return classes;
  }
  // n must be at least 1, since n - 1 wraps around for zero. The result runs from 0 to n - 1.
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(m_random); }

 private:
  std::mt19937 m_random;
};

// Entries in byte order, keys made distinct.
std::vector<test::IndexEntryFixture> Sorted(std::map<Bytes, std::vector<test::IndexEntryTag>> entries) {
  // The map was passed by value, so moving the tags out leaves the caller's entries untouched.
  std::vector<test::IndexEntryFixture> sorted;
  for (auto& [key, tags] : entries) sorted.push_back({key, std::move(tags)});
  return sorted;
}

struct Tables {
  // Declared before the readers opened on it, so that it is destroyed after them.
  std::unique_ptr<PalmDatabase> database;
  IndexReader main;
  IndexReader inflections;
  std::map<Bytes, std::vector<uint32_t>> mainClasses;  // key -> classes
  std::vector<Bytes> mainKeys;                         // by ordinal
};

// The main index (records from 0) and the inflection table after it.
void OpenTables(Tables& tables, const std::vector<std::vector<uint8_t>>& main,
                const std::vector<std::vector<uint8_t>>& inflections) {
  // One database holds both indexes: the main one takes records 0 to main.size() - 1, which makes
  // main.size() the first record of the inflection table.
  std::vector<std::vector<uint8_t>> records = main;
  records.insert(records.end(), inflections.begin(), inflections.end());
  tables.database = test::DatabaseOfRecords(records);
  ASSERT_TRUE(tables.database);
  ASSERT_TRUE(tables.main.Open(*tables.database, 0));
  ASSERT_TRUE(tables.inflections.Open(*tables.database, static_cast<uint32_t>(main.size())));
}

std::vector<std::vector<uint8_t>> MainIndex(RandomTables& random, Tables& tables, uint8_t classTag) {
  std::map<Bytes, std::vector<test::IndexEntryTag>> entries;
  // A word drawn twice does not grow the map, so the loop runs until there are 60 distinct ones.
  // The later draw replaces the classes in both maps, which keeps the model equal to the index.
  while (entries.size() < 60) {
    const Bytes word = random.Letters(2, 6);
    const std::vector<uint32_t> classes = random.Classes(false);
    tables.mainClasses[word] = classes;
    entries[word] = classes.empty() ? std::vector<test::IndexEntryTag>{}
                                    : std::vector<test::IndexEntryTag>{{classTag, classes}};
  }
  // Sorted walks the same map in the same order, so a key's place in this list is its ordinal in
  // the built index.
  for (const auto& [key, tags] : entries) tables.mainKeys.push_back(key);
  test::IndexFixtureOptions options;
  options.tagx = {{classTag, 1, 0x03, 0}, {0, 0, 0, 1}};
  return test::BuildIndex(Sorted(entries), options);
}

// The set drops order and repeats: an entry reached through two rules counts once, and the
// searches are not held to any order of results.
std::set<uint32_t> Ordinals(IndexReader& reader, const std::vector<IndexPosition>& positions) {
  std::set<uint32_t> ordinals;
  for (const IndexPosition& position : positions) ordinals.insert(reader.OrdinalFromPosition(position));
  return ordinals;
}

// The ordinal of the main key, when it is one and has a class in the list
// (any class when the list is null).
void AddIfClassed(const Tables& tables, const Bytes& form, const std::vector<uint32_t>* classes,
                  std::set<uint32_t>& out) {
  auto at = std::ranges::find(tables.mainKeys, form);
  if (at == tables.mainKeys.end()) return;
  const std::vector<uint32_t>& own = tables.mainClasses.at(form);
  // An empty list, unlike a null one, matches nothing. Entries without classes are reached only
  // through a null list.
  if (classes != nullptr && !std::ranges::any_of(own, [&](uint32_t c) {
        return std::ranges::find(*classes, c) != classes->end();
      })) {
    return;
  }
  out.insert(static_cast<uint32_t>(at - tables.mainKeys.begin()));
}

// Makes failure messages readable: the bytes 2, 'a', 3 print as "<2>a<3>", the notation the rule
// tests use.
std::string Text(const Bytes& bytes) {
  std::string text;
  for (uint8_t b : bytes)
    text += b < 0x20 ? "<" + std::to_string(b) + ">" : std::string(1, static_cast<char>(b));
  return text;
}

WordSearchOptions NoCompounds() {
  WordSearchOptions options;
  // The expected sets model only the word itself and its inflections, so compounds must stay out
  // of the search's answer.
  options.compoundsByCaller = true;
  return options;
}

// Suffix rules (tag 27) keyed by the rule itself, some copying letters.
std::map<Bytes, std::vector<test::IndexEntryTag>> RandomRules(RandomTables& random, size_t count) {
  std::map<Bytes, std::vector<test::IndexEntryTag>> rules;
  while (rules.size() < count) {
    Bytes rule;
    const bool copies = random.Chance(0.3);
    // Gives operator 11 or 12, which keeps one or two letters of the word's end past the changed
    // ending. With <11><2>e<3>, "abes" goes back to "abs": the s is kept and the e before it goes.
    if (copies) rule.push_back(static_cast<uint8_t>(10 + 1 + random.Below(2)));
    rule.push_back(2);
    const Bytes stripped = random.Letters(copies ? 1 : 0, 2);
    rule.insert(rule.end(), stripped.begin(), stripped.end());
    rule.push_back(3);
    const Bytes added = random.Letters(0, 2);
    rule.insert(rule.end(), added.begin(), added.end());
    // A rule drawn again only replaces its classes, and the loop goes on until enough distinct
    // rules exist. Each has at least one class, so a test may read tags[0].values directly.
    rules[rule] = {{27, random.Classes(true)}};
  }
  return rules;
}

std::vector<std::vector<uint8_t>> RuleTable(const std::map<Bytes, std::vector<test::IndexEntryTag>>& rules) {
  test::IndexFixtureOptions options;
  options.tagx = {{27, 1, 0x03, 0}, {0, 0, 0, 1}};
  return test::BuildIndex(Sorted(rules), options);
}

// A random main index and a rule table of that many rules over it, the
// rules' keys held.
struct RuleTables {
  RuleTables(uint32_t seed, size_t count) : random(seed) { Open(count); }
  void Open(size_t count) {
    // The main index is drawn before the rules; swapping the two would give other tables for the
    // same seed.
    const auto main = MainIndex(random, tables, 42);
    rules = RandomRules(random, count);
    OpenTables(tables, main, RuleTable(rules));
    keys.Read(&tables.inflections);
  }

  // The tests unpack these four members with a structured binding, which goes by declaration
  // order, so reordering or adding members means changing those bindings too.
  RandomTables random;
  Tables tables;
  std::map<Bytes, std::vector<test::IndexEntryTag>> rules;
  InflectionKeys keys;
};

TEST(InflectionSearch, SuffixRulesFindWhatApplyingEveryRuleFinds) {
  RuleTables opened(25, 40);
  auto& [random, tables, rules, keys] = opened;
  ASSERT_TRUE(keys.HasKeys());
  ASSERT_EQ(keys.Size(), rules.size());

  for (int query = 0; query < 300; ++query) {
    Bytes word = random.Letters(1, 7);
    // About 70% of the queries start from a real main key inflected by a random rule, so that many
    // have an answer. When the rule does not fit the key, the random word stays as the query.
    if (random.Chance(0.7)) {
      const Bytes& base = tables.mainKeys[random.Below(tables.mainKeys.size())];
      auto rule = rules.begin();
      std::advance(rule, static_cast<ptrdiff_t>(random.Below(rules.size())));
      Bytes inflected;
      if (ApplyRuleToWord(true, base, rule->first, true, inflected)) word = inflected;
    }
    // The model answer: the word itself whatever its classes, then each form got by undoing a
    // rule, provided the main entry shares a class with that rule.
    std::set<uint32_t> expected;
    AddIfClassed(tables, word, nullptr, expected);
    for (const auto& [rule, tags] : rules) {
      Bytes form;
      // A rule can use up the whole word, as <2>a<3> does with "a", and the empty form left over
      // is no word to look up.
      if (ApplyRuleToWord(false, word, rule, true, form) && !form.empty()) {
        AddIfClassed(tables, form, &tags[0].values, expected);
      }
    }
    // The rules probed in the table and held in memory alike.
    for (const InflectionKeys* held : std::array<const InflectionKeys*, 2>{nullptr, &keys}) {
      WordLookup lookup(tables.main, &tables.inflections, 0x0409);
      lookup.UseInflectionKeys(held);
      std::vector<IndexPosition> found;
      EXPECT_EQ(lookup.FindWordEntries(word, 1252, NoCompounds(), found), !expected.empty())
          << Text(word) << (held ? " held" : "");
      EXPECT_EQ(Ordinals(tables.main, found), expected) << Text(word) << (held ? " held" : "");
    }
  }
}

// The held keys are searched from where a shorter probe landed: from any
// start, the first key at or after the bytes, whether it lies next to the
// start, far on, or past every key.
TEST(InflectionSearch, HeldKeysAreFoundFromAnyStart) {
  RuleTables opened(27, 120);
  auto& [random, tables, rules, keys] = opened;
  ASSERT_TRUE(keys.HasKeys());
  std::vector<Bytes> sorted;  // the held keys' order
  for (const auto& [key, tags] : rules) sorted.push_back(key);

  // Keys start with 2, 11 or 12, so {0} lies before them all, {3} between two groups and {0xFF}
  // after the last. The empty probe gives back the start itself.
  std::vector<Bytes> probes = {{}, {0}, {2}, {3}, {12}, {0xFF}};
  for (const Bytes& key : sorted) {
    for (size_t length = 1; length <= key.size(); ++length)
      probes.emplace_back(key.begin(), key.begin() + length);
    // A key with a zero byte added is the smallest byte string after that key, so the answer must
    // move on to the next key.
    Bytes past = key;
    past.push_back(0);
    probes.push_back(past);
  }
  for (const Bytes& probe : probes) {
    // Goes one step past the end: with 120 keys, a start of 121 must still answer 120. A start
    // beyond the probe's true place answers with the start.
    for (size_t from = 0; from <= sorted.size() + 1; ++from) {
      const size_t start = std::min(from, sorted.size());
      const auto expected = static_cast<size_t>(
          std::lower_bound(sorted.begin() + static_cast<ptrdiff_t>(start), sorted.end(), probe) -
          sorted.begin());
      ASSERT_EQ(keys.LowerBound(probe, from), expected) << Text(probe) << " from " << from;
    }
  }
}

TEST(InflectionSearch, BaseFormsFindWhatEveryMatchingEndingGives) {
  RandomTables random(26);
  Tables tables;
  const auto main = MainIndex(random, tables, 40);
  Bytes strings;
  struct Ending {
    std::vector<std::pair<Bytes, uint32_t>> plain;  // replacement, reference
    std::vector<std::pair<Bytes, std::vector<uint32_t>>> classed;
  };
  std::map<Bytes, Ending> model;
  std::map<Bytes, std::vector<test::IndexEntryTag>> endings;
  auto replacement = [&] {
    const Bytes text = random.Letters(0, 2);
    // Taken before the text is added, so it is the offset where the text begins: after a first
    // text of two letters, the next one gets reference 2.
    const auto reference = static_cast<uint32_t>(strings.size());
    strings.insert(strings.end(), text.begin(), text.end());
    return std::make_pair(text, reference);
  };
  while (endings.size() < 25) {
    const Bytes key = random.Letters(1, 3);
    Ending ending;
    std::vector<uint32_t> plain;
    std::vector<uint32_t> classed;
    std::vector<uint32_t> lists;
    for (size_t n = random.Below(3); n > 0; --n) {
      const auto [text, reference] = replacement();
      ending.plain.push_back({text, reference});
      plain.insert(plain.end(), {static_cast<uint32_t>(text.size()), reference});
    }
    for (size_t n = random.Below(3); n > 0; --n) {
      const auto [text, reference] = replacement();
      const std::vector<uint32_t> classes = random.Classes(true);
      // Each classed replacement is stored as length, reference and class count. The classes
      // themselves go into one joined list under tag 24, so a reader has to split that list by the
      // counts, in order.
      classed.insert(classed.end(),
                     {static_cast<uint32_t>(text.size()), reference, static_cast<uint32_t>(classes.size())});
      lists.insert(lists.end(), classes.begin(), classes.end());
      ending.classed.push_back({text, classes});
    }
    // A class list cut short keeps the classes still there.
    if (!lists.empty() && random.Chance(0.2)) lists.pop_back();
    // Mirrors the cut in the model. With classes {0, 2} and {1}, the list 0, 2, 1 loses its last
    // value; the second replacement still claims one class, but min(1, 2 - 2) leaves it none, so
    // it matches nothing.
    size_t listAt = 0;
    for (auto& [text, classes] : ending.classed) {
      const size_t kept = std::min(classes.size(), lists.size() - listAt);
      classes.resize(kept);
      listAt += kept;
    }
    std::vector<test::IndexEntryTag> tags;
    if (!plain.empty()) tags.push_back({7, plain});
    if (!classed.empty()) tags.push_back({11, classed});
    if (!lists.empty()) tags.push_back({24, lists});
    endings[key] = tags;
    model[key] = ending;
  }
  test::IndexFixtureOptions options;
  // The second number of a row is how many values make one item: pairs under 7, triples under 11,
  // single classes under 24.
  options.tagx = {{7, 2, 0x03, 0}, {11, 3, 0x0C, 0}, {24, 1, 0x30, 0}, {0, 0, 0, 1}};
  options.stringRecords = {strings};
  OpenTables(tables, main, test::BuildIndex(Sorted(endings), options));

  for (int query = 0; query < 300; ++query) {
    Bytes word = random.Letters(1, 8);
    if (random.Chance(0.7)) {
      const Bytes& base = tables.mainKeys[random.Below(tables.mainKeys.size())];
      auto ending = model.begin();
      std::advance(ending, static_cast<ptrdiff_t>(random.Below(model.size())));
      // Cuts up to two letters off a main key before adding the ending, so that a replacement text
      // can restore them.
      word.assign(base.begin(),
                  base.end() - static_cast<ptrdiff_t>(std::min<size_t>(base.size(), random.Below(3))));
      word.insert(word.end(), ending->first.begin(), ending->first.end());
    }
    std::set<uint32_t> expected;
    AddIfClassed(tables, word, nullptr, expected);
    for (const auto& [key, ending] : model) {
      // An ending must leave a stem of at least two letters: "abcd" may lose "cd" but not "bcd".
      // The first test keeps size() - 2 from wrapping, and the second keeps the backward
      // comparison inside the word.
      if (word.size() <= 2 || key.size() > word.size() - 2 ||
          !std::equal(key.rbegin(), key.rend(), word.rbegin())) {
        continue;
      }
      const Bytes stem(word.begin(), word.end() - static_cast<ptrdiff_t>(key.size()));
      // Every matching ending contributes, not just the longest. Plain replacements accept any
      // main entry, while classed ones need a shared class.
      for (const auto& [text, reference] : ending.plain) {
        Bytes form = stem;
        form.insert(form.end(), text.begin(), text.end());
        AddIfClassed(tables, form, nullptr, expected);
      }
      for (const auto& [text, classes] : ending.classed) {
        Bytes form = stem;
        form.insert(form.end(), text.begin(), text.end());
        AddIfClassed(tables, form, &classes, expected);
      }
    }
    WordLookup lookup(tables.main, &tables.inflections, 0x0409);
    std::vector<IndexPosition> found;
    EXPECT_EQ(lookup.FindWordEntries(word, 1252, NoCompounds(), found), !expected.empty()) << Text(word);
    EXPECT_EQ(Ordinals(tables.main, found), expected) << Text(word);
  }
}

}  // namespace
}  // namespace nubrio
