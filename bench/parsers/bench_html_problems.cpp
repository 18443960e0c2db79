// The markup checks beside the HTML parse they follow on the editor's parse worker: both on the
// same 10 KB, 100 KB and 1 MB pages in the same run, each the best of several rounds after a
// warm-up, with the ratio checks / parse. The pages are cut from real pages (TESSELO_BENCH_HTML:
// a file or a folder; by default htmlparser-benchmark's pages from the npm lock file), joined
// until they are long enough. parse5's parse with error reporting is the peer, run by node on
// the same page in the same run (skipped when node or parse5 is missing).
// Usage: bench_html_problems [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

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
  return bench::LoadDocuments(
      "TESSELO_BENCH_HTML",
      bench::ReadWholeFile(TESSELO_BENCH_FIXTURES "/parsers/html/tree_links.html"));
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

// parse5's best time in milliseconds on aPage, or a negative number when it cannot run.
double Parse5Ms(const std::string& aPage, int aRounds) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("bench_html_problems_" + std::to_string(getpid()) + ".html");
  {
    std::ofstream out(file, std::ios::binary);
    out << aPage;
  }
  // The paths are the program's own: the source folder's script and a temporary file it named.
  const std::string command = "node '" TESSELO_BENCH_PARSE5_SCRIPT "' '" + file.string() + "' " +
                              std::to_string(aRounds) + " 2>/dev/null";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
      out += buffer;
    }
    ::pclose(pipe);
  }
  std::filesystem::remove(file);
  try {
    return out.empty() ? -1 : std::stod(out);
  } catch (const std::exception&) {
    return -1;
  }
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
  std::printf("%-8s %10s %10s %10s %8s %9s %10s %10s\n", "page", "parse ms", "checks ms", "ratio",
              "MB/s", "problems", "parse5 ms", "parse5/us");
  for (const std::size_t size :
       {std::size_t{10} * 1000, std::size_t{100} * 1000, std::size_t{1000} * 1000}) {
    const std::string page = PageOfSize(pages, size);
    const double parseMs = BestMs(rounds, [&] {
      TNuHtmlNodeList nodes;
      std::string copy;
      TMyHtmlParser::ParseHtml("page.html", page, copy, {.NodeList = &nodes});
    });
    std::size_t problems = 0;
    const double checkMs = BestMs(rounds, [&] { problems = CheckHtmlMarkup(page).size(); });
    const double parse5Ms = Parse5Ms(page, rounds);
    std::printf("%-8s %10.3f %10.3f %9.2fx %8.1f %9zu %10.3f %9.2fx\n",
                (std::to_string(size / 1000) + " KB").c_str(), parseMs, checkMs, checkMs / parseMs,
                static_cast<double>(page.size()) / 1e3 / checkMs, problems, parse5Ms,
                parse5Ms > 0 ? parse5Ms / checkMs : 0.0);
  }
  return 0;
}
