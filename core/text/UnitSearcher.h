#pragma once

// UnitSearcher: finds a pattern of UTF-16 units in a text in time linear
// in the text and the pattern, with no memory beyond the object itself,
// whatever the two hold (a search for "xx...xy" in "xx...x" takes no more
// than a few passes over the text). Units compare exactly, or with ASCII
// letters folded to lower case.
//
// The search is the two-way string matching of Crochemore and Perrin: the
// pattern is split once at a critical point, its right part is matched
// left to right and its left part right to left, and the shifts after a
// mismatch never take a text position back by more than the pattern's
// period.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nubrio {

class UnitSearcher {
 public:
  static constexpr std::size_t kNotFound = std::u16string_view::npos;

  enum class Case : std::uint8_t { kExact, kFoldAscii };

  // The pattern's units must outlive the searcher.
  explicit UnitSearcher(std::u16string_view pattern, Case compare = Case::kExact);

  // The first occurrence that starts at or after from; kNotFound when there
  // is none. An empty pattern is found at from (when from is in the text).
  [[nodiscard]] std::size_t FindFirst(std::u16string_view text, std::size_t from = 0) const;
  // The last occurrence that starts at or before last; kNotFound when none.
  [[nodiscard]] std::size_t FindLast(std::u16string_view text, std::size_t last) const;

  [[nodiscard]] std::size_t Length() const { return m_pattern.size(); }
  // Units of the pattern and the texts read so far, the work of the
  // searches: for one search at most four reads for each unit of the text
  // it passes and ten for each unit of the pattern.
  [[nodiscard]] std::uint64_t UnitsRead() const { return m_reads; }

 private:
  // The critical point and the period of the pattern as a search reads it:
  // forward for the first occurrence, from its end for the last.
  struct Factorization {
    std::size_t split = 0;
    std::size_t period = 1;
    bool periodic = false;
  };
  template <class Units>
  [[nodiscard]] static Factorization Factor(const Units& pattern, std::size_t length);
  template <class Pattern, class Text>
  [[nodiscard]] static std::size_t Search(const Pattern& pattern, std::size_t length,
                                          const Factorization& factors, const Text& text,
                                          std::size_t textLength);

  std::u16string_view m_pattern;
  bool m_fold;
  mutable std::uint64_t m_reads = 0;
  Factorization m_forward;
};

}  // namespace nubrio
