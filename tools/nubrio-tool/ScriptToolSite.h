#pragma once

// The global object of scripts the tool runs: a host site that also
// answers "print", which writes its arguments' texts separated by blanks
// and ends the line, and, when it has a timer object, the timer functions
// at the top level.

#include <cstdint>
#include <ostream>

#include "script/host/ScriptHostSite.h"
#include "script/host/ScriptTimers.h"

namespace nubrio::tool {

class ScriptToolSite : public ScriptHostSite {
 public:
  explicit ScriptToolSite(std::ostream& out, ScriptTimers* timers = nullptr) : m_out(out), m_timers(timers) {}

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  // "print" by its text, everything else as the host site resolves it.
  [[nodiscard]] bool HasStableResolution() const override { return true; }
  [[nodiscard]] std::int32_t GetPlainMemberIndex(const MemberRef& reference) const override {
    return GetRuntimeMemberIndex(reference);
  }
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;

  // The document the host shows (none by default); it must outlive the site.
  void SetDocument(Document* document) { m_document = document; }
  [[nodiscard]] Document* GetCurrentDocument() override { return m_document; }

 private:
  // A member index the host site leaves free.
  static constexpr std::int32_t kPrintIndex = 1;

  std::ostream& m_out;
  ScriptTimers* m_timers;
  Document* m_document = nullptr;
};

}  // namespace nubrio::tool
