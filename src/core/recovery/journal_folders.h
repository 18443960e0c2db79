#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/recovery/journal_record.h"

namespace tesselo {

// Where the crash journal lives. Under one root folder every running copy of the program has a
// folder of its own, "instance-<pid>-<random>", holding "instance.lock" locked for as long as
// that copy runs, and one journal file per unsaved document. The lock is the kernel's flock, so
// it ends with the process however the process ends: a folder whose lock is free belongs to a
// copy that has stopped, and its journals are what that copy left unsaved. A running copy's
// folder is never touched by another.
inline constexpr const char* kJournalLockFileName = "instance.lock";

// The folder of this running copy: made and locked at once, removed with everything in it when
// the object ends (a clean exit leaves nothing to recover).
class TInstanceJournalFolder {
 public:
  // Throws std::system_error with a sentence naming the folder when it cannot be made or locked.
  explicit TInstanceJournalFolder(const std::string& aRoot);
  ~TInstanceJournalFolder();
  TInstanceJournalFolder(const TInstanceJournalFolder&) = delete;
  TInstanceJournalFolder& operator=(const TInstanceJournalFolder&) = delete;

  const std::string& Path() const { return FPath; }
  // The journal file of a document, by the document's process-unique id.
  std::string JournalFileOf(std::int64_t aDocumentId) const;

 private:
  std::string FPath;
  int FLockFd = -1;
};

// A journal left by a copy that stopped without saving.
struct TOrphanedJournal {
  std::string File;
  TJournalRecord Record;
};

// The folder of a stopped copy, locked by us while its journals are offered, so that another
// copy starting at the same time does not offer them too. When the object ends the journals
// that were discarded are gone and, once nothing readable is left, so is the folder.
class TClaimedJournalFolder {
 public:
  TClaimedJournalFolder(std::string aPath, int aLockFd, std::vector<TOrphanedJournal> aJournals);
  ~TClaimedJournalFolder();
  TClaimedJournalFolder(TClaimedJournalFolder&& aOther) noexcept;
  TClaimedJournalFolder& operator=(TClaimedJournalFolder&&) = delete;
  TClaimedJournalFolder(const TClaimedJournalFolder&) = delete;
  TClaimedJournalFolder& operator=(const TClaimedJournalFolder&) = delete;

  const std::string& Path() const { return FPath; }
  // The journals that could be read, oldest first.
  const std::vector<TOrphanedJournal>& Journals() const { return FJournals; }
  // Deletes one journal: its document was restored (and is journaled again by whoever restored
  // it) or the user let it go.
  void Discard(const TOrphanedJournal& aJournal);

 private:
  std::string FPath;
  int FLockFd = -1;
  std::vector<TOrphanedJournal> FJournals;
};

// Claims every folder under aRoot whose copy has stopped; a folder another copy is claiming or
// running in is skipped. A missing root gives nothing.
std::vector<TClaimedJournalFolder> ClaimOrphanedJournalFolders(const std::string& aRoot);

}  // namespace tesselo
