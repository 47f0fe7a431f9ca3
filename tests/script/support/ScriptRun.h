#pragma once

// Compiles and runs script text as a page would: a fresh global (a host
// site whose print(v, ...) appends the texts blank-separated and a newline
// to the output) with the built-ins, and a scope chain over it.

#include <cstdint>
#include <string>
#include <string_view>

#include "script/builtins/ScriptErrorReport.h"
#include "script/compiler/ScriptCompileError.h"
#include "script/host/ScriptHostSite.h"
#include "script/program/ScriptProgram.h"

namespace nubrio::test {

class PrintSite : public ScriptHostSite {
 public:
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

  std::string output;

 private:
  static constexpr std::int32_t kPrintIndex = 1;
};

struct ScriptRunOutcome {
  ScriptCompileCode compileCode = ScriptCompileCode::kNone;
  std::uint32_t runCode = 0;
  std::uint32_t line = 0;
  std::string detail;
  std::string output;   // what print wrote
  std::string result;   // the text of the global "result", when it holds a value
  // Heap cells still in use once the run, its global and its scope are
  // gone and the heap has freed the objects that only hold each other.
  std::uint32_t liveCells = 0;
  // False when the run was abandoned at its step budget.
  bool ended = true;
};

// With stopEvery > 0 the run is suspended after every stopEvery
// instructions and resumed; with steps > 0 it is abandoned once that step
// budget is spent.
ScriptRunOutcome RunScript(std::string_view utf8, std::uint32_t stopEvery = 0, std::uint64_t steps = 0);
// The same for a program compiled or loaded before.
ScriptRunOutcome RunProgramText(ScriptProgram& program, std::uint32_t stopEvery = 0, std::uint64_t steps = 0);

std::u16string Utf16(std::string_view utf8);
std::string Utf8(std::u16string_view text);

}  // namespace nubrio::test
