print(Math.abs(-3.5), Math.ceil(1.2), Math.ceil(-1.2), Math.floor(1.8), Math.floor(-1.8));
print(Math.round(2.5), Math.round(-2.5), Math.round(-2.6), Math.round(0.49), Math.round(7));
print(Math.sqrt(2), Math.pow(2, 10), Math.pow(2, 0.5), Math.exp(1), Math.log(10));
print(Math.sin(1), Math.cos(1), Math.tan(1), Math.asin(0.5), Math.acos(0.5), Math.atan(1), Math.atan2(1, 2));
print(Math.max(3, 7), Math.max(7, 3), Math.min(3, 7), Math.min(-1, -2));
print(Math.PI, Math.E, Math.LN2, Math.LN10, Math.LOG2E, Math.LOG10E, Math.SQRT2, Math.SQRT1_2);
print(parseInt("42"), parseInt("  -17px"), parseInt("0x1A"), parseInt("ff", 16), parseInt("101", 2), parseInt("z", 36));
print(parseFloat("3.25abc"), parseFloat("  -1.5e3"), parseFloat(".5"), parseFloat("1e"), isNaN(parseInt("x")));
var r = Math.random();
print(r >= 0, r < 1);
var total = 0;
for (var n = 1; n <= 100; n++) {
  total = total + Math.sqrt(n) * Math.sin(n);
}
print(total);
