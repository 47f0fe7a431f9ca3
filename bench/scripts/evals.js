var x = 0;
for (var i = 0; i < 20000; i++) { x = x + eval("i * 2 + 1"); }
print(x);
