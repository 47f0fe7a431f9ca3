// Which names the executor may read as values as soon as it finds them.
// The language reads a variable's value where an operator takes it, not
// where its name was pushed; the two agree when nothing between them can
// change a variable or fail in its own way, which this looks for.
#include <new>

#include "script/program/ScriptOpcode.h"
#include "script/program/ScriptOperator.h"
#include "script/program/ScriptProgram.h"

namespace nubrio {

namespace {

// Instructions looked at past a push before giving up.
constexpr std::uint32_t kLookAhead = 24;

// Operators that read their operands' values and change nothing.
bool ReadsOnlyValues(ScriptOperatorAction action) {
  switch (action) {
    case ScriptOperatorAction::kArithmetic:
    case ScriptOperatorAction::kAdd:
    case ScriptOperatorAction::kCompare:
    case ScriptOperatorAction::kNot:
    case ScriptOperatorAction::kLogical:
    case ScriptOperatorAction::kTypeof:
    case ScriptOperatorAction::kNegate:
      return true;
    default:
      return false;
  }
}

}  // namespace

const std::uint32_t* ScriptProgram::GetFlatCode() {
  // Frames keep the block while they run: once made it is never remade,
  // and code added afterwards is read word by word.
  const std::uint32_t count = m_code.Count();
  if (m_flatCode != nullptr) {
    return m_flatCount == count ? m_flatCode.get() : nullptr;
  }
  {
    m_flatCode.reset(new (std::nothrow) std::uint32_t[count + 1]);
    if (m_flatCode == nullptr) {
      m_flatCount = 0;
      return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      m_flatCode[i] = m_code.Get(i);
    }
    m_flatCount = count;
  }
  return m_flatCode.get();
}

bool ScriptProgram::IsValueLoad(std::uint32_t pc) {
  if (!m_valueLoadsFound && !FindValueLoads()) {
    return false;
  }
  return pc < m_valueLoads.Count() && m_valueLoads.Get(pc) != 0;
}

bool ScriptProgram::FindValueLoads() {
  const std::uint32_t count = m_code.Count();
  if (!m_valueLoads.Reserve(count)) {
    return false;
  }
  for (std::uint32_t pc = 0; pc < count; ++pc) {
    m_valueLoads.At(pc) = 0;
  }
  for (std::uint32_t pc = 0; pc < count;) {
    const std::uint32_t word = m_code.Get(pc);
    if (OpcodeOf(word) == static_cast<std::uint32_t>(ScriptOpcode::kPushName) && UsedOnlyAsValue(pc)) {
      m_valueLoads.At(pc) = 1;
    }
    pc += 1 + OperandCountOf(word);
  }
  m_valueLoadsFound = true;
  return true;
}

// Walks the instructions after the push and its resolve, keeping the depth
// of the pushed value on the stack, until one takes it.
bool ScriptProgram::UsedOnlyAsValue(std::uint32_t pc) const {
  const std::uint32_t count = m_code.Count();
  const auto wordAt = [&](std::uint32_t at) { return at < count ? m_code.Get(at) : 0; };
  const std::uint32_t resolve = pc + 1 + OperandCountOf(wordAt(pc));
  if (wordAt(resolve) != MakeCodeWord(ScriptOpcode::kResolve, 0)) {
    return false;
  }
  std::uint32_t depth = 1;
  std::uint32_t at = resolve + 1;
  for (std::uint32_t step = 0; step < kLookAhead && at < count; ++step) {
    const std::uint32_t word = m_code.Get(at);
    const std::uint32_t operands = OperandCountOf(word);
    switch (static_cast<ScriptOpcode>(OpcodeOf(word))) {
      case ScriptOpcode::kPushBoolean:
      case ScriptOpcode::kPushNumber:
      case ScriptOpcode::kPushInteger:
      case ScriptOpcode::kPushString:
      case ScriptOpcode::kPushVariable:
        ++depth;
        break;
      case ScriptOpcode::kPushName:
        // Pushed and resolved together: another name, found without effect.
        if (wordAt(at + 1 + operands) == MakeCodeWord(ScriptOpcode::kResolve, 0)) {
          at += 1;
        }
        ++depth;
        break;
      case ScriptOpcode::kOperator: {
        if (operands == 0) {
          return false;
        }
        const ScriptOperatorInfo& info = GetScriptOperatorInfo(wordAt(at + 1));
        if (!ReadsOnlyValues(info.action) || info.operands == 0 || info.operands > depth + 16) {
          return false;
        }
        if (depth <= info.operands) {
          return true;
        }
        depth = depth - info.operands + 1;
        break;
      }
      case ScriptOpcode::kJumpIfFalse:
      case ScriptOpcode::kJumpIfTrue:
        return depth == 1;
      default:
        return false;
    }
    at += 1 + operands;
  }
  return false;
}

}  // namespace nubrio
