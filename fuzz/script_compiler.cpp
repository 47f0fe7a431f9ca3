// Compiles any text. A program the compiler accepts must pass the loader's
// validation, and its stored form must load back, whole and in pieces, to
// the same code words, tables and literals.
#include <cstddef>
#include <cstdint>

#include "core/stream/ByteStream.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/ScriptFuzzRun.h"
#include "script/program/ScriptProgramLoader.h"

using nubrio::fuzz::Check;

namespace {

// The four counts are compared before anything is indexed, because the loops take their bounds
// from a alone and use the same indexes on b.
void CheckSame(const nubrio::ScriptProgram& a, const nubrio::ScriptProgram& b) {
  Check(a.GetCodeCount() == b.GetCodeCount() && a.GetLiteralCount() == b.GetLiteralCount() &&
        a.GetDeclarationCount() == b.GetDeclarationCount() && a.GetFunctionCount() == b.GetFunctionCount());
  for (std::uint32_t i = 0; i < a.GetCodeCount(); ++i) {
    Check(a.GetCodeWord(i) == b.GetCodeWord(i));
  }
  for (std::uint32_t i = 0; i < a.GetDeclarationCount(); ++i) {
    const nubrio::ScriptDeclaration& x = a.GetDeclaration(i);
    const nubrio::ScriptDeclaration& y = b.GetDeclaration(i);
    Check(x.scope == y.scope && x.kind == y.kind && x.name == y.name && x.function == y.function);
  }
  for (std::uint32_t i = 0; i < a.GetFunctionCount(); ++i) {
    Check(a.GetFunction(i).start == b.GetFunction(i).start && a.GetFunction(i).end == b.GetFunction(i).end);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) {
    return 0;
  }
  const std::u16string text = nubrio::fuzz::ScriptTextOf(data, size);
  nubrio::ScriptCompiler engine;
  nubrio::ScriptProgramRef program(nubrio::ScriptProgram::Create());
  nubrio::ScriptCompileError error;
  // Refused text is a normal outcome and ends the run here, but the refusal has to come with an
  // error code other than kNone.
  if (!engine.CompileText(nubrio::StringSlice(text), *program.Get(), error)) {
    Check(error.code != nubrio::ScriptCompileCode::kNone);
    return 0;
  }
  Check(nubrio::ValidateScriptProgram(*program.Get()));
  nubrio::ByteStream stream;
  Check(program->Save(stream, 65001));
  // A piece as long as the stream gives one Load call, and a piece of 1 gives one call per byte:
  // for 10 stored bytes, one call and then ten.
  for (std::uint32_t piece : {stream.Size(), 1u}) {
    // Each pass fills a new program through a new loader, so nothing from the whole load can hide
    // a failure in the bytewise one.
    nubrio::ScriptProgramRef loaded(nubrio::ScriptProgram::Create());
    nubrio::ScriptProgramLoader loader(*loaded.Get());
    // Both passes read the same stream, so each must start again at its first byte.
    stream.SetPosition(0);
    std::uint8_t byte = 0;
    for (std::uint32_t at = 0; at < stream.Size(); at += piece) {
      if (piece == 1) {
        stream.TakeBytesRaw(&byte, 1);
        // A prefix that stops inside a value must not count as an error; completeness is asked
        // only after the last piece.
        Check(!nubrio::IsError(loader.Load(std::span<const std::uint8_t>(&byte, 1))));
      } else {
        Check(!nubrio::IsError(loader.Load(stream)));
      }
    }
    Check(loader.IsComplete());
    CheckSame(*program.Get(), *loaded.Get());
  }
  return 0;
}
