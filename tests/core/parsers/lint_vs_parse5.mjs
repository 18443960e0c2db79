// Checks `tesselo-parse lint` against parse5 on the files and folders named on the command line:
// every parse error either reports with one of the codes below must be reported by the other,
// with the same code at the same place (code points from the start of the file; parse5 counts
// UTF-16 units and is converted). Prints the differences and exits with 1 when there are any.
//   node lint_vs_parse5.mjs TESSELO_PARSE FILE_OR_FOLDER...
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { parse } from 'parse5';

// The tokenizer's codes, and those of the tree construction that parse5 reports at the same
// place as the program.
const CODES = new Set([
  'control-character-in-input-stream', 'noncharacter-in-input-stream',
  'end-tag-with-attributes', 'end-tag-with-trailing-solidus', 'unexpected-solidus-in-tag',
  'unexpected-null-character', 'unexpected-question-mark-instead-of-tag-name',
  'invalid-first-character-of-tag-name', 'unexpected-equals-sign-before-attribute-name',
  'missing-end-tag-name', 'unexpected-character-in-attribute-name',
  'unknown-named-character-reference', 'missing-semicolon-after-character-reference',
  'unexpected-character-after-doctype-system-identifier',
  'unexpected-character-in-unquoted-attribute-value', 'eof-before-tag-name', 'eof-in-tag',
  'missing-attribute-value', 'missing-whitespace-between-attributes',
  'missing-whitespace-after-doctype-public-keyword',
  'missing-whitespace-between-doctype-public-and-system-identifiers',
  'missing-whitespace-after-doctype-system-keyword',
  'missing-quote-before-doctype-public-identifier',
  'missing-quote-before-doctype-system-identifier', 'missing-doctype-public-identifier',
  'missing-doctype-system-identifier', 'abrupt-doctype-public-identifier',
  'abrupt-doctype-system-identifier', 'cdata-in-html-content', 'incorrectly-opened-comment',
  'eof-in-script-html-comment-like-text', 'eof-in-doctype', 'nested-comment',
  'abrupt-closing-of-empty-comment', 'eof-in-comment', 'incorrectly-closed-comment',
  'eof-in-cdata', 'absence-of-digits-in-numeric-character-reference',
  'null-character-reference', 'surrogate-character-reference',
  'character-reference-outside-unicode-range', 'control-character-reference',
  'noncharacter-character-reference', 'missing-whitespace-before-doctype-name',
  'missing-doctype-name', 'invalid-character-sequence-after-doctype-name',
  'duplicate-attribute', 'missing-doctype',
  'non-void-html-element-start-tag-with-trailing-solidus',
]);


const MARKS_WHOLE = new Set(['duplicate-attribute', 'eof-in-tag', 'eof-in-comment',
  'eof-in-doctype', 'eof-in-cdata', 'eof-before-tag-name']);

function parse5Errors(html) {
  // UTF-16 offset to code points: count the second halves of surrogate pairs before it.
  const lows = new Int32Array(html.length + 1);
  for (let i = 0; i < html.length; i++) {
    const c = html.charCodeAt(i);
    const prev = i > 0 ? html.charCodeAt(i - 1) : 0;
    lows[i + 1] = lows[i] + (c >= 0xdc00 && c <= 0xdfff && prev >= 0xd800 && prev <= 0xdbff ? 1 : 0);
  }
  const found = [];
  parse(html, {
    sourceCodeLocationInfo: true,
    onParseError: (e) => {
      if (CODES.has(e.code)) {
        found.push(`${e.code} ${e.startOffset - lows[Math.min(e.startOffset, html.length)]}`);
      }
    },
  });
  return found;
}

// The problems of every file from one run of the tool, by file.
function lintErrors(tool, files) {
  let out;
  try {
    out = execFileSync(tool, ['lint', ...files], { encoding: 'utf8', maxBuffer: 1 << 28 });
  } catch (error) {
    if (error.status !== 1) throw error;
    out = error.stdout;
  }
  const found = new Map(files.map((file) => [file, []]));
  for (const line of out.split('\n')) {
    if (!line) continue;
    const p = JSON.parse(line);
    if (!CODES.has(p.code)) continue;
    // parse5 tells where the name of a duplicate attribute ends, and the end of the text for a
    // tag, comment, doctype or CDATA section left open; the program marks all of those.
    found.get(p.file).push(`${p.code} ${MARKS_WHOLE.has(p.code) ? p.end : p.start}`);
  }
  return found;
}

// What one list has more of than the other.
function missingFrom(list, other) {
  const counts = new Map();
  for (const item of other) counts.set(item, (counts.get(item) ?? 0) + 1);
  const missing = [];
  for (const item of list) {
    const n = counts.get(item) ?? 0;
    if (n === 0) missing.push(item);
    else counts.set(item, n - 1);
  }
  return missing;
}

const [tool, ...names] = process.argv.slice(2);
const files = names.flatMap((name) => statSync(name).isDirectory()
  ? readdirSync(name).filter((f) => /\.html?$/.test(f)).sort().map((f) => join(name, f))
  : [name]);
let differences = 0;
let compared = 0;
const allOurs = lintErrors(tool, files);
for (const file of files) {
  // A file that is not UTF-8 is read by both as the same replacement characters only by luck.
  const html = readFileSync(file, 'utf8');
  const theirs = parse5Errors(html);
  const ours = allOurs.get(file);
  compared += theirs.length;
  for (const item of missingFrom(theirs, ours)) {
    console.log(`${file}: parse5 reports ${item}, tesselo-parse does not`);
    ++differences;
  }
  for (const item of missingFrom(ours, theirs)) {
    console.log(`${file}: tesselo-parse reports ${item}, parse5 does not`);
    ++differences;
  }
}
console.log(`${files.length} files, ${compared} errors from parse5, ${differences} differences`);
process.exit(differences === 0 && files.length > 0 ? 0 : 1);
