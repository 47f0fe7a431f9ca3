#pragma once

// A word looked up in a dictionary's main index as readers expect: its
// exact entries and the entries they link to (tag 25), its base forms
// through the dictionary's inflection table, the parts of a compound, and,
// when nothing matches, spelling suggestions ranked by the index's spelling
// tables. Keys are bytes in a code page (the word as the caller converted
// it), turned into the index's form by the searches.
//
// Every walk is bounded by the entries of an index: a damaged table gives
// fewer results, never a walk that does not end.

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "book/index/CandidateList.h"
#include "book/index/IndexCollation.h"
#include "book/index/IndexPosition.h"
#include "book/index/InflectionKeys.h"
#include "book/index/InflectionRule.h"
#include "book/index/KeyPattern.h"
#include "book/index/NearbySearch.h"
#include "book/index/SpellingTables.h"

namespace nubrio {

class IndexEntryReader;
class IndexReader;

struct WordSearchOptions {
  bool inflections = true;
  // Whether a word found in no other way is tried as a compound: as the
  // caller says when compoundsByCaller is set, else for the languages that
  // build them (Danish, German, Dutch).
  bool compoundsByCaller = false;
  bool compounds = false;
};

class WordLookup {
 public:
  // The main index and, when the dictionary has one, its inflection
  // table; language is the main index's (its header code).
  WordLookup(IndexReader& main, IndexReader* inflections, uint32_t language);

  [[nodiscard]] static InflectionKind KindOf(IndexReader* inflections);
  // What was read of the inflection table given above, kept by the caller
  // between look-ups (it must be for that table as it is now): its rules
  // are then probed in memory.
  void UseInflectionKeys(const InflectionKeys* keys) { m_keys = keys; }

  // The entries of the key (after their tag-25 links), its inflections and
  // compound parts, appended to out without repeats. True when anything
  // was found.
  [[nodiscard]] bool FindWordEntries(std::span<const uint8_t> key, int32_t codePage,
                                     const WordSearchOptions& options, std::vector<IndexPosition>& out);
  // The entries whose key equals the word, else spelling suggestions:
  // entries found by dropping or exchanging a character of the word or by
  // putting a wildcard before or in place of one, ranked by likeness. With
  // scoreEqualKeysOnce, a wildcard's results with the same bytes as the
  // one before are scored once. True when out holds anything.
  [[nodiscard]] bool LookupWord(std::span<const uint8_t> word, int32_t codePage, CandidateList& out,
                                bool scoreEqualKeysOnce);

  // Entries stepped over by the walks so far; past the limit every walk
  // stops (the fuzz targets' budget).
  [[nodiscard]] uint64_t GetSteps() const { return m_steps; }
  void SetStepLimit(uint64_t limit) { m_stepLimit = limit; }

 private:
  [[nodiscard]] bool FindExact(std::span<const uint8_t> key, int32_t codePage,
                               std::vector<IndexPosition>& out);
  [[nodiscard]] bool FindBySuffixRules(std::span<const uint8_t> word, int32_t codePage,
                                       std::vector<IndexPosition>& out);
  void FindLeadingCodes(std::array<bool, kFirstRuleLetter>& leading);
  [[nodiscard]] bool FindFirstWithPrefix(std::span<const uint8_t> prefix, IndexPosition& position,
                                         std::span<const uint8_t> from = {});
  void TryRulesOfProbe(std::span<const uint8_t> probe, IndexPosition position, std::span<const uint8_t> word,
                       int32_t codePage, std::vector<IndexPosition>& out, bool& found);
  [[nodiscard]] bool FindByHeldRules(std::span<const uint8_t> word, int32_t codePage,
                                     std::vector<IndexPosition>& out);
  void TryHeldRulesOfProbe(std::span<const uint8_t> probe, size_t at, std::span<const uint8_t> word,
                           int32_t codePage, std::vector<IndexPosition>& out, bool& found);
  [[nodiscard]] bool ApplyInflectionRule(const IndexPosition& rulePosition, std::span<const uint8_t> rule,
                                         std::span<const uint8_t> word, int32_t codePage,
                                         std::vector<IndexPosition>& out);
  // The form in m_form looked for; the rule's entry says which of its run are taken.
  [[nodiscard]] bool AcceptRuleForm(const IndexPosition& rulePosition, int32_t codePage,
                                    std::vector<IndexPosition>& out);
  [[nodiscard]] bool FindBaseForms(std::span<const uint8_t> word, int32_t codePage,
                                   std::vector<IndexPosition>& out);
  void TryReplacementEndings(const IndexPosition& ending, std::span<const uint8_t> stem, int32_t codePage,
                             std::vector<IndexPosition>& out);
  [[nodiscard]] bool FindCompoundParts(std::span<const uint8_t> key, int32_t codePage,
                                       const WordSearchOptions& options, std::vector<IndexPosition>& out);
  [[nodiscard]] bool FindCompoundTail(std::span<const uint8_t> tail, int32_t codePage,
                                      const WordSearchOptions& options);
  [[nodiscard]] bool CompoundsApply(const WordSearchOptions& options) const;

  // Which main index entries of a candidate form's equal run are taken:
  // every one, every one or the first whose class tag shares a value with
  // the classes the inflection gives.
  enum class FormAcceptance : uint8_t { kEvery, kEveryInClass, kFirstInClass };
  [[nodiscard]] bool AcceptForm(std::span<const uint8_t> form, int32_t codePage, FormAcceptance acceptance,
                                uint32_t classTag, std::span<const uint32_t> classes,
                                std::vector<IndexPosition>& out);
  [[nodiscard]] bool FindForm(std::span<const uint8_t> form, int32_t codePage, IndexPosition& position);
  // The main index searched for a word or a form of it: from the entry
  // found last where the index allows.
  [[nodiscard]] bool SearchMain(std::span<const uint8_t> key, int32_t codePage, IndexPosition& position);
  [[nodiscard]] bool AcceptRun(IndexPosition position, FormAcceptance acceptance, uint32_t classTag,
                               std::span<const uint32_t> classes, std::vector<IndexPosition>& out);
  [[nodiscard]] static bool SharesClass(IndexEntryReader& entry, const IndexPosition& position,
                                        uint32_t classTag, std::span<const uint32_t> classes);
  void AppendLinked(IndexEntryReader& entry, const IndexPosition& position, std::vector<IndexPosition>& out);
  [[nodiscard]] bool IsCounted(const IndexPosition& position);

  // Suggestions.
  struct SuggestionWord;
  void ScoreEqualRun(std::span<const uint8_t> variant, const SuggestionWord& word, CandidateList& out);
  void ScanWildcardVariant(std::span<const uint8_t> pattern, size_t wildcardAt, const SuggestionWord& word,
                           bool scoreEqualKeysOnce, CandidateList& out);
  void ScoreEntry(const IndexPosition& position, const SuggestionWord& word, CandidateList& out);
  [[nodiscard]] SearchPattern BuildWildcardPattern(std::span<const uint8_t> pattern, size_t wildcardAt) const;

  [[nodiscard]] bool Step() {
    if (m_steps >= m_stepLimit) return false;
    ++m_steps;
    return true;
  }
  [[nodiscard]] bool Exhausted() const { return m_steps >= m_stepLimit; }

  IndexReader& m_main;
  NearbySearch m_nearby;
  bool m_searchNearby;
  IndexReader* m_inflections;
  const InflectionKeys* m_keys = nullptr;
  uint32_t m_language;
  SpellingTables m_spelling;
  std::vector<Segmentation> m_keySegmentations;
  std::vector<uint8_t> m_form;  // forms built from the word by a rule
  std::vector<uint32_t> m_ruleClasses;
  uint64_t m_steps = 0;
  uint64_t m_stepLimit = std::numeric_limits<uint64_t>::max();
};

// Codes of a code-form key as bytes the spelling tables can weigh: each
// code the character table covers becomes its character folded for search,
// kept when it is a byte and 0 otherwise, as is every other code.
[[nodiscard]] std::vector<uint8_t> CodesToFoldedBytes(std::span<const uint8_t> codes,
                                                      const IndexCollation& collation);

}  // namespace nubrio
