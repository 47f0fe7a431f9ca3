var n = 0;
for (var i = 0; i < 200000; i++) {
  var s = encodeURIComponent("a b&c=" + i);
  n = n + decodeURIComponent(s).length + encodeURI("/x y/" + i).length + decodeURI("%41" + i).length;
  n = n + parseInt("12" + i % 10) + parseFloat("1.5") + isNaN("x" + i);
}
print(n);
