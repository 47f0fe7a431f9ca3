/*
 * Drives the parse: a loop reads one token at a time and offers it to the top of the rule stack,
 * where Dispatch picks the rule's method. Rules change the stack through Push and Finish and write
 * code through the Emit methods, and a finished entry makes the one under it resume before the
 * token goes further. Fail records the first error and stops the loops, so a rule can simply
 * return after it.
 */
#include "script/compiler/ScriptParser.h"

#include "script/program/ScriptOpcode.h"
#include "script/program/ScriptOperator.h"
#include "script/program/ScriptProgram.h"

namespace nubrio {

namespace {

constexpr std::int32_t kEnd = static_cast<std::int32_t>(ScriptToken::kEndOfText);

}  // namespace

ScriptParser::ScriptParser(ScriptTokenReader& reader, ScriptProgram& program)
    : m_reader(reader), m_program(program), m_rules(6), m_loops(4), m_functions(4) {}

bool ScriptParser::Parse(const StringSlice* functionName, ScriptCompileError& error) {
  std::uint32_t wrapper = kScriptTopLevel;
  std::uint32_t wrapperEnd = kScriptNoLabel;
  if (functionName != nullptr) {
    const ScriptDeclaration record{kScriptTopLevel, static_cast<std::uint32_t>(ScriptDeclarationKind::kFunction),
                                   m_program.AddLiteral(*functionName, true), kScriptTopLevel};
    wrapper = m_program.Declare(record);
    wrapperEnd = m_program.NewLabel();
    // Carries a run past the body, so that the function is defined without being executed; the
    // label is bound behind the last word of the body.
    EmitJump(static_cast<std::uint32_t>(ScriptOpcode::kJump), wrapperEnd);
    OpenFunction(wrapper);
  }
  Push(Rule::kProgram);
  while (!m_failed && !m_done) {
    std::int32_t token = kEnd;
    const ScriptTokenReader::Result read = m_reader.Next(token);
    if (read == ScriptTokenReader::Result::kNoMemory) {
      Fail(ScriptCompileCode::kNoMemory);
    } else if (read == ScriptTokenReader::Result::kNoToken) {
      Fail(ScriptCompileCode::kNoSuchToken);
    } else {
      Offer(token);
      // ProgramRule sets m_done on the end token, so a parse still going here means another rule
      // consumed it.
      if (token == kEnd && !m_failed && !m_done) {
        Fail(ScriptCompileCode::kBadRule);
      }
    }
  }
  if (!m_failed && functionName != nullptr) {
    m_program.SetFunctionRange(wrapper, m_functions.Get(0).start, m_program.GetCodeCount());
    CloseFunction();
    m_program.BindLabel(wrapperEnd);
  }
  // The Emit methods drop the result of a failed append; the program's own error state brings it
  // to light here.
  if (!m_failed && m_program.HasError()) {
    Fail(ScriptCompileCode::kNoMemory);
  }
  if (m_failed) {
    error = m_error;
  }
  return !m_failed;
}

// The token goes to the top entry until one consumes it. An entry that
// neither consumes it nor changes the stack or its own step would be offered
// it for ever: that is a fault of the rules, reported as such.
void ScriptParser::Offer(std::int32_t token) {
  m_consumed = false;
  while (!m_failed && !m_consumed) {
    if (m_rules.Count() == 0) {
      Unexpected(token);
      return;
    }
    const std::uint32_t depth = m_rules.Count();
    // A copy, since the rule may change the entry in place or pop it.
    const Entry before = Top();
    Dispatch(token);
    ResumeFinished();
    if (!m_failed && !m_consumed && m_rules.Count() == depth && Top().step == before.step &&
        Top().rule == before.rule && Top().marker == before.marker) {
      Fail(ScriptCompileCode::kBadRuleStep);
    }
  }
}

void ScriptParser::ResumeFinished() {
  // A resumed rule is offered no token, so whatever it does to this flag must not count for the
  // token at hand.
  const bool consumed = m_consumed;
  // A resumed entry may finish in turn and raise the count again. After the c; in if (a) while (b)
  // c; the statement, the loop and the body of the if all complete here before the next token is
  // offered.
  while (m_finished > 0 && !m_failed && m_rules.Count() > 0) {
    --m_finished;
    Dispatch(kResume);
  }
  m_finished = 0;
  m_consumed = consumed;
}

void ScriptParser::Dispatch(std::int32_t token) {
  switch (Top().rule) {
    case Rule::kProgram: ProgramRule(token); break;
    case Rule::kSingleStatement: SingleStatementRule(token); break;
    case Rule::kBlock: BlockRule(token); break;
    case Rule::kExpressionStatement: ExpressionStatementRule(token); break;
    case Rule::kVar: VarRule(token); break;
    case Rule::kFunction: FunctionRule(token); break;
    case Rule::kWhile: WhileRule(token); break;
    case Rule::kDo: DoRule(token); break;
    case Rule::kIf: IfRule(token); break;
    case Rule::kFor: ForRule(token); break;
    case Rule::kReturn: ReturnRule(token); break;
    case Rule::kContinue: JumpStatementRule(token, false); break;
    case Rule::kBreak: JumpStatementRule(token, true); break;
    case Rule::kExpression:
    case Rule::kPendingOperator: ExpressionRule(token); break;
    case Rule::kPrimary: PrimaryRule(token); break;
    case Rule::kParenthesis: ParenthesisRule(token); break;
    case Rule::kNew: NewRule(token); break;
    case Rule::kArguments: ArgumentsRule(token); break;
    default: Fail(ScriptCompileCode::kBadRule); break;
  }
}

void ScriptParser::Push(Rule rule, std::uint32_t marker, std::uint32_t step) {
  if (m_rules.Count() >= kMaxRuleDepth ||
      m_rules.Append(Entry{rule, marker, kScriptNoLabel, kScriptNoLabel, step}) ==
          TypedPagedArray<Entry>::kNoIndex) {
    Fail(ScriptCompileCode::kNoMemory);
  }
}

void ScriptParser::Finish() {
  if (m_rules.Count() > 0) {
    m_rules.SetCount(m_rules.Count() - 1);
    // Counted instead of calling the parent from here, which would make nested constructs recurse.
    ++m_finished;
  }
}

void ScriptParser::Fail(ScriptCompileCode code, std::int32_t token) {
  if (m_failed) {
    return;
  }
  m_failed = true;
  m_error.code = code;
  m_error.line = m_reader.Line();
  m_error.column = m_reader.Column();
  m_error.text.Release();
  if (code == ScriptCompileCode::kUnexpectedToken || code == ScriptCompileCode::kExpectedToken) {
    (void)m_error.text.AppendChars(GetScriptTokenDisplayName(token));
  }
}

void ScriptParser::Emit(std::uint32_t opcode, std::uint32_t operand) {
  // The count in the code word must equal the operands that follow it, and the operand is added
  // only if its word went in.
  if (m_program.AppendCode(MakeCodeWord(static_cast<ScriptOpcode>(opcode), 1))) {
    (void)m_program.AppendOperand(operand);
  }
}

void ScriptParser::EmitOperator(std::uint32_t code) { Emit(static_cast<std::uint32_t>(ScriptOpcode::kOperator), code); }

void ScriptParser::EmitCall(std::uint32_t code, std::uint32_t argumentCount) {
  if (m_program.AppendCode(MakeCodeWord(ScriptOpcode::kOperator, 2)) && m_program.AppendOperand(code)) {
    (void)m_program.AppendOperand(argumentCount);
  }
}

void ScriptParser::EmitJump(std::uint32_t opcode, std::uint32_t label) { Emit(opcode, label); }

// Reads the reader's current token. Consume merely sets a flag, so this still works after it, but
// not once the next token has been read.
std::uint32_t ScriptParser::LiteralOfToken() { return m_program.AddLiteral(m_reader.Text(), true); }

// An identifier as a name to look up: its text pushed, then resolved.
void ScriptParser::EmitName() {
  Emit(static_cast<std::uint32_t>(ScriptOpcode::kPushName), LiteralOfToken());
  (void)m_program.AppendCode(MakeCodeWord(ScriptOpcode::kResolve, 0));
}

}  // namespace nubrio
