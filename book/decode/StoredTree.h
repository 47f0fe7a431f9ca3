#pragma once

// The stored tree of a book (version 4 and on): nodes that cover ranges of
// the text, kept in node records from the record the header names at 184,
// with their texts in text records from the one named at 192. Node and
// text references are ids: record (counted from the first of its kind) =
// id >> b, offset = id & (2^b - 1), with b the low byte of the u32 at 8 of
// the first node record.
//
// A node record begins with 4 bytes that are not examined, its header
// length H at 4, b at 8 (first record only), the number of position pairs
// of its block at 12 and, when H is 20 or more, the end of its node area
// at 16. The first node record holds at H a table of big-endian u32
// bounds, one per block (the header's block count at 188): a block covers
// the positions up to and including its bound. Block k's pairs {position,
// node id} (8 bytes, big-endian, in position order) stand in node record k
// at H (in the first record: after the bound table).
//
// A node is 12 bytes: a u16 flag word (0x100: its children follow it;
// 0x200: a sibling follows its children; bit 0: a flag of the node's own),
// a u16 kind, a u32 value and the u32 id of its text (-1: none). A text is
// a u16 length followed by that many bytes in the book's code page.

#include <array>
#include <cstdint>
#include <span>

#include "core/palm/PalmDatabase.h"
#include "core/text/StringSlice.h"

namespace nubrio {

class BookReader;

// Where the tree lives, read from the book's header and first node record.
struct StoredTreeLayout {
  uint32_t firstNodeRecord = 0;
  uint32_t blockCount = 0;
  uint32_t firstTextRecord = 0;
  uint32_t shift = 0;
};

// One node of the tree, with moves to its first child and next sibling.
// The cursor keeps its node record mapped.
class StoredTreeCursor {
 public:
  StoredTreeCursor() = default;
  StoredTreeCursor(const StoredTreeCursor&) = delete;
  StoredTreeCursor& operator=(const StoredTreeCursor&) = delete;
  ~StoredTreeCursor() { Detach(); }

  // The node of that id; false (the cursor empty) when it does not lie in
  // a node area.
  [[nodiscard]] bool Attach(BookReader& book, const StoredTreeLayout& layout, uint32_t nodeId);
  void Detach();

  [[nodiscard]] bool IsValid() const { return m_record != nullptr; }
  [[nodiscard]] uint32_t GetNodeId() const { return m_nodeId; }
  [[nodiscard]] uint16_t GetKind() const;
  [[nodiscard]] bool HasChildren() const;
  [[nodiscard]] uint32_t GetValue() const;
  [[nodiscard]] bool GetFlag() const;
  // The node record's area end (the u32 at 16 of its record).
  [[nodiscard]] uint32_t GetAreaEnd() const { return m_areaEnd; }
  // The node's text (empty for none); false when it cannot be read.
  [[nodiscard]] bool GetText(StringSlice& text) const;
  // False, the cursor unchanged, when there is no such node.
  [[nodiscard]] bool MoveToFirstChild();
  [[nodiscard]] bool MoveToNextSibling();

 private:
  [[nodiscard]] uint16_t FlagsAt(uint32_t at) const;
  [[nodiscard]] bool FitsAt(uint32_t at) const;
  void MoveTo(uint32_t at);

  BookReader* m_book = nullptr;
  StoredTreeLayout m_layout;
  RecordPtr m_record;
  std::span<const uint8_t> m_bytes;
  uint32_t m_nodeId = 0;
  uint32_t m_at = 0;
  uint32_t m_areaStart = 0;
  uint32_t m_areaEnd = 0;
};

// The node that covers a position: its id and the range [start, end) of
// positions its pair covers.
struct StoredTreeNode {
  uint32_t id = 0;
  std::array<uint32_t, 2> range = {0, 0};
};

// Reads the layout; false when the book has no sound tree.
[[nodiscard]] bool ReadStoredTreeLayout(BookReader& book, StoredTreeLayout& layout);
// The pair of the position or the one before it; false when the position
// lies past every block or before its block's first pair.
[[nodiscard]] bool FindStoredTreeNode(BookReader& book, const StoredTreeLayout& layout, uint32_t position,
                                      StoredTreeNode& node);

}  // namespace nubrio
