/*
 * Keeps the crash journal folders under one root with POSIX calls. Each running copy makes and
 * locks its own folder, and on start a copy claims the folders of stopped copies by taking their
 * free flock. TInstanceJournalFolder holds its lock for its whole life and removes everything when
 * it ends. ClaimOrphanedJournalFolders reads and decodes the journals of each claimed folder and
 * hands them to a TClaimedJournalFolder, oldest first. Creation errors throw std::system_error,
 * while cleanup ignores failing calls.
 */
#include "core/recovery/journal_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "core/files/mapped_file.h"

namespace tesselo {
namespace {

constexpr std::string_view kInstancePrefix = "instance-";
constexpr std::string_view kJournalPrefix = "doc-";
constexpr std::string_view kJournalSuffix = ".journal";

// The generic category reads aErr as an errno value.
[[noreturn]] void Fail(const std::string& aWhat, int aErr) {
  throw std::system_error(aErr, std::generic_category(), aWhat);
}

bool EndsWith(std::string_view aText, std::string_view aEnd) {
  return aText.size() >= aEnd.size() && aText.substr(aText.size() - aEnd.size()) == aEnd;
}

// A missing or unreadable folder gives an empty list. Sorting makes the claim order and the
// journal order before the time sort independent of readdir.
std::vector<std::string> FolderEntries(const std::string& aFolder) {
  std::vector<std::string> names;
  DIR* dir = opendir(aFolder.c_str());
  if (!dir) {
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Opens and locks a folder's lock file without waiting; -1 while another process holds it.
int TryLock(const std::string& aLockFile) {
  const int fd = ::open(aLockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return -1;
  }
  // EINTR is retried. When another process holds the lock, the non-blocking flock fails and the
  // file is closed.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

// A negative descriptor is ignored, so a failed TryLock result can be passed here.
void Unlock(int aFd) {
  if (aFd >= 0) {
    ::flock(aFd, LOCK_UN);
    ::close(aFd);
  }
}

// Removes the folder's journals, the half-written files an interrupted save left (their names
// start with a dot), the lock file and the folder; anything else in it keeps the folder.
void RemoveFolder(const std::string& aFolder, bool aJournalsToo) {
  for (const std::string& name : FolderEntries(aFolder)) {
    const bool journal = name.rfind(kJournalPrefix, 0) == 0 && EndsWith(name, kJournalSuffix);
    // Readdir names are never empty, so name[0] exists. When aJournalsToo is false the journals
    // stay, the rmdir below fails and the folder is kept.
    if (name[0] == '.' || name == kJournalLockFileName || (aJournalsToo && journal)) {
      ::unlink((aFolder + "/" + name).c_str());
    }
  }
  ::rmdir(aFolder.c_str());
}

}  // namespace

// --- this copy's folder ------------------------------------------------------------------------

TInstanceJournalFolder::TInstanceJournalFolder(const std::string& aRoot) {
  // EEXIST is accepted because other copies share the root.
  if (::mkdir(aRoot.c_str(), 0700) != 0 && errno != EEXIST) {
    Fail("Cannot make the recovery folder \"" + aRoot + "\"", errno);
  }
  // Made under a hidden name and locked before it gets its real one, so no other copy ever sees
  // it unlocked.
  std::string temp = aRoot + "/.new-XXXXXX";
  // mkdtemp rewrites the six X characters in place, which the writable std::string buffer allows.
  if (!::mkdtemp(temp.data())) {
    Fail("Cannot make a folder in \"" + aRoot + "\"", errno);
  }
  FLockFd = TryLock(temp + "/" + kJournalLockFileName);
  if (FLockFd < 0) {
    const int error = errno;
    ::rmdir(temp.c_str());
    Fail("Cannot lock the recovery folder \"" + temp + "\"", error);
  }
  // For pid 4242 and temp ".../.new-a1B2c3" this gives "instance-4242-a1B2c3".
  FPath = aRoot + "/" + std::string(kInstancePrefix) + std::to_string(::getpid()) + "-" +
          temp.substr(temp.size() - 6);
  // The flock belongs to the open file, not its name, so the lock survives the rename.
  if (::rename(temp.c_str(), FPath.c_str()) != 0) {
    const int error = errno;
    Unlock(FLockFd);
    RemoveFolder(temp, true);
    Fail("Cannot name the recovery folder \"" + FPath + "\"", error);
  }
}

TInstanceJournalFolder::~TInstanceJournalFolder() {
  // The folder is emptied before the unlock, so no other copy can claim it while it is being
  // removed.
  RemoveFolder(FPath, true);
  Unlock(FLockFd);
}

// Document 7 gets "<folder>/doc-7.journal".
std::string TInstanceJournalFolder::JournalFileOf(std::int64_t aDocumentId) const {
  return FPath + "/" + std::string(kJournalPrefix) + std::to_string(aDocumentId) +
         std::string(kJournalSuffix);
}

// --- folders of stopped copies -------------------------------------------------------------------

TClaimedJournalFolder::TClaimedJournalFolder(std::string aPath, int aLockFd,
                                             std::vector<TOrphanedJournal> aJournals)
    : FPath(std::move(aPath)), FLockFd(aLockFd), FJournals(std::move(aJournals)) {}

// The moved-from object gets -1, which makes its destructor do nothing.
TClaimedJournalFolder::TClaimedJournalFolder(TClaimedJournalFolder&& aOther) noexcept
    : FPath(std::move(aOther.FPath)),
      FLockFd(std::exchange(aOther.FLockFd, -1)),
      FJournals(std::move(aOther.FJournals)) {}

TClaimedJournalFolder::~TClaimedJournalFolder() {
  if (FLockFd < 0) {
    return;  // moved from
  }
  // Journals not discarded stay with the folder for the next start.
  if (FJournals.empty()) {
    // Unreadable journals never enter FJournals. With aJournalsToo false they stay on disk, the
    // rmdir fails and the folder remains.
    RemoveFolder(FPath, false);
  }
  Unlock(FLockFd);
}

void TClaimedJournalFolder::Discard(const TOrphanedJournal& aJournal) {
  ::unlink(aJournal.File.c_str());
  std::erase_if(FJournals,
                [&](const TOrphanedJournal& aOne) { return aOne.File == aJournal.File; });
}

std::vector<TClaimedJournalFolder> ClaimOrphanedJournalFolders(const std::string& aRoot) {
  std::vector<TClaimedJournalFolder> claimed;
  for (const std::string& name : FolderEntries(aRoot)) {
    if (name.rfind(kInstancePrefix, 0) != 0) {
      continue;
    }
    const std::string folder = aRoot + "/" + name;
    struct stat info {};
    // Entries with the prefix that are not folders are skipped.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      continue;
    }
    const int fd = TryLock(folder + "/" + kJournalLockFileName);
    if (fd < 0) {
      continue;  // its copy is running, or another copy is claiming it
    }
    std::vector<TOrphanedJournal> journals;
    for (const std::string& entry : FolderEntries(folder)) {
      if (entry.rfind(kJournalPrefix, 0) != 0 || !EndsWith(entry, kJournalSuffix)) {
        continue;
      }
      const std::string file = folder + "/" + entry;
      try {
        // A record that fails to decode is skipped and left on disk, like one that throws.
        if (auto record = DecodeJournalRecord(ReadFileBytes(file))) {
          journals.push_back({file, std::move(*record)});
        }
      } catch (const std::exception&) {
        // Unreadable: left where it is, never offered.
      }
    }
    // The stable sort keeps the name order among journals taken at the same time.
    std::stable_sort(journals.begin(), journals.end(),
                     [](const TOrphanedJournal& aA, const TOrphanedJournal& aB) {
                       return aA.Record.TakenAtMs < aB.Record.TakenAtMs;
                     });
    // Ownership of fd passes to the claimed folder, which unlocks it in its destructor.
    claimed.emplace_back(folder, fd, std::move(journals));
  }
  return claimed;
}

}  // namespace tesselo
