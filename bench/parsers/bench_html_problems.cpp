// The markup checks beside the HTML parse they follow on the editor's parse worker: both on the
// same 10 KB, 100 KB and 1 MB pages in the same run, each the best of several rounds after a
// warm-up, with the ratio checks / parse. The pages are cut from real pages (TESSELO_BENCH_HTML:
// a file or a folder; by default htmlparser-benchmark's pages from the npm lock file), joined
// until they are long enough.
// Usage: bench_html_problems [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "core/parsers/html_parser.h"
#include "core/parsers/html_problems.h"

namespace {

using namespace tesselo;
using Clock = std::chrono::steady_clock;

std::vector<std::string> RealPages() {
  const std::filesystem::path fallback = TESSELO_BENCH_PAGES;
  if (const char* named = std::getenv("TESSELO_BENCH_HTML"); named == nullptr || *named == '\0') {
    if (std::filesystem::is_directory(fallback)) {
      setenv("TESSELO_BENCH_HTML", fallback.c_str(), 1);
    }
  }
  return bench::LoadDocuments("TESSELO_BENCH_HTML",
                              bench::ReadWholeFile(TESSELO_BENCH_FIXTURES
                                                   "/parsers/html/tree_links.html"));
}

// aSize bytes of whole pages one after another, the last one cut (at a line break, so that no
// character is cut in two).
std::string PageOfSize(const std::vector<std::string>& aPages, std::size_t aSize) {
  std::string page;
  while (page.size() < aSize) {
    for (const auto& doc : aPages) {
      page += doc;
      if (page.size() >= aSize) {
        break;
      }
    }
  }
  const std::size_t cut = page.rfind('\n', aSize);
  page.resize(cut == std::string::npos ? aSize : cut + 1);
  return page;
}

template <typename TWork>
double BestMs(int aRounds, TWork aWork) {
  aWork();  // warm-up: memory mapped, caches filled, as on an editor's second parse
  double best = 1e300;
  for (int i = 0; i < aRounds; ++i) {
    const auto start = Clock::now();
    aWork();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const std::vector<std::string> pages = RealPages();
  std::printf("%-8s %10s %10s %10s %8s %9s\n", "page", "parse ms", "checks ms", "ratio", "MB/s",
              "problems");
  for (const std::size_t size : {std::size_t{10} * 1000, std::size_t{100} * 1000,
                                 std::size_t{1000} * 1000}) {
    const std::string page = PageOfSize(pages, size);
    const double parseMs = BestMs(rounds, [&] {
      TNuHtmlNodeList nodes;
      std::string copy;
      TMyHtmlParser::ParseHtml("page.html", page, copy, {.NodeList = &nodes});
    });
    std::size_t problems = 0;
    const double checkMs = BestMs(rounds, [&] { problems = CheckHtmlMarkup(page).size(); });
    std::printf("%-8s %10.3f %10.3f %9.2fx %8.1f %9zu\n",
                (std::to_string(size / 1000) + " KB").c_str(), parseMs, checkMs,
                checkMs / parseMs, static_cast<double>(page.size()) / 1e3 / checkMs, problems);
  }
  return 0;
}
