#pragma once

// What the word look-up reads of a dictionary's inflection table on every
// look-up, read once: the table's kind and, for suffix rules whose keys
// sort in plain byte order, every rule's key with its entry, so that the
// probes of a word are searched in memory. The keys are copies; what is
// read stays tied to the table as it was when read (see IsFor).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "book/index/IndexPosition.h"
#include "book/index/InflectionRule.h"

namespace nubrio {

class IndexReader;

// How an inflection table describes its forms (from its first entry).
enum class InflectionKind : uint8_t {
  kNone = 0,
  kBaseForms = 1,    // entries are endings with replacement endings (tags 7 and 11)
  kSuffixRules = 2,  // entries are rules applied to the word (tag 27)
};

// The kind of the table as its first entry tells (kNone for no table).
[[nodiscard]] InflectionKind ReadInflectionKind(IndexReader* table);

class InflectionKeys {
 public:
  // Tables with more rules than this are probed in the table itself.
  static constexpr size_t kMostKeys = size_t{1} << 18;

  // Reads the table (none, or a closed one, reads as kind kNone).
  void Read(IndexReader* table);
  // Whether this was read from the table as it is now: the same reader,
  // open, over the same header record.
  [[nodiscard]] bool IsFor(const IndexReader* table) const;

  [[nodiscard]] InflectionKind Kind() const { return m_kind; }
  // Whether the rule keys are held: a table of suffix rules in byte order
  // whose entries all read, in order, within kMostKeys.
  [[nodiscard]] bool HasKeys() const { return m_held; }
  [[nodiscard]] size_t Size() const { return m_keys.size(); }
  [[nodiscard]] std::span<const uint8_t> KeyOf(size_t at) const {
    return {m_bytes.data() + m_keys[at].offset, m_keys[at].length};
  }
  [[nodiscard]] IndexPosition PositionOf(size_t at) const { return m_keys[at].position; }
  // Whether some key begins with the rule code.
  [[nodiscard]] bool Leads(uint8_t code) const { return code < m_leading.size() && m_leading[code]; }
  // The first key at or after the bytes, searching from `from` on (the
  // size when every key is smaller).
  [[nodiscard]] size_t LowerBound(std::span<const uint8_t> bytes, size_t from = 0) const;
  [[nodiscard]] bool BeginsWith(size_t at, std::span<const uint8_t> prefix) const;

 private:
  [[nodiscard]] bool ReadKeys(IndexReader& table);
  void Clear();

  struct Key {
    uint32_t offset;
    uint32_t length;
    IndexPosition position;
  };

  const IndexReader* m_table = nullptr;
  const uint8_t* m_header = nullptr;
  InflectionKind m_kind = InflectionKind::kNone;
  bool m_held = false;
  std::array<bool, kFirstRuleLetter> m_leading{};
  std::vector<uint8_t> m_bytes;
  std::vector<Key> m_keys;
};

}  // namespace nubrio
