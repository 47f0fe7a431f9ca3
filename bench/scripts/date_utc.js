var sum = 0;
for (var i = 0; i < 200000; i++) {
  var d = new Date(Date.UTC(1990 + i % 40, i % 12, 1 + i % 28, i % 24, i % 60, i % 60));
  sum = sum + d.getUTCFullYear() + d.getUTCMonth() + d.getUTCDate() + d.getUTCHours();
}
print(sum);
