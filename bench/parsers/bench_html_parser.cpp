// The HTML parse that runs on every edit: node list and page copy together, on real pages
// (TESSELO_BENCH_HTML: a file or a folder, see compare-peers.sh), timed by the wall clock as
// the peers are. Gumbo, when its library is installed, is measured in the same run on the same
// pages.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_documents.h"
#include "core/parsers/html_parser.h"

#ifdef TESSELO_HAVE_GUMBO
#include <gumbo.h>
#endif

namespace {

using namespace tesselo;

const std::vector<std::string>& Pages() {
  static const std::vector<std::string> pages = bench::LoadDocuments(
      "TESSELO_BENCH_HTML",
      bench::ReadWholeFile(TESSELO_BENCH_FIXTURES "/parsers/html/tree_links.html"));
  return pages;
}

// One page of at least 2 MiB made of the real pages, for the per-keystroke budget.
const std::string& TwoMiBPage() {
  static const std::string page = [] {
    std::string text;
    constexpr std::size_t kTwoMiB = 2u * 1024 * 1024;
    while (text.size() < kTwoMiB) {
      for (const auto& doc : Pages()) {
        text += doc;
        if (text.size() >= kTwoMiB) {
          break;
        }
      }
    }
    return text;
  }();
  return page;
}

void BM_ParseHtml(benchmark::State& state) {
  const auto& pages = Pages();  // read before the clock starts
  for (auto _ : state) {
    for (const auto& page : pages) {
      TNuHtmlNodeList nodes;
      std::string copy;
      TMyHtmlParser::ParseHtml("page.html", page, copy, &nodes, nullptr, nullptr, nullptr);
      benchmark::DoNotOptimize(copy.data());
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * bench::TotalBytes(Pages())));
}
BENCHMARK(BM_ParseHtml)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseHtml2MiBPage(benchmark::State& state) {
  const std::string& page = TwoMiBPage();
  for (auto _ : state) {
    TNuHtmlNodeList nodes;
    std::string copy;
    TMyHtmlParser::ParseHtml("page.html", page, copy, &nodes, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ParseHtml2MiBPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page copy alone (no node list), as the preview's reload path could use it.
void BM_PageCopyOnly(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& page : Pages()) {
      std::string copy;
      TMyHtmlParser::ParseHtml("page.html", page, copy, nullptr, nullptr, nullptr, nullptr);
      benchmark::DoNotOptimize(copy.data());
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * bench::TotalBytes(Pages())));
}
BENCHMARK(BM_PageCopyOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef TESSELO_HAVE_GUMBO
void BM_PeerGumbo(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& page : Pages()) {
      GumboOutput* output =
          gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
      benchmark::DoNotOptimize(output);
      gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * bench::TotalBytes(Pages())));
}
BENCHMARK(BM_PeerGumbo)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
