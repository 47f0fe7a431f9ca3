function fields(d) {
  print(d.getTime(), d.getFullYear(), d.getMonth(), d.getDate(), d.getDay(), d.getHours(), d.getMinutes(),
        d.getSeconds(), d.getMilliseconds());
  print(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate(), d.getUTCDay(), d.getUTCHours(), d.getUTCMinutes(),
        d.getUTCSeconds(), d.getUTCMilliseconds());
}

function offset(t) {
  var d = new Date(t);
  return (d.getHours() - d.getUTCHours() + 24) % 24;
}

function around(t) {
  for (var k = -3; k < 3; k++) fields(new Date(t + k * 1800000));
  var d = new Date(t);
  for (var h = 0; h < 5; h++) fields(new Date(d.getFullYear(), d.getMonth(), d.getDate(), h, 30, 15, 250));
  var e = new Date(t - 86400000);
  e.setDate(e.getDate() + 1);
  fields(e);
  var f = new Date(t);
  f.setHours(2, 30);
  fields(f);
  f.setMinutes(90, 5);
  fields(f);
  var g = new Date(t);
  g.setUTCHours(1, 15, 5, 7);
  fields(g);
  g.setUTCDate(31);
  fields(g);
}

function changes(y) {
  var t = Date.UTC(y, 0, 1);
  var end = Date.UTC(y + 1, 0, 1);
  var last = offset(t);
  while (t < end) {
    if (offset(t + 86400000) != last) {
      for (var h = 0; h < 24; h++) {
        t = t + 3600000;
        if (offset(t) != last) {
          around(t);
          last = offset(t);
        }
      }
    } else {
      t = t + 86400000;
    }
  }
}

for (var y = 1970; y < 2038; y++) {
  fields(new Date(y, (y * 7) % 12, 1 + y % 28, y % 24, (y * 13) % 60, (y * 17) % 60, y % 1000));
  fields(new Date(y, y % 12));
  fields(new Date(y, 11, 31, 23, 59, 59, 999));
  print(Date.UTC(y, y % 12, 1 + (y * 5) % 28, (y * 3) % 24, y % 60, (y * 11) % 60, (y * 7) % 1000));
  print(Date.UTC(y, 1, 29), Date.UTC(y, 12, 0), Date.UTC(y, 0, 366, 25));
  var d = new Date(Date.UTC(y, 5, 15, 12));
  d.setMonth(13, 2);
  fields(d);
  d.setFullYear(y + 1, 1, 29);
  fields(d);
  d.setUTCFullYear(y, 0);
  fields(d);
  d.setSeconds(75, 1500);
  fields(d);
  d.setUTCMonth(1, 31);
  fields(d);
  d.setUTCMilliseconds(999);
  d.setMilliseconds(1001);
  fields(d);
  d.setTime(Date.UTC(y, 2, 1) + 123);
  fields(d);
  print(Date.parse(d.toString()) - Date.UTC(y, 2, 1), Date.parse(d.toUTCString()) - Date.UTC(y, 2, 1));
  if (y % 4 == 0) changes(y);
}

function parsed(text) {
  print(Date.parse(text), new Date(text).getTime());
}
parsed("2006-01-15T10:00+02:00");
parsed("2006-01-15T10:00:30Z");
parsed("1999-12-31T23:59:59-05:00");
parsed("2037-12-31T23:59:59+12:00");
parsed("1970-01-01T00:00Z");
parsed("2024-03-31T02:30:00+01:00");
parsed("Thu, 1 Jan 1970 00:00:00 UTC");
parsed("Sat, 15 Jun 2024 12:34:56 UTC");
parsed("Thu Jan 1 01:00:00 UTC+0100 1970");
parsed("Sun Mar 31 03:30:00 UTC+0200 2024");
parsed("Sun Nov 3 01:30:00 UTC-0500 2024");
parsed("Mon, 29 Feb 2036 23:00:00 UTC");
