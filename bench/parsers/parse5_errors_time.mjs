// Times parse5's parse with error reporting on one file: the best of ROUNDS after a warm-up, in
// milliseconds, alone on one line. The peer of bench_html_problems.
//   node parse5_errors_time.mjs FILE ROUNDS
import { readFileSync } from 'node:fs';
import { parse } from 'parse5';

const html = readFileSync(process.argv[2], 'utf8');
const rounds = Number(process.argv[3] ?? 10);
let errors = 0;
const run = () => parse(html, { sourceCodeLocationInfo: true, onParseError: () => { ++errors; } });
run();
let best = Infinity;
for (let i = 0; i < rounds; i++) {
  const start = process.hrtime.bigint();
  run();
  best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e6);
}
console.log(best.toFixed(3));
