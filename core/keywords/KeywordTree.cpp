#include "core/keywords/KeywordTree.h"

#include <cassert>

namespace nubrio {

namespace {

constexpr std::uint8_t FoldToUpper(std::uint8_t c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

// Each UTF-16 unit is compared by its low 8 bits.
template <bool kFold>
constexpr std::uint8_t ComparedBits(char16_t unit) {
  const auto c = static_cast<std::uint8_t>(unit);
  return kFold ? FoldToUpper(c) : c;
}

// Lookups are on the mark-up reader's hot path, so they take their own loop:
// the case rule is fixed per instantiation and the nodes are stepped by
// pointer.
template <bool kFold>
std::uint16_t LookupInNodes(std::span<const KeywordNode> nodes, std::u16string_view name) {
  const KeywordNode* node = nodes.data();
  const char16_t* next = name.data();
  const char16_t* const end = next + name.size();
  std::uint8_t c = ComparedBits<kFold>(*next);
  for (;;) {
    if (c == node->character) {
      if (++next == end) {
        return node->value;
      }
      if (node->equal == 0) {
        return 0;
      }
      node += node->equal;
      c = ComparedBits<kFold>(*next);
    } else {
      const std::ptrdiff_t step = c < node->character ? node->lower : -std::ptrdiff_t{node->higher};
      if (step == 0) {
        return 0;
      }
      node += step;
    }
    // Generated trees keep every child inside the node array.
    assert(node >= nodes.data() && node < nodes.data() + nodes.size());
  }
}

}  // namespace

std::uint16_t KeywordTree::Lookup(std::u16string_view name) const {
  if (name.empty() || m_nodes.empty()) {
    return 0;
  }
  return m_case == KeywordCase::Insensitive ? LookupInNodes<true>(m_nodes, name)
                                            : LookupInNodes<false>(m_nodes, name);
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
