#pragma once

#include <cstdint>

namespace nubrio {

class ScriptObject;

// A member reference: an object and one of its members, as the object
// itself numbered it. Index -1 and code 0 name the object itself.
struct MemberRef {
  static constexpr std::int32_t kNoIndex = -1;

  ScriptObject* object = nullptr;  // not owned
  std::int32_t index = kNoIndex;
  std::uint32_t code = 0;          // name code, 0 = none
  // 1: a variable-like member whose value is fetched whenever the
  // reference is used as a value.
  std::uint8_t flag = 0;

  [[nodiscard]] bool NamesObjectItself() const { return index == kNoIndex && code == 0; }
  [[nodiscard]] bool NamesMember() const { return !NamesObjectItself(); }
};

}  // namespace nubrio
