/*
 * Serves a mark-up stream's items one at a time by passing each call on to the one reader it
 * holds. Create ties that reader to the stream and restarts it at position 0. NextToken then moves
 * to the next item, and the tag, attribute and text calls ask the same reader about where it
 * stands.
 */
#include "layout/markup/MarkupTokenSource.h"

#include <new>

namespace nubrio {

MarkupTokenSource* MarkupTokenSource::Create(TextStream& stream) {
  auto* source = new (std::nothrow) MarkupTokenSource();
  if (source == nullptr) {
    return nullptr;
  }
  source->m_reader.SetSource(&stream, 0);
  if (!source->m_reader.Restart(0, false)) {
    delete source;
    return nullptr;
  }
  return source;
}

MarkupTokenReader::Token MarkupTokenSource::NextToken() {
  for (;;) {
    switch (m_reader.Next()) {
      case ItemResult::kEnd:
        return Token::kEnd;
      case ItemResult::kText:
        return Token::kText;
      case ItemResult::kTag:
        return Token::kTag;
      case ItemResult::kSpace:
        return Token::kSpace;
      case ItemResult::kBreak:
        return Token::kBreak;
      // The break leaves only the switch, so the loop reads on until there is an item to return.
      case ItemResult::kNothing:
        break;
    }
  }
}

uint32_t MarkupTokenSource::GetTag(bool& closing) {
  bool empty = false;
  return m_reader.GetCurrentTag(closing, empty);
}

bool MarkupTokenSource::GetAttributeText(uint32_t code, StringSlice& text) {
  return m_reader.GetAttributeText(code, text);
}

bool MarkupTokenSource::GetAttributeNumber(uint32_t code, uint32_t& value) {
  return m_reader.GetAttributeValue(code, value);
}

}  // namespace nubrio
