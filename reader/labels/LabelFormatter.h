#pragma once

// The short labels of the reader's status displays: a page number, a
// percentage and a pair of times. Each formatter is a program-wide object
// reached through its pointer; the audio status view keeps the time pair's.

#include <cstdint>

namespace nubrio {

class TextString;

class LabelFormatter {
 public:
  virtual ~LabelFormatter() = default;
  // Replaces out with the label of a and b, then checks its status.
  virtual void Format(TextString& out, std::uint32_t a, std::uint32_t b) const = 0;
};

// "Pg. " and b; a is not used.
class PageNumberFormatter final : public LabelFormatter {
 public:
  void Format(TextString& out, std::uint32_t a, std::uint32_t b) const override;
};

// b × 100 / a and "%", 0 when a is 0. The product is taken in 64 bits, so
// a large b gives its true percentage.
class PercentFormatter final : public LabelFormatter {
 public:
  void Format(TextString& out, std::uint32_t a, std::uint32_t b) const override;
};

// The time of b, " | ", the time of a: minutes and seconds of at least two
// digits each ("02:05"), "N/A" for a time of all ones.
class TimePairFormatter final : public LabelFormatter {
 public:
  static constexpr std::uint32_t kUnknownTime = 0xFFFFFFFF;
  void Format(TextString& out, std::uint32_t a, std::uint32_t b) const override;
};

extern const LabelFormatter* g_pageNumberFormatter;
extern const LabelFormatter* g_percentFormatter;
extern const LabelFormatter* g_timePairFormatter;

}  // namespace nubrio
