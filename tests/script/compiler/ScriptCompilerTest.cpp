/*
 * Compiles short scripts and checks the instructions, literals and declarations that come out, or
 * the code, place and token of the error. CompileListing carries the text through a fresh compiler
 * and program and hands back the disassembler's listing, which some tests compare whole and others
 * search for fragments. The expected strings therefore pin the listing's format and word offsets
 * as well as the compiler's choices, and a change to either shows here. The last test calls the
 * compiler directly, because it passes a function name and reads the program's own tables.
 */
#include "script/compiler/ScriptCompiler.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "script/program/ScriptDisassembler.h"
#include "script/program/ScriptOpcode.h"
#include "script/program/ScriptProgram.h"
#include "tests/script/support/ScriptRun.h"

namespace nubrio {
namespace {

using test::Utf16;
using test::Utf8;

// The listing stays empty when compiling fails, so a search in it for an instruction then fails
// too.
struct Compiled {
  bool ok = false;
  ScriptCompileError error;
  std::string listing;
};

// A new program for each call makes word offsets and literal numbers start at 0, which the
// expected listings rely on. The UTF-16 text is held in a named local because the slice handed to
// the compiler needs its storage for the length of the call.
Compiled CompileListing(std::string_view text) {
  ScriptCompiler engine;
  ScriptProgramRef program(ScriptProgram::Create());
  Compiled compiled;
  const std::u16string units = Utf16(text);
  compiled.ok = engine.CompileText(StringSlice(units), *program.Get(), compiled.error);
  if (compiled.ok) {
    compiled.listing = DisassembleScriptProgram(*program.Get());
  }
  return compiled;
}

// Chained assignment groups from the left: (a = b) = c stores into a twice.
TEST(ScriptCompilerTest, AssignmentsGroupFromTheLeft) {
  // A row gives the word offset, the stack depth before the instruction, then the instruction.
  // Pushes, operators and pops take two words and resolve takes one, so the first "=" at 6 is
  // followed by "c" at 8. That "=" turns depth 2 into 1, and the value it leaves is the left side
  // of the second "=".
  EXPECT_EQ(CompileListing("a = b = c;").listing,
            "code 15 words\n"
            "    0   0  push-name     #0 \"a\"\n"
            "    2   1  resolve\n"
            "    3   1  push-name     #1 \"b\"\n"
            "    5   2  resolve\n"
            "    6   2  operator      \"=\" 30\n"
            "    8   1  push-name     #2 \"c\"\n"
            "   10   2  resolve\n"
            "   11   2  operator      \"=\" 30\n"
            "   13   1  pop           1\n"
            "literal 0: \"a\"\n"
            "literal 1: \"b\"\n"
            "literal 2: \"c\"\n");
}

// The main code jumps over a function's body; the function and its
// parameters and variables are declared in its own scope.
TEST(ScriptCompilerTest, FunctionBodyIsJumpedOverAndDeclared) {
  // The jump fills words 9 and 10, so the body starts at 11. Its range ends before word 26, which
  // is also the jump's target and the end of the code. The parameter q gets a literal and a
  // declaration although no instruction names it.
  EXPECT_EQ(CompileListing("x = 1; function f(p, q) { var t = p; return t; }").listing,
            "code 26 words\n"
            "    0   0  push-name     #0 \"x\"\n"
            "    2   1  resolve\n"
            "    3   1  push-integer  1\n"
            "    5   2  operator      \"=\" 30\n"
            "    7   1  pop           1\n"
            "    9   0  jump          -> 26\n"
            "   11   0  push-name     #4 \"t\"\n"
            "   13   1  resolve\n"
            "   14   1  push-name     #2 \"p\"\n"
            "   16   2  resolve\n"
            "   17   2  operator      \"=\" 30\n"
            "   19   1  pop           1\n"
            "   21   0  push-name     #4 \"t\"\n"
            "   23   1  resolve\n"
            "   24   1  return        1\n"
            "function 0: words 11..26\n"
            "declaration 0: top level function #1 \"f\" -> function 0\n"
            "declaration 1: in function 0 parameter #2 \"p\"\n"
            "declaration 2: in function 0 parameter #3 \"q\"\n"
            "declaration 3: in function 0 variable #4 \"t\"\n"
            "literal 0: \"x\"\n"
            "literal 1: \"f\"\n"
            "literal 2: \"p\"\n"
            "literal 3: \"q\"\n"
            "literal 4: \"t\"\n");
}

// Each line break puts a line instruction where the parse is; the first
// line has none.
TEST(ScriptCompilerTest, LineBreaksEmitLineInstructions) {
  EXPECT_EQ(CompileListing("x = 1;\r\ny = 2;\n\rz\n= 3;").listing,
            "code 33 words\n"
            "    0   0  push-name     #0 \"x\"\n"
            "    2   1  resolve\n"
            "    3   1  push-integer  1\n"
            "    5   2  operator      \"=\" 30\n"
            "    7   1  pop           1\n"
            "    9   0  line          2\n"
            "   11   0  push-name     #1 \"y\"\n"
            "   13   1  resolve\n"
            "   14   1  push-integer  2\n"
            "   16   2  operator      \"=\" 30\n"
            "   18   1  pop           1\n"
            "   20   0  line          3\n"
            "   22   0  push-name     #2 \"z\"\n"
            "   24   1  resolve\n"
            "   25   1  line          4\n"
            "   27   1  push-integer  3\n"
            "   29   2  operator      \"=\" 30\n"
            "   31   1  pop           1\n"
            "literal 0: \"x\"\n"
            "literal 1: \"y\"\n"
            "literal 2: \"z\"\n");
}

// The query parser writes "like" as ">>>" and reads the operators back in
// this order: operands first, higher precedence first.
TEST(ScriptCompilerTest, OperatorsTheExecutorRefusesAreStillEmitted) {
  // The text has no closing ";", since the end of the text may end a statement. "&&" is emitted as
  // a plain operator after both operands, with no jump around the right one; while "==" runs, the
  // result of ">>>" waits below its operands, hence depth 3.
  EXPECT_EQ(CompileListing("a >>> 'x' && b == 1").listing,
            "code 18 words\n"
            "    0   0  push-name     #0 \"a\"\n"
            "    2   1  resolve\n"
            "    3   1  push-string   #1 \"x\"\n"
            "    5   2  operator      \">>>\" 57\n"
            "    7   1  push-name     #2 \"b\"\n"
            "    9   2  resolve\n"
            "   10   2  push-integer  1\n"
            "   12   3  operator      \"==\" 54\n"
            "   14   2  operator      \"&&\" 62\n"
            "   16   1  pop           1\n"
            "literal 0: \"a\"\n"
            "literal 1: \"x\"\n"
            "literal 2: \"b\"\n");
  // These searches ask that each operator is present, not in which order. A failed compile would
  // give an empty listing and fail every one of them.
  const std::string refused = CompileListing("i += 1; n = ~m & 3 | 4 ^ 5 << 6;").listing;
  for (const char* name : {"\"+=\" 32", "\"~\" 51", "\"&\" 63", "\"|\" 65", "\"^\" 50", "\"<<\" 60"}) {
    EXPECT_NE(refused.find(name), std::string::npos) << name;
  }
}

// Prefix operators follow their operand, postfix ones come at once, and
// calls, members and new keep their operands' order.
TEST(ScriptCompilerTest, UnaryOperatorsCallsAndMembers) {
  // In -a.b++ the member is taken first, then the postfix "++", then the minus. "new Object"
  // without parentheses counts 0 arguments, and in new F(2).q the object is made before "q" is
  // pushed, so the member is read from the new object.
  const std::string listing = CompileListing("x = -a.b++ + !f(1, 'y')[0]; o = new Object; p = new F(2).q;").listing;
  const char* order[] = {"\"a\"", "\"b\"", "\".\" 24", "\"++ (postfix)\" 68", "\"- (neg)\" 73",
                         "\"f\"", "push-integer  1", "\"y\"", "\"(\" 28 args 2", "push-integer  0",
                         "\"[\" 26", "\"!\" 52", "\"+\" 48", "\"=\" 30", "\"new\" 71 args 0",
                         "\"F\"", "\"new\" 71 args 1", "\"q\"", "\".\" 24"};
  std::size_t at = 0;
  for (const char* item : order) {
    // Each search starts where the previous item was found, so the items must appear in the order
    // of the list. Two equal items in a row would both match the same place.
    const std::size_t found = listing.find(item, at);
    // Stops at the first missing item, because a search starting from npos would make the later
    // ones fail as well.
    ASSERT_NE(found, std::string::npos) << item << " after " << at << " in\n" << listing;
    at = found;
  }
}

// A decimal literal of 999999999 is still an integer, while 1000000000 becomes a number although
// 32 bits would hold it. A leading 0 means octal, so 010 is 8, and 1.5e3 is a number although its
// value is whole. The string is literal #1 because the name x has already taken #0.
TEST(ScriptCompilerTest, LiteralKinds) {
  struct Case {
    const char* text;
    const char* instruction;
  } cases[] = {
      {"x = 999999999;", "push-integer  999999999"},
      {"x = 1000000000;", "push-number   1000000000"},
      {"x = 010;", "push-integer  8"},
      {"x = 0x1F;", "push-integer  31"},
      {"x = .5;", "push-number   0.5"},
      {"x = 0;", "push-integer  0"},
      {"x = 0xFFFFFFFF;", "push-number   4294967295"},
      {"x = 1.5e3;", "push-number   1500"},
      {"x = true;", "push-boolean  true"},
      {"x = 'a\\'b\\n';", "push-string   #1 \"a'b\\n\""},
  };
  for (const Case& c : cases) {
    const Compiled compiled = CompileListing(c.text);
    EXPECT_TRUE(compiled.ok) << c.text;
    EXPECT_NE(compiled.listing.find(c.instruction), std::string::npos) << c.text << "\n" << compiled.listing;
  }
}

// A "return" is reported at its own start, but "break" and "continue" just after the word:
// "break;" gives column 5. A loop around a function does not serve a "continue" inside that
// function. Text that ends where an operand or statement is due gives kPrematureEnd, as "x = 1 +"
// does, whereas an unclosed "(" or "{" gives kExpectedToken at the end of the text.
TEST(ScriptCompilerTest, Messages) {
  struct Case {
    const char* text;
    ScriptCompileCode code;
    // Counted from 1.
    std::uint32_t line;
    // Counted from 0 within the line, so the "return" after two spaces is at column 2.
    std::uint32_t column;
    // For kUnexpectedToken this is the token that was found, for kExpectedToken the one that was
    // missing: "x = 1 y = 2;" points at y but names ";". The other codes here carry no token.
    const char* token;
  } cases[] = {
      {"x = 1;\n  return 1;", ScriptCompileCode::kReturnOutsideFunction, 2, 2, ""},
      {"break;", ScriptCompileCode::kNoEnclosingLoop, 1, 5, ""},
      {"while (1) { function f() { continue; } }", ScriptCompileCode::kNoEnclosingLoop, 1, 35, ""},
      {"s = 'abc\nt = 1;", ScriptCompileCode::kNewLineInString, 1, 4, ""},
      {"switch (x) {}", ScriptCompileCode::kNotImplemented, 1, 0, ""},
      {"x = a ? b : c;", ScriptCompileCode::kNotImplemented, 1, 6, ""},
      {"x = a ! b;", ScriptCompileCode::kUnexpectedToken, 1, 6, "!"},
      {"x = ;", ScriptCompileCode::kUnexpectedToken, 1, 4, ";"},
      {"}", ScriptCompileCode::kUnexpectedToken, 1, 0, "}"},
      {"x = o.if;", ScriptCompileCode::kUnexpectedToken, 1, 6, "if"},
      {"x = 1 y = 2;", ScriptCompileCode::kExpectedToken, 1, 6, ";"},
      {"{ x = 1;", ScriptCompileCode::kExpectedToken, 1, 8, "}"},
      {"if x", ScriptCompileCode::kExpectedToken, 1, 3, "("},
      {"f(1, 2;", ScriptCompileCode::kExpectedToken, 1, 6, ")"},
      {"do x = 1; until (y);", ScriptCompileCode::kExpectedToken, 1, 10, "while"},
      {"var 1;", ScriptCompileCode::kDeclarationError, 1, 4, ""},
      {"function (a) {}", ScriptCompileCode::kDeclarationError, 1, 9, ""},
      {"x = (1 + 2", ScriptCompileCode::kExpectedToken, 1, 10, ")"},
      {"x = 1 +", ScriptCompileCode::kPrematureEnd, 1, 7, ""},
      {"if (a)", ScriptCompileCode::kPrematureEnd, 1, 6, ""},
      {"x = #;", ScriptCompileCode::kNoSuchToken, 1, 4, ""},
      {"x = 099;", ScriptCompileCode::kNoSuchToken, 1, 4, ""},
      {"x = 1e999;", ScriptCompileCode::kBadNumber, 1, 4, ""},
  };
  for (const Case& c : cases) {
    const Compiled compiled = CompileListing(c.text);
    EXPECT_FALSE(compiled.ok) << c.text;
    EXPECT_EQ(compiled.error.code, c.code) << c.text;
    EXPECT_EQ(compiled.error.line, c.line) << c.text;
    EXPECT_EQ(compiled.error.column, c.column) << c.text;
    EXPECT_EQ(Utf8(compiled.error.text.View()), c.token) << c.text;
  }
  EXPECT_EQ(GetScriptCompileMessage(ScriptCompileCode::kReturnOutsideFunction),
            u"Error: Cannot use 'return' out of a function");
  EXPECT_EQ(GetScriptCompileMessage(ScriptCompileCode::kNotImplemented), u"Internal error: Not yet implemented");
}

// The rule stack lives on the heap: nesting that would exhaust a recursive
// parser's stack only costs memory, and unclosed text ends in a message.
TEST(ScriptCompilerTest, DeepNestingNeverRecurses) {
  std::string text = "x = ";
  text.append(200000, '(');
  text += "1";
  text.append(200000, ')');
  text += ";";
  EXPECT_TRUE(CompileListing(text).ok);
  std::string unclosed(200000, '{');
  // The expression is complete when the text ends, so what is lacking is a closing token; a
  // missing operand would give kPrematureEnd instead.
  const Compiled compiled = CompileListing(unclosed + "x = -!-!-!-!-1");
  EXPECT_FALSE(compiled.ok);
  EXPECT_EQ(compiled.error.code, ScriptCompileCode::kExpectedToken);
}

TEST(ScriptCompilerTest, StatementsCompileToTheirJumps) {
  // The increment's code stands before the body, as in the text, so the condition needs a jump
  // over it (18 to 29) and the body ends with a jump back to it (44 to 20). The expected rows
  // begin with offset and depth, which pins where each jump stands as well as its target.
  const std::string listing = CompileListing("for (i = 0; i < 3; i++) { if (i == 1) continue; else break; }").listing;
  // cond; jf end; jmp body; incr: i++; pop; jmp cond; body: ...
  // cond at 9; jf end (46); jmp body (29); incr at 20; jmp cond; body: the
  // if's "continue" jumps to the increment, its "break" to the end.
  for (const char* jump : {"   16   1  jump-if-false -> 46", "   18   0  jump          -> 29",
                           "   27   0  jump          -> 9", "   38   0  jump          -> 20",
                           "   42   0  jump          -> 46", "   44   0  jump          -> 20"}) {
    EXPECT_NE(listing.find(jump), std::string::npos) << jump << "\n" << listing;
  }
  // From here on the scripts need only compile; their jumps are not looked at.
  EXPECT_TRUE(CompileListing("do { x++; } while (x < 3)").ok);
  EXPECT_TRUE(CompileListing("for (var i = 0, j; ; ) { break; }").ok);
  EXPECT_TRUE(CompileListing("for (;;) ;").ok);
  EXPECT_TRUE(CompileListing("while (a) if (b) c; else d;").ok);
  EXPECT_TRUE(CompileListing("function f() { function g() { return; } return g(); }").ok);
}

// On its own "return 1;" would fail with kReturnOutsideFunction. Given a name, the compiler treats
// the text as that function's body and declares the function under the name.
TEST(ScriptCompilerTest, FunctionNameWrapsTheWholeText) {
  ScriptCompiler engine;
  ScriptProgramRef program(ScriptProgram::Create());
  ScriptCompileError error;
  const std::u16string text = u"return 1;";
  const StringSlice name(std::u16string_view(u"onclick"));
  ASSERT_TRUE(engine.CompileText(StringSlice(text), *program.Get(), error, &name));
  ASSERT_EQ(program->GetFunctionCount(), 1u);
  // Words 0 and 1 hold the main code's jump over the body, and nothing follows the body.
  EXPECT_EQ(program->GetFunction(0).start, 2u);
  EXPECT_EQ(program->GetFunction(0).end, program->GetCodeCount());
  EXPECT_EQ(program->GetLiteral(program->GetDeclaration(0).name).View(), u"onclick");
}

}  // namespace
}  // namespace nubrio
