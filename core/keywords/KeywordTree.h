#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace nubrio {

// One node of a compiled ternary search tree. Trees are constant data made by
// tools/gen/tables.py from a definition file. Children are found by distance
// in nodes from this node: the lower and equal children lie after it, the
// higher child before it (0 = no child). The root is the first node.
struct KeywordNode {
  std::uint8_t character;
  std::uint8_t pad;
  std::uint16_t lower;
  std::uint16_t equal;
  std::uint16_t higher;
  std::uint16_t value;  // code of the name that ends here, 0 when none does
};

// Vocabularies looked up ignoring case store their names in upper case and
// fold a-z before comparing.
enum class KeywordCase : std::uint8_t { Sensitive, Insensitive };

// Where an incremental walk stands: the node that the next character is
// compared with, or none when the name cannot go on.
struct KeywordCursor {
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  std::uint32_t node = 0;
};

enum class WalkResult : std::uint8_t {
  Continued = 0,  // every character matched; the cursor waits for the next one
  NoMatch = 1,    // the name is not the start of any name in the tree
};

// Maps names to small numbers without allocating. Each UTF-16 unit is
// compared by its low 8 bits, so U+0141 matches a stored 'A'.
class KeywordTree {
 public:
  constexpr KeywordTree(std::span<const KeywordNode> nodes, KeywordCase keywordCase)
      : m_nodes(nodes), m_case(keywordCase) {}

  // The code of the name, 0 when it is not in the tree.
  [[nodiscard]] std::uint16_t Lookup(std::u16string_view name) const;

  // Feeds a name piece by piece, as a reader that sees it in several text
  // runs does. On Continued, value is the code of the name read so far (0 when
  // it is only a prefix) and the cursor moves to the node that continues it.
  // An empty piece changes nothing.
  [[nodiscard]] WalkResult Walk(std::u16string_view piece, KeywordCursor& cursor, std::uint16_t& value) const;

  [[nodiscard]] KeywordCursor Root() const {
    return KeywordCursor{m_nodes.empty() ? KeywordCursor::kNone : 0};
  }
  [[nodiscard]] std::span<const KeywordNode> Nodes() const { return m_nodes; }
  [[nodiscard]] KeywordCase Case() const { return m_case; }

 private:
  std::span<const KeywordNode> m_nodes;
  KeywordCase m_case;
};

}  // namespace nubrio
