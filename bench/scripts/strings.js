var s = "";
for (var i = 0; i < 200000; i++) { s = s + String.fromCharCode(97 + i % 26); }
print(s.length, s.substring(1000, 1010), s.indexOf("xyz"));
