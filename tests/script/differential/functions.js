function fact(n) {
  if (n < 2) return 1;
  return n * fact(n - 1);
}
print(fact(5), fact(10), fact(20));
function fib(n) {
  if (n < 2) return n;
  return fib(n - 1) + fib(n - 2);
}
print(fib(15));
function pair(a, b) {
  return typeof a + " " + typeof b;
}
print(pair(1), pair(1, "x"), pair());
function outer(x) {
  function inner(y) {
    return x * 10 + y;
  }
  return inner(x + 1);
}
print(outer(3));
function Point(x, y) {
  this.x = x;
  this.y = y;
}
var p = new Point(3, 4);
print(p.x, p.y, Math.sqrt(p.x * p.x + p.y * p.y));
var o = new Object();
o.name = "box";
o.size = 3;
o.describe = describe;
function describe() {
  return this.name + ":" + this.size;
}
print(o.describe(), o["name"], o["si" + "ze"]);
function byValue(v) {
  v = v + 1;
  return v;
}
var keep = 1;
print(byValue(keep), keep);
function early(n) {
  var i = 0;
  while (true) {
    if (i == n) return i * 2;
    i++;
  }
}
print(early(4));
