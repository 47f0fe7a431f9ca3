var sum = 0;
for (var i = 0; i < 100000; i++) {
  var d = new Date(1970 + i % 68, i % 12, 1 + i % 28, 12, i % 60, i % 60);
  sum = sum + d.getDay() + d.getDate() + d.getMonth() + d.getMinutes();
}
print(sum);
