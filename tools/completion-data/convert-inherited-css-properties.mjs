// Writes which CSS properties inherit, as mdn-data (pinned in package-lock.json) lists them per
// property, as a page script the styles pane's rule reporter reads. Run by the build:
//   node convert-inherited-css-properties.mjs <mdn-data css/properties.json> <output .js>
import { readFileSync, writeFileSync } from 'node:fs';

const [propertiesFile, outFile] = process.argv.slice(2);
if (!propertiesFile || !outFile) {
  console.error('usage: node convert-inherited-css-properties.mjs <properties.json> <output .js>');
  process.exit(2);
}
const properties = JSON.parse(readFileSync(propertiesFile, 'utf8'));
const names = Object.keys(properties)
  .filter((name) => properties[name].inherited === true)
  .sort();
if (names.length < 50 || !names.includes('color') || !names.includes('pointer-events')) {
  console.error(`${propertiesFile}: unexpected data (${names.length} inherited properties)`);
  process.exit(1);
}
const set = Object.fromEntries(names.map((name) => [name, true]));
writeFileSync(
  outFile,
  '// Generated from mdn-data by tools/completion-data/convert-inherited-css-properties.mjs.\n' +
    '// The CSS properties an element takes from its parent when no rule sets them.\n' +
    `var lumeInheritedProps = ${JSON.stringify(set)};\n`,
);
