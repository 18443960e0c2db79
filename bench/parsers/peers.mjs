// Times the peer parsers: node peers.mjs html|css FILE REPEAT, or node peers.mjs html-pages
// FOLDER REPEAT (each page of the folder parsed on its own, as an editor parses one document).
// Prints one line per peer: "<name> <seconds> <MB/s>" (wall-clock time, MB of 10^6 bytes).
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { parseDocument } from 'htmlparser2';
import * as cssTree from 'css-tree';
import postcss from 'postcss';
import { transform as lightningTransform } from 'lightningcss';

const [kind, file, repeatText] = process.argv.slice(2);
const texts = kind === 'html-pages'
  ? readdirSync(file).sort().map((name) => readFileSync(join(file, name), 'utf8'))
  : [readFileSync(file, 'utf8')];
const text = texts[0];
const bytes = texts.reduce((sum, t) => sum + Buffer.byteLength(t), 0);
const repeat = Number(repeatText);

function time(name, parse) {
  for (let i = 0; i < 3; ++i) parse();  // let the JIT settle
  const start = process.hrtime.bigint();
  for (let i = 0; i < repeat; ++i) parse();
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  console.log(`${name} ${seconds.toFixed(6)} ${((bytes * repeat) / 1e6 / seconds).toFixed(1)}`);
}

if (kind === 'html-pages') {
  time('htmlparser2', () => { for (const page of texts) parseDocument(page); });
} else if (kind === 'html') {
  time('htmlparser2', () => parseDocument(text));
} else {
  time('css-tree', () => cssTree.parse(text, { parseValue: false, parseAtrulePrelude: false }));
  time('postcss', () => postcss.parse(text));
  // lightningcss offers no parse alone: its transform parses and prints again, not minified.
  const code = Buffer.from(text);
  time('lightningcss', () => lightningTransform({ filename: 'bench.css', code, minify: false }));
}
