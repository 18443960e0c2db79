/*
 * Implements the flock-based settings lock. Open creates or opens the lock file, then one of two
 * constructors takes an exclusive lock, either blocking or polling until a deadline. Every failure
 * closes the descriptor before throwing, because a constructor that throws never runs the
 * destructor, which otherwise unlocks and closes it.
 */
#include "core/settings/settings_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

namespace tesselo {

void TSettingsLock::Open(const std::string& aLockFileName) {
  // O_CLOEXEC keeps child processes from inheriting the descriptor, and with it the lock.
  FFd = ::open(aLockFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (FFd < 0) {
    throw std::system_error(errno, std::generic_category(),
                            "Cannot open the settings lock " + aLockFileName);
  }
}

void TSettingsLock::FailLocking(const std::string& aLockFileName, int aError) {
  ::close(FFd);
  throw std::system_error(aError, std::generic_category(),
                          "Cannot lock the settings lock " + aLockFileName);
}

TSettingsLock::TSettingsLock(const std::string& aLockFileName) {
  Open(aLockFileName);
  // A signal that interrupts the wait (EINTR) restarts it; any other error closes the file and
  // throws.
  while (::flock(FFd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      FailLocking(aLockFileName, errno);
    }
  }
}

TSettingsLock::TSettingsLock(const std::string& aLockFileName, std::chrono::milliseconds aMaxWait) {
  Open(aLockFileName);
  // flock has no time limit of its own: poll, briefly at first.
  const auto deadline = std::chrono::steady_clock::now() + aMaxWait;
  auto pause = std::chrono::milliseconds(5);
  while (::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK means another holder has the lock, so polling goes on; anything else is a real
    // failure.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      FailLocking(aLockFileName, errno);
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      ::close(FFd);
      throw ESettingsBusy("The settings file is held by another program.");
    }
    std::this_thread::sleep_for(
        std::min(pause, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)));
    // The pauses double from 5 ms up to 100 ms: 5, 10, 20, 40, 80, then 100 each time. The sleep
    // above never runs past the time left.
    pause = std::min(pause * 2, std::chrono::milliseconds(100));
  }
}

TSettingsLock::~TSettingsLock() {
  ::flock(FFd, LOCK_UN);
  ::close(FFd);
}

}  // namespace tesselo
