// The inflection searches of the word look-up: the suffix rules of an
// inflection table of kind 2, probed with the word's endings, and the
// replacement endings of a table of kind 1.
#include <algorithm>
#include <array>

#include "book/index/IndexEntryReader.h"
#include "book/index/IndexReader.h"
#include "book/index/InflectionRule.h"
#include "book/index/WordLookup.h"

namespace nubrio {

namespace {

constexpr uint32_t kRulesTag = 27;
constexpr uint32_t kRuleClassTag = 42;
constexpr uint32_t kBaseFormTag = 7;
constexpr uint32_t kClassedBaseFormTag = 11;
constexpr uint32_t kEndingClassesTag = 24;
constexpr uint32_t kBaseClassTag = 40;

// Probes hold a code or two and the word's bytes: never more than this.
constexpr size_t kProbeRoom = 30;
constexpr size_t kLongestCopy = 9;
// Forms of the base-form search stay below this many bytes.
constexpr size_t kLongestForm = 256;
// The base-form search leaves at least this many letters before an ending.
constexpr size_t kShortestStem = 2;

struct Probe {
  std::array<uint8_t, kProbeRoom> bytes;  // the first `length` are set
  size_t length = 0;
  size_t shortest = 1;  // the probe is also tried cut down to this length

  void Push(uint8_t b) {
    if (length < bytes.size()) bytes[length++] = b;
  }
  // The word's bytes from the end backwards, as many as fit.
  void PushReversed(std::span<const uint8_t> word) {
    for (size_t at = word.size(); at > 0 && length < bytes.size(); --at) Push(word[at - 1]);
  }
  [[nodiscard]] std::span<const uint8_t> First(size_t n) const { return {bytes.data(), n}; }
};

constexpr uint8_t Code(RuleCode code) { return static_cast<uint8_t>(code); }

// The 23 probes of a word, in the order they are tried; the ones that
// copy k letters are left out for a word of k letters or fewer.
constexpr size_t kMostProbes = 5 + 2 * kLongestCopy;
struct Probes {
  std::array<Probe, kMostProbes> items;
  size_t count = 0;

  [[nodiscard]] std::span<const Probe> All() const { return {items.data(), count}; }
  Probe& Add() { return items[count++]; }
};

// Only the probes whose first code some rule key begins with are made.
template <typename Leads>
Probes ProbesOf(std::span<const uint8_t> word, Leads leads) {
  Probes probes;
  auto add = [&](uint8_t code, size_t shortest) -> Probe* {
    if (!leads(code)) return nullptr;
    Probe& probe = probes.Add();
    probe.length = 0;
    probe.shortest = shortest;
    probe.Push(code);
    return &probe;
  };
  if (Probe* probe = add(Code(RuleCode::kTailOfInflected), 1)) probe->PushReversed(word);
  (void)add(Code(RuleCode::kTailOfBase), 1);
  if (Probe* probe = add(Code(RuleCode::kHeadOfBase), 1)) {
    for (uint8_t b : word) probe->Push(b);
  }
  for (uint8_t single : {Code(RuleCode::kHeadOfInflected), Code(RuleCode::kCopyNone)}) (void)add(single, 1);
  for (size_t k = 1; k <= kLongestCopy; ++k) {
    if (word.size() <= k) continue;
    if (Probe* probe = add(static_cast<uint8_t>(Code(RuleCode::kCopyNone) + k), 2)) {
      probe->Push(Code(RuleCode::kTailOfInflected));
      probe->PushReversed(word.first(word.size() - k));
    }
  }
  for (size_t k = 1; k <= kLongestCopy; ++k) {
    if (Probe* probe = add(static_cast<uint8_t>(Code(RuleCode::kCopyNone) + k), 2)) {
      probe->Push(Code(RuleCode::kTailOfBase));
    }
  }
  return probes;
}

// Keys in plain byte order put every rule code (below 20) before any
// letter, so a walk past a letter after the probe meets no more rules.
bool RuleCodesSortFirst(const IndexReader& reader) {
  const IndexCollation& collation = reader.GetCollation();
  return collation.byteWeights == nullptr && !collation.codeForm && reader.GetHeaderView().ligatures.empty();
}

// Rules of the common shape whose key is the probe of the inflected tail
// and a rule code take the probe's letters off the word: the forms they
// make begin with the rest of it, and are looked for among the entries
// that do.
void ExpectStem(NearbySearch& nearby, std::span<const uint8_t> probe, std::span<const uint8_t> word) {
  if (probe.empty() || probe[0] != Code(RuleCode::kTailOfInflected)) return;
  const size_t strip = probe.size() - 1;
  if (strip < word.size()) nearby.ExpectPrefix(word.first(word.size() - strip));
}

void ReadAllValues(IndexEntryReader& entry, uint32_t tag, std::vector<uint32_t>& values, uint32_t& perEntry) {
  values.clear();
  perEntry = 0;
  uint32_t length = 0;
  if (!entry.FindTag(tag, length, perEntry)) return;
  for (uint32_t value = 0; entry.ReadValue(value);) values.push_back(value);
}

}  // namespace

// In byte order the keys that begin with a probe cut to some length also
// begin with it cut shorter, so a probe is tried only at the lengths some
// key begins with, and not at all when no rule begins with its code.
bool WordLookup::FindBySuffixRules(std::span<const uint8_t> key, int32_t codePage,
                                   std::vector<IndexPosition>& out) {
  if (m_inflections == nullptr) return false;
  const std::span<const uint8_t> word =
      key.first(std::min(key.size(), m_main.SignificantLength(key, codePage)));
  if (m_keys != nullptr && m_keys->HasKeys()) return FindByHeldRules(word, codePage, out);
  const bool byteOrder = RuleCodesSortFirst(*m_inflections);
  std::array<bool, kFirstRuleLetter> leading{};
  if (byteOrder) {
    FindLeadingCodes(leading);
  } else {
    leading.fill(true);
  }
  bool found = false;
  std::array<IndexPosition, kProbeRoom + 1> starts{};
  const Probes probes = ProbesOf(word, [&](uint8_t code) { return leading[code]; });
  for (const Probe& probe : probes.All()) {
    starts.fill(IndexPosition::None());
    size_t longest = probe.length;
    if (byteOrder) {
      longest = 0;
      for (size_t length = probe.shortest; length <= probe.length; ++length) {
        if (!FindFirstWithPrefix(probe.First(length), starts[length])) break;
        longest = length;
      }
    }
    for (size_t length = longest; length >= probe.shortest && length > 0 && !Exhausted(); --length) {
      TryRulesOfProbe(probe.First(length), starts[length], word, codePage, out, found);
    }
  }
  return found;
}

// As above, with the rules' keys held in memory (always in byte order).
bool WordLookup::FindByHeldRules(std::span<const uint8_t> word, int32_t codePage,
                                 std::vector<IndexPosition>& out) {
  bool found = false;
  std::array<size_t, kProbeRoom + 1> starts{};
  const Probes probes = ProbesOf(word, [&](uint8_t code) { return m_keys->Leads(code); });
  for (const Probe& probe : probes.All()) {
    size_t longest = 0;
    size_t from = 0;
    for (size_t length = probe.shortest; length <= probe.length; ++length) {
      from = m_keys->LowerBound(probe.First(length), from);
      if (!m_keys->BeginsWith(from, probe.First(length))) break;
      starts[length] = from;
      longest = length;
    }
    for (size_t length = longest; length >= probe.shortest && length > 0 && !Exhausted(); --length) {
      TryHeldRulesOfProbe(probe.First(length), starts[length], word, codePage, out, found);
    }
  }
  return found;
}

// Most rules under a probe of the inflected tail have the common shape:
// each takes the same letters off the word and adds its base ending, so
// the stem is copied once for them all.
void WordLookup::TryHeldRulesOfProbe(std::span<const uint8_t> probe, size_t at, std::span<const uint8_t> word,
                                     int32_t codePage, std::vector<IndexPosition>& out, bool& found) {
  ExpectStem(m_nearby, probe, word);
  bool stemInForm = false;
  for (; at < m_keys->Size(); ++at) {
    if (!Step()) return;
    const std::span<const uint8_t> key = m_keys->KeyOf(at);
    if (!m_keys->BeginsWith(at, probe)) return;
    // The key begins with the probe, so a key of the common shape whose base
    // ending starts right after it takes the probe's letters off the word.
    if (PlainRuleBaseAt(key) == probe.size()) {
      const size_t stemLength = word.size() - (probe.size() - 1);
      if (stemInForm) {
        while (m_form.size() > stemLength) m_form.pop_back();
      } else {
        m_form.assign(word.begin(), word.begin() + static_cast<ptrdiff_t>(stemLength));
        stemInForm = true;
      }
      for (size_t from = key.size(); from > probe.size() + 1; --from) m_form.push_back(key[from - 1]);
      if (AcceptRuleForm(m_keys->PositionOf(at), codePage, out)) found = true;
    } else if (key.size() == probe.size() || IsRuleCode(key[probe.size()])) {
      stemInForm = false;
      if (ApplyInflectionRule(m_keys->PositionOf(at), key, word, codePage, out)) found = true;
    } else if (key[probe.size()] >= kFirstRuleLetter) {
      return;
    }
  }
}

// The codes that rule keys begin with: each search for a code lands on the
// first key from it, whose first byte is the next code present.
void WordLookup::FindLeadingCodes(std::array<bool, kFirstRuleLetter>& leading) {
  for (uint32_t code = 1; code < kFirstRuleLetter && Step();) {
    const uint8_t probe[] = {static_cast<uint8_t>(code)};
    IndexPosition position;
    if (!FindFirstWithPrefix({}, position, probe)) return;
    const KeyBytes key = m_inflections->KeyAt(position.record, position.entry);
    if (key.empty() || key[0] >= kFirstRuleLetter) return;
    leading[key[0]] = true;
    code = key[0] + 1u;
  }
}

// The first key at or after `from` (the prefix when not given); true when
// it begins with the prefix.
bool WordLookup::FindFirstWithPrefix(std::span<const uint8_t> prefix, IndexPosition& position,
                                     std::span<const uint8_t> from) {
  IndexSearchOptions search;
  search.raw = true;
  (void)m_inflections->Search(from.empty() ? prefix : from, position, search);
  if (position.IsSentinel()) return false;
  position = m_inflections->PositionFromOrdinal(m_inflections->OrdinalFromPosition(position));
  if (position.IsSentinel()) return false;
  const KeyBytes key = m_inflections->KeyAt(position.record, position.entry);
  return key.data() != nullptr && key.size() >= prefix.size() &&
         std::ranges::equal(key.first(prefix.size()), prefix);
}

// The rules whose keys begin with the probe and go on with a rule code
// (or end there), from the first key that begins with it when known.
void WordLookup::TryRulesOfProbe(std::span<const uint8_t> probe, IndexPosition position,
                                 std::span<const uint8_t> word, int32_t codePage,
                                 std::vector<IndexPosition>& out, bool& found) {
  if (position.IsNone() && !FindFirstWithPrefix(probe, position)) return;
  ExpectStem(m_nearby, probe, word);
  const bool codesFirst = RuleCodesSortFirst(*m_inflections);
  while (!position.IsSentinel()) {
    if (!Step()) return;
    const KeyBytes key = m_inflections->KeyAt(position.record, position.entry);
    if (key.data() == nullptr || key.size() < probe.size() ||
        !std::ranges::equal(key.first(probe.size()), probe)) {
      return;
    }
    if (key.size() == probe.size() || IsRuleCode(key[probe.size()])) {
      if (ApplyInflectionRule(position, key, word, codePage, out)) found = true;
    } else if (codesFirst && key[probe.size()] >= kFirstRuleLetter) {
      return;
    }
    if (m_inflections->MovePosition(position, 1) != 0) return;
  }
}

// The rule's key taken back from the word gives the base form; the first
// entry of its run whose classes (tag 42) meet the rule's (tag 27) is it.
bool WordLookup::ApplyInflectionRule(const IndexPosition& rulePosition, std::span<const uint8_t> rule,
                                     std::span<const uint8_t> word, int32_t codePage,
                                     std::vector<IndexPosition>& out) {
  return ApplyRuleToWord(false, word, rule, true, m_form) && AcceptRuleForm(rulePosition, codePage, out);
}

bool WordLookup::AcceptRuleForm(const IndexPosition& rulePosition, int32_t codePage,
                                std::vector<IndexPosition>& out) {
  // Most forms a rule makes are no word: the rule's classes are read only
  // for those that are.
  IndexPosition form;
  if (!FindForm(m_form, codePage, form)) return false;
  IndexEntryReader entry(*m_inflections);
  uint32_t perEntry = 0;
  if (!entry.Seek(rulePosition)) return false;
  ReadAllValues(entry, kRulesTag, m_ruleClasses, perEntry);
  return !m_ruleClasses.empty() &&
         AcceptRun(form, FormAcceptance::kFirstInClass, kRuleClassTag, m_ruleClasses, out);
}

bool WordLookup::FindBaseForms(std::span<const uint8_t> key, int32_t codePage,
                               std::vector<IndexPosition>& out) {
  if (m_inflections == nullptr) return false;
  const size_t significant = std::min(key.size(), m_main.SignificantLength(key, codePage));
  if (significant <= kShortestStem || significant > kLongestForm) return false;
  const std::span<const uint8_t> word = key.first(significant);
  const size_t before = out.size();
  IndexSearchOptions search;
  search.keyCodePage = codePage;
  for (size_t ending = significant - kShortestStem + 1; ending-- > 0;) {
    IndexPosition position;
    if (!Step()) break;
    if (!m_inflections->Search(word.last(ending), position, search)) continue;
    TryReplacementEndings(position, word.first(significant - ending), codePage, out);
  }
  return out.size() > before;
}

// Groups of tag 7 are {length, string reference}: the stem and that
// ending is a base form. Groups of tag 11 add a count of classes, taken
// in turn from tag 24, which the base form's entry must have one of
// (tag 40); a list cut short by the end of tag 24 keeps what is there.
void WordLookup::TryReplacementEndings(const IndexPosition& ending, std::span<const uint8_t> stem,
                                       int32_t codePage, std::vector<IndexPosition>& out) {
  IndexEntryReader entry(*m_inflections);
  if (!entry.Seek(ending)) return;
  std::vector<uint32_t> plain;
  std::vector<uint32_t> classed;
  std::vector<uint32_t> classLists;
  uint32_t plainPerEntry = 0;
  uint32_t classedPerEntry = 0;
  uint32_t unused = 0;
  ReadAllValues(entry, kBaseFormTag, plain, plainPerEntry);
  ReadAllValues(entry, kClassedBaseFormTag, classed, classedPerEntry);
  ReadAllValues(entry, kEndingClassesTag, classLists, unused);
  auto formWith = [&](uint32_t length, uint32_t reference, std::vector<uint8_t>& form) {
    const std::span<const uint8_t> text = m_inflections->StringAddress(reference);
    if (text.size() < length || stem.size() + length >= kLongestForm) return false;
    form.assign(stem.begin(), stem.end());
    form.insert(form.end(), text.begin(), text.begin() + length);
    return true;
  };
  std::vector<uint8_t> form;
  if (plainPerEntry >= 2) {
    for (size_t at = 0; at + plainPerEntry <= plain.size(); at += plainPerEntry) {
      if (formWith(plain[at], plain[at + 1], form)) {
        (void)AcceptForm(form, codePage, FormAcceptance::kEvery, 0, {}, out);
      }
    }
  }
  if (classedPerEntry < 3 || classLists.empty()) return;
  size_t listAt = 0;
  for (size_t at = 0; at + classedPerEntry <= classed.size(); at += classedPerEntry) {
    const size_t count = std::min<size_t>(classed[at + 2], classLists.size() - listAt);
    const std::span<const uint32_t> classes(classLists.data() + listAt, count);
    listAt += count;
    if (formWith(classed[at], classed[at + 1], form)) {
      (void)AcceptForm(form, codePage, FormAcceptance::kEveryInClass, kBaseClassTag, classes, out);
    }
  }
}

}  // namespace nubrio
