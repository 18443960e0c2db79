#!/usr/bin/env bash
# The memory an HTML parse needs on dense markup: a generated page that is one big table of tiny
# cells (a piece every three or four bytes) is parsed once by tesselo-parse, which tells the peak
# memory of the whole process (the page read from the file, the node list and the page copy) per
# byte of the page.
#   bench/parsers/dense-page-memory.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
megabytes=${2:-50}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
page=$work/dense.html
awk -v bytes="$((megabytes * 1000000))" 'BEGIN {
  row = "<tr>"
  for (i = 0; i < 10; i++) row = row "<td>" i "</td>"
  row = row "</tr>"
  printf "<!DOCTYPE html><html><head><title>t</title></head><body><table>\n"
  for (n = 0; n * (length(row) + 1) < bytes; n++) print row
  print "</table></body></html>"
}' > "$page"
"$build/bin/tesselo-parse" html --memory "$page"
