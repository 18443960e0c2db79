#pragma once

#include <string>

namespace tesselo {

// The lock file beside the settings database that serialises settings writes between running
// copies of the program.
inline constexpr const char* kSettingsLockFileName =
    "Tesselo.TMyAppSettings.9DD58684-CF62-4CE2-9501-92D9090E56A2.lock";

// Holds an exclusive lock on a lock file for its lifetime, waiting as long as another process
// (or another holder in this one) has it. The lock is the kernel's flock on the open file, so it
// ends with the process: a crash never leaves a stale lock behind. The file itself stays.
class TSettingsLock {
 public:
  // Throws std::system_error when the file cannot be opened or locked.
  explicit TSettingsLock(const std::string& aLockFileName);
  ~TSettingsLock();
  TSettingsLock(const TSettingsLock&) = delete;
  TSettingsLock& operator=(const TSettingsLock&) = delete;

 private:
  int FFd = -1;
};

}  // namespace tesselo
