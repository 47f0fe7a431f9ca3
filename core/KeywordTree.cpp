/*
 * Looks names up in a tree of single characters stored as a flat node array, where children are
 * reached by offsets. Lookup takes a whole name from the root, while Walk can take it in pieces,
 * with the cursor carrying the place between calls.
 */
#include "core/KeywordTree.h"

#include <cassert>

namespace nubrio {

namespace {

constexpr std::uint8_t FoldToUpper(std::uint8_t c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

}  // namespace

std::uint16_t KeywordTree::Lookup(std::u16string_view name) const {
  if (name.empty()) {
    return 0;
  }
  KeywordCursor cursor = Root();
  std::uint16_t value = 0;
  return Walk(name, cursor, value) == WalkResult::Continued ? value : 0;
}

WalkResult KeywordTree::Walk(std::u16string_view piece, KeywordCursor& cursor, std::uint16_t& value) const {
  if (piece.empty()) {
    return WalkResult::Continued;
  }
  const bool fold = m_case == KeywordCase::Insensitive;
  std::size_t at = 0;
  std::uint32_t index = cursor.node;
  std::uint8_t c = static_cast<std::uint8_t>(piece[0]);
  if (fold) {
    c = FoldToUpper(c);
  }
  while (index < m_nodes.size()) {
    const KeywordNode& node = m_nodes[index];
    std::uint32_t step;
    // A lower character lies further on in the array, a higher one further back.
    if (c < node.character) {
      step = node.lower;
      index += step;
    } else if (c > node.character) {
      step = node.higher;
      index -= step;
    } else if (++at == piece.size()) {
      value = node.value;
      cursor.node = node.equal == 0 ? KeywordCursor::kNone : index + node.equal;
      return WalkResult::Continued;
    } else {
      step = node.equal;
      index += step;
      c = static_cast<std::uint8_t>(piece[at]);
      if (fold) {
        c = FoldToUpper(c);
      }
    }
    // An offset of 0 means there is no such child.
    if (step == 0) {
      break;
    }
    // Generated trees keep every child inside the node array.
    assert(index < m_nodes.size());
  }
  value = 0;
  cursor.node = KeywordCursor::kNone;
  return WalkResult::NoMatch;
}

}  // namespace nubrio
