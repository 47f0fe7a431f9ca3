/*
 * Runs one compile from text to finished program: a token reader over the provider feeds a parser,
 * which writes code into the program, and the jumps are resolved once the parse has succeeded.
 * Text held in memory takes the same path through a provider built around it.
 */
#include "script/compiler/ScriptCompiler.h"

#include "core/text/MemoryTextBlockProvider.h"
#include "script/compiler/ScriptParser.h"
#include "script/compiler/ScriptTokenReader.h"
#include "script/program/ScriptProgram.h"

namespace nubrio {

namespace {

constexpr char16_t kTypeofText[] = u"undefinedobjectbooleannumberstringfunction";
// 9 + 6 + 7 + 6 + 6 + 8 characters, without the terminating null.
constexpr std::uint32_t kTypeofLength = 42;

}  // namespace

bool ScriptCompiler::Compile(TextBlockProvider& provider, std::uint32_t part, std::uint32_t start, std::uint32_t end,
                             ScriptProgram& program, ScriptCompileError& error, const StringSlice* functionName) {
  error = ScriptCompileError();
  ScriptTokenReader reader(provider, part, start, end, program);
  ScriptParser parser(reader, program);
  if (!parser.Parse(functionName, error)) {
    return false;
  }
  program.ResolveJumps();
  // Parse has already refused a program in error, so an error seen here arose while resolving
  // jumps. The column stays 0.
  if (program.HasError()) {
    error.code = ScriptCompileCode::kNoMemory;
    error.line = reader.Line();
    return false;
  }
  return true;
}

bool ScriptCompiler::CompileText(const StringSlice& text, ScriptProgram& program, ScriptCompileError& error,
                                 const StringSlice* functionName) {
  MemoryTextBlockProvider provider(text);
  return Compile(provider, 0, 0, text.Length(), program, error, functionName);
}

const StringSlice& ScriptCompiler::GetTypeofText() {
  if (m_typeofText.IsEmpty()) {
    (void)m_typeofText.AttachChars(kTypeofText, kTypeofLength);
  }
  return m_typeofText;
}

}  // namespace nubrio
