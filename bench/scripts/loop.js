var sum = 0;
for (var i = 0; i < 3000000; i++) { sum = sum + i % 7; }
print(sum);
