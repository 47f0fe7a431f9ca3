#pragma once

// The nodes of a query's condition, kept in postfix order: the last node is
// the root, and an operator's right operand ends just before it. Kinds 5 to
// 18 are leaves that come in pairs, the odd kind a test and the even kind
// its negation.

#include <cstdint>
#include <memory>
#include <span>

#include "book/document/BookIndexTable.h"
#include "core/containers/RefCounted.h"
#include "database/query/AnagramSet.h"
#include "database/query/LikePattern.h"

namespace nubrio {

enum class QueryNodeKind : std::uint32_t {
  kOr = 0,
  kAnd = 1,
  kScopedAnd = 2,  // with the scope flag set only the left operand counts
  kScope = 3,      // with the scope flag clear its operand passes through
  kNegate = 4,     // never stored: appending it negates the last operand
  kKeyInTable = 5,
  kKeyNotInTable = 6,
  kInList = 7,
  kNotInList = 8,
  kLike = 9,
  kNotLike = 10,
  kAnagram = 11,
  kNotAnagram = 12,
  kNull = 13,
  kNotNull = 14,
  kEqual = 15,
  kNotEqual = 16,
  kAll = 17,
  kNothing = 18,
};

inline constexpr std::uint32_t kLastQueryNodeKind = 18;

[[nodiscard]] constexpr bool IsLeafKind(QueryNodeKind kind) { return kind >= QueryNodeKind::kKeyInTable; }
[[nodiscard]] constexpr bool IsBinaryKind(QueryNodeKind kind) { return kind <= QueryNodeKind::kScopedAnd; }
// A leaf's partner: 5 with 6, 7 with 8, ... 17 with 18.
[[nodiscard]] constexpr QueryNodeKind NegatedKind(QueryNodeKind kind) {
  const auto value = static_cast<std::uint32_t>(kind);
  return static_cast<QueryNodeKind>(value % 2 == 1 ? value + 1 : value - 1);
}

struct QueryNode {
  QueryNodeKind kind = QueryNodeKind::kAll;
  // Nodes in this node's subtree, itself included.
  std::uint32_t size = 1;
  // Kinds 7 and 8: ascending entry ordinals as forward varints, in the
  // pinned record of the other table.
  std::span<const std::uint8_t> links;
  std::uint32_t pinnedRecord = kNoPinnedRecord;
  // Kinds 9/10 (like) and 15/16 (the key in index form).
  std::unique_ptr<LikePattern> pattern;
  // Kinds 5 to 8.
  RefPtr<BookIndexTable> other;
  // Kinds 11 and 12.
  std::unique_ptr<AnagramSet> anagram;
  // Kinds 7 and 8 that stand for a "?" the caller binds.
  bool parameter = false;
  // Kinds 13 and 14: the tag tested.
  std::uint32_t number = 0;

  static constexpr std::uint32_t kNoPinnedRecord = 0xFFFFFFFF;

  QueryNode() = default;
  QueryNode(QueryNode&&) = default;
  QueryNode& operator=(QueryNode&&) = default;
  ~QueryNode() { ReleaseLinks(); }

  // Unpins the link list's record and forgets the list.
  void ReleaseLinks() {
    if (pinnedRecord != kNoPinnedRecord && other) other->UnpinRecord(pinnedRecord);
    pinnedRecord = kNoPinnedRecord;
    links = {};
  }
};

}  // namespace nubrio
