#pragma once

// LikePattern: a "like" text compiled for one index, or (for key
// equality) a key in the index's stored form. A like pattern keeps the
// search pattern that MatchEntry tests keys with: the prefix its matches
// share (the significant characters before the first wildcard, where the
// index orders its keys by weight; none in an index of byte order, where
// the weights of those characters guide the scan instead), the body
// without ignorable characters, and the lengths of the segments that "%"
// separates. The characters it was made of stay for the n-gram look-ups.

#include <cstdint>
#include <span>
#include <vector>

#include "book/index/KeyPattern.h"
#include "database/query/LeadingWeights.h"
#include "database/query/WeightRegime.h"

namespace nubrio {

// A character of a pattern text in index form, or a wildcard.
struct PatternChar {
  enum class Kind : std::uint8_t { kChar, kOne, kMany };
  std::uint32_t value = 0;
  Kind kind = Kind::kChar;
};

class LikePattern {
 public:
  // The prefix holds this many characters or more: a narrow range.
  static constexpr std::uint32_t kLongPrefixChars = 3;

  // Compiles the characters (ignorable ones are dropped); oneMarker is the
  // value that stands for "_" in the body, one no character maps to.
  void Compile(std::span<const PatternChar> chars, std::uint32_t oneMarker, const WeightRegime& regime);
  // A key in stored form, compared whole.
  void SetKey(std::span<const std::uint8_t> key) { m_search.SetBytes(key); }

  [[nodiscard]] const SearchPattern& Search() const { return m_search; }
  [[nodiscard]] std::span<const std::uint8_t> Prefix() const { return m_search.prefix; }
  // The prefix followed by the lowest significant character: searched with
  // the prefix length as limit it lands just past the prefix's range.
  [[nodiscard]] std::span<const std::uint8_t> ProbeKey() const { return m_probe; }
  [[nodiscard]] bool HasLongPrefix() const { return m_longPrefix; }
  [[nodiscard]] std::uint32_t PrefixChars() const { return m_prefixChars; }
  // In an index of byte order, the weights of the characters before the
  // first wildcard (none elsewhere).
  [[nodiscard]] const LeadingWeights& Lead() const { return m_lead; }
  // The significant characters and wildcards, in order.
  [[nodiscard]] std::span<const PatternChar> Chars() const { return m_chars; }

 private:
  SearchPattern m_search;
  std::vector<std::uint8_t> m_probe;
  std::vector<PatternChar> m_chars;
  LeadingWeights m_lead;
  std::uint32_t m_prefixChars = 0;
  bool m_longPrefix = false;
};

}  // namespace nubrio
