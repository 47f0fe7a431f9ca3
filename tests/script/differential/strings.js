var s = "Hello, World";
print(s.length, s.charAt(4), s.charAt(100) == "", s.charCodeAt(0), s.indexOf("o"), s.indexOf("o", 5));
print(s.lastIndexOf("o"), s.lastIndexOf("o", 5), s.indexOf("xyz"), s.indexOf(""), "abc".indexOf("", 1));
print(s.substring(7), s.substring(7, 9), s.substring(9, 7), s.substring(-3, 2), s.slice(-5), s.slice(2, -3));
print(s.toLowerCase(), s.toUpperCase(), s.replace("o", "0"), "aaa".replace("a", "b"));
print(String.fromCharCode(72, 105, 33), String(12.5), String("x"), "abc".length + 1);
var built = "";
for (var i = 0; i < 26; i++) {
  built = built + String.fromCharCode(97 + i);
}
print(built, built.length, built.indexOf("xyz"), built.substring(23, 26).toUpperCase());
var t = "abcabc";
print(t.lastIndexOf("c", 4), t.lastIndexOf("a"), t.charAt(5), t.slice(3));
print("café".length, "été".toUpperCase(), "ÉTÉ".toLowerCase());
