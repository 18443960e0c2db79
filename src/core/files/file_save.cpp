/*
 * Saves a file's new bytes in one of two ways: it writes a temporary file beside the old one and
 * renames it over it, or it rewrites the file itself after copying the old content aside.
 * SaveFileBytes resolves the target, clears stale temporaries with RemoveStaleSaveFiles, gathers
 * facts with ReadSaveTargetFacts and lets ChooseSaveMethod pick. SaveByRename returns false
 * without touching the old file when CopyIdentity cannot give the temporary the old owner, mode
 * and extended attributes. The save then falls through to SaveInPlace. Every failure surfaces as a
 * std::system_error built by Fail, carrying the errno of the step that failed.
 */
#include "core/files/file_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <set>
#include <system_error>
#include <vector>

namespace tesselo {
namespace {

// The message names aFileName as the caller passes it, so callers pass the name the user knows
// rather than the resolved target.
[[noreturn]] void Fail(const std::string& aFileName, const std::string& aWhat, int aErr) {
  throw std::system_error(aErr, std::generic_category(),
                          "Cannot save \"" + aFileName + "\": " + aWhat);
}

// Keeps the trailing '/' so that callers can append a base name directly; a name without any '/'
// lives in "./".
std::string FolderOf(const std::string& aPath) {
  const auto slash = aPath.find_last_of('/');
  return slash == std::string::npos ? "./" : aPath.substr(0, slash + 1);
}

std::string BaseOf(const std::string& aPath) {
  const auto slash = aPath.find_last_of('/');
  return slash == std::string::npos ? aPath : aPath.substr(slash + 1);
}

// The file a name finally refers to, following symbolic links; the name itself when it is not a
// link or the link leads nowhere yet.
std::string ResolveTarget(const std::string& aFileName) {
  // Only a name that is itself a link is resolved. When realpath fails, as for a link that leads
  // nowhere, the name itself stays the target.
  char resolved[PATH_MAX];
  struct stat info {};
  if (lstat(aFileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
      realpath(aFileName.c_str(), resolved) != nullptr) {
    return resolved;
  }
  return aFileName;
}

// Long names would make the temporary name too long for the folder.
std::string ShortBase(const std::string& aBase) {
  // Cutting the base at 80 bytes leaves room for the dot, the marker, the pid and the six mkstemp
  // characters within usual name length limits.
  return aBase.size() > 80 ? aBase.substr(0, 80) : aBase;
}

// write may take fewer bytes than asked, so the loop continues from where it stopped. EINTR
// retries, and any other error leaves errno set for the caller.
bool WriteAll(int aFd, std::string_view aBytes) {
  std::size_t written = 0;
  while (written < aBytes.size()) {
    const ssize_t n = ::write(aFd, aBytes.data() + written, aBytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// Appends until read returns 0 at end of file; on an error aOut keeps whatever was read before it.
bool ReadAll(int aFd, std::string& aOut) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(aFd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (n == 0) {
      return true;
    }
    aOut.append(buffer, static_cast<std::size_t>(n));
  }
}

// Errors are ignored: the rename has already happened, and this only asks for it to be recorded on
// disk.
void SyncFolder(const std::string& aFolder) {
  if (const int dirFd = ::open(aFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

// The first call asks for the size of the list, and the second fills it. The list is a run of
// NUL-terminated names, which the loop splits. A size of zero or a failure yields no names.
std::vector<std::string> XattrNames(int aFd) {
  std::vector<std::string> names;
  const ssize_t size = ::flistxattr(aFd, nullptr, 0);
  if (size <= 0) {
    return names;
  }
  std::string list(static_cast<std::size_t>(size), '\0');
  const ssize_t got = ::flistxattr(aFd, list.data(), list.size());
  for (std::size_t pos = 0; got > 0 && pos < static_cast<std::size_t>(got);) {
    const std::string name(list.c_str() + pos);
    pos += name.size() + 1;
    if (!name.empty()) {
      names.push_back(name);
    }
  }
  return names;
}

// Gives the new file everything that makes the old one what it is besides its bytes. False when
// any of it cannot be given (another owner when we are not the administrator, a group we are not
// in, an attribute the file system or our rights refuse): the caller then writes in place.
bool CopyIdentity(int aFromFd, const struct stat& aFrom, int aToFd) {
  struct stat to {};
  if (::fstat(aToFd, &to) != 0) {
    return false;
  }
  // chown is attempted only when owner or group differ, so a user saving a file with their own
  // owner and group needs no privilege for it.
  if ((to.st_uid != aFrom.st_uid || to.st_gid != aFrom.st_gid) &&
      ::fchown(aToFd, aFrom.st_uid, aFrom.st_gid) != 0) {
    return false;
  }
  // After the owner: changing it clears set-id bits.
  if (::fchmod(aToFd, aFrom.st_mode & 07777) != 0) {
    return false;
  }
  const std::vector<std::string> names = XattrNames(aFromFd);
  std::set<std::string> kept;
  for (const std::string& name : names) {
    // Each attribute is read with a size query and then a read. Any attribute that cannot be read
    // or set makes the whole copy fail, rather than producing a file that differs from the old
    // one.
    const ssize_t size = ::fgetxattr(aFromFd, name.c_str(), nullptr, 0);
    if (size < 0) {
      return false;
    }
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(aFromFd, name.c_str(), value.data(), value.size());
    if (got < 0 ||
        ::fsetxattr(aToFd, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0) {
      return false;
    }
    kept.insert(name);
  }
  // A folder's default ACL gives a new file an access ACL the old one did not have.
  for (const std::string& name : XattrNames(aToFd)) {
    if (!kept.contains(name) && ::fremovexattr(aToFd, name.c_str()) != 0) {
      return false;
    }
  }
  return true;
}

// The umask can only be read by setting it, so it is set to 0 and restored at once. 0666 & ~mask
// is the mode a plain create would give, e.g. umask 022 gives 0644.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// The rename save. False (nothing changed) when the new file cannot take over the old one's
// identity; throws for real failures.
bool SaveByRename(const std::string& aShownName, const std::string& aTarget, bool aExists,
                  std::string_view aBytes) {
  const std::string folder = FolderOf(aTarget);
  // The temporary lives in the target's own folder, so the rename stays within one file system.
  // The pid in its name lets RemoveStaleSaveFiles tell whether its owner still runs.
  std::string temp = folder + "." + ShortBase(BaseOf(aTarget)) + std::string(kSaveTempMarker) +
                     std::to_string(::getpid()) + "-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    Fail(aShownName, "its folder cannot be written to", errno);
  }
  const auto dropTemp = [&] {
    ::close(fd);
    ::unlink(temp.c_str());
  };
  const auto cleanupAndFail = [&](const char* aWhat, int aErr) {
    dropTemp();
    Fail(aShownName, aWhat, aErr);
  };

  // mkstemp creates the file with mode 0600, so either the old file's identity or the ordinary
  // new-file mode must be applied before the rename makes the file visible.
  if (aExists) {
    const int oldFd = ::open(aTarget.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat old {};
    const bool same = oldFd >= 0 && ::fstat(oldFd, &old) == 0 && CopyIdentity(oldFd, old, fd);
    if (oldFd >= 0) {
      ::close(oldFd);
    }
    // Failing here is not an error: the temporary is dropped, and false tells SaveFileBytes to
    // write in place instead.
    if (!same) {
      dropTemp();
      return false;
    }
  } else if (::fchmod(fd, NewFileMode()) != 0) {
    cleanupAndFail("its permissions cannot be set", errno);
  }
  if (!WriteAll(fd, aBytes)) {
    cleanupAndFail("writing failed", errno);
  }
  // The data is flushed before the rename so that after a crash the name never points at a file
  // whose bytes did not reach the disk.
  if (::fsync(fd) != 0) {
    cleanupAndFail("the data could not be flushed to disk", errno);
  }
  // close can report a deferred write error, so its failure counts as a failed write.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    Fail(aShownName, "writing failed", err);
  }
  // rename replaces the target in one step, so readers see either the old file or the new one.
  if (::rename(temp.c_str(), aTarget.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    Fail(aShownName, "the file could not be replaced", err);
  }
  SyncFolder(folder);  // makes the rename itself durable
  return true;
}

// Copies the old content to a new file in aFolder; returns its name.
std::string WriteBackup(const std::string& aShownName, const std::string& aFolder,
                        const std::string& aBase, std::string_view aOld) {
  // The backup uses its own marker, not kSaveTempMarker, so RemoveStaleSaveFiles never deletes it.
  std::string backup = aFolder + "." + ShortBase(aBase) + ".tesselo-backup-XXXXXX";
  const int fd = ::mkstemp(backup.data());
  if (fd < 0) {
    Fail(aShownName, "no copy of the old content could be made before writing it in place", errno);
  }
  const bool ok = WriteAll(fd, aOld) && ::fsync(fd) == 0;
  const int err = errno;
  if (::close(fd) != 0 || !ok) {
    ::unlink(backup.c_str());
    Fail(aShownName, "no copy of the old content could be made before writing it in place", err);
  }
  return backup;
}

// Rewrites from offset 0 and then truncates to the new size, so shorter content leaves no tail of
// the old; e.g. 10 new bytes over 25 old ends as a 10-byte file.
bool Overwrite(int aFd, std::string_view aBytes) {
  return ::lseek(aFd, 0, SEEK_SET) == 0 && WriteAll(aFd, aBytes) &&
         ::ftruncate(aFd, static_cast<off_t>(aBytes.size())) == 0 && ::fsync(aFd) == 0;
}

void SaveInPlace(const std::string& aShownName, const std::string& aTarget, bool aFollow,
                 bool aFolderWritable, const std::string& aBackupFolder, std::string_view aBytes) {
  // When links are not followed, O_NOFOLLOW makes the open fail if the name is a link, instead of
  // writing through it.
  const int fd = ::open(aTarget.c_str(), O_RDWR | O_CLOEXEC | (aFollow ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    Fail(aShownName, errno == EACCES ? "the file cannot be written to" : "it cannot be opened",
         errno);
  }
  std::string old;
  // The old content is read through the same descriptor that will be rewritten, so the backup and
  // any restore hold exactly what this file had.
  if (!ReadAll(fd, old)) {
    const int err = errno;
    ::close(fd);
    Fail(aShownName, "its old content cannot be read", err);
  }
  std::string backup;
  // Whatever fails while the copy is made, the descriptor is closed before the exception goes on
  // to the caller.
  try {
    // The copy goes next to the file when its folder is writable, else to aBackupFolder. An empty
    // backup folder stops the save before the file is changed.
    std::string folder = aFolderWritable ? FolderOf(aTarget) : aBackupFolder;
    if (folder.empty()) {
      Fail(aShownName, "its folder cannot be written to, so no copy of it can be made first",
           EACCES);
    }
    if (folder.back() != '/') {
      folder += '/';
    }
    backup = WriteBackup(aShownName, folder, BaseOf(aTarget), old);
  } catch (...) {
    ::close(fd);
    throw;
  }
  // Once the new content is fully written and flushed, the copy is no longer needed.
  if (Overwrite(fd, aBytes)) {
    ::close(fd);
    ::unlink(backup.c_str());
    return;
  }
  const int err = errno;
  // Put the old content back; only when that fails too is the copy the user's.
  const bool restored = Overwrite(fd, old);
  ::close(fd);
  if (restored) {
    ::unlink(backup.c_str());
    Fail(aShownName, "writing failed; the file keeps its old content", err);
  }
  // Only this path leaves the copy on disk, and its name goes into the message.
  Fail(aShownName, "writing failed part-way; its old content is kept in \"" + backup + "\"", err);
}

// kill with signal 0 only checks that the process exists, and ESRCH means no process has that pid.
// Our own pid and non-positive pids never count as ended, and any other failure, such as a
// refusal, counts as still running.
bool ProcessHasEnded(long aPid) {
  return aPid > 0 && aPid != ::getpid() && ::kill(static_cast<pid_t>(aPid), 0) != 0 &&
         errno == ESRCH;
}

}  // namespace

// A folder that cannot be written cannot take a temporary file. Renaming over a file with several
// hard links would detach this name from the others. In both cases the file is written in place.
TSaveMethod ChooseSaveMethod(const TSaveTargetFacts& aFacts) {
  if (!aFacts.FolderWritable) {
    return TSaveMethod::InPlace;
  }
  if (aFacts.Exists && aFacts.IsRegularFile && aFacts.LinkCount > 1) {
    return TSaveMethod::InPlace;
  }
  return TSaveMethod::Rename;
}

// stat follows links, so the facts describe the file a link leads to. FolderWritable needs both
// write and search rights on the folder.
TSaveTargetFacts ReadSaveTargetFacts(const std::string& aTarget) {
  TSaveTargetFacts facts;
  struct stat info {};
  if (::stat(aTarget.c_str(), &info) == 0) {
    facts.Exists = true;
    facts.IsRegularFile = S_ISREG(info.st_mode);
    facts.LinkCount = static_cast<std::uint64_t>(info.st_nlink);
  }
  facts.FolderWritable = ::access(FolderOf(aTarget).c_str(), W_OK | X_OK) == 0;
  return facts;
}

TSaveResult SaveFileBytes(const std::string& aFileName, std::string_view aBytes,
                          const TSaveOptions& aOptions) {
  const std::string target = aOptions.FollowSymLink ? ResolveTarget(aFileName) : aFileName;
  RemoveStaleSaveFiles(FolderOf(target));
  TSaveTargetFacts facts = ReadSaveTargetFacts(target);
  if (!aOptions.FollowSymLink) {
    struct stat own {};
    if (::lstat(target.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
      facts.Exists = false;  // the link itself is replaced; the file behind it is not ours
      facts.LinkCount = 1;
    }
  }
  // SaveByRename is told the file exists only when it is a regular file. For anything else no
  // identity is copied and the new file gets the default mode.
  if (ChooseSaveMethod(facts) == TSaveMethod::Rename &&
      SaveByRename(aFileName, target, facts.Exists && facts.IsRegularFile, aBytes)) {
    return {TSaveMethod::Rename};
  }
  // Reached when a rename was ruled out or declined. With no existing file there is nothing to
  // rewrite in place, so the save fails.
  if (!facts.Exists) {
    Fail(aFileName, "its folder cannot be written to", EACCES);
  }
  SaveInPlace(aFileName, target, aOptions.FollowSymLink, facts.FolderWritable,
              aOptions.BackupFolder, aBytes);
  return {TSaveMethod::InPlace};
}

// Considers only plain files owned by the effective user whose names start with '.' and contain
// the marker followed by digits and '-'. E.g. ".a.txt.tesselo-tmp-4321-Ab12Cd" is removed when
// process 4321 no longer exists or is this process.
int RemoveStaleSaveFiles(const std::string& aFolder) {
  DIR* dir = ::opendir(aFolder.empty() ? "." : aFolder.c_str());
  if (dir == nullptr) {
    return 0;
  }
  const std::string folder = aFolder.empty() || aFolder.back() == '/' ? aFolder : aFolder + "/";
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    const std::size_t marker = name.find(kSaveTempMarker);
    if (name.empty() || name.front() != '.' || marker == std::string_view::npos) {
      continue;
    }
    const std::string_view rest = name.substr(marker + kSaveTempMarker.size());
    long pid = 0;
    // from_chars must read at least one digit and stop at the '-' before the mkstemp suffix; other
    // names are left alone.
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (ec != std::errc() || end == rest.data() || end == rest.data() + rest.size() ||
        *end != '-') {
      continue;
    }
    const std::string path = folder + std::string(name);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
      continue;  // only plain files that are ours
    }
    if ((pid == ::getpid() || ProcessHasEnded(pid)) && ::unlink(path.c_str()) == 0) {
      ++removed;
    }
  }
  ::closedir(dir);
  return removed;
}

}  // namespace tesselo
