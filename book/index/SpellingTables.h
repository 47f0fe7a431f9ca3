#pragma once

// The spelling tables of a dictionary index ("SPL1" to "SPL6" in its header
// record): how the letters of its language group into spelling units and
// how those units sound, so that a misspelt word can be compared with
// index keys by likeness rather than by letters. A word is cut into units
// by the rules of "SPL3" (each rule: a left context, the letters it
// matches, a right context and the sound codes it outputs), and two unit
// sequences are scored with the costs the header gives.
//
// The tables point into the header record and live while it is mapped.
// Nothing stored is trusted: a rule chain ends at a length that does not
// move it forward, at a field or rule past the rules' size and at a count
// that is not a digit, so every walk ends.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace nubrio {

// One spelling unit: the word bytes a rule matched and the sound codes it
// wrote.
struct SpellingUnit {
  static constexpr uint32_t kRoom = 7;

  std::array<uint8_t, kRoom> bytes{};
  uint8_t byteCount = 0;
  std::array<uint8_t, kRoom> codes{};
  uint8_t codeCount = 0;

  [[nodiscard]] std::span<const uint8_t> Bytes() const { return {bytes.data(), byteCount}; }
  [[nodiscard]] std::span<const uint8_t> Codes() const { return {codes.data(), codeCount}; }
};

// The units of one way of cutting a word.
using Segmentation = std::vector<SpellingUnit>;

// How a rule's output goes into a unit's codes.
enum class RuleOutput : uint8_t { kCopy = 1, kFirstMap = 2, kSecondMap = 3 };

class SpellingTables {
 public:
  // Words of the spelling directory (22 big-endian u32 at offset 60).
  enum Word : uint32_t {
    kRulesSize = 6,
    kLowestGroupedClass = 7,
    kHighestGroupedClass = 8,
    kBoundaryMarker = 9,
    kSameBytesScore = 10,
    kSameClassesScore = 11,
    kSameCodesScore = 12,
    kSameFirstMapScore = 13,
    kSameSecondMapScore = 14,
    kGapCost = 15,
    kSoundBonus = 16,
    kSmallLikenessBonus = 17,
    kLargeLikenessBonus = 18,
    kWordCount = 22,
  };
  // Segmentations the word look-up enumerates.
  static constexpr uint32_t kLookupSegmentations = 4;

  // Accepts the tables of an index header record (its header length and
  // field 16 as read): false when the index has none or they are unsound.
  [[nodiscard]] bool Parse(std::span<const uint8_t> header, uint32_t headerLength);
  [[nodiscard]] bool IsValid() const { return m_valid; }
  [[nodiscard]] int32_t GetWord(Word word) const { return static_cast<int32_t>(m_words[word]); }
  // The class of each byte value ("SPL1"), for trimming keys.
  [[nodiscard]] const uint8_t* GetClasses() const { return m_classes; }

  // The rule at `rule` (an offset in the rules) tried at `position` of the
  // word: the number of word bytes it matches (0: no match). On a match its
  // output is appended to codes, mapped as asked; overflow is set when the
  // codes would pass codes.size().
  [[nodiscard]] uint32_t MatchRule(uint32_t rule, std::span<const uint8_t> word, uint32_t position,
                                   RuleOutput mode, std::span<uint8_t> codes, uint32_t& codeCount,
                                   bool& overflow) const;

  // The ways of cutting the word into units, at most `most`: from the start,
  // the first rule of the chain of the current byte's class that matches
  // gives the next unit, and a rule whose contexts and match equal the next
  // rule's opens another way with that rule's output. A byte no rule
  // matches is a unit of its own without codes. A way in which a unit would
  // pass 7 bytes or 7 codes ends there and is dropped. False when no way is
  // left.
  [[nodiscard]] bool SegmentWord(std::span<const uint8_t> word, uint32_t most,
                                 std::vector<Segmentation>& out) const;

  // The likeness of two units (the first levels that holds gives the base:
  // equal bytes, equal classes, equal codes, codes equal through each map).
  [[nodiscard]] int32_t ScoreUnits(const SpellingUnit& a, const SpellingUnit& b, bool first) const;
  // Both sequences walked together; never below 0.
  [[nodiscard]] int32_t ScoreSequences(std::span<const SpellingUnit> a,
                                       std::span<const SpellingUnit> b) const;
  // The best ScoreSequences over the two words' segmentations, not below
  // floor.
  [[nodiscard]] int32_t ScoreSegmentations(std::span<const Segmentation> a, std::span<const Segmentation> b,
                                           int32_t floor) const;
  // The same from the words' bytes.
  [[nodiscard]] int32_t ScoreSimilarity(std::span<const uint8_t> a, std::span<const uint8_t> b,
                                        int32_t floor) const;

  // The sound codes of units, the first mapped through "SPL4" and the
  // following through "SPL5", zero results dropped, into out; the length
  // written. overflow is set when out runs out of room.
  [[nodiscard]] uint32_t UnitCodes(std::span<const SpellingUnit> units, std::span<uint8_t> out,
                                   bool& overflow) const;

 private:
  // A rule's fields, read and bounded.
  struct Rule {
    uint32_t next = 0;  // offset of the next rule of the chain
    std::span<const uint8_t> left;
    std::span<const uint8_t> match;
    std::span<const uint8_t> right;
    std::span<const uint8_t> output;
  };
  [[nodiscard]] bool ReadRule(uint32_t at, Rule& rule) const;
  [[nodiscard]] uint32_t ChainStart(uint8_t byte) const;
  [[nodiscard]] bool ByteMatches(uint8_t context, uint8_t byte) const;
  [[nodiscard]] bool ContextsMatch(const Rule& rule, std::span<const uint8_t> word, uint32_t position) const;
  [[nodiscard]] static bool SameContexts(const Rule& a, const Rule& b);
  [[nodiscard]] bool SameClasses(std::span<const uint8_t> a, std::span<const uint8_t> b) const;
  [[nodiscard]] bool SameMappedCodes(const SpellingUnit& a, const SpellingUnit& b, const uint8_t* map) const;
  [[nodiscard]] int32_t LikenessBonus(const SpellingUnit& a, const SpellingUnit& b) const;
  void Segment(std::span<const uint8_t> word, uint32_t position, uint32_t most, Segmentation& current,
               std::vector<Segmentation>& out, uint32_t& budget) const;

  bool m_valid = false;
  std::array<uint32_t, kWordCount> m_words{};
  const uint8_t* m_classes = nullptr;      // SPL1
  const uint8_t* m_groups = nullptr;       // SPL2
  const uint8_t* m_firstMap = nullptr;     // SPL4
  const uint8_t* m_secondMap = nullptr;    // SPL5
  std::span<const uint8_t> m_rules;        // SPL3
  const uint8_t* m_chainStarts = nullptr;  // SPL6: 256 big-endian u16
};

}  // namespace nubrio
