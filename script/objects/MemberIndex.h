#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/text/StringSliceArray.h"

namespace nubrio {

// An open-addressing table of member indexes by name, kept beside the
// member lists of a dynamic object so that a lookup in an object of many
// members does not compare every name. Objects of few members go without.
class MemberIndex {
 public:
  static constexpr std::int32_t kNotFound = -1;

  // The index of the name among names[0, count), or kNotFound.
  [[nodiscard]] std::int32_t Find(std::u16string_view name, const StringSliceArray& names, std::uint32_t count) const;
  // Adds member index (whose name is names[index]); false when memory runs
  // out (the index is then dropped, and lookups fall back to the lists).
  [[nodiscard]] bool Add(std::uint32_t index, const StringSliceArray& names);
  // Rebuilds the table for names[0, count) once there are enough members.
  void Rebuild(const StringSliceArray& names, std::uint32_t count);
  void Clear();

  [[nodiscard]] bool IsBuilt() const { return m_slots != nullptr; }
  // What the table holds in bytes once a member is added to make count.
  [[nodiscard]] std::uint64_t GetHeldBytesAfterAdding(std::uint32_t count) const;
  [[nodiscard]] static std::uint32_t Hash(std::u16string_view name);

  // Below this many members a plain walk through the names is as quick.
  static constexpr std::uint32_t kLinearLimit = 8;

 private:
  [[nodiscard]] bool Grow(std::uint32_t capacity, const StringSliceArray& names, std::uint32_t count);
  [[nodiscard]] static std::uint32_t CapacityFor(std::uint32_t count);
  [[nodiscard]] static std::uint64_t BytesOf(std::uint32_t capacity) {
    return std::uint64_t{capacity} * (sizeof(std::int32_t) + sizeof(std::uint32_t));
  }
  void Insert(std::uint32_t index, std::uint32_t hash, const StringSliceArray& names);

  std::unique_ptr<std::int32_t[]> m_slots;
  std::unique_ptr<std::uint32_t[]> m_hashes;  // of the member in each slot
  std::uint32_t m_capacity = 0;               // a power of two
  std::uint32_t m_used = 0;
};

}  // namespace nubrio
