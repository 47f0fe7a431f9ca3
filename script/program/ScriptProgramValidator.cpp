/*
 * Checks a program in two walks over its code, then checks its tables. The first walk proves that
 * the instructions fit and marks where each one starts; the second walk and the function check
 * test positions against those marks. Declarations come last and need only the function and
 * literal counts. The first disagreement ends the validation with false.
 */
#include <cstdint>
#include <memory>
#include <new>

#include "script/program/ScriptOpcode.h"
#include "script/program/ScriptOperator.h"
#include "script/program/ScriptProgramLoader.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

namespace {

// One bit per code word, set where an instruction starts; the end of the
// code counts as a boundary too.
class InstructionStarts {
 public:
  // The extra element gives empty code a valid array too, and the parentheses zero the bits. 130
  // code words take 130 / 64 + 1 = 3 elements.
  explicit InstructionStarts(std::uint32_t count)
      : m_bits(new (std::nothrow) std::uint64_t[count / 64 + 1]()), m_count(count) {}

  // False after a failed allocation, which makes the whole validation answer false.
  [[nodiscard]] bool IsValid() const { return m_bits != nullptr; }
  void Mark(std::uint32_t pc) { m_bits[pc / 64] |= std::uint64_t{1} << (pc % 64); }
  // The end is tested first because no instruction marks it. The bound on pc then keeps the index
  // inside the array for positions past the end.
  [[nodiscard]] bool IsBoundary(std::uint32_t pc) const {
    return pc == m_count || (pc < m_count && (m_bits[pc / 64] >> (pc % 64) & 1) != 0);
  }

 private:
  std::unique_ptr<std::uint64_t[]> m_bits;
  std::uint32_t m_count;
};

bool TakesArgumentCount(std::uint32_t operatorCode) {
  const ScriptOperatorAction action = GetScriptOperatorInfo(operatorCode).action;
  return action == ScriptOperatorAction::kCall || action == ScriptOperatorAction::kNew;
}

// The operands of one instruction, as its opcode's row describes them.
bool OperandsAgree(const ScriptProgram& program, std::uint32_t pc, const ScriptOpcodeInfo& info,
                   std::uint32_t operands) {
  if (operands < info.minOperands || operands > info.maxOperands) {
    return false;
  }
  // The caller has already checked that the operands lie inside the code, so this read is in
  // range.
  const std::uint32_t first = operands > 0 ? program.GetCodeWord(pc + 1) : 0;
  switch (info.operand) {
    case ScriptOperandKind::kOperator:
      // A second operand must be there exactly when the operator is a call or a new.
      return (operands == 2) == TakesArgumentCount(first);
    case ScriptOperandKind::kLiteral:
      return first < program.GetLiteralCount();
    case ScriptOperandKind::kNameCode:
      return first <= ScriptValue::kMaxIndex;
    case ScriptOperandKind::kJumpTarget:
      // Only the range is tested here, since a forward target is not marked yet. The end of the
      // code is allowed.
      return first <= program.GetCodeCount();
    default:
      return true;
  }
}

bool CodeAgrees(const ScriptProgram& program, InstructionStarts& starts) {
  const std::uint32_t count = program.GetCodeCount();
  for (std::uint32_t pc = 0; pc < count;) {
    const std::uint32_t word = program.GetCodeWord(pc);
    const ScriptOpcodeInfo& info = GetScriptOpcodeInfo(OpcodeOf(word));
    const std::uint32_t operands = OperandCountOf(word);
    // The 64-bit sum cannot wrap. With 10 code words, an instruction at 8 with two operands gives
    // 8 + 1 + 2 = 11 and is refused.
    if (info.mnemonic == nullptr || std::uint64_t{pc} + 1 + operands > count ||
        !OperandsAgree(program, pc, info, operands)) {
      return false;
    }
    starts.Mark(pc);
    pc += 1 + operands;
  }
  // All starts are marked now, so backward and forward jumps can be tested alike. The first walk
  // has proved the steps taken here.
  for (std::uint32_t pc = 0; pc < count; pc += 1 + OperandCountOf(program.GetCodeWord(pc))) {
    const ScriptOpcodeInfo& info = GetScriptOpcodeInfo(OpcodeOf(program.GetCodeWord(pc)));
    if (info.operand == ScriptOperandKind::kJumpTarget && !starts.IsBoundary(program.GetCodeWord(pc + 1))) {
      return false;
    }
  }
  return true;
}

bool FunctionsAgree(const ScriptProgram& program, const InstructionStarts& starts) {
  for (std::uint32_t i = 0; i < program.GetFunctionCount(); ++i) {
    const ScriptFunctionRange& range = program.GetFunction(i);
    // An empty range, start equal to end, is accepted.
    if (range.start > range.end || !starts.IsBoundary(range.start) || !starts.IsBoundary(range.end)) {
      return false;
    }
  }
  return true;
}

bool DeclarationsAgree(const ScriptProgram& program) {
  for (std::uint32_t i = 0; i < program.GetDeclarationCount(); ++i) {
    const ScriptDeclaration& record = program.GetDeclaration(i);
    const bool isFunction = record.kind == static_cast<std::uint32_t>(ScriptDeclarationKind::kFunction);
    // A function declaration must name an existing function; the other kinds must hold
    // kScriptTopLevel in that field.
    if ((record.scope != kScriptTopLevel && record.scope >= program.GetFunctionCount()) ||
        record.kind > static_cast<std::uint32_t>(ScriptDeclarationKind::kFunction) ||
        record.name >= program.GetLiteralCount() ||
        (isFunction ? record.function >= program.GetFunctionCount() : record.function != kScriptTopLevel)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ValidateScriptProgram(const ScriptProgram& program) {
  InstructionStarts starts(program.GetCodeCount());
  // The order matters: the function check relies on the marks that CodeAgrees sets.
  return starts.IsValid() && CodeAgrees(program, starts) && FunctionsAgree(program, starts) &&
         DeclarationsAgree(program);
}

}  // namespace nubrio
