#pragma once

// Where a call of a script function keeps its parameters and variables:
// the members of its activation object in the order BindCall makes them
// (parameters first, each a member of its own, then the functions and
// variables of the function, each unless a member of its name exists).

#include <cstdint>
#include <memory>

namespace nubrio {

class ScriptProgram;
class StringSlice;

struct ScriptLocalLayout {
  // The literal index of each member's name, by place.
  std::unique_ptr<std::uint32_t[]> names;
  std::uint32_t count = 0;
  std::uint32_t parameters = 0;
  // The function declares functions of its own, whose objects capture the
  // activation object.
  bool declaresFunctions = false;
};

// False for a function beyond the program's table, or when memory runs out.
[[nodiscard]] bool BuildScriptLocalLayout(ScriptProgram& program, std::uint32_t function, ScriptLocalLayout& layout);

// The place of the last member of that name, -1 when there is none.
[[nodiscard]] std::int32_t FindScriptLocal(const ScriptProgram& program, const ScriptLocalLayout& layout,
                                           const StringSlice& name);

}  // namespace nubrio
