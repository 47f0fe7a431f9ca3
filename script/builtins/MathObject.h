#pragma once

// MathObject: the global "Math" (its methods and constants) and the engine
// of the global functions parseInt, parseFloat, isNaN and isFinite, which
// the host site hands to a MathObject of its own. Heap notifications do not
// concern it: its owner keeps it.

#include <cstdint>

#include "core/system/RandomGenerator.h"
#include "script/objects/ScriptObject.h"

namespace nubrio {

class MathObject : public ScriptObject {
 public:
  MathObject() = default;

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;

  [[nodiscard]] RandomGenerator& Random() { return m_random; }

 private:
  RandomGenerator m_random;
};

// Math.round: halves go up, so 2.5 gives 3 and -2.5 gives -2.
[[nodiscard]] double RoundScriptNumber(double x);
// parseInt of a text in radix 2..36, or 0 to tell by the prefix.
[[nodiscard]] double ParseScriptInt(std::u16string_view text, std::uint32_t radix);
[[nodiscard]] double ParseScriptFloat(std::u16string_view text);

}  // namespace nubrio
