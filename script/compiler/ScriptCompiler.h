#pragma once

// ScriptCompiler: the engine object that every compile and every run is
// given (one per host). It compiles script text into the code words of a
// ScriptProgram, and holds what runs share: the Math object the global
// "Math" names, the text typeof answers from, and the host that shows
// errors (none: errors are not shown).

#include <cstdint>

#include "core/text/StringSlice.h"
#include "core/text/TextBlockCache.h"
#include "script/builtins/MathObject.h"
#include "script/compiler/ScriptCompileError.h"

namespace nubrio {

class ScriptMessageHost;
class ScriptProgram;

class ScriptCompiler {
 public:
  ScriptCompiler() = default;
  ScriptCompiler(const ScriptCompiler&) = delete;
  ScriptCompiler& operator=(const ScriptCompiler&) = delete;

  // Compiles the text of a provider's part (the word its blocks are loaded
  // with) from start to end (source positions) into the empty program. With
  // a function name the whole text becomes the body of a function of that
  // name. True when no error was found and the program could hold it all;
  // its jumps are then resolved.
  [[nodiscard]] bool Compile(TextBlockProvider& provider, std::uint32_t part, std::uint32_t start, std::uint32_t end,
                             ScriptProgram& program, ScriptCompileError& error,
                             const StringSlice* functionName = nullptr);
  [[nodiscard]] bool CompileText(const StringSlice& text, ScriptProgram& program, ScriptCompileError& error,
                                 const StringSlice* functionName = nullptr);

  [[nodiscard]] MathObject& GetMath() { return m_math; }
  [[nodiscard]] ScriptMessageHost* GetMessageHost() const { return m_host; }
  void SetMessageHost(ScriptMessageHost* host) { m_host = host; }
  // "undefinedobjectbooleannumberstringfunction", from which typeof takes
  // its answers; attached by the first run.
  [[nodiscard]] const StringSlice& GetTypeofText();

 private:
  StringSlice m_typeofText;
  ScriptMessageHost* m_host = nullptr;
  MathObject m_math;
};

}  // namespace nubrio
