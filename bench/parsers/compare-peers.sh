#!/usr/bin/env bash
# Runs our HTML and CSS parsers and their peers on the same real documents in the same run and
# prints the speeds and ratios. The peers and the documents (real pages from
# htmlparser-benchmark, bootstrap's style sheet) come from bench/package.json and are installed
# here, never committed. Gumbo is measured by bench_html_parser when libgumbo-dev is installed.
#   bench/parsers/compare-peers.sh [BUILD_DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-bench}
repeat_html=${REPEAT_HTML:-20}
repeat_css=${REPEAT_CSS:-200}

cmake -S "$root" -B "$build" -G Ninja -DTESSELO_BUILD_APP=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target tesselo-parse bench_html_parser bench_css_parser >/dev/null
(cd "$root/bench" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

modules=$root/bench/node_modules
pages=$modules/htmlparser-benchmark/files
sheet=$modules/bootstrap/dist/css/bootstrap.css
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# All pages as one document, so that every parser reads exactly the same bytes.
cat "$pages"/*.html > "$work/pages.html"

speed() { awk '{print $(NF-1)}'; }  # "<seconds> s <MB/s> MB/s" -> MB/s
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

ours_html=$("$build/bin/tesselo-parse" html --repeat "$repeat_html" "$work/pages.html" | speed)
ours_css=$("$build/bin/tesselo-parse" css --repeat "$repeat_css" "$sheet" | speed)
peer_html=$(node "$here/peers.mjs" html "$work/pages.html" "$repeat_html")
peer_css=$(node "$here/peers.mjs" css "$sheet" "$repeat_css")
htmlparser2=$(echo "$peer_html" | awk '$1 == "htmlparser2" {print $3}')
csstree=$(echo "$peer_css" | awk '$1 == "css-tree" {print $3}')
postcss=$(echo "$peer_css" | awk '$1 == "postcss" {print $3}')

echo "HTML: $(du -h "$work/pages.html" | cut -f1) of real pages ($(ls "$pages" | wc -l) files), $repeat_html runs"
echo "  tesselo (node list + page copy)  $ours_html MB/s"
echo "  htmlparser2 (parseDocument)      $htmlparser2 MB/s   ratio $(ratio "$ours_html" "$htmlparser2")"
echo "CSS: bootstrap.css ($(du -h "$sheet" | cut -f1)), $repeat_css runs"
echo "  tesselo (rule list)              $ours_css MB/s"
echo "  css-tree (no value parsing)      $csstree MB/s   ratio $(ratio "$ours_css" "$csstree")"
echo "  postcss                          $postcss MB/s   ratio $(ratio "$ours_css" "$postcss")"
echo "Google Benchmark on the same documents (gumbo in the same process when installed):"
TESSELO_BENCH_HTML=$pages "$build/bench/bench_html_parser" --benchmark_min_time=1 2>/dev/null | grep '^BM_'
TESSELO_BENCH_CSS=$sheet "$build/bench/bench_css_parser" --benchmark_min_time=1 2>/dev/null | grep '^BM_'
