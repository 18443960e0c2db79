// The comparison behind an in-place preview update, against its peer: the HTML parse that
// writes the page copy at every keystroke. Both run on the same 1 MB page, once as typed before
// and once after one keystroke in its first paragraph. The comparison should cost a fraction of
// the parse it follows.
#include <benchmark/benchmark.h>

#include <string>

#include "core/parsers/html_node.h"
#include "core/parsers/html_parser.h"
#include "core/preview/page_copy_diff.h"

namespace {

std::string Page(const std::string& aFirstWord) {
  std::string html = "<!DOCTYPE html>\n<html><head><title>Bench</title></head><body>\n<p>" +
                     aFirstWord + " text</p>\n";
  for (int i = 0; html.size() < (std::size_t{1} << 20); ++i) {
    html += "<section><h2>Section " + std::to_string(i) +
            "</h2><p>Some <b>bold</b> text, caf\xC3\xA9.</p></section>\n";
  }
  return html + "</body></html>\n";
}

std::string Copy(const std::string& aSource) {
  std::string copy;
  tesselo::TNuHtmlNodeList nodes;
  tesselo::TMyHtmlParser::ParseHtml("page.html", aSource, copy, &nodes, nullptr, nullptr, nullptr);
  return copy;
}

void BM_DiffPageCopies(benchmark::State& state) {
  const std::string before = Copy(Page("Some"));
  const std::string after = Copy(Page("Somer"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(tesselo::CopyMayRunScripts(after));
    benchmark::DoNotOptimize(tesselo::DiffPageCopies(before, after));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * after.size()));
}
BENCHMARK(BM_DiffPageCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerParseHtml(benchmark::State& state) {
  const std::string source = Page("Somer");
  for (auto _ : state) {
    benchmark::DoNotOptimize(Copy(source));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_PeerParseHtml)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
