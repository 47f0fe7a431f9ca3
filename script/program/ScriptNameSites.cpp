// What the executor works out once per program: its code in one block,
// and for each name it pushes and resolves, whether only the name's value
// is used and where a function's own declarations put it. The language
// reads a variable's value where an operator takes it, not where its name
// was pushed; the two agree when nothing between them can change a
// variable or fail in its own way, which FindNameUse looks for.
#include <new>
#include <span>

#include "script/names/ScriptNameCode.h"
#include "script/program/ScriptOpcode.h"
#include "script/program/ScriptOperator.h"
#include "script/program/ScriptLocalLayout.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

namespace {

// Instructions looked at past a push before giving up: enough for a call
// whose arguments are calls themselves.
constexpr std::uint32_t kLookAhead = 64;
// Operators take at most this many operands.
constexpr std::uint32_t kMaxTakenOperands = 3;

// A push of a name, by its text or by its code, that the next instruction
// resolves. "this" is no name: its resolve reads the frame's object.
bool PushesName(std::uint32_t word, std::uint32_t nameOperand) {
  const std::uint32_t opcode = OpcodeOf(word);
  if (opcode == static_cast<std::uint32_t>(ScriptOpcode::kPushName)) {
    return true;
  }
  return opcode == static_cast<std::uint32_t>(ScriptOpcode::kPushVariable) &&
         (nameOperand & ScriptValue::kMaxIndex) != static_cast<std::uint32_t>(ScriptNameCode::This);
}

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

// An integer literal, or a name pushed and resolved (whose site is given),
// and an operator of two numbers right after the resolve at pc, and the
// conditional jump after a comparison.
void FindLiteralOperation(const TypedPagedArray<std::uint32_t>& code, std::uint32_t at, ScriptNameSite* nameAt,
                          ScriptNameSite& site) {
  const std::uint64_t count = code.Count();
  const bool literal = std::uint64_t{at} + 2 <= count && code.Get(at) == MakeCodeWord(ScriptOpcode::kPushInteger, 1);
  if (!literal && nameAt == nullptr) {
    return;
  }
  // Both operands' words: a literal's push, or a name's push and resolve.
  const std::uint32_t operands = literal ? 2 : 3;
  const std::uint32_t end = at + operands + 2;
  if (std::uint64_t{at} + operands + 2 > count || code.Get(at + operands) != MakeCodeWord(ScriptOpcode::kOperator, 1)) {
    return;
  }
  const std::uint32_t operatorCode = code.Get(at + operands + 1);
  const ScriptOperatorInfo& info = GetScriptOperatorInfo(operatorCode);
  if (info.operands != 2 || (info.action != ScriptOperatorAction::kArithmetic &&
                             info.action != ScriptOperatorAction::kAdd && info.action != ScriptOperatorAction::kCompare)) {
    return;
  }
  site.literalAction = info.action;
  site.literalOperator = operatorCode;
  site.literal = literal ? static_cast<std::int32_t>(code.Get(at + 1)) : 0;
  site.operandName = literal ? nullptr : nameAt;
  site.operationWords = end - at;
  if (info.action != ScriptOperatorAction::kCompare || std::uint64_t{end} + 2 > count) {
    return;
  }
  const std::uint32_t jump = code.Get(end);
  if (jump == MakeCodeWord(ScriptOpcode::kJumpIfFalse, 1) || jump == MakeCodeWord(ScriptOpcode::kJumpIfTrue, 1)) {
    site.literalJump = jump == MakeCodeWord(ScriptOpcode::kJumpIfFalse, 1) ? ScriptLiteralJump::kIfFalse
                                                                          : ScriptLiteralJump::kIfTrue;
    site.jumpTarget = code.Get(end + 1);
    site.fallHasLine = std::uint64_t{end} + 4 <= count && code.Get(end + 2) == MakeCodeWord(ScriptOpcode::kLine, 1);
    site.fallLine = site.fallHasLine ? code.Get(end + 3) : 0;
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
  m_flatCode.reset(new (std::nothrow) std::uint32_t[count + 1]);
  if (m_flatCode == nullptr) {
    return nullptr;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    m_flatCode[i] = m_code.Get(i);
  }
  m_flatCount = count;
  return m_flatCode.get();
}

bool ScriptProgram::FindNameSites() {
  const std::uint32_t count = m_code.Count();
  const auto isSite = [&](std::uint32_t pc, std::uint32_t next) {
    return next < count && PushesName(m_code.Get(pc), m_code.Get(pc + 1)) &&
           m_code.Get(next) == MakeCodeWord(ScriptOpcode::kResolve, 0);
  };
  const auto isMemberSite = [&](std::uint32_t pc, std::uint32_t next) {
    return next + 1 < count && m_code.Get(pc) == MakeCodeWord(ScriptOpcode::kPushName, 1) &&
           m_code.Get(next) == MakeCodeWord(ScriptOpcode::kOperator, 1) &&
           m_code.Get(next + 1) == static_cast<std::uint32_t>(ScriptToken::kDot);
  };
  std::uint32_t sites = 0;
  std::uint32_t memberSites = 0;
  for (std::uint32_t pc = 0; pc < count; pc += 1 + OperandCountOf(m_code.Get(pc))) {
    const std::uint32_t next = pc + 1 + OperandCountOf(m_code.Get(pc));
    sites += isSite(pc, next) ? 1 : 0;
    memberSites += isMemberSite(pc, next) ? 1 : 0;
  }
  // A program run once (an eval's) often has sites of one kind only: no
  // list is made for the other.
  m_nameSiteAt.reset(new (std::nothrow) ScriptNameSite*[count + 1]());
  m_nameSites.reset(sites > 0 ? new (std::nothrow) ScriptNameSite[sites] : nullptr);
  m_memberSiteOfWord.reset(memberSites > 0 ? new (std::nothrow) std::uint32_t[count + 1]() : nullptr);
  m_memberSites.reset(memberSites > 0 ? new (std::nothrow) ScriptMemberSite[memberSites] : nullptr);
  if (m_nameSiteAt == nullptr || (sites > 0 && m_nameSites == nullptr) ||
      (memberSites > 0 && (m_memberSiteOfWord == nullptr || m_memberSites == nullptr))) {
    m_memberSiteOfWord.reset();
    m_nameSiteAt.reset();
    m_nameSites.reset();
    m_memberSites.reset();
    return false;
  }
  std::uint32_t site = 0;
  std::uint32_t memberSite = 0;
  for (std::uint32_t pc = 0; pc < count;) {
    const std::uint32_t next = pc + 1 + OperandCountOf(m_code.Get(pc));
    std::uint32_t argumentOffset = 0;
    if (isSite(pc, next)) {
      const NameUse use = FindNameUse(pc, argumentOffset);
      ScriptNameSite& name = m_nameSites[site];
      name.valueLoad = use == NameUse::kValue || use == NameUse::kMemberBase;
      name.memberBase = use == NameUse::kMemberBase;
      name.callee = use == NameUse::kCallee;
      name.assignTarget = use == NameUse::kAssignTarget;
      name.argumentOffset = use == NameUse::kArgument ? argumentOffset : 0;
      name.increment = next + 2 < count && m_code.Get(next + 1) == MakeCodeWord(ScriptOpcode::kOperator, 1) &&
                       GetScriptOperatorInfo(m_code.Get(next + 2)).action == ScriptOperatorAction::kIncrement;
      // The sites are made in the order of the code: a name pushed right
      // after this one's resolve has the next.
      const auto siteAt = [&](std::uint32_t at, std::uint32_t index) {
        return at < count && index < sites && isSite(at, at + 1 + OperandCountOf(m_code.Get(at))) ? &m_nameSites[index]
                                                                                                   : nullptr;
      };
      const std::uint32_t after = next + 1;
      ScriptNameSite* following = siteAt(after, site + 1);
      FindLiteralOperation(m_code, after, following, name);
      // The name pushed where what this one takes ends: after its resolve,
      // or after the operation taken with it (and its operand's site), or
      // where a comparison's jump falls through.
      const std::uint32_t taken = name.literalJump == ScriptLiteralJump::kNone ? name.operationWords
                                  : name.operationWords + (name.fallHasLine ? 4 : 2);
      name.nextName = name.literalAction == ScriptOperatorAction::kNone
                          ? following
                          : siteAt(after + taken, site + (name.operandName != nullptr ? 2 : 1));
      name.returned = after + 2 <= count && m_code.Get(after) == MakeCodeWord(ScriptOpcode::kReturn, 1) &&
                      m_code.Get(after + 1) == 1;
      m_nameSiteAt[pc] = &name;
      ++site;
    } else if (isMemberSite(pc, next)) {
      const NameUse use = FindUseFrom(next + 2, argumentOffset);
      ScriptMemberSite& member = m_memberSites[memberSite];
      member.valueLoad = use == NameUse::kValue;
      member.assignTarget = use == NameUse::kAssignTarget;
      member.argumentOffset = use == NameUse::kArgument ? argumentOffset : 0;
      m_memberSiteOfWord[pc] = ++memberSite;
    }
    pc = next;
  }
  // The name pushed where a comparison's jump lands, now that every site
  // has its place.
  for (std::uint32_t i = 0; i < sites; ++i) {
    ScriptNameSite& name = m_nameSites[i];
    if (name.literalJump != ScriptLiteralJump::kNone && name.jumpTarget < count) {
      name.targetName = m_nameSiteAt[name.jumpTarget];
    }
  }
  m_siteWordCount = count;
  m_nameSitesFound = true;
  return true;
}

bool BuildScriptLocalLayout(ScriptProgram& program, std::uint32_t function, ScriptLocalLayout& layout) {
  std::span<const std::uint32_t> declarations;
  if (!program.GetScopeDeclarations(function, declarations)) {
    return false;
  }
  layout = ScriptLocalLayout();
  layout.names.reset(new (std::nothrow) std::uint32_t[declarations.size() + 1]);
  if (layout.names == nullptr) {
    return false;
  }
  for (const std::uint32_t i : declarations) {
    const ScriptDeclaration& record = program.GetDeclaration(i);
    if (record.kind == static_cast<std::uint32_t>(ScriptDeclarationKind::kParameter)) {
      layout.names[layout.count++] = record.name;
    }
  }
  layout.parameters = layout.count;
  for (const std::uint32_t i : declarations) {
    const ScriptDeclaration& record = program.GetDeclaration(i);
    if (record.kind == static_cast<std::uint32_t>(ScriptDeclarationKind::kParameter)) {
      continue;
    }
    layout.declaresFunctions =
        layout.declaresFunctions || record.kind == static_cast<std::uint32_t>(ScriptDeclarationKind::kFunction);
    if (FindScriptLocal(program, layout, program.GetLiteral(record.name)) < 0) {
      layout.names[layout.count++] = record.name;
    }
  }
  return true;
}

std::int32_t FindScriptLocal(const ScriptProgram& program, const ScriptLocalLayout& layout, const StringSlice& name) {
  for (std::uint32_t i = layout.count; i-- > 0;) {
    if (program.GetLiteral(layout.names[i]).View() == name.View()) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

bool ScriptProgram::FindDeclaredMember(std::uint32_t function, const StringSlice& name, std::int32_t& index,
                                       std::uint32_t& layoutCount) {
  ScriptLocalLayout layout;
  if (!BuildScriptLocalLayout(*this, function, layout)) {
    return false;
  }
  index = FindScriptLocal(*this, layout, name);
  layoutCount = layout.count;
  return true;
}

ScriptProgram::NameUse ScriptProgram::FindNameUse(std::uint32_t pc, std::uint32_t& argumentOffset) const {
  const std::uint32_t count = m_code.Count();
  const std::uint32_t resolve = pc + 1 + OperandCountOf(pc < count ? m_code.Get(pc) : 0);
  if (resolve >= count || m_code.Get(resolve) != MakeCodeWord(ScriptOpcode::kResolve, 0)) {
    return NameUse::kOther;
  }
  return FindUseFrom(resolve + 1, argumentOffset);
}

// Walks the instructions from "at", keeping the depth of the pushed value
// on the stack, until one takes it. Its value is what is used when that
// instruction reads it and nothing before could change a variable (only
// values were pushed and read). A call takes it as its callee when it is
// the deepest of the call's values, whatever the arguments do: the
// executor reads the callee again at the call and sees whether it changed.
// A call takes it as an argument, which a script function reads for its
// value (and any other callee as it is), when it is among the others:
// argumentOffset is then how far below it the callee is. "=" takes it as
// the variable it stores into when it is its first operand.
ScriptProgram::NameUse ScriptProgram::FindUseFrom(std::uint32_t at, std::uint32_t& argumentOffset) const {
  const std::uint32_t count = m_code.Count();
  const auto wordAt = [&](std::uint32_t i) { return i < count ? m_code.Get(i) : 0; };
  std::uint32_t depth = 1;
  // Nothing since the push can have changed a variable.
  bool valuesOnly = true;
  const auto valueUse = [&valuesOnly](NameUse use) { return valuesOnly ? use : NameUse::kOther; };
  for (std::uint32_t step = 0; step < kLookAhead && at < count; ++step) {
    const std::uint32_t word = m_code.Get(at);
    const std::uint32_t operands = OperandCountOf(word);
    switch (static_cast<ScriptOpcode>(OpcodeOf(word))) {
      case ScriptOpcode::kPushBoolean:
      case ScriptOpcode::kPushNumber:
      case ScriptOpcode::kPushInteger:
      case ScriptOpcode::kPushString:
        ++depth;
        break;
      case ScriptOpcode::kPushVariable:
      case ScriptOpcode::kPushName:
        // Pushed and resolved together: another name, found without effect.
        if (wordAt(at + 1 + operands) == MakeCodeWord(ScriptOpcode::kResolve, 0)) {
          at += 1;
        }
        ++depth;
        break;
      case ScriptOpcode::kOperator: {
        if (operands == 0) {
          return NameUse::kOther;
        }
        const ScriptOperatorInfo& info = GetScriptOperatorInfo(wordAt(at + 1));
        const bool member =
            info.action == ScriptOperatorAction::kMember || info.action == ScriptOperatorAction::kIndex;
        if (info.action == ScriptOperatorAction::kCall || info.action == ScriptOperatorAction::kNew) {
          const std::uint32_t taken = operands == 2 ? wordAt(at + 2) + 1 : 0;
          if (taken != 0 && depth < taken && valuesOnly) {
            argumentOffset = taken - depth;
            return NameUse::kArgument;
          }
          if (taken == 0 || depth < taken) {
            return NameUse::kOther;
          }
          if (depth == taken) {
            return NameUse::kCallee;
          }
          depth = depth - taken + 1;
          valuesOnly = false;
          break;
        }
        if (info.operands == 0 || info.operands > kMaxTakenOperands) {
          return NameUse::kOther;
        }
        if (depth <= info.operands) {
          // The member's key is read as a value; the object it is asked of
          // is a member base. The value an assignment stores is read where
          // "=" takes it.
          if (member) {
            return valueUse(depth == info.operands ? NameUse::kMemberBase : NameUse::kValue);
          }
          if (info.action == ScriptOperatorAction::kAssign) {
            if (depth == 2) {
              return wordAt(at + 1) == static_cast<std::uint32_t>(ScriptToken::kAssign) ? NameUse::kAssignTarget
                                                                                         : NameUse::kOther;
            }
            return depth == 1 ? valueUse(NameUse::kValue) : NameUse::kOther;
          }
          return ReadsOnlyValues(info.action) ? valueUse(NameUse::kValue) : NameUse::kOther;
        }
        // A "." reads its object's member (making it, empty, when missing):
        // no variable changes.
        valuesOnly = valuesOnly && (ReadsOnlyValues(info.action) || info.action == ScriptOperatorAction::kMember);
        depth = depth - info.operands + 1;
        break;
      }
      case ScriptOpcode::kJumpIfFalse:
      case ScriptOpcode::kJumpIfTrue:
        return depth == 1 ? valueUse(NameUse::kValue) : NameUse::kOther;
      case ScriptOpcode::kReturn:
        // A returned value is read as the call ends, before anything else.
        return depth == 1 && wordAt(at + 1) == 1 ? valueUse(NameUse::kValue) : NameUse::kOther;
      default:
        return NameUse::kOther;
    }
    at += 1 + operands;
  }
  return NameUse::kOther;
}

}  // namespace nubrio
