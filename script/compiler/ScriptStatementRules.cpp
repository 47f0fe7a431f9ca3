// The statement rules of the parser: the program, blocks, single
// statements and each statement form, with the code each one emits.

#include "script/compiler/ScriptParser.h"
#include "script/names/ScriptName.h"
#include "script/program/ScriptOpcode.h"
#include "script/program/ScriptOperator.h"
#include "script/program/ScriptProgram.h"

namespace nubrio {

namespace {

constexpr std::int32_t kEnd = static_cast<std::int32_t>(ScriptToken::kEndOfText);
constexpr std::int32_t kSemicolon = static_cast<std::int32_t>(ScriptToken::kSemicolon);
constexpr std::int32_t kComma = static_cast<std::int32_t>(ScriptToken::kComma);
constexpr std::int32_t kOpenBrace = static_cast<std::int32_t>(ScriptToken::kOpenBrace);
constexpr std::int32_t kCloseBrace = static_cast<std::int32_t>(ScriptToken::kCloseBrace);
constexpr std::int32_t kOpenParen = static_cast<std::int32_t>(ScriptToken::kOpenParen);
constexpr std::int32_t kCloseParen = static_cast<std::int32_t>(ScriptToken::kCloseParen);
constexpr std::int32_t kAssign = static_cast<std::int32_t>(ScriptToken::kAssign);
constexpr std::int32_t kIdentifier = static_cast<std::int32_t>(ScriptToken::kIdentifier);

constexpr std::int32_t Keyword(ScriptNameCode code) { return kKnownNameToken + static_cast<std::int32_t>(code); }
// Names above the keywords may name variables and functions.
constexpr std::int32_t kFirstPlainName = kKnownNameToken + 22;

constexpr std::uint32_t kJump = static_cast<std::uint32_t>(ScriptOpcode::kJump);
constexpr std::uint32_t kJumpIfFalse = static_cast<std::uint32_t>(ScriptOpcode::kJumpIfFalse);
constexpr std::uint32_t kJumpIfTrue = static_cast<std::uint32_t>(ScriptOpcode::kJumpIfTrue);
constexpr std::uint32_t kReturnOpcode = static_cast<std::uint32_t>(ScriptOpcode::kReturn);
constexpr std::uint32_t kPopResult = static_cast<std::uint32_t>(ScriptOpcode::kPopResult);

// Expression flags: "," ends the expression instead of being an operator.
constexpr std::uint32_t kStopAtComma = 1;
// A var statement that opens a for loop leaves its ";" to the loop.
constexpr std::uint32_t kInForHead = 1;

}  // namespace

// With names starting at 1000, the keyword 1021 is refused and 1022 is accepted.
bool ScriptParser::IsName(std::int32_t token) const { return token == kIdentifier || token >= kFirstPlainName; }

std::uint32_t ScriptParser::CurrentScope() const {
  return m_functions.Count() > 0 ? m_functions.Get(m_functions.Count() - 1).function : kScriptTopLevel;
}

// The name comes from the current token and goes into the innermost open function, or the top
// level when none is open.
std::uint32_t ScriptParser::Declare(std::uint32_t kind) {
  const ScriptDeclaration record{CurrentScope(), kind, LiteralOfToken(), kScriptTopLevel};
  return m_program.Declare(record);
}

void ScriptParser::OpenFunction(std::uint32_t function) {
  // The loop count becomes loopBase, which hides the loops outside the function from its break and
  // continue. The code count becomes the start of the body, so the jump around the body must be
  // emitted before this call.
  if (m_functions.Append(FunctionRecord{m_loops.Count(), function, m_program.GetCodeCount()}) ==
      TypedPagedArray<FunctionRecord>::kNoIndex) {
    Fail(ScriptCompileCode::kNoMemory);
  }
}

void ScriptParser::CloseFunction() { m_functions.SetCount(m_functions.Count() - 1); }

void ScriptParser::PushLoop(std::uint32_t continueLabel, std::uint32_t breakLabel) {
  if (m_loops.Append(Loop{continueLabel, breakLabel}) == TypedPagedArray<Loop>::kNoIndex) {
    Fail(ScriptCompileCode::kNoMemory);
  }
}

void ScriptParser::PopLoop() { m_loops.SetCount(m_loops.Count() - 1); }

// What may follow a statement that ends without its own ";": the ";" is
// consumed, a "}" or the end of the text is left to the enclosing rule.
bool ScriptParser::EndsStatement(std::int32_t token) {
  // A line break does not stand in for the semicolon: a = 1 followed by b = 2 on the next line
  // fails at b.
  if (token == kSemicolon) {
    Consume();
  } else if (token != kCloseBrace && token != kEnd) {
    Expect(kSemicolon);
    return false;
  }
  return true;
}

// The bottom entry of the stack. It does not finish; the end token sets m_done, which stops the
// loop in Parse.
void ScriptParser::ProgramRule(std::int32_t token) {
  if (token == kResume) {
    return;
  }
  if (token == kEnd) {
    Consume();
    m_done = true;
  } else if (token == kCloseBrace) {
    Unexpected(token);
  } else {
    (void)StartStatement(token);
  }
}

// The opening brace was consumed by the rule that pushed this entry. The entry stays for any
// number of statements, so it has no use for the result of StartStatement.
void ScriptParser::BlockRule(std::int32_t token) {
  if (token == kResume) {
    return;
  }
  if (token == kCloseBrace) {
    Consume();
    Finish();
  } else if (token == kEnd) {
    Expect(kCloseBrace);
  } else {
    (void)StartStatement(token);
  }
}

// The body of a while, do, if or for: exactly one statement. It finishes when the entry pushed by
// StartStatement completes, or at once when that call returns true.
void ScriptParser::SingleStatementRule(std::int32_t token) {
  if (token == kResume) {
    Finish();
  } else if (token == kCloseBrace) {
    Unexpected(token);
  } else if (token == kEnd) {
    Fail(ScriptCompileCode::kPrematureEnd);
  } else if (StartStatement(token)) {
    Finish();
  }
}

bool ScriptParser::StartStatement(std::int32_t token) {
  if (token == kOpenBrace) {
    Consume();
    Push(Rule::kBlock);
    return false;
  }
  if (token == kSemicolon) {
    Consume();
    // An empty statement pushes no entry, so nothing would resume the caller later; true tells
    // SingleStatementRule to finish by itself, as in while (a);
    return true;
  }
  Rule rule = Rule::kExpressionStatement;
  switch (token) {
    case Keyword(ScriptNameCode::Break): rule = Rule::kBreak; break;
    case Keyword(ScriptNameCode::Continue): rule = Rule::kContinue; break;
    case Keyword(ScriptNameCode::Return): rule = Rule::kReturn; break;
    case Keyword(ScriptNameCode::For): rule = Rule::kFor; break;
    case Keyword(ScriptNameCode::While): rule = Rule::kWhile; break;
    case Keyword(ScriptNameCode::Do): rule = Rule::kDo; break;
    case Keyword(ScriptNameCode::If): rule = Rule::kIf; break;
    case Keyword(ScriptNameCode::Function): rule = Rule::kFunction; break;
    case Keyword(ScriptNameCode::Var): rule = Rule::kVar; break;
    case Keyword(ScriptNameCode::Switch):
    case Keyword(ScriptNameCode::Case):
    case Keyword(ScriptNameCode::Default):
      Fail(ScriptCompileCode::kNotImplemented);
      return false;
    default:
      // Left unconsumed, because the token is already the first one of the expression. The keyword
      // statements below consume theirs before their rule starts.
      Push(Rule::kExpressionStatement);
      return false;
  }
  // Parse opens a function when it is given a name, so return is then accepted at the outermost
  // level of the text as well.
  if (rule == Rule::kReturn && m_functions.Count() == 0) {
    Fail(ScriptCompileCode::kReturnOutsideFunction);
    return false;
  }
  Consume();
  Push(rule);
  return false;
}

void ScriptParser::ExpressionStatementRule(std::int32_t token) {
  Entry& entry = Top();
  if (entry.step == 0) {
    entry.step = 1;
    PushExpression(0);
  } else if (token == kResume) {
    // The statement has no use for the value, so it is popped as soon as the expression is
    // complete, before the ending token is looked at.
    Emit(kPopResult, 1);
  } else if (EndsStatement(token)) {
    Finish();
  }
}

// var a, b = e; each name is declared; an initializer assigns by name.
void ScriptParser::VarRule(std::int32_t token) {
  enum Step : std::uint32_t { kName, kAfterName, kAfterInitializer };
  Entry& entry = Top();
  // Resumed by the expression of an initializer. The target was pushed before it, so var a = 1
  // gives: push a, resolve, push 1, assign, pop.
  if (token == kResume) {
    EmitOperator(static_cast<std::uint32_t>(ScriptToken::kAssign));
    Emit(kPopResult, 1);
    return;
  }
  if (entry.step == kName) {
    if (!IsName(token)) {
      Fail(ScriptCompileCode::kDeclarationError);
      return;
    }
    Consume();
    (void)Declare(static_cast<std::uint32_t>(ScriptDeclarationKind::kVariable));
    // Kept in the entry, because the reader will already stand at the = when the name has to be
    // emitted.
    entry.label1 = LiteralOfToken();
    entry.step = kAfterName;
    return;
  }
  if (entry.step == kAfterName && token == kAssign) {
    Consume();
    Emit(static_cast<std::uint32_t>(ScriptOpcode::kPushName), entry.label1);
    (void)m_program.AppendCode(MakeCodeWord(ScriptOpcode::kResolve, 0));
    entry.step = kAfterInitializer;
    // Without the flag the comma in var a = 1, b = 2 would be read as an operator and b would not
    // be declared.
    PushExpression(kStopAtComma);
    return;
  }
  if (token == kComma) {
    Consume();
    // Back at kName another name is required, so var a, ; ends in a declaration error.
    entry.step = kName;
  } else if (token == kSemicolon && entry.marker == kInForHead) {
    // The semicolon stays unconsumed, because ForRule accepts it itself in kInitEnd.
    Finish();
  } else if (EndsStatement(token)) {
    Finish();
  }
}

// Compiles the function in place, in the middle of the surrounding code. label1 is the end of the
// jump that leads around the body; label2 holds the function's declaration, under which its
// parameters and its code range are recorded.
void ScriptParser::FunctionRule(std::int32_t token) {
  enum Step : std::uint32_t { kName, kOpen, kParameter, kAfterParameter, kNextParameter, kBody, kBodyDone };
  Entry& entry = Top();
  const std::uint32_t parameter = static_cast<std::uint32_t>(ScriptDeclarationKind::kParameter);
  switch (entry.step) {
    case kName:
      if (!IsName(token)) {
        Fail(ScriptCompileCode::kDeclarationError);
        return;
      }
      Consume();
      // Must come before OpenFunction: the current scope is still the enclosing one, which is
      // where the function's name belongs.
      entry.label2 = Declare(static_cast<std::uint32_t>(ScriptDeclarationKind::kFunction));
      entry.step = kOpen;
      return;
    case kOpen:
      if (!Accept(token, kOpenParen)) {
        return;
      }
      entry.step = kParameter;
      return;
    case kParameter:
    case kNextParameter:
      // The closing parenthesis is accepted here for an empty list, but not after a comma: f(a, )
      // is a declaration error.
      if (token == kCloseParen && entry.step == kParameter) {
        Consume();
        entry.step = kBody;
      } else if (IsName(token)) {
        Consume();
        // Parameters belong to the function's own scope.
        m_program.Declare(ScriptDeclaration{entry.label2, parameter, LiteralOfToken(), kScriptTopLevel});
        entry.step = kAfterParameter;
      } else {
        Fail(ScriptCompileCode::kDeclarationError);
      }
      return;
    case kAfterParameter:
      if (token == kComma) {
        Consume();
        entry.step = kNextParameter;
      } else if (token == kCloseParen) {
        Consume();
        entry.step = kBody;
      } else {
        Expect(kCloseParen);
      }
      return;
    case kBody:
      if (!Accept(token, kOpenBrace)) {
        return;
      }
      entry.label1 = m_program.NewLabel();
      EmitJump(kJump, entry.label1);
      // Comes after the jump, so that the recorded start is the first word of the body and the
      // jump stays outside the function's range.
      OpenFunction(entry.label2);
      entry.step = kBodyDone;
      Push(Rule::kBlock);
      return;
    case kBodyDone:
      // Reached when the block has consumed its closing brace. The range must be taken before
      // CloseFunction drops the record with the start. No return is emitted here for a body that
      // runs to its end.
      m_program.SetFunctionRange(entry.label2, m_functions.Get(m_functions.Count() - 1).start,
                                 m_program.GetCodeCount());
      CloseFunction();
      m_program.BindLabel(entry.label1);
      Finish();
      return;
    default:
      Fail(ScriptCompileCode::kBadRuleStep);
  }
}

// The "(" and ")" around a condition, the condition between them.
void ScriptParser::WhileRule(std::int32_t token) {
  enum Step : std::uint32_t { kOpen, kClose, kBodyDone };
  Entry& entry = Top();
  switch (entry.step) {
    case kOpen:
      if (!Accept(token, kOpenParen)) {
        return;
      }
      // The code is laid out as label1, condition, jump if false to label2, body, jump to label1,
      // label2. A continue therefore tests the condition again, and a break lands behind the
      // closing jump.
      entry.label1 = m_program.NewLabelHere();
      entry.label2 = m_program.NewLabel();
      PushLoop(entry.label1, entry.label2);
      entry.step = kClose;
      PushExpression(0);
      return;
    case kClose:
      // The finished condition needs no work yet; the parenthesis after it comes as the next
      // token.
      if (token == kResume) {
        return;
      }
      if (!Accept(token, kCloseParen)) {
        return;
      }
      EmitJump(kJumpIfFalse, entry.label2);
      entry.step = kBodyDone;
      Push(Rule::kSingleStatement);
      return;
    default:
      // Runs when the body completes, before a further token is offered, so nothing can come
      // between the body and this jump.
      EmitJump(kJump, entry.label1);
      m_program.BindLabel(entry.label2);
      PopLoop();
      Finish();
  }
}

void ScriptParser::DoRule(std::int32_t token) {
  enum Step : std::uint32_t { kStart, kBodyDone, kWhile, kOpen, kClose, kSemicolon };
  Entry& entry = Top();
  switch (entry.step) {
    case kStart:
      // The code is laid out as label1, body, marker, condition, jump if true to label1, label2.
      // The token is left for the body, since the do itself is already consumed.
      entry.label1 = m_program.NewLabelHere();
      entry.marker = m_program.NewLabel();  // where continue goes: the condition
      entry.label2 = m_program.NewLabel();
      PushLoop(entry.marker, entry.label2);
      entry.step = kBodyDone;
      Push(Rule::kSingleStatement);
      return;
    case kBodyDone:
      // The body's code is complete at this point and the condition comes next, so continue skips
      // the rest of the body but still tests the condition.
      m_program.BindLabel(entry.marker);
      entry.step = kWhile;
      return;
    case kWhile:
      if (!Accept(token, Keyword(ScriptNameCode::While))) {
        return;
      }
      entry.step = kOpen;
      return;
    case kOpen:
      if (!Accept(token, kOpenParen)) {
        return;
      }
      entry.step = kClose;
      PushExpression(0);
      return;
    case kClose:
      if (token == kResume) {
        return;
      }
      if (!Accept(token, kCloseParen)) {
        return;
      }
      // A false condition simply falls through to label2, where break also arrives.
      EmitJump(kJumpIfTrue, entry.label1);
      m_program.BindLabel(entry.label2);
      PopLoop();
      entry.step = kSemicolon;
      return;
    default:
      if (token == kSemicolon) {
        Consume();
      }
      Finish();
  }
}

void ScriptParser::IfRule(std::int32_t token) {
  enum Step : std::uint32_t { kOpen, kClose, kThenDone, kElse, kElseDone };
  Entry& entry = Top();
  switch (entry.step) {
    case kOpen:
      if (!Accept(token, kOpenParen)) {
        return;
      }
      entry.step = kClose;
      PushExpression(0);
      return;
    case kClose:
      if (token == kResume) {
        return;
      }
      if (!Accept(token, kCloseParen)) {
        return;
      }
      entry.label1 = m_program.NewLabel();
      // The target is still open: it is the end of the statement without an else, and the start of
      // the else part with one.
      EmitJump(kJumpIfFalse, entry.label1);
      entry.step = kThenDone;
      Push(Rule::kSingleStatement);
      return;
    case kThenDone:
      // Whether an else follows is known only from the next token, so the resume does no more than
      // move the step on.
      entry.step = kElse;
      return;
    case kElse:
      // The innermost open if sees the token first, so in if (a) if (b) x; else y; the else
      // belongs to the second if. Any other token closes this statement unconsumed and is then
      // offered to the entries below.
      if (token == Keyword(ScriptNameCode::Else)) {
        Consume();
        entry.label2 = m_program.NewLabel();
        // Emitted before label1 is bound: the end of the first branch jumps over the else part,
        // while a false condition lands right behind this jump.
        EmitJump(kJump, entry.label2);
        m_program.BindLabel(entry.label1);
        entry.step = kElseDone;
        Push(Rule::kSingleStatement);
      } else {
        m_program.BindLabel(entry.label1);
        Finish();
      }
      return;
    default:
      m_program.BindLabel(entry.label2);
      Finish();
  }
}

// for (init; cond; incr) body. marker: the condition's label; label1: the
// end; label2: the body's label while the increment is compiled.
void ScriptParser::ForRule(std::int32_t token) {
  enum Step : std::uint32_t {
    kOpen, kInit, kInitVarDone, kInitExpressionDone, kInitEnd, kCondition, kConditionDone, kIncrement,
    kIncrementDone, kBodyDone,
  };
  Entry& entry = Top();
  switch (entry.step) {
    case kOpen:
      if (!Accept(token, kOpenParen)) {
        return;
      }
      entry.step = kInit;
      return;
    case kInit:
      if (token == kSemicolon) {
        Consume();
        // Goes straight to the condition, because the semicolon that kInitEnd would wait for is
        // consumed here.
        entry.step = kCondition;
      } else if (token == Keyword(ScriptNameCode::Var)) {
        Consume();
        entry.step = kInitVarDone;
        Push(Rule::kVar, kInForHead);
      } else {
        entry.step = kInitExpressionDone;
        PushExpression(0);
      }
      return;
    case kInitVarDone:
      entry.step = kInitEnd;
      return;
    case kInitExpressionDone:
      // An expression leaves its value to be popped, whereas VarRule has already popped those of
      // its initializers; hence the two separate steps.
      Emit(kPopResult, 1);
      entry.step = kInitEnd;
      return;
    case kInitEnd:
      if (!Accept(token, kSemicolon)) {
        return;
      }
      entry.step = kCondition;
      return;
    case kCondition:
      // Both labels are made before the token is looked at, so an empty condition has them too. In
      // for (;;) no exit test is emitted, and label1 is then reached through break.
      entry.marker = m_program.NewLabelHere();
      entry.label1 = m_program.NewLabel();
      if (token == kSemicolon) {
        Consume();
        entry.step = kIncrement;
      } else {
        entry.step = kConditionDone;
        PushExpression(0);
      }
      return;
    case kConditionDone:
      if (token == kResume) {
        // Emitted on the resume, right behind the condition; the step stays, since the semicolon
        // is still to come.
        EmitJump(kJumpIfFalse, entry.label1);
        return;
      }
      if (!Accept(token, kSemicolon)) {
        return;
      }
      entry.step = kIncrement;
      return;
    case kIncrement:
      if (token == kCloseParen) {
        Consume();
        // With no increment, continue goes directly to the condition.
        PushLoop(entry.marker, entry.label1);
        entry.step = kBodyDone;
        Push(Rule::kSingleStatement);
        return;
      }
      // The increment is compiled before the body but must run after it. The order in the code is
      // condition, jump to label2, increment, jump to marker, label2, body, jump to the increment,
      // label1.
      entry.label2 = m_program.NewLabel();
      EmitJump(kJump, entry.label2);
      // Taken after the jump, so the new label is the first word of the increment. It is kept just
      // in the loop entry, since the rule entry's marker and both labels are in use.
      PushLoop(m_program.NewLabelHere(), entry.label1);
      entry.step = kIncrementDone;
      PushExpression(0);
      return;
    case kIncrementDone:
      if (token == kResume) {
        // The value is dropped before the jump back to the condition. label2 is bound directly
        // behind that jump, where the body's code will start.
        Emit(kPopResult, 1);
        EmitJump(kJump, entry.marker);
        m_program.BindLabel(entry.label2);
        return;
      }
      if (!Accept(token, kCloseParen)) {
        return;
      }
      entry.step = kBodyDone;
      Push(Rule::kSingleStatement);
      return;
    default:
      // Loops inside the body have been popped by now, so the last entry is this loop. Its
      // continue label is the increment, or the condition when there is no increment.
      EmitJump(kJump, m_loops.Get(m_loops.Count() - 1).continueLabel);
      m_program.BindLabel(entry.label1);
      PopLoop();
      Finish();
  }
}

void ScriptParser::ReturnRule(std::int32_t token) {
  Entry& entry = Top();
  if (token == kResume) {
    Emit(kReturnOpcode, 1);
    return;
  }
  if (entry.step == 0 && (token == kSemicolon || token == kCloseBrace || token == kEnd)) {
    // The operand tells whether a value was compiled: return; gives 0 and return a; gives 1.
    Emit(kReturnOpcode, 0);
    (void)EndsStatement(token);
    Finish();
  } else if (entry.step == 0) {
    entry.step = 1;
    PushExpression(0);
  } else if (EndsStatement(token)) {
    Finish();
  }
}

// break and continue jump to the innermost loop of the same function.
void ScriptParser::JumpStatementRule(std::int32_t token, bool isBreak) {
  // The statement takes no label: break x; fails here, for want of a semicolon.
  if (!EndsStatement(token)) {
    return;
  }
  // If one loop is open around the function and one inside it, the base is 1 and the search looks
  // at the inner loop alone. With no loop inside, both counts are 1 and the statement is refused,
  // even though the function itself stands in a loop.
  const std::uint32_t base = m_functions.Count() > 0 ? m_functions.Get(m_functions.Count() - 1).loopBase : 0;
  for (std::uint32_t i = m_loops.Count(); i > base; --i) {
    const Loop& loop = m_loops.Get(i - 1);
    const std::uint32_t label = isBreak ? loop.breakLabel : loop.continueLabel;
    if (label != kScriptNoLabel) {
      EmitJump(kJump, label);
      Finish();
      return;
    }
  }
  Fail(ScriptCompileCode::kNoEnclosingLoop);
}

}  // namespace nubrio
