#pragma once

// ScriptParser: one compile, in one pass and without a syntax tree. A stack
// of rule entries drives the parse: each entry is a construct in progress
// (a statement, an expression with its pending operators, a primary and its
// suffixes, an argument list) at some step. Every token is offered to the
// top entry, which consumes it or not, pushes or replaces entries and emits
// code; an entry that completes is popped and the entry under it resumes
// before any further token, so a loop closes its code right after its body.
// The parse never recurses, so no text can exhaust the processor's stack.

#include <cstdint>

#include "core/containers/TypedPagedArray.h"
#include "core/text/StringSlice.h"
#include "script/compiler/ScriptCompileError.h"
#include "script/compiler/ScriptTokenReader.h"

namespace nubrio {

class ScriptProgram;

class ScriptParser {
 public:
  ScriptParser(ScriptTokenReader& reader, ScriptProgram& program);

  // Parses to the end of the text. With a function name the whole text is
  // the body of a function of that name. False with the error filled in.
  [[nodiscard]] bool Parse(const StringSlice* functionName, ScriptCompileError& error);

  // Nesting beyond this many rule entries is refused as running out of memory.
  static constexpr std::uint32_t kMaxRuleDepth = 1u << 20;

 private:
  enum class Rule : std::uint32_t {
    kProgram = 0,
    kSingleStatement = 1,
    kVar = 2,
    kFunction = 3,
    kWhile = 4,
    kDo = 5,
    kIf = 6,
    kFor = 7,
    kReturn = 8,
    kContinue = 9,
    kBreak = 10,
    kExpressionStatement = 14,
    kBlock = 16,
    kExpression = 18,
    kPendingOperator = 20,
    kPrimary = 23,
    kParenthesis = 24,
    kNew = 25,
    kArguments = 26,
  };

  struct Entry {
    Rule rule;
    std::uint32_t marker;  // an operator, flags or a third label
    std::uint32_t label1;
    std::uint32_t label2;
    std::uint32_t step;
  };

  struct Loop {
    std::uint32_t continueLabel;
    std::uint32_t breakLabel;
  };

  struct FunctionRecord {
    std::uint32_t loopBase;  // loops below this belong to enclosing code
    std::uint32_t function;
    std::uint32_t start;
  };

  // The event a rule is offered: a token, or the news that the entry above
  // it has completed.
  static constexpr std::int32_t kResume = -1000;

  // Token loop.
  void Offer(std::int32_t token);
  void Dispatch(std::int32_t token);
  void ResumeFinished();

  // Rule stack.
  [[nodiscard]] Entry& Top() { return m_rules.At(m_rules.Count() - 1); }
  void Push(Rule rule, std::uint32_t marker = 0, std::uint32_t step = 0);
  // The top entry is complete: popped, and the one under it resumes.
  void Finish();
  void Consume() { m_consumed = true; }
  void Fail(ScriptCompileCode code, std::int32_t token = 0);
  void Expect(std::int32_t token) { Fail(ScriptCompileCode::kExpectedToken, token); }
  // The token the rule stands at is consumed when it is the one expected;
  // any other fails the compile as Expect does.
  [[nodiscard]] bool Accept(std::int32_t token, std::int32_t expected) {
    if (token != expected) {
      Expect(expected);
      return false;
    }
    Consume();
    return true;
  }
  void Unexpected(std::int32_t token) { Fail(ScriptCompileCode::kUnexpectedToken, token); }

  // Emission.
  void Emit(std::uint32_t opcode, std::uint32_t operand);
  void EmitOperator(std::uint32_t code);
  void EmitCall(std::uint32_t code, std::uint32_t argumentCount);
  void EmitJump(std::uint32_t opcode, std::uint32_t label);
  std::uint32_t LiteralOfToken();
  void EmitName();

  // Statements (ScriptStatementRules.cpp).
  void ProgramRule(std::int32_t token);
  void BlockRule(std::int32_t token);
  void SingleStatementRule(std::int32_t token);
  // Starts the statement a token begins; true when it is already complete.
  bool StartStatement(std::int32_t token);
  void ExpressionStatementRule(std::int32_t token);
  void VarRule(std::int32_t token);
  void FunctionRule(std::int32_t token);
  void WhileRule(std::int32_t token);
  void DoRule(std::int32_t token);
  void IfRule(std::int32_t token);
  void ForRule(std::int32_t token);
  void ReturnRule(std::int32_t token);
  void JumpStatementRule(std::int32_t token, bool isBreak);
  bool EndsStatement(std::int32_t token);
  bool IsName(std::int32_t token) const;
  std::uint32_t Declare(std::uint32_t kind);
  void OpenFunction(std::uint32_t function);
  void CloseFunction();
  void PushLoop(std::uint32_t continueLabel, std::uint32_t breakLabel);
  void PopLoop();
  [[nodiscard]] std::uint32_t CurrentScope() const;

  // Expressions (ScriptExpressionRules.cpp).
  void PushExpression(std::uint32_t flags);
  void ExpressionRule(std::int32_t token);
  void OperandStep(std::int32_t token);
  void AfterOperandStep(std::int32_t token);
  void ReducePending(std::int32_t precedence);
  void EndExpression();
  void PrimaryRule(std::int32_t token);
  void PrimaryStart(std::int32_t token);
  void PrimaryMemberName(std::int32_t token);
  void EmitNumber(std::int32_t token);
  void EmitString();
  void ParenthesisRule(std::int32_t token);
  void NewRule(std::int32_t token);
  void ArgumentsRule(std::int32_t token);

  ScriptTokenReader& m_reader;
  ScriptProgram& m_program;
  TypedPagedArray<Entry> m_rules;
  TypedPagedArray<Loop> m_loops;
  TypedPagedArray<FunctionRecord> m_functions;
  ScriptCompileError m_error;
  bool m_failed = false;
  bool m_consumed = false;
  bool m_done = false;
  std::uint32_t m_finished = 0;  // entries completed, whose parents still have to resume
  std::int32_t m_errorToken = 0;
};

}  // namespace nubrio
