#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "core/search/folder_search.h"
#include "find/find_replace_form.h"

// One folder search and the results its threads have handed over but the window has not shown.
struct TfrmFindReplace::TFolderRun {
  struct TInbox {
    std::mutex Mutex;
    std::deque<tesselo::TFileSearchResult> Results;
    std::atomic<bool> WakePending{false};
  };
  std::shared_ptr<TInbox> Inbox = std::make_shared<TInbox>();
  std::unique_ptr<tesselo::TFolderSearch> Search;
  QString Root;
  bool ThreadsEnded = false;  // every result is in the inbox
  bool Done = false;          // and shown, or the search was stopped
  bool Capped = false;        // stopped because enough lines were listed
  std::uint64_t ShownLines = 0;
  QString FirstProblem;
  std::uint64_t Problems = 0;
};
