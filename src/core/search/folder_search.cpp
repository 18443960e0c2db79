/*
 * Walks a folder tree depth-first in sorted order, applying the .gitignore files met on the way,
 * and feeds file paths to a pool of searching threads through a bounded queue. TFolderSearch
 * starts one walker thread and FThreadCount searcher threads. FMutex guards the queue, FWalkDone
 * and FRunning; FQueueNotFull paces the walker and FQueueNotEmpty wakes searchers. Every thread
 * ends in WorkerEnded, and the last one sets FFinished and runs the done callback. A stop request
 * wakes both waits so each thread leaves its loop.
 */
#include "core/search/folder_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "core/files/mapped_file.h"
#include "core/search/gitignore.h"
#include "core/search/text_search.h"

namespace tesselo {
namespace {

// At this many waiting paths the walker blocks until a searcher takes one.
constexpr std::size_t kQueueLimit = 4096;
// Bounds Walk's recursion: folders deeper than 256 levels below the root are not listed.
constexpr int kMaxDepth = 256;

// One .gitignore in force; Levels holds them from the root down to the folder being walked.
struct TIgnoreLevel {
  std::string Base;  // path of its folder relative to the root, "" or ending in "/"
  std::shared_ptr<TGitIgnoreRules> Rules;
};

// Each level sees the path relative to its own folder by cutting Base's length: for "src/a/b.c"
// and a level at "src/", the rules see "a/b.c". False when no level matches.
bool IsIgnored(const std::vector<TIgnoreLevel>& aLevels, const std::string& aRelPath, bool aIsDir) {
  // The deepest .gitignore speaks first; within one file the last matching line does.
  for (auto it = aLevels.rbegin(); it != aLevels.rend(); ++it) {
    if (const auto verdict =
            it->Rules->Match(std::string_view(aRelPath).substr(it->Base.size()), aIsDir)) {
      return *verdict;
    }
  }
  return false;
}

// Avoids a double slash at the root: Child("/", "etc") gives "/etc", Child("/home", "x") gives
// "/home/x".
std::string Child(const std::string& aDir, const std::string& aName) {
  return aDir == "/" ? "/" + aName : aDir + "/" + aName;
}

// Holds references to WalkFolder's arguments, so it lives only within that call.
struct TWalker {
  const TFolderWalkOptions& Options;
  const std::stop_token& Stop;
  const std::function<void(std::string&&)>& OnFile;
  const std::function<void(const std::string&)>& OnTooLarge;
  std::vector<TIgnoreLevel> Levels;

  void Walk(const std::string& aDir, const std::string& aRel, int aDepth) {
    if (aDepth > kMaxDepth || Stop.stop_requested()) {
      return;
    }
    DIR* dir = ::opendir(aDir.c_str());
    if (dir == nullptr) {
      return;  // unreadable folders are passed over, as a vanished one
    }
    struct TEntry {
      std::string Name;
      bool IsDir;
      std::int64_t Size;
    };
    // Entries are gathered and the folder closed before any recursion, so open folder handles do
    // not pile up with depth.
    std::vector<TEntry> entries;
    const int dirFd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
      const std::string_view name = e->d_name;
      if (name == "." || name == "..") {
        continue;
      }
      struct stat st {};
      // lstat: a link to a folder is not followed (no loops); a link to a file is searched.
      if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        continue;
      }
      bool isDir = S_ISDIR(st.st_mode);
      if (S_ISLNK(st.st_mode)) {
        // Follows the link: a link to a folder, to a missing target or to anything but a regular
        // file is dropped, and Size becomes the target's size.
        if (::fstatat(dirFd, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) {
          continue;
        }
        isDir = false;
      } else if (!isDir && !S_ISREG(st.st_mode)) {
        continue;  // devices, pipes, sockets
      }
      entries.push_back({std::string(name), isDir, static_cast<std::int64_t>(st.st_size)});
    }
    ::closedir(dir);
    // Byte-wise order of names, so "B" sorts before "a".
    std::sort(entries.begin(), entries.end(),
              [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; });

    bool pushed = false;
    if (Options.UseGitIgnore) {
      const auto it = std::find_if(entries.begin(), entries.end(), [](const TEntry& e) {
        return !e.IsDir && e.Name == ".gitignore";
      });
      // A .gitignore of 1 MiB or more is not read, and its folder adds no rules.
      if (it != entries.end() && it->Size < std::int64_t{1024} * 1024) {
        try {
          auto rules = std::make_shared<TGitIgnoreRules>(ReadFileBytes(aDir + "/.gitignore"));
          if (!rules->Empty()) {
            // Base is this folder's relative path, so these rules see paths relative to it; pushed
            // makes this call pop the level on the way out, so siblings do not inherit it.
            Levels.push_back({aRel, std::move(rules)});
            pushed = true;
          }
        } catch (const std::exception&) {
          // an unreadable .gitignore ignores nothing
        }
      }
    }
    for (TEntry& e : entries) {
      if (Stop.stop_requested()) {
        break;
      }
      const std::string rel = aRel + e.Name;
      if (e.IsDir) {
        // These two folders are skipped even when UseGitIgnore is off.
        if (e.Name == ".git" || e.Name == "node_modules" ||
            (Options.UseGitIgnore && IsIgnored(Levels, rel, true))) {
          continue;
        }
        // The trailing "/" keeps Base ending in "/" as TIgnoreLevel requires.
        Walk(Child(aDir, e.Name), rel + "/", aDepth + 1);
        continue;
      }
      if (Options.UseGitIgnore && IsIgnored(Levels, rel, false)) {
        continue;
      }
      std::string path = Child(aDir, e.Name);
      // The size is the one seen while listing; a file that grows later is caught by SearchFile's
      // own limit.
      if (Options.MaxFileBytes >= 0 && e.Size > Options.MaxFileBytes) {
        if (OnTooLarge) {
          OnTooLarge(path);
        }
        continue;
      }
      OnFile(std::move(path));
    }
    if (pushed) {
      Levels.pop_back();
    }
  }
};

}  // namespace

void WalkFolder(const std::string& aRoot, const TFolderWalkOptions& aOptions,
                const std::stop_token& aStop,
                const std::function<void(std::string&& aPath)>& aOnFile,
                const std::function<void(const std::string& aPath)>& aOnTooLarge) {
  std::string root = aRoot;
  // "a/b//" becomes "a/b"; "/" stays as it is, so Child never doubles a slash.
  while (root.size() > 1 && root.back() == '/') {
    root.pop_back();
  }
  TWalker walker{aOptions, aStop, aOnFile, aOnTooLarge, {}};
  walker.Walk(root, "", 0);
}

// aThreads 0 means one searcher per hardware thread, at least one, since hardware_concurrency may
// report 0.
TFolderSearch::TFolderSearch(std::string aRoot, std::shared_ptr<const TSearchPattern> aPattern,
                             TFolderWalkOptions aOptions, TOnResult aOnResult,
                             std::function<void()> aOnDone, unsigned aThreads)
    : FRoot(std::move(aRoot)),
      FPattern(std::move(aPattern)),
      FOptions(aOptions),
      FOnResult(std::move(aOnResult)),
      FOnDone(std::move(aOnDone)),
      FThreadCount(aThreads != 0 ? aThreads : std::max(1u, std::thread::hardware_concurrency())) {}

TFolderSearch::~TFolderSearch() {
  Stop();
  Wait();
}

void TFolderSearch::Start() {
  // Set before any thread starts, so a thread that ends early cannot bring the count to zero
  // first.
  FRunning = FThreadCount + 1;
  FThreads.emplace_back([this] { Walk(); });
  for (unsigned i = 0; i < FThreadCount; ++i) {
    FThreads.emplace_back([this] { SearchFiles(); });
  }
}

// Notifies under the mutex, so a thread between testing its predicate and waiting cannot miss the
// wake-up.
void TFolderSearch::Stop() {
  FStop.request_stop();
  std::lock_guard lock(FMutex);
  FQueueNotEmpty.notify_all();
  FQueueNotFull.notify_all();
}

// The joinable check lets the destructor call Wait after an earlier Wait, or when Start was never
// called.
void TFolderSearch::Wait() {
  for (std::thread& t : FThreads) {
    if (t.joinable()) {
      t.join();
    }
  }
}

void TFolderSearch::WorkerEnded() {
  bool last = false;
  {
    std::lock_guard lock(FMutex);
    // The decrement under FMutex lets exactly one thread see zero and run FOnDone.
    last = --FRunning == 0;
  }
  if (last) {
    FFinished = true;
    if (FOnDone) {
      FOnDone();
    }
  }
}

void TFolderSearch::Walk() {
  const std::stop_token stop = FStop.get_token();
  try {
    WalkFolder(
        FRoot, FOptions, stop,
        [this, &stop](std::string&& aPath) {
          std::unique_lock lock(FMutex);
          // A bounded queue: a folder of a million files costs the walker's pace, not memory.
          FQueueNotFull.wait(lock,
                             [&] { return FQueue.size() < kQueueLimit || stop.stop_requested(); });
          // After a stop the path is dropped rather than queued.
          if (!stop.stop_requested()) {
            FQueue.push_back(std::move(aPath));
            FQueueNotEmpty.notify_one();
          }
        },
        [this](const std::string&) { ++FProgress.FilesSkipped; });
  } catch (const std::exception&) {
    // Out of memory while listing a folder: the files found so far are still searched.
  }
  {
    std::lock_guard lock(FMutex);
    // Set under the lock with every searcher woken, so each drains the queue and leaves once it
    // finds it empty.
    FWalkDone = true;
    FQueueNotEmpty.notify_all();
  }
  WorkerEnded();
}

void TFolderSearch::SearchFiles() {
  const std::stop_token stop = FStop.get_token();
  std::string buffer;
  try {
    TSearchMatcher matcher(*FPattern);
    for (;;) {
      std::string path;
      {
        std::unique_lock lock(FMutex);
        FQueueNotEmpty.wait(lock,
                            [&] { return !FQueue.empty() || FWalkDone || stop.stop_requested(); });
        // After a stop, queued paths are left unsearched; otherwise a searcher leaves only when
        // the walk is done and the queue empty.
        if (stop.stop_requested() || FQueue.empty()) {
          break;
        }
        path = std::move(FQueue.front());
        FQueue.pop_front();
        // Wakes the walker if it was waiting at the limit.
        FQueueNotFull.notify_one();
      }
      TFileSearchResult result;
      try {
        const std::string* openText = nullptr;
        if (FOpenTexts) {
          const auto it = FOpenTexts->find(path);
          openText = it == FOpenTexts->end() ? nullptr : &it->second;
        }
        // The open text is searched as it is, so the result carries no stamp or charset.
        if (openText != nullptr) {
          result.FileName = path;
          result.Lines = SearchTextLines(matcher, *openText, stop);
        } else {
          result = SearchFile(path, matcher, FOptions.MaxFileBytes, stop, buffer);
        }
      } catch (const std::exception& e) {
        // A pattern too costly for this file, or a file too large for memory: the file is
        // reported and the search goes on (a thread that gave up would leave the walker waiting).
        result = {};
        // Frees the buffer, which may be what ran out of memory.
        std::string().swap(buffer);
        result.FileName = path;
        result.Status = TFileSearchStatus::fssUnreadable;
        result.Message = "\"" + path + "\": " + e.what();
      }
      // A file finished after a stop is neither counted nor reported.
      if (stop.stop_requested()) {
        break;
      }
      // A large buffer is not kept for the rest of the search.
      if (buffer.capacity() > std::size_t{16} * 1024 * 1024) {
        std::string().swap(buffer);
      }
      // Counts every file taken from the queue, skipped ones included.
      ++FProgress.FilesSearched;
      if (result.Status != TFileSearchStatus::fssSearched) {
        ++FProgress.FilesSkipped;
        // Binary files are only counted; too-large and unreadable ones are reported with their
        // Message.
        if (result.Status == TFileSearchStatus::fssBinary) {
          continue;
        }
      } else if (result.Lines.empty()) {
        continue;
      }
      std::uint64_t matches = 0;
      for (const TNuMatchLine& line : result.Lines) {
        matches += line.OffsetList.size();
      }
      FProgress.MatchLines += result.Lines.size();
      FProgress.Matches += matches;
      FOnResult(std::move(result));
    }
  } catch (const std::exception&) {
    // No memory even for a thread's matching state: the search ends rather than leave the
    // walker waiting for a thread that is gone.
    Stop();
  }
  // Reached by every searcher, even after an error, so FRunning always reaches zero.
  WorkerEnded();
}

}  // namespace tesselo
