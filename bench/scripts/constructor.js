function Point(x, y) { this.x = x; this.y = y; }
function add(a, b) { return a + b; }
var total = 0;
for (var i = 0; i < 300000; i++) {
  var p = new Point(i, 2);
  p.x = p.x + 1;
  total = add(total, p.x * p.y) % 1000003;
}
print(total);
