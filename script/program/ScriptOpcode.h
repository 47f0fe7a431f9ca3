#pragma once

// The instructions of compiled scripts: one table of the fourteen opcodes
// with their operands and stack effect. The executor's dispatch, the
// disassembler and the loader's validator are all made from it.
//
// A code word holds the opcode in bits 0-23 and the number of operand words
// that follow in bits 24-31; the next instruction starts after them. Jump
// targets are word indexes.

#include <cstdint>

namespace nubrio {

// How an instruction's operand words are read.
enum class ScriptOperandKind : std::uint8_t {
  kNone,        // no operand
  kReturnMode,  // 1: pop the top into the result; anything else: no result
  kOperator,    // an operator code, and the argument count of a call or new
  kPopMode,     // must be 1
  kBoolean,     // not 0 is true
  kDouble,      // the low and the high word of an IEEE double
  kInteger,     // a signed 32-bit integer
  kLiteral,     // an index in the literal pool
  kNameCode,    // a name code, held as a variable slot
  kJumpTarget,  // a word index
  kLine,        // a source line
};

// SCRIPT_OPCODE(number, Name, mnemonic, operand kind, least operand words,
//               most operand words, values popped, values pushed)
// An operator's pops come from the operator table; a call pops its callee
// and arguments. kPopsByOperand: return pops only with operand 1.
#define NUBRIO_SCRIPT_OPCODES(X)                                         \
  X(1, Return, "return", kReturnMode, 1, 1, kPopsByOperand, 0)           \
  X(2, Operator, "operator", kOperator, 1, 2, kPopsByOperator, 1)        \
  X(3, Resolve, "resolve", kNone, 0, 0, 1, 1)                            \
  X(4, PopResult, "pop", kPopMode, 1, 1, 1, 0)                           \
  X(5, PushBoolean, "push-boolean", kBoolean, 1, 1, 0, 1)                \
  X(6, PushNumber, "push-number", kDouble, 2, 2, 0, 1)                   \
  X(7, PushInteger, "push-integer", kInteger, 1, 1, 0, 1)                \
  X(8, PushString, "push-string", kLiteral, 1, 1, 0, 1)                  \
  X(9, PushName, "push-name", kLiteral, 1, 1, 0, 1)                      \
  X(10, PushVariable, "push-variable", kNameCode, 1, 1, 0, 1)            \
  X(11, Jump, "jump", kJumpTarget, 1, 1, 0, 0)                           \
  X(12, JumpIfFalse, "jump-if-false", kJumpTarget, 1, 1, 1, 0)           \
  X(13, JumpIfTrue, "jump-if-true", kJumpTarget, 1, 1, 1, 0)             \
  X(14, Line, "line", kLine, 1, 1, 0, 0)

inline constexpr std::int8_t kPopsByOperand = -1;
inline constexpr std::int8_t kPopsByOperator = -2;

enum class ScriptOpcode : std::uint32_t {
#define NUBRIO_OPCODE_ENUM(number, Name, ...) k##Name = number,
  NUBRIO_SCRIPT_OPCODES(NUBRIO_OPCODE_ENUM)
#undef NUBRIO_OPCODE_ENUM
};

struct ScriptOpcodeInfo {
  const char* mnemonic;  // null for numbers that are no opcode
  ScriptOperandKind operand;
  std::uint8_t minOperands;
  std::uint8_t maxOperands;
  std::int8_t pops;
  std::int8_t pushes;
};

inline constexpr std::uint32_t kScriptOpcodeLimit = 15;  // opcodes are 1..14

// The row of an opcode; a row with a null mnemonic for any other number.
[[nodiscard]] const ScriptOpcodeInfo& GetScriptOpcodeInfo(std::uint32_t opcode);

[[nodiscard]] constexpr std::uint32_t OpcodeOf(std::uint32_t word) { return word & 0x00FFFFFF; }
[[nodiscard]] constexpr std::uint32_t OperandCountOf(std::uint32_t word) { return word >> 24; }
[[nodiscard]] constexpr std::uint32_t MakeCodeWord(ScriptOpcode opcode, std::uint32_t operands) {
  return operands << 24 | static_cast<std::uint32_t>(opcode);
}

}  // namespace nubrio
