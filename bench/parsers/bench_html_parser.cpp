// The HTML parse that runs on every edit: node list and page copy together, on real pages
// (TESSELO_BENCH_HTML: a file or a folder, see compare-peers.sh), timed by the wall clock as
// the peers are. Gumbo, when its library is installed, is measured in the same run on the same
// pages.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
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
      TMyHtmlParser::ParseHtml("page.html", page, copy, {.NodeList = &nodes});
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
    TMyHtmlParser::ParseHtml("page.html", page, copy, {.NodeList = &nodes});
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
      TMyHtmlParser::ParseHtml("page.html", page, copy);
      benchmark::DoNotOptimize(copy.data());
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * bench::TotalBytes(Pages())));
}
BENCHMARK(BM_PageCopyOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Guards against includes that fan out: each file includes the next three times, so depth d
// names 3^d copies of the last file. Each file is read and parsed once and the included text
// has a limit, so the time must level off at that limit instead of tripling with each level.
class TDiskFiles : public IAppFileMgr {
 public:
  std::string GetFileTextContent(const std::string& aFileName, bool) override {
    return bench::ReadWholeFile(aFileName);
  }
};

void BM_IncludeFanOut(benchmark::State& state) {
  const auto depth = static_cast<int>(state.range(0));
  std::string folder = "tesselo_bench_fan_";
  folder.append(std::to_string(depth));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(dir);
  auto name = [](int aLevel) {
    std::string file = "f";
    return file.append(std::to_string(aLevel)).append(".php");
  };
  for (int i = 0; i < depth; ++i) {
    std::string text = "<p>level ";
    text.append(std::to_string(i)).append("</p>\n");
    for (int k = 0; k < 3; ++k) {
      text.append("<?php include('").append(name(i + 1)).append("'); ?>\n");
    }
    std::ofstream(dir / name(i), std::ios::binary) << text;
  }
  std::ofstream(dir / name(depth), std::ios::binary) << "<b>leaf</b>\n";
  const std::string main = bench::ReadWholeFile(dir / name(0));
  TDiskFiles files;
  std::size_t copySize = 0;
  for (auto _ : state) {
    TNuHtmlNodeList nodes;
    std::string copy;
    TMyHtmlParser::ParseHtml((dir / name(0)).string(), main, copy,
                             {.NodeList = &nodes, .FileMgr = &files});
    copySize = copy.size();
    benchmark::DoNotOptimize(copy.data());
  }
  state.counters["copy_MB"] = static_cast<double>(copySize) / 1e6;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IncludeFanOut)->DenseRange(4, 16, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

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
