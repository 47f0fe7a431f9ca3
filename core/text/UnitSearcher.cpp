#include "core/text/UnitSearcher.h"

#include <algorithm>

#include "core/text/TextString.h"

namespace nubrio {

namespace {

char16_t FoldAscii(char16_t unit) { return static_cast<char16_t>(FoldAsciiCase(unit, false)); }

// Units of a text read forward from a start or backward from an end, as
// the searcher compares them, each read counted.
struct Forward {
  const char16_t* units;
  bool fold;
  std::uint64_t* reads;
  char16_t operator()(std::size_t i) const {
    ++*reads;
    return fold ? FoldAscii(units[i]) : units[i];
  }
};
struct Backward {
  const char16_t* end;  // one past the first unit read
  bool fold;
  std::uint64_t* reads;
  char16_t operator()(std::size_t i) const {
    ++*reads;
    const char16_t unit = *(end - 1 - i);
    return fold ? FoldAscii(unit) : unit;
  }
};

// The start of the maximal suffix of the pattern under the unit order (or
// its reverse, with reversed set) and the period of that suffix.
template <class Units>
std::size_t MaximalSuffix(const Units& pattern, std::size_t length, bool reversed, std::size_t& period) {
  std::size_t start = 0;  // the suffix found so far starts here
  std::size_t j = 1;      // the suffix being compared with it starts here
  std::size_t k = 1;      // units of the two compared equal so far, plus 1
  period = 1;
  while (j + k - 1 < length) {
    const char16_t a = pattern(j + k - 1);
    const char16_t b = pattern(start + k - 1);
    if (a == b) {
      // Along a repetition of the current period.
      if (k != period) {
        ++k;
      } else {
        j += period;
        k = 1;
      }
    } else if (reversed ? b < a : a < b) {
      // The compared suffix is the smaller: the period is everything from
      // the start of the suffix found so far.
      j += k;
      k = 1;
      period = j - start;
    } else {
      // The compared suffix is the larger: it is the maximal one so far.
      start = j;
      ++j;
      k = 1;
      period = 1;
    }
  }
  return start;
}

}  // namespace

template <class Units>
UnitSearcher::Factorization UnitSearcher::Factor(const Units& pattern, std::size_t length) {
  // Of the maximal suffixes under the two orders, the later one starts a
  // critical factorization.
  std::size_t period = 1;
  std::size_t reversedPeriod = 1;
  const std::size_t split = MaximalSuffix(pattern, length, false, period);
  const std::size_t reversedSplit = MaximalSuffix(pattern, length, true, reversedPeriod);
  Factorization factors;
  factors.split = std::max(split, reversedSplit);
  factors.period = reversedSplit >= split ? reversedPeriod : period;
  // The pattern is periodic when its left part repeats one period on.
  factors.periodic = factors.split + factors.period <= length;
  for (std::size_t i = 0; factors.periodic && i < factors.split; ++i) {
    factors.periodic = pattern(i) == pattern(i + factors.period);
  }
  return factors;
}

template <class Pattern, class Text>
std::size_t UnitSearcher::Search(const Pattern& pattern, std::size_t length, const Factorization& factors,
                                 const Text& text, std::size_t textLength) {
  if (length > textLength) {
    return kNotFound;
  }
  const std::size_t split = factors.split;
  std::size_t j = 0;
  if (factors.periodic) {
    // Units of the left part known to match after a shift by the period.
    std::size_t memory = 0;
    while (j <= textLength - length) {
      std::size_t i = std::max(split, memory);
      while (i < length && pattern(i) == text(i + j)) {
        ++i;
      }
      if (i < length) {
        j += i - split + 1;
        memory = 0;
        continue;
      }
      i = split;
      while (i > memory && pattern(i - 1) == text(i - 1 + j)) {
        --i;
      }
      if (i <= memory) {
        return j;
      }
      j += factors.period;
      memory = length - factors.period;
    }
    return kNotFound;
  }
  const std::size_t shift = std::max(split, length - split) + 1;
  while (j <= textLength - length) {
    std::size_t i = split;
    while (i < length && pattern(i) == text(i + j)) {
      ++i;
    }
    if (i < length) {
      j += i - split + 1;
      continue;
    }
    i = split;
    while (i > 0 && pattern(i - 1) == text(i - 1 + j)) {
      --i;
    }
    if (i == 0) {
      return j;
    }
    j += shift;
  }
  return kNotFound;
}

UnitSearcher::UnitSearcher(std::u16string_view pattern, Case compare)
    : m_pattern(pattern),
      m_fold(compare == Case::kFoldAscii),
      m_forward(Factor(Forward{pattern.data(), m_fold, &m_reads}, pattern.size())) {}

std::size_t UnitSearcher::FindFirst(std::u16string_view text, std::size_t from) const {
  if (from > text.size()) {
    return kNotFound;
  }
  if (m_pattern.empty()) {
    return from;
  }
  const std::size_t found = Search(Forward{m_pattern.data(), m_fold, &m_reads}, m_pattern.size(), m_forward,
                                   Forward{text.data() + from, m_fold, &m_reads}, text.size() - from);
  return found == kNotFound ? kNotFound : from + found;
}

std::size_t UnitSearcher::FindLast(std::u16string_view text, std::size_t last) const {
  if (m_pattern.empty()) {
    return std::min(last, text.size());
  }
  // An occurrence that starts at or before last ends at or before this.
  const std::size_t end =
      last < text.size() && text.size() - last > m_pattern.size() ? last + m_pattern.size() : text.size();
  const Backward pattern{m_pattern.data() + m_pattern.size(), m_fold, &m_reads};
  const std::size_t found = Search(pattern, m_pattern.size(), Factor(pattern, m_pattern.size()),
                                   Backward{text.data() + end, m_fold, &m_reads}, end);
  return found == kNotFound ? kNotFound : end - found - m_pattern.size();
}

}  // namespace nubrio
