#pragma once

// Breaks a word that does not fit the rest of a line inside: after a dash,
// at a syllable boundary with a drawn hyphen, or between any two
// characters. The word's characters are measured one by one, each in its
// own font; the chosen break splits a text run of the flow and may insert
// a hyphen marker that the painter draws.

#include <cstdint>

#include "core/containers/TypedPagedArray.h"
#include "layout/flow/PageFlow.h"
#include "layout/flow/PageRecord.h"
#include "layout/style/StyleRecord.h"

namespace nubrio {

class LineLayoutSite;

class TextBreaker {
 public:
  TextBreaker(LineLayoutSite& site, PageFlow& flow) : m_site(site), m_flow(flow) {}

  // The word runs from wordStart up to cursor. On success the cursor stands
  // after the head (and its hyphen), remaining lost the head's width and
  // after is the text style in force at the break.
  [[nodiscard]] bool BreakWord(std::uint16_t language, const FlowCursor& wordStart, FlowCursor& cursor,
                               std::int32_t& remaining, const TextStyle& start, TextStyle& after);
  // Between characters; false when not even one character and a hyphen fit,
  // unless placeOne: then one character is placed (with a hyphen only when
  // both fit).
  [[nodiscard]] bool BreakAnywhere(std::uint16_t language, const FlowCursor& wordStart, FlowCursor& cursor,
                                   std::int32_t& remaining, const TextStyle& start, TextStyle& after,
                                   bool placeOne);
  // A break is worth trying when a quarter of the band is left.
  [[nodiscard]] static bool WorthTrying(std::int32_t remaining, std::int32_t bandWidth) {
    return std::int64_t{remaining} * 4 >= bandWidth;
  }
  // The last break failed for want of memory.
  [[nodiscard]] bool Failed() const { return m_failed; }

  // Chinese, Japanese and Korean text takes no hyphens.
  [[nodiscard]] static bool IsCjkLanguage(std::uint16_t language);

 private:
  struct CharEntry {
    std::int32_t x = 0;
    std::int32_t width = 0;
    std::int32_t hyphen = 0;  // the width of "-" in the character's font
    char16_t c = 0;
    bool breakAfter = false;
  };

  // The word's letters: the characters between its leading punctuation
  // and spaces and its trailing ones.
  struct WordCore {
    std::int32_t first = 0;
    std::int32_t end = 0;
    bool leading = false;
    bool trailing = false;
  };

  [[nodiscard]] bool Collect(const FlowCursor& wordStart, const FlowCursor& end, const TextStyle& start);
  [[nodiscard]] WordCore FindCore() const;
  // By the language's hyphenation patterns; false when they offer no break.
  [[nodiscard]] bool MarkPatterns(std::uint16_t language);
  // By the syllable rule, for languages without patterns.
  [[nodiscard]] bool MarkSyllables();
  // Splits the word after entry index; false on memory failure.
  [[nodiscard]] bool Apply(std::uint32_t index, bool hyphen, const FlowCursor& wordStart, const TextStyle& start,
                           FlowCursor& cursor, std::int32_t& remaining, TextStyle& after);
  [[nodiscard]] std::int32_t MeasureHyphen();

  LineLayoutSite& m_site;
  PageFlow& m_flow;
  TypedPagedArray<CharEntry> m_chars{5};
  bool m_failed = false;
};

}  // namespace nubrio
