var s = 0;
for (var i = 0; i < 10; i++) {
  if (i == 3) continue;
  if (i == 8) break;
  s = s + i;
}
print(s);
var n = 0;
while (n < 5) {
  n++;
}
print(n);
var d = 0;
do {
  d = d + 2;
} while (d < 7);
print(d);
var text = "";
for (var a = 0; a < 3; a++) {
  for (var b = 0; b < 3; b++) {
    if (b == a) continue;
    text = text + a + b + " ";
  }
}
print(text);
if (1 > 2) print("no"); else if (2 > 1) print("yes"); else print("never");
var count = 0;
for (;;) {
  count++;
  if (count > 4) break;
}
print(count);
