// The style-sheet parse that runs on every edit of a CSS editor and for every style block of a
// page, on a real sheet (TESSELO_BENCH_CSS, see compare-peers.sh).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_documents.h"
#include "core/css/css_dom.h"

namespace {

using namespace tesselo;

std::string FallbackSheet() {
  std::string sheet;
  for (int i = 0; i < 2000; ++i) {
    sheet += "/* rule " + std::to_string(i) + " */\n.card-" + std::to_string(i) +
             " > .title, .x:hover {\n  margin: 0 auto;\n  color: #333 !important;\n"
             "  background: url(a.png) no-repeat;\n}\n@media (min-width: 576px) {\n  .c-" +
             std::to_string(i) + " { max-width: 540px; }\n}\n";
  }
  return sheet;
}

const std::vector<std::string>& Sheets() {
  static const std::vector<std::string> sheets =
      bench::LoadDocuments("TESSELO_BENCH_CSS", FallbackSheet());
  return sheets;
}

void BM_ParseCss(benchmark::State& state) {
  TNuCssRuleList rules(true);
  for (auto _ : state) {
    for (const auto& sheet : Sheets()) {
      rules.ParseCSSText(sheet);
      benchmark::DoNotOptimize(rules.Count());
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * bench::TotalBytes(Sheets())));
}
BENCHMARK(BM_ParseCss)->Unit(benchmark::kMillisecond)->UseRealTime();

// As the editors parse: every edit makes a new list, so what a list sets up for itself (its
// store, its copy of the text) is paid on every parse.
void BM_ParseCssNewListEachTime(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& sheet : Sheets()) {
      TNuCssRuleList rules(true);
      rules.ParseCSSText(sheet);
      benchmark::DoNotOptimize(rules.Count());
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * bench::TotalBytes(Sheets())));
}
BENCHMARK(BM_ParseCssNewListEachTime)->Unit(benchmark::kMillisecond)->UseRealTime();

// Guards against input that once made the preparation quadratic: a sheet of stray comment
// closers, and one of at-rules whose end never comes. The time must grow with the size, no
// faster: the time per byte (bytes_per_second) stays level from the smallest size to the
// largest, and Google Benchmark's fit to N ("_BigO", "_RMS") stays close.
void ParseForGuard(benchmark::State& state, const std::string& aCss) {
  TNuCssRuleList rules(true);
  for (auto _ : state) {
    rules.ParseCSSText(aCss);
    benchmark::DoNotOptimize(rules.Count());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * aCss.size()));
}

void BM_StrayCommentClosers(benchmark::State& state) {
  std::string css;
  for (std::int64_t i = 0; i < state.range(0) / 2; ++i) {
    css += "*/";
  }
  ParseForGuard(state, css + "a{b:c}");
}
BENCHMARK(BM_StrayCommentClosers)
    ->RangeMultiplier(2)
    ->Range(75 << 10, 1200 << 10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

void BM_UnfinishedAtRules(benchmark::State& state) {
  std::string css;
  while (static_cast<std::int64_t>(css.size()) < state.range(0)) {
    css += "@import x @page \"/*\" ";
  }
  ParseForGuard(state, css);
}
BENCHMARK(BM_UnfinishedAtRules)
    ->RangeMultiplier(2)
    ->Range(75 << 10, 1200 << 10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

}  // namespace
