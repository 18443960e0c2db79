#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/search/file_search.h"
#include "core/search/search_pattern.h"

namespace tesselo {

// The default size limit of files a folder search reads; the find window lets the user change it.
inline constexpr std::int64_t kDefaultMaxSearchFileBytes = std::int64_t{8} * 1024 * 1024;

struct TFolderWalkOptions {
  std::int64_t MaxFileBytes = kDefaultMaxSearchFileBytes;  // larger files are skipped; -1 none
  bool UseGitIgnore = true;
};

// Calls aOnFile for every file under aRoot worth searching, in a stable order (folders before
// their files' siblings' folders, names sorted). Skips ".git" and "node_modules" folders,
// folder links (no loops), what the .gitignore files on the way name, and files over the size
// limit (counted through aOnSkipped). Returns early on a stop request.
void WalkFolder(const std::string& aRoot, const TFolderWalkOptions& aOptions,
                const std::stop_token& aStop,
                const std::function<void(std::string&& aPath)>& aOnFile,
                const std::function<void(const std::string& aPath)>& aOnTooLarge = {});

// Counters a running search updates and the window reads.
struct TFolderSearchProgress {
  std::atomic<std::uint64_t> FilesSearched{0};
  std::atomic<std::uint64_t> FilesSkipped{0};  // binary, too large, unreadable
  std::atomic<std::uint64_t> MatchLines{0};
  std::atomic<std::uint64_t> Matches{0};
};

// A search of every file under a folder: one thread walks the folder, the others read, decode
// and search the files it finds (as many as the machine has cores). Files with matches, and
// files that could not be searched, are handed to aOnResult on the searching threads as soon as
// each is done; aOnDone runs once on a worker thread when everything has ended (also after
// Stop). The destructor stops and waits.
class TFolderSearch {
 public:
  using TOnResult = std::function<void(TFileSearchResult&& aResult)>;

  TFolderSearch(std::string aRoot, std::shared_ptr<const TSearchPattern> aPattern,
                TFolderWalkOptions aOptions, TOnResult aOnResult, std::function<void()> aOnDone,
                unsigned aThreads = 0);
  ~TFolderSearch();
  TFolderSearch(const TFolderSearch&) = delete;
  TFolderSearch& operator=(const TFolderSearch&) = delete;

  // The unsaved text of files open in editors (by full path, UTF-8): those files are searched
  // as the user sees them, not as they were saved. Set before Start.
  void SetOpenTexts(std::shared_ptr<const std::map<std::string, std::string>> aTexts) {
    FOpenTexts = std::move(aTexts);
  }
  void Start();
  void Stop();
  void Wait();
  bool IsFinished() const { return FFinished.load(); }
  const TFolderSearchProgress& Progress() const { return FProgress; }

 private:
  void Walk();
  void SearchFiles();
  void WorkerEnded();

  std::string FRoot;
  std::shared_ptr<const TSearchPattern> FPattern;
  TFolderWalkOptions FOptions;
  std::shared_ptr<const std::map<std::string, std::string>> FOpenTexts;
  TOnResult FOnResult;
  std::function<void()> FOnDone;
  unsigned FThreadCount;
  std::stop_source FStop;
  TFolderSearchProgress FProgress;

  std::mutex FMutex;
  std::condition_variable FQueueNotEmpty;
  std::condition_variable FQueueNotFull;
  std::deque<std::string> FQueue;
  bool FWalkDone = false;
  unsigned FRunning = 0;
  std::atomic<bool> FFinished{false};
  std::vector<std::thread> FThreads;
};

}  // namespace tesselo
