// Times the peer parsers on one file: node peers.mjs html|css FILE REPEAT
// Prints one line per peer: "<name> <seconds> <MB/s>".
import { readFileSync } from 'node:fs';
import { parseDocument } from 'htmlparser2';
import * as cssTree from 'css-tree';
import postcss from 'postcss';

const [kind, file, repeatText] = process.argv.slice(2);
const text = readFileSync(file, 'utf8');
const bytes = Buffer.byteLength(text);
const repeat = Number(repeatText);

function time(name, parse) {
  for (let i = 0; i < 3; ++i) parse();  // let the JIT settle
  const start = process.hrtime.bigint();
  for (let i = 0; i < repeat; ++i) parse();
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  console.log(`${name} ${seconds.toFixed(6)} ${((bytes * repeat) / 1e6 / seconds).toFixed(1)}`);
}

if (kind === 'html') {
  time('htmlparser2', () => parseDocument(text));
} else {
  time('css-tree', () => cssTree.parse(text, { parseValue: false, parseAtrulePrelude: false }));
  time('postcss', () => postcss.parse(text));
}
