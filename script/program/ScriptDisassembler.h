#pragma once

// A readable listing of a compiled program, for the developer's tool and
// for tests that hold compiled code against expected listings: one line per
// instruction (word index, stack depth before it, mnemonic, operands), then
// the functions, the declarations and the literals. Made from the opcode and
// operator tables, so it names every instruction the executor knows.

#include <string>

namespace nubrio {

class ScriptProgram;

// UTF-8 text, lines ended by "\n".
[[nodiscard]] std::string DisassembleScriptProgram(const ScriptProgram& program);

}  // namespace nubrio
