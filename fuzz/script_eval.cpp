// Runs any text through eval, from a script that also calls and evaluates
// around it, for a bounded number of instructions.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzCheck.h"
#include "fuzz/ScriptFuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) {
    return 0;
  }
  static const char16_t kDriver[] =
      u"function run(text) { return eval(text); }\n"
      u"r = eval(t); s = run(t) + ' ' + typeof r;";
  // The driver is compiled once; each input is a new run of it.
  static nubrio::ScriptProgramRef program = [] {
    nubrio::ScriptCompiler engine;
    nubrio::ScriptProgramRef compiled(nubrio::ScriptProgram::Create());
    nubrio::ScriptCompileError error;
    nubrio::fuzz::Check(
        engine.CompileText(nubrio::StringSlice(std::u16string_view(kDriver)), *compiled.Get(), error));
    return compiled;
  }();
  nubrio::fuzz::RunBounded(*program.Get(), 1500, u"t", nubrio::fuzz::ScriptTextOf(data, size));
  return 0;
}
