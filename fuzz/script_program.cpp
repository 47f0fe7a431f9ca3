// Loads any bytes as a stored program, in pieces whose size the first byte
// chooses, and runs what loads for a bounded number of instructions: the
// loader must refuse what the executor could not run safely.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzCheck.h"
#include "fuzz/ScriptFuzzRun.h"
#include "script/program/ScriptProgramLoader.h"

using nubrio::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) {
    return 0;
  }
  const std::size_t piece = data[0] % 16 + 1;
  ++data;
  --size;
  nubrio::ScriptProgramRef program(nubrio::ScriptProgram::Create());
  nubrio::ScriptProgramLoader loader(*program.Get());
  nubrio::ScriptErrorCode error = nubrio::ScriptErrorCode::kNone;
  for (std::size_t at = 0; at < size && !nubrio::IsError(error) && !loader.IsComplete(); at += piece) {
    error = loader.Load(std::span<const std::uint8_t>(data + at, std::min(piece, size - at)));
  }
  Check(nubrio::IsError(error) == program->HasError());
  if (loader.IsComplete()) {
    nubrio::fuzz::RunBounded(*program.Get(), 2000);
  }
  return 0;
}
