// The expression rules of the parser. Operands come first and operators
// after them: a binary operator waits as a pending entry until an operator
// of lower or equal precedence arrives or the expression ends, so operators
// of equal precedence (assignment included) group from the left; a prefix
// operator is emitted after its operand, a postfix one at once.

#include <bit>

#include "script/compiler/ScriptParser.h"
#include "script/names/ScriptName.h"
#include "script/names/ScriptStringLiteral.h"
#include "script/program/ScriptOpcode.h"
#include "script/program/ScriptOperator.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptNumberReader.h"

namespace nubrio {

namespace {

constexpr std::int32_t kEnd = static_cast<std::int32_t>(ScriptToken::kEndOfText);

constexpr std::int32_t T(ScriptToken token) { return static_cast<std::int32_t>(token); }
constexpr std::int32_t Keyword(ScriptNameCode code) { return kKnownNameToken + static_cast<std::int32_t>(code); }
constexpr std::int32_t kLastKeyword = kKnownNameToken + 21;

// Set in label1 of an expression's entries: a comma then ends the expression, so the one in f(a,
// b) parts two arguments instead of being taken as an operator.
constexpr std::uint32_t kStopAtComma = 1;
// Set in the marker of a primary: an opening parenthesis is left to NewRule, so new X(1) passes 1
// to the new and not to a call of X.
constexpr std::uint32_t kInsideNew = 1;

enum ExpressionStep : std::uint32_t { kOperand, kAfterOperand, kAwaitOperand };
enum PrimaryStep : std::uint32_t { kStart, kSuffix, kMemberName, kIndexDone, kNested };

std::int32_t PrecedenceOf(std::uint32_t code) { return GetScriptOperatorInfo(code).precedence; }

// The operator a token stands for before an operand; 0 for none.
std::uint32_t PrefixOperator(std::int32_t token) {
  switch (token) {
    case Keyword(ScriptNameCode::TypeOf): return static_cast<std::uint32_t>(ScriptToken::kTypeOf);
    case Keyword(ScriptNameCode::LitteralStr): return static_cast<std::uint32_t>(ScriptToken::kLiteralString);
    case T(ScriptToken::kTilde): return static_cast<std::uint32_t>(ScriptToken::kTilde);
    case T(ScriptToken::kNot): return static_cast<std::uint32_t>(ScriptToken::kNot);
    // Negation has a code of its own, because AfterOperandStep uses the minus token itself for
    // subtraction.
    case T(ScriptToken::kMinus): return static_cast<std::uint32_t>(ScriptToken::kNegate);
    case T(ScriptToken::kPrefixDecrement): return static_cast<std::uint32_t>(ScriptToken::kPrefixDecrement);
    case T(ScriptToken::kPrefixIncrement): return static_cast<std::uint32_t>(ScriptToken::kPrefixIncrement);
    default: return 0;
  }
}

bool IsBinaryOperator(std::int32_t token) {
  if (token == T(ScriptToken::kColon) || token == T(ScriptToken::kComma)) {
    return true;
  }
  // Relies on the numeric order of ScriptToken: a binary operator added outside this range would
  // end the expression instead, and a unary one added inside it must be excluded by name like
  // these four.
  return token >= T(ScriptToken::kAssign) && token <= T(ScriptToken::kStrictNotEqual) &&
         token != T(ScriptToken::kPrefixDecrement) && token != T(ScriptToken::kPrefixIncrement) &&
         token != T(ScriptToken::kTilde) && token != T(ScriptToken::kNot);
}

}  // namespace

void ScriptParser::PushExpression(std::uint32_t flags) {
  Push(Rule::kExpression, 0, kOperand);
  // Push fills label1 with kScriptNoLabel, so the flags go in afterwards. After a failed push
  // Top() would be the entry below, which must keep its own label1.
  if (!m_failed) {
    Top().label1 = flags;
  }
}

// The base entry of an expression and its pending operators share these
// steps; each carries the expression's flags in label1.
void ScriptParser::ExpressionRule(std::int32_t token) {
  Entry& entry = Top();
  if (token == kResume) {
    entry.step = kAfterOperand;
  } else if (entry.step == kOperand) {
    OperandStep(token);
  } else if (entry.step == kAfterOperand) {
    AfterOperandStep(token);
  } else {
    Fail(ScriptCompileCode::kBadRuleStep);
  }
}

void ScriptParser::OperandStep(std::int32_t token) {
  // A leading plus emits nothing and leaves the step as it is, so +a compiles to the same code as
  // a.
  if (token == T(ScriptToken::kPlus)) {
    Consume();
    return;
  }
  const std::uint32_t prefix = PrefixOperator(token);
  const std::uint32_t flags = Top().label1;
  if (prefix != 0) {
    Consume();
    // The new entry parses the operand, and the operator is emitted when that entry is reduced:
    // !-a gives a, then the negation, then the not.
    Push(Rule::kPendingOperator, prefix, kOperand);
    if (!m_failed) {
      Top().label1 = flags;
    }
    return;
  }
  // The token is not consumed, so the new primary is offered it next; kAwaitOperand lasts until
  // that primary has finished and resumes this entry.
  Top().step = kAwaitOperand;
  Push(Rule::kPrimary);
}

void ScriptParser::AfterOperandStep(std::int32_t token) {
  const std::uint32_t flags = Top().label1;
  // The same token is the prefix form before an operand and the postfix form after one. In -a++
  // the increment is emitted before the pending negation.
  if (token == T(ScriptToken::kPrefixDecrement) || token == T(ScriptToken::kPrefixIncrement)) {
    Consume();
    EmitOperator(token == T(ScriptToken::kPrefixDecrement) ? static_cast<std::uint32_t>(ScriptToken::kPostfixDecrement)
                                                           : static_cast<std::uint32_t>(ScriptToken::kPostfixIncrement));
    return;
  }
  if (token == T(ScriptToken::kQuestion)) {
    Fail(ScriptCompileCode::kNotImplemented);
    return;
  }
  if (token == T(ScriptToken::kNot) || token == T(ScriptToken::kTilde)) {
    Unexpected(token);
    return;
  }
  // The ending token stays unconsumed for the enclosing rule, which decides whether it fits there.
  if (!IsBinaryOperator(token) || (token == T(ScriptToken::kComma) && (flags & kStopAtComma) != 0)) {
    EndExpression();
    return;
  }
  Consume();
  // Where * has the higher precedence, the + in a * b + c first emits the *, while the * in a + b
  // * c leaves the + waiting below it. In a - b - c the equal precedence emits the first minus
  // before c is read.
  ReducePending(PrecedenceOf(static_cast<std::uint32_t>(token)));
  Push(Rule::kPendingOperator, static_cast<std::uint32_t>(token), kOperand);
  // The newest entry is the one that sees the tokens, so it needs the flags too; otherwise the
  // comma in f(a + b, c) would become an operator.
  if (!m_failed) {
    Top().label1 = flags;
  }
}

// Emits the waiting operators from the newest down. The base entry of the expression stops the
// loop, so operators of an enclosing expression stay untouched. Entries are dropped without
// Finish, because a reduced operator must not resume the entry under it.
void ScriptParser::ReducePending(std::int32_t precedence) {
  while (m_rules.Count() > 0 && Top().rule == Rule::kPendingOperator && PrecedenceOf(Top().marker) >= precedence) {
    EmitOperator(Top().marker);
    m_rules.SetCount(m_rules.Count() - 1);
  }
}

void ScriptParser::EndExpression() {
  // Relies on pending operators having a precedence of -1 or more, so that Finish then pops the
  // base entry and not a leftover operator.
  ReducePending(-1);
  Finish();
}

// Compiles one operand with its suffixes, where a suffix emits its operator after what it applies
// to: a.b[1] gives a, b, the dot, 1, the index.
void ScriptParser::PrimaryRule(std::int32_t token) {
  Entry& entry = Top();
  if (token == kResume) {
    // After an index expression the step stays kIndexDone, because the closing bracket is still to
    // come.
    if (entry.step == kNested) {
      entry.step = kSuffix;
    }
    return;
  }
  switch (entry.step) {
    case kStart:
      PrimaryStart(token);
      return;
    case kMemberName:
      PrimaryMemberName(token);
      return;
    case kIndexDone:
      if (token != T(ScriptToken::kCloseBracket)) {
        Expect(T(ScriptToken::kCloseBracket));
        return;
      }
      Consume();
      EmitOperator(static_cast<std::uint32_t>(ScriptToken::kOpenBracket));
      entry.step = kSuffix;
      return;
    case kSuffix:
      break;
    default:
      Fail(ScriptCompileCode::kBadRuleStep);
      return;
  }
  if (token == T(ScriptToken::kDot)) {
    Consume();
    entry.step = kMemberName;
  } else if (token == T(ScriptToken::kOpenBracket)) {
    Consume();
    entry.step = kIndexDone;
    PushExpression(0);
  } else if (token == T(ScriptToken::kOpenParen) && (entry.marker & kInsideNew) == 0) {
    Consume();
    entry.step = kNested;
    Push(Rule::kArguments, static_cast<std::uint32_t>(ScriptToken::kOpenParen));
  } else {
    // A token that is no suffix is left for the expression below, which takes it as an operator or
    // as its end.
    Finish();
  }
}

void ScriptParser::PrimaryStart(std::int32_t token) {
  Entry& entry = Top();
  switch (token) {
    case T(ScriptToken::kString):
      EmitString();
      break;
    case Keyword(ScriptNameCode::True):
    case Keyword(ScriptNameCode::False):
      Emit(static_cast<std::uint32_t>(ScriptOpcode::kPushBoolean), token == Keyword(ScriptNameCode::True) ? 1 : 0);
      break;
    case T(ScriptToken::kReal):
    case T(ScriptToken::kDecimal):
    case T(ScriptToken::kOctal):
    case T(ScriptToken::kHex):
      EmitNumber(token);
      break;
    case T(ScriptToken::kOpenParen):
      Consume();
      entry.step = kNested;
      Push(Rule::kParenthesis);
      return;
    case Keyword(ScriptNameCode::New):
      Consume();
      entry.step = kNested;
      Push(Rule::kNew);
      return;
    case T(ScriptToken::kIdentifier):
      EmitName();
      break;
    case kEnd:
      Fail(ScriptCompileCode::kPrematureEnd);
      return;
    default:
      if (token <= kKnownNameToken) {
        Unexpected(token);
        return;
      }
      // A known name goes in as its code instead of a literal text, and is then resolved as an
      // identifier is.
      Emit(static_cast<std::uint32_t>(ScriptOpcode::kPushVariable), static_cast<std::uint32_t>(token - kKnownNameToken));
      (void)m_program.AppendCode(MakeCodeWord(ScriptOpcode::kResolve, 0));
      break;
  }
  Consume();
  entry.step = kSuffix;
}

// After ".": a name that is not a keyword, as text or as its name code.
void ScriptParser::PrimaryMemberName(std::int32_t token) {
  if (token == T(ScriptToken::kIdentifier)) {
    // No kResolve follows, unlike in EmitName: the name is a member of the value before the dot,
    // not a variable to look up.
    Emit(static_cast<std::uint32_t>(ScriptOpcode::kPushName), LiteralOfToken());
  } else if (token > kLastKeyword) {
    Emit(static_cast<std::uint32_t>(ScriptOpcode::kPushVariable), static_cast<std::uint32_t>(token - kKnownNameToken));
  } else {
    if (token == kEnd) {
      Fail(ScriptCompileCode::kPrematureEnd);
    } else {
      Unexpected(token);
    }
    return;
  }
  Consume();
  EmitOperator(static_cast<std::uint32_t>(ScriptToken::kDot));
  Top().step = kSuffix;
}

void ScriptParser::EmitNumber(std::int32_t token) {
  const std::u16string_view text = m_reader.Text().View();
  double number = 0;
  if (token == T(ScriptToken::kReal)) {
    if (!ReadScriptReal(text, number)) {
      Fail(ScriptCompileCode::kBadNumber);
      return;
    }
  } else {
    ScriptIntegerReading reading;
    if (!ReadScriptInteger(text, 0, reading)) {
      Fail(ScriptCompileCode::kBadNumber);
      return;
    }
    if (reading.isInteger) {
      Emit(static_cast<std::uint32_t>(ScriptOpcode::kPushInteger), static_cast<std::uint32_t>(reading.integer));
      return;
    }
    number = reading.number;
  }
  const auto bits = std::bit_cast<std::uint64_t>(number);
  // The 2 counts the operand words, low half first: 1.0 has the bits 0x3FF0000000000000 and is
  // passed on as 0 and 0x3FF00000.
  if (m_program.AppendCode(MakeCodeWord(ScriptOpcode::kPushNumber, 2))) {
    (void)m_program.AppendDouble(static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32));
  }
}

// A string token must end with the quote it began with; the scanner ends it
// early at a line break.
void ScriptParser::EmitString() {
  const StringSlice& token = m_reader.Text();
  const std::uint32_t length = token.Length();
  // The length test catches a lone quote, which would otherwise match itself as its own closing
  // quote.
  if (length < 2 || token[0] != token[length - 1]) {
    Fail(ScriptCompileCode::kNewLineInString);
    return;
  }
  StringSlice inner;
  inner.AssignRange(token, 1, length - 2);
  StringSlice text;
  if (!ScriptUnescapeStringLiteral(inner, text)) {
    Fail(ScriptCompileCode::kNoMemory);
    return;
  }
  Emit(static_cast<std::uint32_t>(ScriptOpcode::kPushString), m_program.AddLiteral(text, true));
}

void ScriptParser::ParenthesisRule(std::int32_t token) {
  Entry& entry = Top();
  if (token == kResume) {
    return;
  }
  // The opening parenthesis is already consumed. The inner expression has a base entry of its own
  // and so emits all its operators before the closing one; grouping needs no code.
  if (entry.step == 0) {
    entry.step = 1;
    PushExpression(0);
  } else if (token == T(ScriptToken::kCloseParen)) {
    Consume();
    Finish();
  } else {
    Expect(T(ScriptToken::kCloseParen));
  }
}

// new X or new X(arguments): X is a primary with its suffixes, up to the
// parenthesis of the arguments.
void ScriptParser::NewRule(std::int32_t token) {
  enum Step : std::uint32_t { kCallee, kCalleeDone, kArguments, kArgumentsDone };
  Entry& entry = Top();
  switch (entry.step) {
    case kCallee:
      entry.step = kCalleeDone;
      Push(Rule::kPrimary, kInsideNew);
      return;
    case kCalleeDone:
      if (token == kResume) {
        entry.step = kArguments;
      }
      return;
    case kArguments:
      if (token == T(ScriptToken::kOpenParen)) {
        Consume();
        entry.step = kArgumentsDone;
        Push(Rule::kArguments, static_cast<std::uint32_t>(ScriptToken::kNew));
      } else {
        // Without a parenthesis, new X counts as a call with no arguments, and the token is left
        // for what follows.
        EmitCall(static_cast<std::uint32_t>(ScriptToken::kNew), 0);
        Finish();
      }
      return;
    default:
      Finish();
  }
}

// The arguments of a call or a new, up to ")"; label1 counts them. The
// call instruction follows them.
void ScriptParser::ArgumentsRule(std::int32_t token) {
  Entry& entry = Top();
  if (token == kResume) {
    return;
  }
  if (entry.step == 0) {
    entry.step = 1;
    entry.label1 = 0;
    // An empty list must be caught before an expression is pushed, since an expression needs an
    // operand. For f(1, 2) the count starts at 1, the comma makes it 2, and the call carries 2.
    if (token == T(ScriptToken::kCloseParen)) {
      Consume();
      EmitCall(entry.marker, 0);
      Finish();
      return;
    }
    entry.label1 = 1;
    PushExpression(kStopAtComma);
  } else if (token == T(ScriptToken::kComma)) {
    Consume();
    ++entry.label1;
    PushExpression(kStopAtComma);
  } else if (token == T(ScriptToken::kCloseParen)) {
    Consume();
    EmitCall(entry.marker, entry.label1);
    Finish();
  } else {
    Expect(T(ScriptToken::kCloseParen));
  }
}

}  // namespace nubrio
