#pragma once

#include <cstdint>

#include "core/text/StringSlice.h"

namespace nubrio {

// The tokens of a mark-up text from its start, as the data side reads the
// head of a document: the layout's mark-up reader stands behind it (made
// through DocumentHandlers), so that the head is read exactly as the pages
// will be.
class MarkupTokenReader {
 public:
  enum class Token : uint32_t {
    kEnd = 0,    // the end of the text, or the reader failed
    kText = 1,   // a text run (GetText)
    kTag = 2,    // a tag (GetTag and the attributes)
    kSpace = 3,  // white space
    kBreak = 5,  // a break opportunity; GetText holds the text before it
  };

  MarkupTokenReader() = default;
  MarkupTokenReader(const MarkupTokenReader&) = delete;
  MarkupTokenReader& operator=(const MarkupTokenReader&) = delete;
  virtual ~MarkupTokenReader() = default;

  [[nodiscard]] virtual Token NextToken() = 0;
  // The code of the current tag (the mark-up name table's), and whether it
  // closes an element.
  [[nodiscard]] virtual uint32_t GetTag(bool& closing) = 0;
  // False when the current tag has no such attribute.
  [[nodiscard]] virtual bool GetAttributeText(uint32_t code, StringSlice& text) = 0;
  // False when it has none or its value is not a number of that attribute.
  [[nodiscard]] virtual bool GetAttributeNumber(uint32_t code, uint32_t& value) = 0;
  [[nodiscard]] virtual const StringSlice& GetText() = 0;
};

}  // namespace nubrio
