/*
 * Expands one token list twice, into the enum of token codes and into a constexpr array of
 * operator rows, so that both take their codes from the same place. GetScriptOperatorInfo turns a
 * code into a row by subtracting the first code, and gives a shared empty row for a code outside
 * the table. Callers branch on the row's action and operand count instead of on single tokens, so
 * adding or moving a token means keeping the list dense and in code order.
 */
#pragma once

// The tokens of the script language from code 19 up: punctuation,
// operators and literal classes. An operator's token code is also its
// operand in the operator instruction, so the compiler, the executor, the
// disassembler and the query parser that walks compiled code all read this
// one table: display name, precedence (higher binds tighter), operand count
// and what the executor does with it.

#include <cstdint>
#include <iterator>
#include <string_view>

namespace nubrio {

// The analysis of name uses sorts operators by these values: some only read their operands, others
// may change a variable and end the stretch in which a pushed name can be read early.
enum class ScriptOperatorAction : std::uint8_t {
  kNone,            // no operator: the executor reports a bad operator
  kBadOperator,     // an operator the executor never runs (delete)
  kNotImplemented,  // compiled, refused when run
  // The object is taken as a member base and the key as a plain value. Reading a member this way
  // does not count as changing a variable, unlike kIndex.
  kMember,
  kIndex,
  // The operand count in the table is not what a call pops. The instruction's second operand word
  // holds the argument count, and the callee comes on top: f(a, b) has 2 there and takes 3 values.
  kCall,
  // Counted like a call, from the instruction's second operand word, which is why its row lists 0
  // operands.
  kNew,
  // Plain "=" only; the compound assignments such as "+=" are kNotImplemented.
  kAssign,
  kArithmetic,
  // Writes its operand back, so it must stay out of the actions treated as only reading values.
  kIncrement,
  kAdd,
  // The one action after which FindLiteralOperation also looks for a conditional jump to join to
  // the operation.
  kCompare,
  kNot,
  kLogical,
  kTypeof,
  kLiteral,
  kNegate,
};

// SCRIPT_TOKEN(code, Name, display name, precedence, operand count, action)
// Precedence -1: not an operator.
#define NUBRIO_SCRIPT_TOKENS(X)                                                \
  X(19, CloseBrace, "}", -1, 0, kNone)                                         \
  X(20, OpenBrace, "{", -1, 0, kNone)                                          \
  X(21, Semicolon, ";", -1, 0, kNone)                                          \
  X(22, Colon, ":", 2, 0, kNone)                                               \
  X(23, Comma, ",", 0, 0, kNone)                                               \
  X(24, Dot, ".", 16, 2, kMember)                                              \
  X(25, CloseBracket, "]", 16, 0, kNone)                                       \
  X(26, OpenBracket, "[", 16, 2, kIndex)                                       \
  X(27, CloseParen, ")", 16, 0, kNone)                                         \
  X(28, OpenParen, "(", 16, 2, kCall)                                          \
  X(29, Question, "?", 2, 3, kNotImplemented)                                  \
  X(30, Assign, "=", 1, 2, kAssign)                                            \
  X(31, MinusAssign, "-=", 1, 2, kNotImplemented)                              \
  X(32, PlusAssign, "+=", 1, 2, kNotImplemented)                               \
  X(33, ModAssign, "%=", 1, 2, kNotImplemented)                                \
  X(34, DivideAssign, "/=", 1, 2, kNotImplemented)                             \
  X(35, TimesAssign, "*=", 1, 2, kNotImplemented)                              \
  X(36, AndAssign, "&=", 1, 2, kNotImplemented)                                \
  X(37, OrAssign, "|=", 1, 2, kNotImplemented)                                 \
  X(38, UShiftAssign, ">>>=", 1, 2, kNotImplemented)                           \
  X(39, RShiftAssign, ">>=", 1, 2, kNotImplemented)                            \
  X(40, LShiftAssign, "<<=", 1, 2, kNotImplemented)                            \
  X(41, XorAssign, "^=", 1, 2, kNotImplemented)                                \
  X(42, Mod, "%", 14, 2, kArithmetic)                                          \
  X(43, Times, "*", 14, 2, kArithmetic)                                        \
  X(44, Divide, "/", 14, 2, kArithmetic)                                       \
  X(45, Minus, "- (minus)", 13, 2, kArithmetic)                                \
  X(46, PrefixDecrement, "-- (prefix)", 15, 1, kIncrement)                     \
  X(47, PrefixIncrement, "++ (prefix)", 15, 1, kIncrement)                     \
  X(48, Plus, "+", 13, 2, kAdd)                                                \
  X(49, NotEqual, "!=", 10, 2, kCompare)                                       \
  X(50, Xor, "^", 6, 2, kNotImplemented)                                       \
  X(51, Tilde, "~", 16, 1, kNotImplemented)                                    \
  X(52, Not, "!", 16, 1, kNot)                                                 \
  X(53, StrictEqual, "===", 10, 2, kCompare)                                   \
  X(54, Equal, "==", 10, 2, kCompare)                                          \
  X(55, GreaterEqual, ">=", 11, 2, kCompare)                                   \
  X(56, LessEqual, "<=", 11, 2, kCompare)                                      \
  X(57, UShift, ">>>", 12, 2, kNotImplemented)                                 \
  X(58, RShift, ">>", 12, 2, kNotImplemented)                                  \
  X(59, Greater, ">", 11, 2, kCompare)                                         \
  X(60, LShift, "<<", 12, 2, kNotImplemented)                                  \
  X(61, Less, "<", 11, 2, kCompare)                                            \
  X(62, And, "&&", 4, 2, kLogical)                                             \
  X(63, BitAnd, "&", 7, 2, kNotImplemented)                                    \
  X(64, Or, "||", 3, 2, kLogical)                                              \
  X(65, BitOr, "|", 5, 2, kNotImplemented)                                     \
  X(66, StrictNotEqual, "!==", 10, 2, kCompare)                                \
  X(67, PostfixDecrement, "-- (postfix)", 15, 1, kIncrement)                   \
  X(68, PostfixIncrement, "++ (postfix)", 15, 1, kIncrement)                   \
  X(69, TypeOf, "typeof", 15, 1, kTypeof)                                      \
  X(70, Delete, "delete", 15, 1, kBadOperator)                                 \
  X(71, New, "new", 15, 0, kNew)                                               \
  X(72, LiteralString, "__litteralstr", 15, 1, kLiteral)                       \
  X(73, Negate, "- (neg)", 16, 1, kNegate)                                     \
  X(74, Identifier, "identifier", -1, 0, kNone)                                \
  X(75, Real, "real number", -1, 0, kNone)                                     \
  X(76, Decimal, "decimal number", -1, 0, kNone)                               \
  X(77, String, "string", -1, 0, kNone)                                        \
  X(78, Octal, "octal number", -1, 0, kNone)                                   \
  X(79, Hex, "hexadecimal number", -1, 0, kNone)

// Signed because the end of the text is -1. The two values written by hand lie outside 19..79, so
// neither can collide with a row of the table.
enum class ScriptToken : std::int32_t {
  kEndOfText = -1,
  kNoToken = 9,
#define NUBRIO_TOKEN_ENUM(code, Name, ...) k##Name = code,
  NUBRIO_SCRIPT_TOKENS(NUBRIO_TOKEN_ENUM)
#undef NUBRIO_TOKEN_ENUM
};

// The bounds fix the size of the row array, 79 - 19 + 1 = 61, and are checked against the list in
// ScriptOperator.cpp; change them together with the list.
inline constexpr std::int32_t kFirstScriptToken = 19;
inline constexpr std::int32_t kLastScriptToken = 79;
// An identifier that is one of the script names is 1000 + its name code.
inline constexpr std::int32_t kKnownNameToken = 1000;

struct ScriptOperatorInfo {
  std::u16string_view display;  // empty for codes outside the table
  // A higher number binds tighter: "*" has 14 and "+" has 13, so a + b * c groups as a + (b * c).
  // A precedence of 0 or more does not make a token executable: ":" has 2 but no action.
  std::int8_t precedence;       // -1: not an operator
  // Values taken from the stack, except for a call or new. It is also 0 for closing brackets and
  // other tokens without an action.
  std::uint8_t operands;
  ScriptOperatorAction action;
};

// Shared result for unknown codes; its zero operands and kNone action let callers refuse it
// without a separate range test.
inline constexpr ScriptOperatorInfo kNoScriptOperator{{}, -1, 0, ScriptOperatorAction::kNone};

// Row 0 is code 19. The empty u"" before each display name joins with the narrow literal and makes
// it UTF-16.
inline constexpr ScriptOperatorInfo kScriptOperators[kLastScriptToken - kFirstScriptToken + 1] = {
#define NUBRIO_TOKEN_ROW(code, Name, display, precedence, operands, action) \
  {u"" display, precedence, operands, ScriptOperatorAction::action},
    NUBRIO_SCRIPT_TOKENS(NUBRIO_TOKEN_ROW)
#undef NUBRIO_TOKEN_ROW
};

// The row of a token code; an empty row (no operator) for other codes.
[[nodiscard]] inline const ScriptOperatorInfo& GetScriptOperatorInfo(std::uint32_t code) {
  // Unsigned subtraction lets one comparison cover both ends: code 48 gives row 29, "+", while
  // code 5 wraps to 4294967282 and fails the test, as does a known name's code of 1000 or more.
  const std::uint32_t row = code - static_cast<std::uint32_t>(kFirstScriptToken);
  return row < std::size(kScriptOperators) ? kScriptOperators[row] : kNoScriptOperator;
}

}  // namespace nubrio
