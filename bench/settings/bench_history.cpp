// The start page lists the file and URL history newest first, filtered as the user types.
// Peer: a bare SQLite scan of the same values without order or filter.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/settings/app_settings.h"

namespace {

// 10000 rows in all: every fourth (i % 4 == 0) is a preview URL, the rest are editor files, so
// 2500 and 7500.
constexpr int kRows = 10000;

// Builds the settings database in a fresh temporary folder and deletes the folder on destruction.
class HistoryFile {
 public:
  HistoryFile() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tesselo-bench-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of tmpl's own buffer, which is why it gets data(), giving each
    // run its own folder.
    FFolder = ::mkdtemp(tmpl.data());
    FFile = (FFolder / "GlobalSettings.sqlite3").string();
    tesselo::TMyAppSettings settings(FFile);
    // One transaction around all 10000 writes, so they are committed together rather than row by
    // row.
    settings.StartTrans();
    for (int i = 0; i < kRows; ++i) {
      const std::string value = i % 4 == 0
                                    ? "https://example.com/site" + std::to_string(i) + "/index.html"
                                    : "/home/user/projects/site" + std::to_string(i % 97) +
                                          "/page" + std::to_string(i) + ".html";
      settings.ForceStringValue(value, value,
                                i % 4 == 0 ? "web_preview_url_history" : "editor_file_history");
    }
    settings.CommitTrans();
  }
  ~HistoryFile() { std::filesystem::remove_all(FFolder); }
  const std::string& File() const { return FFile; }

 private:
  std::filesystem::path FFolder;
  std::string FFile;
};

// Function-local static: built on the first call and shared by every benchmark, then removed at
// exit.
const HistoryFile& File() {
  static const HistoryFile file;
  return file;
}

void BM_HistoryNewestFirstAll(benchmark::State& state) {
  tesselo::TMyAppSettings settings(File().File());
  std::vector<tesselo::TFileInfoRec> list;
  for (auto _ : state) {
    settings.GetEditorFileAndPreviewRemoteURLHistory(list, "", 0);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["rows"] = static_cast<double>(list.size());
}
BENCHMARK(BM_HistoryNewestFirstAll)->Unit(benchmark::kMillisecond);

void BM_HistoryFilteredTop100(benchmark::State& state) {
  tesselo::TMyAppSettings settings(File().File());
  std::vector<tesselo::TFileInfoRec> list;
  for (auto _ : state) {
    // "site4" also matches site40, site41 and so on; the 100 caps the list.
    settings.GetEditorFileAndPreviewRemoteURLHistory(list, "site4", 100);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["rows"] = static_cast<double>(list.size());
}
BENCHMARK(BM_HistoryFilteredTop100)->Unit(benchmark::kMillisecond);

void BM_PeerBareScan(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(File().File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::vector<std::string> values;
  for (auto _ : state) {
    values.clear();
    sqlite3_stmt* stmt = nullptr;
    // Prepared inside the loop, so each pass pays for preparing too; no order or filter is asked
    // for.
    sqlite3_prepare_v2(db, "select Value from KeyValueTable", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(values.data());
  }
  sqlite3_close(db);
  // values is cleared at the start of each pass, so this counts the last pass's rows.
  state.counters["rows"] = static_cast<double>(values.size());
}
BENCHMARK(BM_PeerBareScan)->Unit(benchmark::kMillisecond);

}  // namespace
