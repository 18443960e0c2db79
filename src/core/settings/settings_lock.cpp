#include "core/settings/settings_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tesselo {

TSettingsLock::TSettingsLock(const std::string& aLockFileName) {
  FFd = ::open(aLockFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (FFd < 0) {
    throw std::system_error(errno, std::generic_category(),
                            "Cannot open the settings lock " + aLockFileName);
  }
  while (::flock(FFd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      const int error = errno;
      ::close(FFd);
      throw std::system_error(error, std::generic_category(),
                              "Cannot lock the settings lock " + aLockFileName);
    }
  }
}

TSettingsLock::~TSettingsLock() {
  ::flock(FFd, LOCK_UN);
  ::close(FFd);
}

}  // namespace tesselo
