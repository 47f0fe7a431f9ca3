// Writes NAME.out beside every NAME.js of this folder: what JavaScript
// prints for it, with print(a, b, ...) writing its arguments separated by
// blanks and a newline. The script engine's differential test runs the same
// files and compares, numbers within 1e-14.
//   node tests/script/differential/generate.js
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const folder = __dirname;
for (const file of fs.readdirSync(folder).sort()) {
  if (!file.endsWith('.js') || file === 'generate.js') continue;
  const lines = [];
  const context = vm.createContext({ print: (...args) => lines.push(args.map(String).join(' ')) });
  vm.runInContext(fs.readFileSync(path.join(folder, file), 'utf8'), context, { filename: file });
  fs.writeFileSync(path.join(folder, file.replace(/\.js$/, '.out')), lines.join('\n') + '\n');
}

// Each departure: the script as this engine runs it, and what JavaScript
// prints for it; the test holds the engine to the first column, this
// generator holds JavaScript to the second.
for (const line of fs.readFileSync(path.join(folder, 'departures.txt'), 'utf8').split('\n')) {
  if (line === '' || line.startsWith('#')) continue;
  const [script, , javascript] = line.split(' | ');
  const lines = [];
  const context = vm.createContext({ print: (...args) => lines.push(args.map(String).join(' ')) });
  let printed;
  try {
    vm.runInContext(script, context);
    printed = lines.join(' / ');
  } catch (error) {
    printed = 'throws';
  }
  if (printed !== javascript) {
    throw new Error(`departures.txt: JavaScript prints "${printed}" for: ${script}`);
  }
}
