// Building a query: nodes appended in postfix order, negation pushed down
// to the leaves, and the lists of linked entries kept pinned in their
// records.
#include "database/query/QueryResult.h"

#include "book/index/IndexEntryReader.h"
#include "core/system/RandomGenerator.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kOperatorNegate = 4;

}  // namespace

QueryResult::QueryResult(RefPtr<BookIndexTable> table) : m_table(std::move(table)) {
  if (m_table) m_entryCount = m_table->GetEntryCount();
  RandomGenerator generator;
  m_random = generator.Next();
}

// The companion goes first, then the table, then the nodes (which unpin
// their records through their own tables).
QueryResult::~QueryResult() {
  m_companion.Reset();
  m_table.Reset();
  m_nodes.clear();
}

bool QueryResult::Append(QueryNode&& node, std::int32_t treesUsed) {
  if (m_nodes.size() >= kMaxNodes || m_openTrees < treesUsed) return false;
  std::uint32_t size = 1;
  const auto end = static_cast<std::uint32_t>(m_nodes.size());
  if (IsBinaryKind(node.kind)) {
    const std::uint32_t right = m_nodes[end - 1].size;
    size += right + m_nodes[end - 1 - right].size;
  } else if (node.kind == QueryNodeKind::kScope) {
    size += m_nodes[end - 1].size;
  }
  node.size = size;
  m_nodes.push_back(std::move(node));
  m_openTrees += 1 - treesUsed;
  return true;
}

void QueryResult::RemoveLast() {
  const QueryNode& last = m_nodes.back();
  std::int32_t used = 0;
  if (IsBinaryKind(last.kind)) {
    used = 2;
  } else if (last.kind == QueryNodeKind::kScope) {
    used = 1;
  }
  m_openTrees -= 1 - used;
  m_nodes.pop_back();
}

bool QueryResult::AddOperator(std::uint32_t code) {
  if (code == kOperatorNegate) {
    if (m_openTrees < 1) return false;
    Negate(static_cast<std::uint32_t>(m_nodes.size() - 1));
    return true;
  }
  if (code > static_cast<std::uint32_t>(QueryNodeKind::kScope)) return false;
  QueryNode node;
  node.kind = static_cast<QueryNodeKind>(code);
  const bool scoped = node.kind == QueryNodeKind::kScopedAnd || node.kind == QueryNodeKind::kScope;
  if (!Append(std::move(node), node.kind == QueryNodeKind::kScope ? 1 : 2)) return false;
  if (scoped) m_hasScopeNodes = true;
  return true;
}

// OR and AND flip into each other (De Morgan) and carry the negation into
// both operands; a leaf swaps with its partner; the scope kinds stay.
void QueryResult::Negate(std::uint32_t node) {
  for (;;) {
    QueryNode& at = m_nodes[node];
    if (at.kind == QueryNodeKind::kOr || at.kind == QueryNodeKind::kAnd) {
      at.kind = at.kind == QueryNodeKind::kOr ? QueryNodeKind::kAnd : QueryNodeKind::kOr;
      const std::uint32_t right = node - 1;
      Negate(right);
      node = right - m_nodes[right].size;
    } else if (IsLeafKind(at.kind)) {
      at.kind = NegatedKind(at.kind);
      return;
    } else {
      return;
    }
  }
}

bool QueryResult::AddNullTest(std::uint32_t tag, bool negated) {
  QueryNode node;
  node.kind = negated ? QueryNodeKind::kNotNull : QueryNodeKind::kNull;
  node.number = tag;
  return Append(std::move(node), 0);
}

bool QueryResult::AddParameter(RefPtr<BookIndexTable> table, bool negated) {
  if (!table) return false;
  QueryNode node;
  node.kind = negated ? QueryNodeKind::kNotInList : QueryNodeKind::kInList;
  node.other = std::move(table);
  node.parameter = true;
  return Append(std::move(node), 0);
}

bool QueryResult::AddKeyInTable(RefPtr<BookIndexTable> table, bool negated) {
  if (!table) return false;
  QueryNode node;
  node.kind = negated ? QueryNodeKind::kKeyNotInTable : QueryNodeKind::kKeyInTable;
  node.other = std::move(table);
  return Append(std::move(node), 0);
}

bool QueryResult::AddConstant(bool negated) {
  QueryNode node;
  node.kind = negated ? QueryNodeKind::kNothing : QueryNodeKind::kAll;
  return Append(std::move(node), 0);
}

namespace {

// The values of the tag at the entry, which must be declared with one
// value per item, pinned in their record: the list and the record.
bool PinLinkList(BookIndexTable& table, const IndexPosition& position, std::uint32_t tag,
                 std::span<const std::uint8_t>& links, std::uint32_t& pinned) {
  IndexEntryReader entry(table);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  if (position.IsSentinel() || !entry.Seek(position) || !entry.FindTag(tag, length, perEntry) || perEntry != 1 ||
      length == 0) {
    return false;
  }
  const std::span<const std::uint8_t> data = entry.CurrentTagData();
  const std::span<const std::uint8_t> record = table.LoadedRecordBytes();
  if (data.empty() || data.data() < record.data() || data.data() + data.size() > record.data() + record.size()) {
    return false;
  }
  const auto offset = static_cast<std::size_t>(data.data() - record.data());
  if (!table.PinRecord(position.record)) return false;
  const std::span<const std::uint8_t> kept = table.PinnedRecordBytes(position.record);
  if (offset + data.size() > kept.size()) {
    table.UnpinRecord(position.record);
    return false;
  }
  links = kept.subspan(offset, data.size());
  pinned = position.record;
  return true;
}

}  // namespace

bool QueryResult::AddLinkedEntry(RefPtr<BookIndexTable> table, const IndexPosition& position, std::uint32_t tag,
                                 bool negated) {
  if (!table || m_nodes.size() >= kMaxNodes) return false;
  QueryNode node;
  node.kind = negated ? QueryNodeKind::kNotInList : QueryNodeKind::kInList;
  node.other = std::move(table);
  if (!PinLinkList(*node.other, position, tag, node.links, node.pinnedRecord)) return false;
  return Append(std::move(node), 0);
}

std::uint32_t QueryResult::CountActiveTables() const {
  std::uint32_t count = 0;
  for (const QueryNode& node : m_nodes) count += node.parameter ? 1 : 0;
  return count;
}

namespace {

// A parameter bound anew changes what its node and the nodes above it
// match, and its list: what their searches found no longer holds.
void ForgetSearches(QueryCursor& cursor) {
  for (std::uint32_t i = 0; i < cursor.StateCount(); ++i) {
    cursor.State(i).searchedFrom = QueryNodeState::kNothingSearched;
    cursor.State(i).linkOffset = 0;
  }
}

template <class Nodes>
auto* ParameterNode(Nodes& nodes, std::uint32_t n, std::uint32_t& index) {
  for (std::uint32_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].parameter && n-- == 0) {
      index = i;
      return &nodes[i];
    }
  }
  return static_cast<decltype(&nodes[0])>(nullptr);
}

}  // namespace

RefPtr<BookIndexTable> QueryResult::GetActiveTable(std::uint32_t n) const {
  std::uint32_t index = 0;
  const QueryNode* node = ParameterNode(m_nodes, n, index);
  return node != nullptr ? node->other : RefPtr<BookIndexTable>();
}

// The parameter's tag is the one the other table's value map gives for
// this index.
bool QueryResult::ReadActiveTableEntry(std::uint32_t n, const IndexPosition& position, QueryCursor& cursor) {
  std::uint32_t index = 0;
  QueryNode* node = ParameterNode(m_nodes, n, index);
  if (node == nullptr || !cursor.IsValid() || index >= cursor.StateCount() || !m_table) return false;
  node->ReleaseLinks();
  ForgetSearches(cursor);
  cursor.State(index).bound = false;
  const std::uint32_t tag = node->other->LookupValueMap(m_table->GetFirstRecord());
  if (tag > IndexEntryReader::kNoTag) return false;
  if (!PinLinkList(*node->other, position, tag, node->links, node->pinnedRecord)) return false;
  cursor.State(index).bound = true;
  return true;
}

bool QueryResult::ClearActiveTableEntry(std::uint32_t n, QueryCursor& cursor) {
  std::uint32_t index = 0;
  QueryNode* node = ParameterNode(m_nodes, n, index);
  if (node == nullptr || !cursor.IsValid() || index >= cursor.StateCount()) return false;
  node->ReleaseLinks();
  ForgetSearches(cursor);
  cursor.State(index).bound = false;
  return true;
}

}  // namespace nubrio
