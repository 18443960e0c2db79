// Folder search against ripgrep on the same tree in the same run: a literal and a regular
// expression, each timed best of three after a warm-up pass (both read from the page cache).
// Usage: bench_folder_search [FOLDER [LITERAL [REGEX]]]. Without a folder it takes the Rust
// documentation of the installed toolchain, else a generated tree under /tmp.
// The last line reads "literal: R x ripgrep, regex: R x ripgrep" with R = ripgrep's time / ours.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "core/search/folder_search.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string CommandOutput(const std::string& aCommand) {
  std::string out;
  if (FILE* pipe = ::popen(aCommand.c_str(), "r")) {
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
      out.append(buffer, n);
    }
    ::pclose(pipe);
  }
  return out;
}

std::string ShellQuote(const std::string& aText) {
  std::string out = "'";
  for (const char c : aText) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

struct TRun {
  double Seconds = 0;
  double FirstResultMs = -1;
  std::uint64_t Lines = 0;
  std::uint64_t Files = 0;
};

TRun RunOurs(const std::string& aFolder, const std::string& aQuery, bool aRegex) {
  tesselo::TNuFindParams params;
  params.Scope = tesselo::TNuFindScope::efsInFolder;
  params.QueryString = aQuery;
  params.FindOptions.EnableRegEx = aRegex;
  params.FindOptions.CaseSensitive = true;  // as ripgrep's default
  auto pattern = std::make_shared<const tesselo::TSearchPattern>(params);
  tesselo::TFolderWalkOptions options;
  options.MaxFileBytes = -1;  // ripgrep has no size limit
  options.UseGitIgnore = false;
  std::atomic<bool> first{false};
  std::atomic<std::int64_t> firstNs{-1};
  const auto start = Clock::now();
  tesselo::TFolderSearch search(aFolder, pattern, options,
                                [&](tesselo::TFileSearchResult&&) {
                                  if (!first.exchange(true)) {
                                    firstNs = (Clock::now() - start).count();
                                  }
                                },
                                {});
  search.Start();
  search.Wait();
  TRun run;
  run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.FirstResultMs = firstNs.load() < 0 ? -1 : static_cast<double>(firstNs.load()) / 1e6;
  run.Lines = search.Progress().MatchLines.load();
  run.Files = search.Progress().FilesSearched.load();
  return run;
}

TRun RunRipgrep(const std::string& aFolder, const std::string& aQuery, bool aRegex) {
  // Output goes through a pipe we read: ripgrep stops at the first match when it writes to
  // /dev/null.
  const std::string command = "rg --no-ignore --hidden --no-heading -n " +
                              std::string(aRegex ? "-e " : "-F -e ") + ShellQuote(aQuery) + " " +
                              ShellQuote(aFolder);
  const auto start = Clock::now();
  const std::string out = CommandOutput(command);
  TRun run;
  run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (const char c : out) {
    run.Lines += c == '\n';
  }
  return run;
}

template <class F>
TRun Best(F aRun) {
  aRun();  // warm the page cache
  std::optional<TRun> best;
  for (int i = 0; i < 3; ++i) {
    TRun r = aRun();
    if (!best || r.Seconds < best->Seconds) {
      best = r;
    }
  }
  return *best;
}

std::string DefaultFolder() {
  const std::string sysroot = CommandOutput("rustc --print sysroot 2>/dev/null");
  if (!sysroot.empty()) {
    const std::string docs = sysroot.substr(0, sysroot.find('\n')) + "/share/doc/rust/html";
    if (std::filesystem::is_directory(docs)) {
      return docs;
    }
  }
  // A generated tree: 4000 files of about 50 KB of code-like text.
  const std::string folder = "/tmp/tesselo-bench-folder-search";
  if (!std::filesystem::exists(folder + "/done")) {
    for (int f = 0; f < 4000; ++f) {
      const std::string dir = folder + "/d" + std::to_string(f % 40);
      std::filesystem::create_directories(dir);
      std::ofstream out(dir + "/file" + std::to_string(f) + ".rs");
      for (int l = 0; l < 1000; ++l) {
        out << "    pub fn item_" << l << "(&mut self, value: Option<u32>) -> usize { self.len }\n";
        if ((l + f) % 97 == 0) {
          out << "    // PhantomData marks ownership here\n";
        }
      }
    }
    std::ofstream(folder + "/done") << "1";
  }
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : DefaultFolder();
  const std::string literal = argc > 2 ? argv[2] : "PhantomData";
  const std::string regex = argc > 3 ? argv[3] : "fn [a-z_]+\\(&mut self";
  if (CommandOutput("command -v rg").empty()) {
    std::cerr << "ripgrep (rg) is not installed; Debian package ripgrep.\n";
    return 1;
  }
  std::cout << "tree: " << folder << "\n";
  double ratios[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const bool isRegex = i == 1;
    const std::string& query = isRegex ? regex : literal;
    const TRun ours = Best([&] { return RunOurs(folder, query, isRegex); });
    const TRun rg = Best([&] { return RunRipgrep(folder, query, isRegex); });
    ratios[i] = rg.Seconds / ours.Seconds;
    std::printf(
        "%-7s %-28s ours %.3f s (%llu files, %llu lines, first result %.1f ms)  "
        "ripgrep %.3f s (%llu lines)\n",
        isRegex ? "regex" : "literal", query.c_str(), ours.Seconds,
        static_cast<unsigned long long>(ours.Files), static_cast<unsigned long long>(ours.Lines),
        ours.FirstResultMs, rg.Seconds, static_cast<unsigned long long>(rg.Lines));
  }
  std::printf("literal: %.2f x ripgrep, regex: %.2f x ripgrep\n", ratios[0], ratios[1]);
  return 0;
}
