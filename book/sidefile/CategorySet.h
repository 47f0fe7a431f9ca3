#pragma once

// The categories a book is filed under, as a set of names in 256 buckets
// chosen by the low 8 bits of the name's text hash. Saving walks the buckets
// in order, so the stored text does not depend on the order of insertion
// across buckets.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nubrio {

class CategorySet {
 public:
  static constexpr size_t kBucketCount = 256;

  void Clear();
  // False for an empty name or one already in the set.
  bool Insert(std::u16string_view name);
  [[nodiscard]] bool Contains(std::u16string_view name) const;
  [[nodiscard]] size_t Count() const { return m_count; }

  // Empties the set and inserts every non-empty name of a text of names
  // separated by U+0000; how many went in.
  uint32_t LoadFromText(std::u16string_view text);
  // The names in bucket order, separated by U+0000.
  [[nodiscard]] std::u16string JoinToText() const;

 private:
  [[nodiscard]] static size_t BucketOf(std::u16string_view name);

  std::array<std::vector<std::u16string>, kBucketCount> m_buckets;
  size_t m_count = 0;
};

}  // namespace nubrio
