var o = new Object();
var t = 0;
for (var i = 0; i < 200000; i++) { o.a = i; o.b = i + 1; o.c = i + 2; t = t + o.a + o.b + o.c; }
print(t);
