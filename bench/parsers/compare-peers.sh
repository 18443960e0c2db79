#!/usr/bin/env bash
# Runs our HTML and CSS parsers and their peers on the same real documents in the same run and
# prints the speeds and ratios, per page (as the editor parses) and for all pages as one
# document. The peers and the documents (real pages from
# htmlparser-benchmark, bootstrap's style sheet) come from bench/package.json and are installed
# here, never committed. Gumbo is measured by bench_html_parser when libgumbo-dev is installed.
#   bench/parsers/compare-peers.sh [BUILD_DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-bench}
repeat_html=${REPEAT_HTML:-20}
repeat_css=${REPEAT_CSS:-200}

# A new folder gets a core-only build; an existing one (the program's own build/) keeps its
# options, so that measuring never switches the program and its tests off there.
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DTESSELO_BUILD_APP=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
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
# Google Benchmark JSON -> "<name> <MB/s> <ms per iteration>" per benchmark (wall clock, 10^6 B).
gbench() {
  node -e '
    const r = JSON.parse(require("fs").readFileSync(0, "utf8"));
    for (const b of r.benchmarks.filter((b) => b.bytes_per_second !== undefined))
      console.log(b.name, (b.bytes_per_second / 1e6).toFixed(1), b.real_time.toFixed(2));'
}
field() { awk -v n="$1" -v f="$2" '$1 == n {print $f}'; }

# Each page on its own, as the editor parses one document: ours and gumbo in one process (Google
# Benchmark), htmlparser2 in node, all on the same 258 files.
pages_json=$(TESSELO_BENCH_HTML=$pages "$build/bench/bench_html_parser" --benchmark_min_time=2 \
  --benchmark_filter='^BM_(ParseHtml|PageCopyOnly|PeerGumbo)' \
  --benchmark_format=json 2>/dev/null | gbench)
css_json=$(TESSELO_BENCH_CSS=$sheet "$build/bench/bench_css_parser" --benchmark_min_time=2 \
  --benchmark_filter='^BM_ParseCss' \
  --benchmark_format=json 2>/dev/null | gbench)
ours_pages=$(echo "$pages_json" | field BM_ParseHtml/real_time 2)
copy_pages=$(echo "$pages_json" | field BM_PageCopyOnly/real_time 2)
gumbo_pages=$(echo "$pages_json" | field BM_PeerGumbo/real_time 2)
two_mib_ms=$(echo "$pages_json" | field BM_ParseHtml2MiBPage/real_time 3)
ours_css_gb=$(echo "$css_json" | field BM_ParseCss/real_time 2)
ours_css_new_list=$(echo "$css_json" | field BM_ParseCssNewListEachTime/real_time 2)
peer_pages=$(node "$here/peers.mjs" html-pages "$pages" "$repeat_html" | field htmlparser2 3)

# All pages as one document (24 MB), and the style sheet, timed from outside by tesselo-parse
# (after one untimed parse, as peers.mjs lets the peers warm up first).
ours_html=$("$build/bin/tesselo-parse" html --repeat "$repeat_html" "$work/pages.html" | speed)
ours_css=$("$build/bin/tesselo-parse" css --repeat "$repeat_css" "$sheet" | speed)
peer_html=$(node "$here/peers.mjs" html "$work/pages.html" "$repeat_html")
peer_css=$(node "$here/peers.mjs" css "$sheet" "$repeat_css")
htmlparser2=$(echo "$peer_html" | field htmlparser2 3)
csstree=$(echo "$peer_css" | field css-tree 3)
postcss=$(echo "$peer_css" | field postcss 3)
lightningcss=$(echo "$peer_css" | field lightningcss 3)
# Inputs that once made the parsers quadratic or exponential: the time per byte must stay level.
guards_css=$("$build/bench/bench_css_parser" --benchmark_filter='StrayCommentClosers|UnfinishedAtRules' \
  --benchmark_format=console 2>/dev/null | grep -E '^BM_')
guards_html=$("$build/bench/bench_html_parser" --benchmark_filter='IncludeFanOut' \
  --benchmark_format=console 2>/dev/null | grep -E '^BM_')
# The peak memory of a parse of dense markup, per byte of the page.
dense=$("$here/dense-page-memory.sh" "$build" 50 |
  node -e 'const r = JSON.parse(require("fs").readFileSync(0, "utf8"));
    console.log((r.bytes / 1e6).toFixed(0), r.nodes, (r.peakBytes / 1e6).toFixed(0),
                r.peakBytesPerInputByte.toFixed(2));')

echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (MB = 10^6 bytes, wall clock)"
echo "HTML, each of $(ls "$pages" | wc -l) real pages parsed on its own ($(du -sh "$pages" | cut -f1)):"
echo "  tesselo (node list + page copy)  $ours_pages MB/s"
echo "  tesselo (page copy only)         $copy_pages MB/s"
echo "  htmlparser2 (parseDocument)      $peer_pages MB/s   ratio $(ratio "$ours_pages" "$peer_pages")"
[ -n "$gumbo_pages" ] &&
  echo "  gumbo                            $gumbo_pages MB/s   ratio $(ratio "$ours_pages" "$gumbo_pages")"
echo "  a 2 MiB page                     $two_mib_ms ms"
echo "HTML, all pages as one 24 MB document, $repeat_html runs:"
echo "  tesselo (node list + page copy)  $ours_html MB/s"
echo "  htmlparser2 (parseDocument)      $htmlparser2 MB/s   ratio $(ratio "$ours_html" "$htmlparser2")"
echo "CSS: bootstrap.css ($(du -h "$sheet" | cut -f1)), $repeat_css runs:"
echo "  tesselo (rule list)              $ours_css MB/s   (Google Benchmark: $ours_css_gb MB/s," \
  "$ours_css_new_list MB/s with a new list each time)"
echo "  css-tree (no value parsing)      $csstree MB/s   ratio $(ratio "$ours_css" "$csstree")"
echo "  postcss                          $postcss MB/s   ratio $(ratio "$ours_css" "$postcss")"
echo "  lightningcss (transform, no minify) $lightningcss MB/s   ratio $(ratio "$ours_css" "$lightningcss")"
echo "Linear-time guards (size in bytes, or include depth with each file included three times):"
echo "$guards_css" | sed 's/^/  /'
echo "$guards_html" | sed 's/^/  /'
read -r dense_mb dense_nodes dense_peak dense_ratio <<<"$dense"
echo "Memory of one parse of a generated page of dense markup (a table of one-character cells):"
echo "  $dense_mb MB, $dense_nodes nodes: peak $dense_peak MB, $dense_ratio bytes per input byte"
