// The executor keeps what it learnt of each name it pushes and resolves,
// and reads a name's value as soon as it finds it when nothing before its
// use can change it. The results must be those of looking every name up
// where it is used: the same scripts run suspended after every instruction
// (when nothing is kept early) give the same answers.
#include <gtest/gtest.h>

#include <string>

#include "tests/script/support/ScriptRun.h"

namespace nubrio {
namespace {

std::string Outcome(const std::string& text, std::uint32_t stopEvery) {
  const test::ScriptRunOutcome outcome = test::RunScript(text, stopEvery);
  if (outcome.runCode != 0) {
    return "error " + std::to_string(outcome.runCode) + " " + outcome.detail;
  }
  return outcome.result;
}

TEST(ScriptNameSites, ReadAsWhereTheyAreUsed) {
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      // A variable is read where an operator takes it.
      {"a = 1; b = a + (a = 5); result = b;", "10"},
      {"x = 3; function f() { x = 10; return 1; } result = x + f();", "11"},
      {"i = 1; result = i + i++ + i;", "5"},
      {"a = 1; b = 2; a = b; b = 3; result = a + ' ' + b;", "2 3"},
      {"function q(p) { var v; v = p; p = 5; return v + p; } result = q(3);", "8"},
      // Member access through a variable.
      {"n = 5; result = n.foo;", "error 4 foo"},
      {"result = q.foo;", "error 7 "},
      {"s = 'abc'; result = s.length + s.charAt(1);", "3b"},
      {"o = new Object(); o.x = 1; o.y = o.x + 1; result = o.x + o.y;", "3"},
      {"o = new Object(); result = o.nothing;", "error 7 "},
      {"function g(p) { return p.length + p.charAt(0); } result = g('xy');", "2x"},
      // A function's own names, and names it makes as it runs.
      {"function h() { z = 4; return z * 2; } result = h();", "8"},
      {"function h() { z = 4; return z; } h(); result = z;", "error 7 "},
      {"function d(a, a) { return a; } result = d(1, 2);", "2"},
      {"function v(a) { var a; return a; } result = v(3);", "3"},
      {"function e() { eval('var q = 2;'); return q + 1; } result = e();", "3"},
      {"function k(a) { return a + t; } t = 1; r1 = k(1); t = 5; result = r1 + ' ' + k(1);", "2 6"},
      {"function outer(a) { function inner(b) { return a + b; } return inner(2); } result = outer(1);", "3"},
      {"function rec(n) { if (n < 1) return 0; return n + rec(n - 1); } result = rec(10);", "55"},
      // Globals made after a name was first looked for.
      {"function late() { return g2; } x = 0; g2 = 7; result = late() + x;", "7"},
      {"c = 0; for (var i = 0; i < 3; i++) { c = c + i; if (i == 1) w = c; } result = c + ' ' + w;", "3 1"},
      {"result = typeof Date + typeof NaN + navigator.appVersion.length;", "objectnumber20"},
      // Fixed names, pushed by their codes: a function may declare them.
      {"function f(Date) { return Date + 1; } result = f(1) + typeof Date;", "2object"},
      {"function l() { var length = 3; return length; } result = l();", "3"},
      {"function m() { return this.k; } o = new Object(); o.k = 4; o.m = m; result = o.m();", "4"},
      {"Infinity = 1;", "error 6 "},
      // A comparison that decides a jump.
      {"r = ''; for (i = 0; i < 4; i++) { if (i >= 2) r = r + i; if (!(i == 1)) r = r + 'x'; } result = r;",
       "x2x3x"},
      {"i = 0; do { i++; } while (i < 5); result = i;", "5"},
      {"if (nothing < 1) result = 1;", "error 7 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Outcome(c.text, 0), c.result) << c.text;
    EXPECT_EQ(Outcome(c.text, 1), c.result) << "suspended: " << c.text;
  }
}

}  // namespace
}  // namespace nubrio
