// Writes dates.ZONE.out beside dates.js for each zone the date test runs
// it in: what JavaScript prints for it there, print(a, b, ...) writing its
// arguments separated by blanks and a newline. Each zone runs in a node of
// its own, so that TZ holds from the start.
//   node tests/script/dates/generate.js
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const zones = ['America/New_York', 'Europe/Paris'];

if (process.argv[2] === '--run') {
  const vm = require('vm');
  const lines = [];
  const context = vm.createContext({ print: (...args) => lines.push(args.map(String).join(' ')) });
  vm.runInContext(fs.readFileSync(path.join(__dirname, 'dates.js'), 'utf8'), context, { filename: 'dates.js' });
  process.stdout.write(lines.join('\n') + '\n');
} else {
  for (const zone of zones) {
    const output = childProcess.execFileSync(process.execPath, [__filename, '--run'],
                                             { env: { ...process.env, TZ: zone }, maxBuffer: 1 << 28 });
    fs.writeFileSync(path.join(__dirname, `dates.${zone.replace('/', '_')}.out`), output);
  }
}
