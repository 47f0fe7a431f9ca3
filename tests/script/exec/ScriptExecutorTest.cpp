#include "script/exec/ScriptExecutor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "script/compiler/ScriptCompiler.h"
#include "script/exec/ScriptBuiltins.h"
#include "script/exec/ScriptContext.h"
#include "script/exec/ScriptMessageHost.h"
#include "script/objects/DynamicScriptObject.h"
#include "script/objects/ScriptScopeChain.h"
#include "script/program/ScriptOpcode.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"
#include "tests/script/support/ScriptRun.h"

namespace nubrio {
namespace {

using test::RunScript;
using test::ScriptRunOutcome;

std::string ResultOf(std::string_view text) {
  const ScriptRunOutcome outcome = RunScript(text);
  EXPECT_EQ(outcome.compileCode, ScriptCompileCode::kNone) << text;
  EXPECT_EQ(outcome.runCode, 0u) << text << ": " << outcome.detail;
  return outcome.result;
}

std::uint32_t ErrorOf(std::string_view text) { return RunScript(text).runCode; }

struct ScriptOutput {
  const char* script;
  const char* output;
};

// Each script prints what is expected, leaves no cell, and prints the same
// when stopped after every instruction (which takes no two as one) and
// under a step budget it stays within.
void ExpectOutputsAlike(std::span<const ScriptOutput> cases) {
  for (const ScriptOutput& c : cases) {
    const ScriptRunOutcome fast = RunScript(c.script);
    EXPECT_EQ(fast.runCode, 0u) << c.script << ": " << fast.detail;
    EXPECT_EQ(fast.output, c.output) << c.script;
    EXPECT_EQ(fast.liveCells, 0u) << c.script;
    EXPECT_EQ(RunScript(c.script, 1).output, fast.output) << c.script;
    EXPECT_EQ(RunScript(c.script, 0, 100000).output, fast.output) << c.script;
  }
}

// The language's departures from JavaScript are its own rules.
TEST(ScriptExecutorTest, TheLanguagesOwnRules) {
  EXPECT_EQ(ResultOf("x = 2 * 3; result = (x === 6) + ' ' + (x == 6) + ' ' + (6 === 6);"), "false true true");
  EXPECT_EQ(ResultOf("b = 1; a = b = 5; result = a + ' ' + b;"), "5 1");
  EXPECT_EQ(ResultOf("result = (0 || 's') + ' ' + (1 && 'x') + ' ' + (0 && 1);"), "true true false");
  EXPECT_EQ(ResultOf("n = 0; function f() { n = n + 1; return 0; } x = f() && f(); result = n;"), "2");
  EXPECT_EQ(ErrorOf("x = y;"), 7u);
  // A name no scope knows is made in the innermost one.
  EXPECT_EQ(ErrorOf("function f() { w = 3; } f(); x = w;"), 7u);
  EXPECT_EQ(ResultOf("var y; result = typeof y;"), "undefined");
  EXPECT_EQ(ResultOf("result = 0.1 * 3 + ' ' + 2 / 3 + ' ' + 1e21 + ' ' + 1e22;"),
            "0.3 0.666666666666667 1000000000000000000000 1e22");
}

TEST(ScriptExecutorTest, Operators) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"result = 1 + '2';", "12"},
      {"result = '3' * '4';", "12"},
      {"result = 7 % 3 + ' ' + -7 % 3 + ' ' + 7 / 2 + ' ' + (1 - 3);", "1 -1 3.5 -2"},
      {"result = typeof true + typeof 1 + typeof 1.5 + typeof 'a' + typeof Math + typeof f; function f() {}",
       "booleannumbernumberstringobjectfunction"},
      {"result = typeof undefined;", "undefined"},
      {"result = ('a' < 'b') + ' ' + ('b' >= 'a') + ' ' + (2 < 10) + ' ' + ('2' < '10');", "true true true false"},
      {"result = ('5' == 5) + ' ' + ('5' === 5) + ' ' + ('5' !== 5) + ' ' + (1 != 1.5);", "true false true true"},
      {"x = 0 / 0; result = (x == x) + ' ' + (x != x) + ' ' + (x < 1);", "false true false"},
      {"result = !0 + ' ' + !'a' + ' ' + !!'';", "true false false"},
      {"result = -'3' + ' ' + -(-2147483647 - 1);", "-3 2147483648"},
      {"i = 2147483647; i++; result = i + ' ' + typeof i;", "2147483648 number"},
      {"i = 5; j = i++; k = ++i; l = i--; result = i + ' ' + j + ' ' + k + ' ' + l;", "6 5 7 7"},
      {"a = 1; b = a; b++; c = a; c = -c; result = a + ' ' + b + ' ' + c;", "1 2 -1"},
      {"s = 'ab'; t = s; t = t + 'c'; result = s + ' ' + t;", "ab abc"},
      {"o = new Object(); o.x = 1; o['y'] = 2; o[3] = 'z'; result = o.x + o.y + o['3'] + o[1 + 2];", "3zz"},
      {"result = 'abcdef'.substring(4, 1) + 'abc'.length + Math.max(1, 2) + Math.PI;",
       "bcd323.14159265358979"},
      {"result = String.fromCharCode(104, 105) + String(12) + Object('abc').length;", "hi123"},
      {"result = __litteralstr 0;", "result"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResultOf(c.text), c.result) << c.text;
  }
}

TEST(ScriptExecutorTest, RuntimeErrors) {
  struct Case {
    const char* text;
    std::uint32_t code;
    std::uint32_t line;
    const char* detail;
  } cases[] = {
      {"i = 1; i += 1;", 15, 1, ""},
      {"x = 1 >> 2;", 15, 1, ""},
      {"x = 1, 2;", 21, 1, ""},
      {"s = 'abc';\nx = s.nosuch;", 4, 2, "nosuch"},
      {"x = 5; y = x.z;", 4, 1, "z"},
      {"x = y.z;", 7, 1, ""},
      {"3 = 4;", 5, 1, ""},
      {"x = 1; x();", 9, 1, ""},
      {"x = new Math();", 9, 1, ""},
      {"x = eval();", 10, 1, ""},
      {"x = eval(1, 2);", 10, 1, ""},
      {"x = eval('x = ');", 11, 1, ""},
      {"x = Object(1, 2);", 13, 1, ""},
      {"x = Object(true);", 15, 1, ""},
      {"x = __litteralstr 9;", 24, 1, ""},
      {"function f(n) { return f(n + 1); }\nf(0);", 14, 2, ""},
      {"x = 1;\nfunction f() {\n  return y.z; }\nf();", 7, 3, ""},
  };
  for (const Case& c : cases) {
    const ScriptRunOutcome outcome = RunScript(c.text);
    EXPECT_EQ(outcome.runCode, c.code) << c.text;
    EXPECT_EQ(outcome.line, c.line) << c.text;
    EXPECT_EQ(outcome.detail, c.detail) << c.text;
  }
}

TEST(ScriptExecutorTest, CallsAndFunctions) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"function f(n) { if (n < 2) return 1; return n * f(n - 1); } result = f(20);", "2432902008176640000"},
      {"function f(a, b) { return typeof b; } result = f(1);", "undefined"},
      {"function f(a, a) { return a; } result = f(1, 2);", "2"},
      {"function f(a) { x = 2; return a; } x = 1; result = f(x);", "1"},
      {"function f() { var v = 1; return v; } v = 5; result = f() + ' ' + v;", "1 5"},
      {"function f() { w = 3; return w; } result = f();", "3"},
      {"function outer(a) { function inner(b) { return a + b; } return inner(2); } result = outer(1);", "3"},
      {"function P(x) { this.x = x; } p = new P(4); result = p.x;", "4"},
      {"function P() { return 'r'; } p = new P(); result = typeof p;", "object"},
      {"function f() { } result = typeof f();", "undefined"},
      {"o = new Object(); o.m = g; function g() { return this.k; } o.k = 'k'; result = o.m();", "k"},
      {"for (i = 0, s = 0; i < 5; i++) {} result = 0;", "0"},
      {"s = 0; for (i = 0; i < 10; i++) { if (i == 3) continue; if (i == 6) break; s = s + i; } result = s;",
       "12"},
      {"i = 0; do { i++; } while (i < 4); result = i;", "4"},
      {"i = 0; while (true) { i++; if (i > 2) break; } result = i;", "3"},
      // The depth bound counts frames alive, not calls made.
      {"function f(n) { return n; } s = 0; for (i = 0; i < 25000; i++) s = s + f(1); result = s;", "25000"},
      {"function d(n) { if (n < 1) return 0; return d(n - 1) + 1; } result = d(9000) + d(9000);", "18000"},
  };
  for (const Case& c : cases) {
    const ScriptRunOutcome outcome = RunScript(c.text);
    if (std::string(c.text).find("i = 0, s") != std::string::npos) {
      EXPECT_EQ(outcome.runCode, 21u) << c.text;  // "," is an operator the executor refuses
      continue;
    }
    EXPECT_EQ(outcome.runCode, 0u) << c.text << ": " << outcome.detail;
    EXPECT_EQ(outcome.result, c.result) << c.text;
  }
}

// A call keeps its parameters and variables without an activation object
// until something needs the object: it then answers as if it had been
// there from the start.
TEST(ScriptExecutorTest, CallsMakeTheirActivationObjectWhenItIsNeeded) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      // A function held in a local, called: "this" is the activation object.
      {"function g() { return typeof this; } function f() { var h = g; return h(); } result = f();",
       "object"},
      {"function g() { return this.v; } function f(v) { var h = g; return h(); } result = f('local');",
       "local"},
      {"function f(a) { var b = 2; return eval('a + b'); } result = f(1);", "3"},
      {"function f(a) { eval('a = 5'); return a; } result = f(1);", "5"},
      {"function f(a) { eval('var c = a + 1'); return c + a; } result = f(1);", "3"},
      {"function f() { w = 3; return w + 1; } result = f();", "4"},
      // A function declared in a call holds the call's activation object,
      // which holds the function: the heap frees the two once nothing else
      // holds them.
      {"function f(a) { var b = a; function g() { return b; } return g(); } result = f(7);", "7"},
      {"function f(n) { var t = 0; while (n > 0) { t = t + n; n--; } return t; } result = f(4) + f(3);",
       "16"},
      {"function f(a, b) { return this; } function g() { return typeof f(); } result = g();", "object"},
  };
  for (const Case& c : cases) {
    for (std::uint32_t every : {0u, 1u}) {
      const ScriptRunOutcome outcome = RunScript(c.text, every);
      EXPECT_EQ(outcome.runCode, 0u) << c.text << ": " << outcome.detail;
      EXPECT_EQ(outcome.result, c.result) << c.text;
      EXPECT_EQ(outcome.liveCells, 0u) << c.text;
    }
  }
}

// A call's arguments and variables live on the value stack above its
// callee: every way into and out of that layout ends as when each
// instruction runs on its own.
TEST(ScriptExecutorTest, ACallsFrameOnTheValueStackAnswersEveryWay) {
  const ScriptOutput cases[] = {
      // Fewer and more arguments than parameters: the missing read as
      // undefined, the extra ones dropped without moving the variables.
      {"function f(a, b, c) { var d = a; print(a, b, c, d); return c; } print(f(1), f(1, 2, 3, 4), f(1, 'x'));"
       " function g(a) { var v = 9; return a + v; } print(g(1, 2, 3), g());",
       "1 undefined undefined 1\n1 2 3 1\n1 x undefined 1\nundefined 3 undefined\n10 NaN\n"},
      // A constructor's object is its value unless it returns an object.
      {"function P(x) { this.x = x; var o = new Object(); o.y = x + 1; return o; } p = new P(3);"
       " function Q(x) { this.x = x; return 5; } q = new Q(4); print(p.y, q.x, typeof q);",
       "4 4 object\n"},
      {"function Point(x, y) { this.x = x; this.y = y; } function add(a, b) { return a + b; } t = 0;"
       " for (i = 0; i < 5; i++) { var p = new Point(i, 2); p.x = p.x + 1; t = add(t, p.x * p.y); } print(t);",
       "30\n"},
      // A function made in a call keeps the call's variables after it ends.
      {"function mk(a) { var b = a * 2; function get() { return a + b; } return get; } h = mk(5); k = mk(1);"
       " print(h(), k(), h());",
       "15 3 15\n"},
      // eval in a call reads and changes the call's arguments and variables.
      {"function f(a, b) { var c = eval('a + b'); eval('b = 10'); return c + b + eval('c'); } print(f(1, 2), f(3, 4, 5));",
       "16 24\n"},
      // A function whose variable lets go of it while it runs (deep in a
      // recursion, or at once) lives until its last call ends.
      {"function g(n) { if (n > 0) return g(n - 1); g = 5; return 'end'; } print(g(3), g);"
       " function h(n) { h = 0; return n + 1; } print(h(1), typeof h);",
       "end 5\n2 number\n"},
      // Calls whose arguments are calls, and three arguments shifted.
      {"function tak(x, y, z) { if (y >= x) return z; return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y)); }"
       " print(tak(9, 6, 3), tak(6, 9, 3));",
       "6 3\n"},
  };
  ExpectOutputsAlike(cases);
}

// A call that fails, and recursion to the depth bound and past it, stop
// at the same place with the same output every way, and leave no cell. A
// function of more than one line begins with the line of its first
// statement, and a block's statements have lines of their own, which a call
// entering it at once, or a comparison whose jump goes on into the block,
// takes with it: a failure there reports that line.
TEST(ScriptExecutorTest, ACallThatFailsEndsAlikeEveryWay) {
  const struct {
    const char* script;
    std::uint32_t code;
    const char* output;
    std::uint32_t line = 1;
  } cases[] = {
      {"function f(o) { return o.x.y; } function g(n) { var k = n; return f(n) + k; } print(1); g(2); print(2);", 4,
       "1\n"},
      {"function P(x) { this.x = x.y; } print(1); p = new P(3);", 4, "1\n"},
      {"function d(n) { if (n < 1) return 0; return d(n - 1) + 1; } print(d(9998));", 0, "9998\n", 0},
      {"function d(n) { if (n < 1) return 0; return d(n - 1) + 1; } print(d(5)); print(d(9999));", 14, "5\n"},
      {"function e(a, b, c) { return e(b, c, a) + a; } e(1, 2);", 14, ""},
      {"function f(o) {\n  return o.x.y;\n}\no = new Object(); o.x = new Object(); o.x.y = 1;\nprint(f(o));\nf(2);", 4,
       "1\n", 2},
      {"function f(a, b, o) {\n  if (a < b) {\n    return o.x.y;\n  }\n  return b;\n}\n"
       "o = new Object(); o.x = new Object(); o.x.y = 7;\nprint(f(1, 2, o), f(2, 1, o));\nf(1, 2, 3);",
       4, "7 1\n", 3},
  };
  for (const auto& c : cases) {
    const ScriptRunOutcome runs[] = {RunScript(c.script), RunScript(c.script, 1),
                                     RunScript(c.script, 0, 100000000)};
    for (const ScriptRunOutcome& run : runs) {
      EXPECT_EQ(run.runCode, c.code) << c.script;
      EXPECT_EQ(run.line, c.line) << c.script;
      EXPECT_EQ(run.output, c.output) << c.script;
      EXPECT_EQ(run.liveCells, 0u) << c.script;
    }
  }
}

TEST(ScriptExecutorTest, Eval) {
  EXPECT_EQ(ResultOf("result = eval('1+2');"), "3");
  EXPECT_EQ(ResultOf("result = eval(5);"), "5");
  // The result register starts empty in an eval frame.
  EXPECT_EQ(ResultOf("x = 5; y = eval(''); result = typeof y;"), "undefined");
  EXPECT_EQ(ResultOf("eval('var z; function q() { return 7; }'); result = typeof z + q();"), "undefined7");
  EXPECT_EQ(ResultOf("function f() { eval('var local = 2;'); return local; } result = f();"), "2");
  EXPECT_EQ(ResultOf("result = eval('a = 1;\\nb = a + 1;');"), "2");
  const ScriptRunOutcome outcome = RunScript("x = eval('y = 1;\\nz = q.r;');");
  EXPECT_EQ(outcome.runCode, 7u);
  EXPECT_EQ(outcome.line, 2u);
}

// Suspending after every instruction and resuming ends exactly as an
// uninterrupted run.
TEST(ScriptExecutorTest, SuspendedRunsEndAlike) {
  const char* scripts[] = {
      "function f(n) { if (n < 2) return 1; return n * f(n - 1); } print(f(10)); result = eval('f(3) + 1');",
      "s = ''; for (i = 0; i < 5; i++) { s = s + String.fromCharCode(97 + i); } print(s, s.length); result = s;",
      "o = new Object(); o.a = 1; x = o.a + eval('o.a'); print(x); y = o.nosuch.z;",
  };
  for (const char* script : scripts) {
    const ScriptRunOutcome whole = RunScript(script);
    for (std::uint32_t every : {1u, 2u, 7u}) {
      const ScriptRunOutcome pieces = RunScript(script, every);
      EXPECT_EQ(pieces.output, whole.output) << script << " every " << every;
      EXPECT_EQ(pieces.result, whole.result) << script;
      EXPECT_EQ(pieces.runCode, whole.runCode) << script;
      EXPECT_EQ(pieces.line, whole.line) << script;
    }
  }
}

// A variable read and an integer literal under an operator are taken at
// once by runs nobody stops; they answer as the operator does on the two
// pushed values (which a run stopped after every instruction computes), an
// integer told from a number by === included.
TEST(ScriptExecutorTest, AVariableAndALiteralAnswerAsTheOperator) {
  const ScriptOutput cases[] = {
      {"function f(n) { print(n < 2, n <= 2, n > 2, n >= 2, n == 2, n != 2, n === 2, n !== 2); } "
       "f(2); f(2.5 - 0.5); f(1.5); f(0 / 0);",
       "false true false true true false true false\n"
       "false true false true true false false true\n"
       "true true false false false true false true\n"
       "false false false false false true false true\n"},
      {"function g(n) { print(n + 1, n - 1, n * 3, n / 4, n % 3, n % -3); } g(7); g(-7); g(0.5);",
       "8 6 21 1.75 1 1\n-6 -8 -21 -1.75 -1 -1\n1.5 -0.5 1.5 0.125 0.5 0.5\n"},
      {"i = 5; j = i + 1; print(i < 5, i + 1 === j, j === 6, i % 2, i - 2147483647);",
       "false true false 1 -2147483642\n"},
      {"s = '7'; var u; t = true; print(s + 1, s - 1, s < 10, u + 1, u < 1, t + 1);",
       "71 6 true NaN false 2\n"},
      {"n = 0; for (k = 0; k < 4; k++) { n = n + 2; } print(k, n);", "4 8\n"},
  };
  ExpectOutputsAlike(cases);
}

// Two of a call's variables under an operator, and a variable returned at
// once, are taken in one step by runs nobody stops: they answer as the
// instructions do one by one, whatever the second variable holds, and
// however the call was made.
TEST(ScriptExecutorTest, TwoVariablesAndAReturnedVariableAnswerAsTheInstructions) {
  const ScriptOutput cases[] = {
      {"function f(a, b) { print(a < b, a <= b, a > b, a >= b, a == b, a != b, a === b, a !== b, a + b, a - b, a * b); "
       "} f(2, 3); f(3, 2); f(6, 2 * 3); f(2 * 3, 6); f(1.5, 2); f(2, 'x'); f(0 / 0, 1); f(134217727, 1); f(-134217728, 1);",
       "true true false false false true false true 5 -1 6\n"
       "false false true true false true false true 5 1 6\n"
       "false true false true true false false true 12 0 36\n"
       "false true false true true false false true 12 0 36\n"
       "true true false false false true false true 3.5 -0.5 3\n"
       "false false false false false true false true 2x NaN NaN\n"
       "false false false false false true false true NaN NaN NaN\n"
       "false false true true false true false true 134217728 134217726 134217727\n"
       "true true false false false true false true -134217727 -134217729 -134217728\n"},
      // Jumps on the comparison, and a second name that is no variable of the call.
      {"function lt(a, b) { if (a < b) return 'lt'; return 'ge'; } "
       "function sum(n) { var t = 0; var i = 0; while (i < n) { t = t + i; i++; } return t; } "
       "g = 4; function h(a) { if (a < g) return a; return g; } "
       "print(lt(1, 2), lt(2, 1), lt('a', 'b'), sum(5), sum(0), h(3), h(9));",
       "lt ge lt 10 0 3 4\n"},
      // A constructor's object is its value whatever variable it returns.
      {"function id(n) { return n; } function P(n) { this.v = n; return n; } function s(t) { return t; } "
       "function e(n) { eval('n = n + 1'); return n; } p = new P(3); "
       "print(id(7), id(-1) + id(1), typeof p, p.v, s('x'), e(4), id(id(5)));",
       "7 0 object 3 x 5 5\n"},
      // A variable returned where a comparison's jump lands, or falls
      // through (past the line of a block's first statement).
      {"function lo(a, b) {\n  if (a < b) {\n    return a + 0;\n  }\n  return b;\n}\n"
       "function hi(a, b) { if (a < b) { return b; } return a; }\n"
       "print(lo(1, 2), lo(2, 1), lo(3, 3), hi(1, 2), hi(2, 1), hi(1.5, 2), hi(2, 'x'));",
       "1 1 3 2 2 2 2\n"},
      // A variable returned where a comparison's jump falls through.
      {"function lo(a, b) { if (a < b) return a; return b; } function P(a, b) { this.v = a; if (a >= b) return b; "
       "return a; } function s(a, b, t) { if (a > b) return t; return 0; } p = new P(5, 2); "
       "print(lo(1, 2), lo(2, 1), lo(3, 3), typeof p, p.v, s(2, 1, 'x'), s(1, 2, 'x'), lo(1.5, 2), lo(-134217728, 134217727));",
       "1 1 3 object 5 x 0 1.5 -134217728\n"},
      // Variables pushed one after another as a call's arguments, whatever each holds.
      {"function g(a, b, c) { return h(c, b, a, b); } function h(p, q, r, s) { return p + '' + q + r + s; } "
       "function k(a, b) { var c = b; return h(a, c, a, c); } print(g(1, 'x', 3), g(1, 2, 3), k(4, 5), k('y', 6));",
       "3x1x 3212 4545 y6y6\n"},
      {"function h(p, q, r) { return p + ',' + q + ',' + r; } "
       "function g(a, b, c) { return h(a - 1, b, c) + ' ' + h(a + 1, c, b) + ' ' + h(a < b, b, c); } "
       "print(g(5, 6, 7), g(134217727, 'x', 2), g(1.5, 2, 3));",
       "4,6,7 6,7,6 true,6,7 134217726,x,2 134217728,2,x false,x,2 0.5,2,3 2.5,3,2 true,2,3\n"},
  };
  ExpectOutputsAlike(cases);
}

// Whole numbers and small integers held in their handles answer as the
// cells of their kind do, across the edge of what a handle holds and for
// -0, which only a cell keeps.
TEST(ScriptExecutorTest, HeldNumbersAnswerAsTheirKind) {
  const ScriptOutput cases[] = {
      {"x = 2 * 3; print(x === 6, x === 6.0, x == 6, typeof x, typeof (x - 1));",
       "false true true number number\n"},
      {"function f(n) { return n - 1; } print(f(-134217728), f(134217728) + 1, f(3) === 2, f(3) === 2.0);",
       "-134217729 134217728 false true\n"},
      {"i = 134217727; i++; print(i, i === 134217728, i - 1 === 134217727); i--; print(i, i === 134217727);",
       "134217728 true false\n134217727 true\n"},
      {"function g(n) { var m = n - 2; m++; return m; } print(g(5), g(5) === 4.0, -g(2), 1 / (0 * -1), 1 / (5 - 5));",
       "4 true -1 -Infinity Infinity\n"},
      {"function h(n) { print(n < 2, n <= 1, n > 1, n >= 2, n == 1, n != 1, n === 1, n !== 1); } h(1); h(2 - 1); h(3);",
       "true true false false true false true false\n"
       "true true false false true false false true\n"
       "false false true true false true false true\n"},
  };
  ExpectOutputsAlike(cases);
}

// "++" and "--" change the variable alone, whoever else holds its value.
TEST(ScriptExecutorTest, AnIncrementChangesOnlyItsVariable) {
  const ScriptOutput cases[] = {
      {"a = 1; b = a; b++; a--; c = a; ++c; print(a, b, c);", "0 2 1\n"},
      {"function f() { var a = 5; var b = a; var j = b++; var k = --a; print(a, b, j, k, j === 5, k === 4); } f(); f();",
       "4 6 5 4 true true\n4 6 5 4 true true\n"},
      {"o = new Object(); o.n = 3; p = o.n; o.n++; q = ++o.n; print(o.n, p, q); for (k = 0; k < 3; k++) { o.n = k; "
       "o.n--; } print(o.n, k);",
       "5 3 5\n1 3\n"},
      {"i = -2147483647 - 1; j = i--; print(i, typeof i, j); k = 2147483646; ++k; ++k; print(k);",
       "-2147483649 number -2147483648\n2147483648\n"},
      {"x = 1.5; x++; s = '2'; s--; print(x, s, typeof s);", "2.5 1 number\n"},
      // A statement of its own: its value goes nowhere.
      {"g = 0; function f() { for (var k = 0; k < 3; k++) g++; g--; ++g; --g; return g + k; } print(f(), g);",
       "5 2\n"},
  };
  ExpectOutputsAlike(cases);
}

// A global function is called by the value its variable holds at the call.
TEST(ScriptExecutorTest, AGlobalCalleeIsTheValueItsVariableHolds) {
  const struct {
    const char* script;
    const char* result;
    std::uint32_t runCode;
  } cases[] = {
      {"function f(n) { return n + 1; } function g(n) { return n * 10; } "
       "result = f(1); f = g; result = result + ' ' + f(2);",
       "2 20", 0},
      {"function f() { return this.k; } k = 'global'; h = f; result = f() + ' ' + h();", "global global", 0},
      {"function f() { return 1; } f = 3; result = f();", "", 9},
      // Called by its name, deep in a recursion: "this" is the global.
      {"function r(n) { if (n < 1) return this.k + eval('this.k'); return r(n - 1); } k = 7; result = r(5);", "14",
       0},
      // A call in the arguments, or an assignment, may change the callee.
      {"function f(n) { return n; } function h(n) { return n * 10; } function g() { f = h; return 2; } "
       "result = f(g()) + ' ' + f(3);",
       "20 30", 0},
      {"function f(n) { return typeof n; } function h(n) { return 'h'; } result = f(f = h);", "h", 0},
      {"var u; result = u();", "", 9},
      // One call site meeting another function, then an object that is none.
      {"function f() { return 1; } function g() { return 2; } result = ''; "
       "for (k = 0; k < 4; k++) { result = result + f(); if (k == 1) f = g; }",
       "1122", 0},
      {"function f() { return 1; } s = ''; for (k = 0; k < 4; k++) { s = s + f(); if (k == 1) f = new Object(); }",
       "", 9},
      // A built-in the site met first, then a script function.
      {"function g() { return 2; } f = Object; result = '';"
       " for (k = 0; k < 4; k++) { result = result + typeof f(); if (k == 1) f = g; }",
       "objectobjectnumbernumber", 0},
  };
  for (const auto& c : cases) {
    for (std::uint32_t every : {0u, 1u}) {
      const ScriptRunOutcome outcome = RunScript(c.script, every);
      EXPECT_EQ(outcome.result, c.result) << c.script << " every " << every;
      EXPECT_EQ(outcome.runCode, c.runCode) << c.script << " every " << every;
      EXPECT_EQ(outcome.liveCells, 0u) << c.script;
    }
  }
}

// A "." remembers the member it found on an object; the same code on
// another object, another kind of value or a later member finds its own.
TEST(ScriptExecutorTest, AMemberAccessFindsTheMemberOfEachObject) {
  const ScriptOutput cases[] = {
      {"function get(o) { return o.x; } a = new Object(); a.x = 1; a.y = 2; b = new Object(); b.y = 3; b.x = 4; "
       "s = ''; for (k = 0; k < 3; k++) { s = s + get(a) + get(b); } print(s);",
       "141414\n"},
      {"function len(v) { return v.length; } o = new Object(); o.length = 7; "
       "print(len('abc'), len(o), len('z'), len(o));",
       "3 7 1 7\n"},
      {"o = new Object(); for (k = 0; k < 3; k++) { o.n = k; o.m = o.n + 10; } print(o.n, o.m); "
       "p = new Object(); p.m = 5; print(p.m);",
       "2 12\n5\n"},
      {"o = new Object(); o.x = 1; for (k = 0; k < 2; k++) { o = new Object(); o.x = k + 5; print(o.x); }",
       "5\n6\n"},
      // Members read for their values by an operator, "=" or a jump.
      {"o = new Object(); o.a = 1; o.b = 'x'; t = 0; s = ''; "
       "for (k = 0; k < 3; k++) { t = t + o.a; s = s + o.b; if (o.a) t = t * 2; o.a = o.a - 1 + k; u = o.b; } "
       "print(t, s, u, o.a);",
       "2 xxx x 1\n"},
      {"o = new Object(); o.p = 0; o.q = 1; "
       "for (k = 0; k < 2; k++) { o.b = k; o.a = o.b = 5; print(o.a, o.b, o.p || o.q, o.p && o.q, o.q < o.p); }",
       "5 0 true false false\n5 1 true false false\n"},
      // A "=" making a member moves each object as its own members say:
      // objects of other layouts at the same site, and the layouts it moved
      // objects to gone and made again.
      {"function P(a) { if (a) this.z = 9; else this.w = 8; this.x = a; this.y = a + 1; } s = ''; "
       "for (k = 0; k < 4; k++) { o = new P(k % 2); s = s + o.x + o.y; } print(s, o.z);",
       "01120112 9\n"},
      {"function P() { this.q = 1; this.r = 2; } s = 0; "
       "for (k = 0; k < 3; k++) { o = new P(); s = s + o.q + o.r; o = 0; } print(s);",
       "9\n"},
      // A member taken by another ".", or called, stays a reference.
      {"function get() { return this.k; } o = new Object(); o.in = new Object(); o.in.v = 3; o.k = 5; o.f = get; "
       "for (k = 0; k < 2; k++) { print(o.in.v + o.f(), o.in.v); }",
       "8 3\n8 3\n"},
  };
  ExpectOutputsAlike(cases);
}

// Instructions taken together still cost a step each: a budget buys as
// many rounds of a loop as when every instruction is a step of its own.
TEST(ScriptExecutorTest, InstructionsTakenTogetherCostTheirSteps) {
  for (const char* script : {"result = 0; while (1) { result = result + 1; if (result > 1 + 0) { result = result - 0; } }",
                             "result = 0; while (1) { result++; }"}) {
    for (std::uint64_t steps : {1000u, 5000u}) {
      const ScriptRunOutcome together = RunScript(script, 0, steps);
      const ScriptRunOutcome apart = RunScript(script, 1u << 30, steps);
      EXPECT_FALSE(together.ended);
      EXPECT_FALSE(apart.ended);
      EXPECT_NEAR(std::atof(together.result.c_str()), std::atof(apart.result.c_str()), 1.0) << script << steps;
    }
  }
}

// A step that copies, compares or scans a long text costs the steps its
// characters are worth, so a budget bounds a run's time: each round of
// these endless loops works on a text of 65 536 characters (1024 steps'
// worth), so 20 000 steps end them within 20 rounds, where counting
// instructions alone would allow some 800. Small texts cost no more than
// their instructions.
TEST(ScriptExecutorTest, AStepBudgetChargesTheCharactersEachStepWorksOn) {
  constexpr std::uint64_t kSteps = 20000;
  const std::string prefix =
      "var s = 'x'; while (s.length < 65536) { s = s + s; } var u = s.toLowerCase(); var d = ' '; "
      "while (d.length < 65536) { d = d + d; } d = d + '0'; var o = new Object(); "
      "var n = 0; while (1) { ";
  const struct {
    const char* round;
    bool longText;
  } cases[] = {
      {"t = s.toUpperCase();", true},
      {"t = s + 'y';", true},
      {"t = s == u;", true},
      {"t = s.indexOf('y');", true},
      {"o[s] = 1;", true},
      {"t = eval(d);", true},
      {"t = 'y' + 'z';", false},
  };
  for (const auto& c : cases) {
    const std::string script = prefix + c.round + " n++; result = n; }";
    const ScriptRunOutcome outcome = RunScript(script, 0, kSteps);
    EXPECT_FALSE(outcome.ended) << c.round;
    EXPECT_EQ(outcome.runCode, 0u) << c.round << ": " << outcome.detail;
    EXPECT_EQ(outcome.liveCells, 0u) << c.round;
    const int rounds = std::atoi(outcome.result.c_str());
    if (c.longText) {
      EXPECT_GE(rounds, 1) << c.round;
      EXPECT_LE(rounds, 20) << c.round;
    } else {
      EXPECT_GE(rounds, 500) << c.round;
    }
  }
}

TEST(ScriptExecutorTest, HeapPoolsEmptyOnceRunAndGlobalAreGone) {
  const char* scripts[] = {
      "function f(n) { if (n < 2) return 1; return f(n - 1) + f(n - 2); } result = f(12);",
      "s = ''; for (i = 0; i < 50; i++) { s = s + String.fromCharCode(65 + i % 26); } result = s.indexOf('XYZ');",
      "o = new Object(); o.p = new Object(); o.p.q = 1; result = eval('o.p.q');",
      "x = y.z;",
  };
  for (const char* script : scripts) {
    EXPECT_EQ(RunScript(script).liveCells, 0u) << script;
  }
}

// Each round leaves objects that hold only each other, more of them in all
// than the budget holds: the heap finds them as they pile up.
TEST(ScriptExecutorTest, DroppedCyclesDoNotSpendTheBudget) {
  const char* scripts[] = {
      "for (var i = 0; i < 50000; i++) { var a = new Object(); var b = new Object(); a.b = b; b.a = a; } "
      "result = i;",
      "function f() { var o = new Object(); function g() { return o; } o.g = g; } "
      "for (var i = 0; i < 50000; i++) { f(); } result = i;",
  };
  for (const char* script : scripts) {
    const ScriptRunOutcome outcome = RunScript(script);
    EXPECT_EQ(outcome.runCode, 0u) << script;
    EXPECT_EQ(outcome.result, "50000") << script;
    EXPECT_EQ(outcome.liveCells, 0u) << script;
  }
}

// A stored program cannot pop values of its caller: a frame's stack starts
// at its own base.
TEST(ScriptExecutorTest, UnderflowCountsFromTheFramesBase) {
  ScriptProgramRef program(ScriptProgram::Create());
  const ScriptDeclaration f{kScriptTopLevel, 2, program->AddLiteral(StringSlice(std::u16string_view(u"f")), false),
                            kScriptTopLevel};
  const std::uint32_t index = program->Declare(f);
  // f: pop (nothing of its own on the stack)
  const std::uint32_t start = program->GetCodeCount();
  (void)program->AppendCode(MakeCodeWord(ScriptOpcode::kPopResult, 1));
  (void)program->AppendOperand(1);
  program->SetFunctionRange(index, start, program->GetCodeCount());
  // main: 1, f(), with the 1 still below the call
  (void)program->AppendCode(MakeCodeWord(ScriptOpcode::kPushInteger, 1));
  (void)program->AppendOperand(1);
  (void)program->AppendCode(MakeCodeWord(ScriptOpcode::kPushName, 1));
  (void)program->AppendOperand(0);
  (void)program->AppendCode(MakeCodeWord(ScriptOpcode::kResolve, 0));
  (void)program->AppendCode(MakeCodeWord(ScriptOpcode::kOperator, 2));
  (void)program->AppendOperand(28);
  (void)program->AppendOperand(0);
  ScriptProgramRef whole(ScriptProgram::Create());
  // Run from word 2: the main code starts after f's body.
  const test::ScriptRunOutcome outcome = [&] {
    ScriptHeap heap;
    ScriptCompiler engine;
    test::PrintSite site;
    ScriptValue global;
    ScriptScopeChain scope(heap);
    EXPECT_FALSE(IsError(ScriptInstallBuiltins(engine, heap, global, &site)));
    EXPECT_FALSE(IsError(scope.PushObject(&site, true)));
    ScriptContext* context = ScriptExecutor::Start(engine, *program.Get(), scope, heap, global, nullptr);
    context->Current().pc = 2;
    bool done = false;
    (void)ScriptExecutor::Run(*context, done);
    const ScriptErrorReport report = ScriptExecutor::Finish(context, nullptr);
    heap.Release(global);
    test::ScriptRunOutcome o;
    o.runCode = report.code;
    return o;
  }();
  EXPECT_EQ(outcome.runCode, 22u);
}

class RecordingHost : public ScriptMessageHost {
 public:
  bool ShowMessageText(std::int32_t titleId, const StringSlice& text, ScriptMessageStyle style) override {
    shown.push_back(test::Utf8(text.View()));
    EXPECT_EQ(titleId, kNoTitle);
    EXPECT_EQ(style, ScriptMessageStyle::kError);
    return true;
  }
  std::vector<std::string> shown;
};

class EntryRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(IsError(ScriptInstallBuiltins(engine, heap, global, nullptr)));
    ASSERT_FALSE(IsError(scope.Push(global, true)));
  }
  void TearDown() override {
    heap.Release(global);
    scope.Clear();
  }
  ScriptProgramRef Compile(std::u16string_view text) {
    ScriptProgramRef program(ScriptProgram::Create());
    ScriptCompileError error;
    EXPECT_TRUE(engine.CompileText(StringSlice(text), *program.Get(), error));
    return program;
  }

  ScriptHeap heap;
  ScriptCompiler engine;
  ScriptValue global;
  ScriptScopeChain scope{heap};
};

// Keeps the first argument of its call as it was given: a reference stays
// a reference.
class Keeper : public ScriptObject {
 public:
  ScriptErrorCode CallMethod(const MemberRef& /*reference*/, std::uint32_t count, ScriptValueStack& stack,
                             ScriptValue& /*result*/) override {
    stack.Heap().Release(kept);
    stack.Heap().AddRef(stack.Argument(count, 0), kept);
    return ScriptErrorCode::kNone;
  }
  ScriptValue kept;
};

// A reference to a call's local that outlives the call still reads the
// local's last value.
TEST_F(EntryRunTest, AReferenceToALocalOutlivesItsCall) {
  Keeper keeper;
  ScriptValue keep;
  ASSERT_FALSE(IsError(heap.NewObject(&keeper, keep)));
  auto* object = static_cast<DynamicScriptObject*>(heap.GetReference(global)->object);
  ASSERT_FALSE(IsError(ScriptSetMemberByName(heap, *object, StringSlice(std::u16string_view(u"keep")), keep)));
  heap.Release(keep);
  ScriptProgramRef program = Compile(u"function f(a) { var b = 'kept'; keep(b); b = a; } f('changed'); f('again');");
  ASSERT_EQ(ScriptExecutor::RunProgram(engine, *program.Get(), scope, heap, global, nullptr, nullptr).code, 0u);
  ScriptValue value;
  ASSERT_FALSE(IsError(heap.Dereference(keeper.kept, value)));
  StringSlice text;
  ASSERT_FALSE(IsError(heap.ToText(value, text)));
  EXPECT_EQ(text.View(), u"again");
  heap.Release(value);
  heap.Release(keeper.kept);
}

TEST_F(EntryRunTest, EntryNameCallsTheMemberAndEmptiesIt) {
  ScriptProgramRef program = Compile(u"function onload() { return 'loaded'; } x = 1;");
  const StringSlice entry(std::u16string_view(u"onload"));
  ScriptValue result;
  const ScriptErrorReport report =
      ScriptExecutor::RunProgram(engine, *program.Get(), scope, heap, global, &entry, &result);
  EXPECT_EQ(report.code, 0u);
  StringSlice text;
  ASSERT_FALSE(IsError(heap.ToText(result, text)));
  EXPECT_EQ(text.View(), u"loaded");
  heap.Release(result);
  auto* object = static_cast<DynamicScriptObject*>(heap.GetReference(global)->object);
  EXPECT_LT(object->FindMember(u"x"), 0);  // the main code did not run
  EXPECT_TRUE(object->GetMemberValue(static_cast<std::uint32_t>(object->FindMember(u"onload"))).IsEmpty());
}

// Asked for a result, a run without an entry gives the main code's last
// value, made a value where it was a member; not asked, it keeps none.
TEST_F(EntryRunTest, TheMainCodesLastValueIsTheResultWhenAskedFor) {
  struct Case {
    std::u16string_view text;
    std::u16string_view result;
  } cases[] = {
      {u"x = 6 * 7; 'v' + x;", u"v42"},
      {u"o = new Object(); o.k = 'k'; o.k;", u"k"},
      {u"function f() { return 3; } f();", u"3"},
      {u"x = 1; if (x == 1) { 'one'; }", u"one"},
      {u"i = 4; i++;", u"4"},
      {u"i = 4; --i;", u"3"},
  };
  for (const Case& c : cases) {
    ScriptProgramRef program = Compile(c.text);
    ScriptValue result;
    ASSERT_EQ(ScriptExecutor::RunProgram(engine, *program.Get(), scope, heap, global, nullptr, &result).code, 0u);
    StringSlice text;
    ASSERT_FALSE(result.IsEmpty());
    ASSERT_FALSE(IsError(heap.ToText(result, text)));
    EXPECT_EQ(text.View(), c.result);
    heap.Release(result);
  }
  ScriptProgramRef program = Compile(u"'dropped';");
  ScriptContext* context = ScriptExecutor::Start(engine, *program.Get(), scope, heap, global, nullptr);
  ASSERT_NE(context, nullptr);
  bool done = false;
  (void)ScriptExecutor::Run(*context, done);
  ScriptValue result;
  EXPECT_EQ(ScriptExecutor::Finish(context, &result).code, 0u);
  EXPECT_TRUE(result.IsEmpty());
}

// Code added to a program after a run found its name sites has none: a
// function whose body moved there, and the main code that calls it, run
// their names the general way, every way.
TEST_F(EntryRunTest, CodeAddedAfterARunRunsItsNames) {
  ScriptProgramRef program = Compile(u"function g(a) { return a; } x = 1;");
  ASSERT_EQ(ScriptExecutor::RunProgram(engine, *program.Get(), scope, heap, global, nullptr, nullptr).code, 0u);
  const auto literal = [&](std::u16string_view text) {
    std::uint32_t i = 0;
    while (i < program->GetLiteralCount() && program->GetLiteral(i).View() != text) {
      ++i;
    }
    return i;
  };
  ASSERT_EQ(program->GetFunctionCount(), 1u);
  const std::uint32_t body = program->GetCodeCount() + 2;
  const std::uint32_t call = body + 5;
  // A jump over g's new body (a pushed, resolved and returned), then g(7)
  // popped into the result.
  const std::uint32_t words[] = {
      MakeCodeWord(ScriptOpcode::kJump, 1),        call,
      MakeCodeWord(ScriptOpcode::kPushName, 1),    literal(u"a"),
      MakeCodeWord(ScriptOpcode::kResolve, 0),     MakeCodeWord(ScriptOpcode::kReturn, 1),
      1,                                           MakeCodeWord(ScriptOpcode::kPushName, 1),
      literal(u"g"),                               MakeCodeWord(ScriptOpcode::kResolve, 0),
      MakeCodeWord(ScriptOpcode::kPushInteger, 1), 7,
      MakeCodeWord(ScriptOpcode::kOperator, 2),    28,
      1,                                           MakeCodeWord(ScriptOpcode::kPopResult, 1),
      1};
  for (const std::uint32_t word : words) {
    ASSERT_TRUE(program->AppendCode(word));
  }
  program->SetFunctionRange(0, body, call);
  enum class Way { kFree, kStopped, kBudget };
  for (const Way way : {Way::kFree, Way::kStopped, Way::kBudget}) {
    ScriptContext* context = ScriptExecutor::Start(engine, *program.Get(), scope, heap, global, nullptr, true);
    ASSERT_NE(context, nullptr);
    bool done = false;
    const ScriptStopCallback stop = [](void*) { return true; };
    for (int round = 0; !done && round < 100; ++round) {
      if (way == Way::kBudget) {
        (void)ScriptExecutor::RunWithin(*context, 1000, done);
      } else {
        (void)ScriptExecutor::Run(*context, done, way == Way::kStopped ? stop : nullptr);
      }
    }
    ScriptValue result;
    ASSERT_EQ(ScriptExecutor::Finish(context, &result).code, 0u) << static_cast<int>(way);
    StringSlice text;
    ASSERT_FALSE(result.IsEmpty()) << static_cast<int>(way);
    ASSERT_FALSE(IsError(heap.ToText(result, text)));
    EXPECT_EQ(text.View(), u"7") << static_cast<int>(way);
    heap.Release(result);
  }
}

TEST_F(EntryRunTest, ErrorsAreShownThroughTheEnginesHost) {
  RecordingHost host;
  ScriptProgramRef program = Compile(u"x = 1;\ny = z;");
  EXPECT_EQ(ScriptExecutor::RunProgram(engine, *program.Get(), scope, heap, global, nullptr, nullptr).code, 7u);
  EXPECT_TRUE(host.shown.empty());
  engine.SetMessageHost(&host);
  const ScriptErrorReport report =
      ScriptExecutor::RunProgram(engine, *program.Get(), scope, heap, global, nullptr, nullptr);
  EXPECT_EQ(report.code, 7u);
  EXPECT_EQ(report.line, 2u);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_FALSE(host.shown[0].empty());
  ScriptProgramRef fine = Compile(u"x = 2;");
  (void)ScriptExecutor::RunProgram(engine, *fine.Get(), scope, heap, global, nullptr, nullptr);
  EXPECT_EQ(host.shown.size(), 1u);
}

// A text handed over to run later: its failures come back, never shown.
TEST_F(EntryRunTest, TextsRunOnTheScopeAndReportTheirFailuresQuietly) {
  RecordingHost host;
  engine.SetMessageHost(&host);
  const auto run = [&](std::u16string_view text) {
    return ScriptExecutor::RunText(engine, StringSlice(text), scope, heap, global);
  };
  ScriptTextOutcome outcome = run(u"n = 1; function bump() { n = n + 1; }");
  EXPECT_TRUE(outcome.Ran());
  outcome = run(u"bump(); bump();");
  EXPECT_TRUE(outcome.Ran());
  outcome = run(u"bump(");
  EXPECT_FALSE(outcome.compiled);
  EXPECT_EQ(outcome.compileError.code, ScriptCompileCode::kPrematureEnd);
  EXPECT_FALSE(outcome.Ran());
  outcome = run(u"bump();\nmissing();");
  EXPECT_TRUE(outcome.compiled);
  EXPECT_EQ(outcome.report.code, 7u);
  EXPECT_EQ(outcome.report.line, 2u);
  EXPECT_FALSE(outcome.Ran());
  EXPECT_TRUE(host.shown.empty());
  auto* object = static_cast<DynamicScriptObject*>(heap.GetReference(global)->object);
  double n = 0;
  ASSERT_FALSE(IsError(heap.ToNumber(object->GetMemberValue(static_cast<std::uint32_t>(object->FindMember(u"n"))), n)));
  EXPECT_EQ(n, 4);  // the failing run's first statement ran
}

TEST_F(EntryRunTest, RunConversionsRecordTheFirstError) {
  ScriptProgramRef program = Compile(u"x = 1;");
  ScriptContext* context = ScriptExecutor::Start(engine, *program.Get(), scope, heap, global, nullptr);
  ASSERT_NE(context, nullptr);
  ScriptValue text;
  ASSERT_FALSE(IsError(heap.NewString(std::u16string_view(u"12"), text)));
  double number = 0;
  EXPECT_TRUE(context->ToNumber(text, number));
  EXPECT_EQ(number, 12);
  ScriptValue broken = ScriptValue::Make(ScriptTag::kInteger, 0);
  broken.bits = 0x9;  // a tag no conversion knows
  bool truth = false;
  EXPECT_FALSE(context->ToBoolean(broken, truth));
  StringSlice out;
  EXPECT_FALSE(context->ToText(text, out));  // the first error stays
  EXPECT_EQ(context->GetError().code, static_cast<std::uint32_t>(ScriptErrorCode::kBadHeapState));
  heap.Release(text);
  (void)ScriptExecutor::Finish(context, nullptr);
}

}  // namespace
}  // namespace nubrio
