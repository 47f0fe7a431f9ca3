#pragma once

// The global object of scripts the tool runs: a host site that also
// answers "print", which writes its arguments' texts separated by blanks
// and ends the line.

#include <cstdint>
#include <ostream>

#include "script/host/ScriptHostSite.h"

namespace nubrio::tool {

class ScriptToolSite : public ScriptHostSite {
 public:
  explicit ScriptToolSite(std::ostream& out) : m_out(out) {}

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;

 private:
  // A member index the host site leaves free.
  static constexpr std::int32_t kPrintIndex = 1;

  std::ostream& m_out;
};

}  // namespace nubrio::tool
