#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

namespace tesselo {

// The lock file beside the settings database that serialises settings writes between running
// copies of the program.
inline constexpr const char* kSettingsLockFileName =
    "Tesselo.TMyAppSettings.9DD58684-CF62-4CE2-9501-92D9090E56A2.lock";

// The settings lock stayed taken by someone else for the whole wait.
class ESettingsBusy : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Holds an exclusive lock on a lock file for its lifetime. The lock is the kernel's flock on the
// open file, so it ends with the process: a crash never leaves a stale lock behind. The file
// itself stays.
class TSettingsLock {
 public:
  // Waits as long as another process (or another holder in this one) has the lock.
  // Throws std::system_error when the file cannot be opened or locked.
  explicit TSettingsLock(const std::string& aLockFileName);
  // Waits at most aMaxWait; throws ESettingsBusy when the lock is still taken then.
  TSettingsLock(const std::string& aLockFileName, std::chrono::milliseconds aMaxWait);
  ~TSettingsLock();
  TSettingsLock(const TSettingsLock&) = delete;
  TSettingsLock& operator=(const TSettingsLock&) = delete;

 private:
  void Open(const std::string& aLockFileName);
  [[noreturn]] void FailLocking(const std::string& aLockFileName, int aError);

  int FFd = -1;
};

}  // namespace tesselo
