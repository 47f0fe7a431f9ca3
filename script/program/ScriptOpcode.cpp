/*
 * Expands the opcode list into an array indexed by opcode number, and answers lookups with a
 * bounds check.
 */
#include "script/program/ScriptOpcode.h"

namespace nubrio {

namespace {

constexpr ScriptOpcodeInfo kNoOpcode{nullptr, ScriptOperandKind::kNone, 0, 0, 0, 0};

// Rows are placed by position after the empty row 0, so the list must stay in ascending order
// without gaps.
constexpr ScriptOpcodeInfo kOpcodes[kScriptOpcodeLimit] = {
    kNoOpcode,
#define NUBRIO_OPCODE_ROW(number, Name, mnemonic, kind, least, most, pops, pushes) \
  {mnemonic, ScriptOperandKind::kind, least, most, pops, pushes},
    NUBRIO_SCRIPT_OPCODES(NUBRIO_OPCODE_ROW)
#undef NUBRIO_OPCODE_ROW
};

#define NUBRIO_OPCODE_CHECK(number, Name, ...) \
  static_assert(number > 0 && number < kScriptOpcodeLimit, "opcodes are numbered 1..14");
NUBRIO_SCRIPT_OPCODES(NUBRIO_OPCODE_CHECK)
#undef NUBRIO_OPCODE_CHECK

}  // namespace

const ScriptOpcodeInfo& GetScriptOpcodeInfo(std::uint32_t opcode) {
  return opcode < kScriptOpcodeLimit ? kOpcodes[opcode] : kNoOpcode;
}

}  // namespace nubrio
