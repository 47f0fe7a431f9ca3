#include "book/index/InflectionKeys.h"

#include <algorithm>

#include "book/index/IndexEntryReader.h"
#include "book/index/IndexReader.h"
#include "book/index/KeyComparison.h"

namespace nubrio {

namespace {

constexpr uint32_t kRulesTag = 27;
constexpr uint32_t kBaseFormTag = 7;
constexpr uint32_t kClassedBaseFormTag = 11;
// The held keys' bytes stay below this.
constexpr size_t kMostKeyBytes = size_t{16} << 20;

[[nodiscard]] bool HasTag(IndexEntryReader& entry, uint32_t tag) {
  uint32_t length = 0;
  uint32_t perEntry = 0;
  return entry.FindTag(tag, length, perEntry);
}

// Keys in plain byte order put every rule code (below 20) before any
// letter, and a search of them is a search of bytes.
[[nodiscard]] bool InByteOrder(const IndexReader& table) {
  const IndexCollation& collation = table.GetCollation();
  return collation.byteWeights == nullptr && !collation.codeForm && table.GetHeaderView().ligatures.empty();
}

}  // namespace

InflectionKind ReadInflectionKind(IndexReader* table) {
  if (table == nullptr || !table->IsOpen()) return InflectionKind::kNone;
  IndexEntryReader entry(*table);
  if (!entry.Seek(table->PositionFromOrdinal(0))) return InflectionKind::kNone;
  if (HasTag(entry, kClassedBaseFormTag) || HasTag(entry, kBaseFormTag)) return InflectionKind::kBaseForms;
  if (HasTag(entry, kRulesTag)) return InflectionKind::kSuffixRules;
  return InflectionKind::kNone;
}

void InflectionKeys::Clear() {
  m_kind = InflectionKind::kNone;
  m_held = false;
  m_leading.fill(false);
  m_bytes.clear();
  m_keys.clear();
}

void InflectionKeys::Read(IndexReader* table) {
  Clear();
  m_table = table;
  m_header = nullptr;
  if (table == nullptr || !table->IsOpen()) return;
  m_header = table->GetHeaderView().bytes.data();
  m_kind = ReadInflectionKind(table);
  if (m_kind == InflectionKind::kSuffixRules && InByteOrder(*table) && !ReadKeys(*table)) {
    m_bytes = {};
    m_keys = {};
    m_leading.fill(false);
  }
}

bool InflectionKeys::IsFor(const IndexReader* table) const {
  if (table != m_table) return false;
  if (table == nullptr) return true;
  return table->IsOpen() && table->GetHeaderView().bytes.data() == m_header;
}

// Every entry in the order of its ordinal, each key at or after the one
// before: else the table's own searches are left to answer.
bool InflectionKeys::ReadKeys(IndexReader& table) {
  const uint32_t count = table.GetEntryCount();
  if (count > kMostKeys) return false;
  m_keys.reserve(count);
  for (uint32_t ordinal = 0; ordinal < count; ++ordinal) {
    const IndexPosition position = table.PositionFromOrdinal(ordinal);
    if (position.IsSentinel()) return false;
    const KeyBytes key = table.KeyAt(position.record, position.entry);
    if (key.data() == nullptr || m_bytes.size() + key.size() > kMostKeyBytes) return false;
    if (!m_keys.empty() && CompareBytes(KeyOf(m_keys.size() - 1), key, 0) > 0) return false;
    m_keys.push_back({static_cast<uint32_t>(m_bytes.size()), static_cast<uint32_t>(key.size()), position});
    m_bytes.insert(m_bytes.end(), key.begin(), key.end());
    if (!key.empty() && key[0] < kFirstRuleLetter) m_leading[key[0]] = true;
  }
  m_held = true;
  return true;
}

// The probes of a word grow a byte at a time and each search starts where
// the shorter one landed, usually a few keys short of the answer: steps
// that double from there find it in fewer comparisons than halving the
// rest of the keys.
size_t InflectionKeys::LowerBound(std::span<const uint8_t> bytes, size_t from) const {
  size_t low = std::min(from, m_keys.size());
  size_t high = m_keys.size();
  for (size_t step = 1; low < high; step *= 2) {
    const size_t probe = low + std::min(step, high - low) - 1;
    if (CompareBytes(KeyOf(probe), bytes, 0) >= 0) {
      high = probe;
      break;
    }
    low = probe + 1;
  }
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (CompareBytes(KeyOf(middle), bytes, 0) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

bool InflectionKeys::BeginsWith(size_t at, std::span<const uint8_t> prefix) const {
  if (at >= m_keys.size()) return false;
  const std::span<const uint8_t> key = KeyOf(at);
  return key.size() >= prefix.size() && CompareBytes(key.first(prefix.size()), prefix, 0) == 0;
}

}  // namespace nubrio
