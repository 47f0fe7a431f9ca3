#pragma once

#include "book/document/MarkupTokenReader.h"
#include "layout/markup/MarkupReader.h"

namespace nubrio {

class TextStream;

// The mark-up reader as the data side reads a document's head: the same
// items the pages are built from, one token at a time.
class MarkupTokenSource final : public MarkupTokenReader {
 public:
  // Null when the stream cannot be read from its start.
  [[nodiscard]] static MarkupTokenSource* Create(TextStream& stream);

  [[nodiscard]] Token NextToken() override;
  [[nodiscard]] uint32_t GetTag(bool& closing) override;
  [[nodiscard]] bool GetAttributeText(uint32_t code, StringSlice& text) override;
  [[nodiscard]] bool GetAttributeNumber(uint32_t code, uint32_t& value) override;
  [[nodiscard]] const StringSlice& GetText() override { return m_reader.GetText(); }

 private:
  MarkupTokenSource() = default;

  MarkupReader m_reader{true};
};

}  // namespace nubrio
