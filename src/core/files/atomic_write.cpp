/*
 * Writes the bytes to a temporary file created beside the target, so that the final rename stays
 * on one file system. The steps run in a fixed order: set permissions, write, fsync, close,
 * rename, then sync the folder. Any failure after the temporary exists deletes it before throwing.
 */
#include "core/files/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace tesselo {
namespace {

[[noreturn]] void Fail(const std::string& aFileName, const char* aWhat, int aErr) {
  throw std::system_error(aErr, std::generic_category(),
                          "Cannot save \"" + aFileName + "\": " + aWhat);
}

// The file a name finally refers to, following symbolic links; the name itself when it does not
// exist yet.
std::string ResolveTarget(const std::string& aFileName) {
  // Only a symbolic link is resolved. A dangling link fails realpath and the name itself is used,
  // so the rename replaces the link.
  char resolved[PATH_MAX];
  struct stat info {};
  if (lstat(aFileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
      realpath(aFileName.c_str(), resolved) != nullptr) {
    return resolved;
  }
  return aFileName;
}

}  // namespace

void WriteFileAtomically(const std::string& aFileName, std::string_view aBytes) {
  const std::string target = ResolveTarget(aFileName);
  const auto slash = target.find_last_of('/');
  // The folder keeps its trailing slash, so "/a/b.html" gives the temporary
  // "/a/.b.html.tesselo-XXXXXX".
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

  std::string temp = folder + "." + base + ".tesselo-XXXXXX";
  // mkstemp rewrites the X's in place, which is why the buffer must be writable.
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    Fail(aFileName, "its folder cannot be written to", errno);
  }
  const auto cleanupAndFail = [&](const char* aWhat, int aErr) {
    close(fd);
    unlink(temp.c_str());
    Fail(aFileName, aWhat, aErr);
  };

  struct stat existing {};
  const bool exists = stat(target.c_str(), &existing) == 0;
  // A new file gets the usual permissions; an existing one keeps its own.
  const mode_t mode = exists ? (existing.st_mode & 07777) : [] {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  if (fchmod(fd, mode) != 0) {
    cleanupAndFail("its permissions cannot be set", errno);
  }

  std::size_t written = 0;
  while (written < aBytes.size()) {
    // write may store fewer bytes than asked, so the loop continues from the count written; an
    // interrupted call is retried.
    const ssize_t n = write(fd, aBytes.data() + written, aBytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      cleanupAndFail("writing failed", errno);
    }
    written += static_cast<std::size_t>(n);
  }
  if (fsync(fd) != 0) {
    cleanupAndFail("the data could not be flushed to disk", errno);
  }
  // After a failed close the descriptor is already released, so only the temporary is removed.
  if (close(fd) != 0) {
    unlink(temp.c_str());
    Fail(aFileName, "writing failed", errno);
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    // errno is saved before unlink can overwrite it.
    const int err = errno;
    unlink(temp.c_str());
    Fail(aFileName, "the file could not be replaced", err);
  }
  // Make the rename itself durable.
  if (const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY); dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
}

}  // namespace tesselo
