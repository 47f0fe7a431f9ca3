print(eval("1 + 2"), eval("'a' + 'b'"), eval(5), eval("var q = 4; q * q"));
var x = 10;
print(eval("x * 2"), eval("x = x + 1; x"), x);
function inFunction(a) {
  return eval("a + 1");
}
print(inFunction(41));
eval("function made(n) { return n + 100; }");
print(made(1));
var code = "var total = 0; for (var i = 0; i < 5; i++) { total = total + i; } total";
print(eval(code));
print(typeof eval("var nothing;"));
