#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "core/settings/app_settings.h"

namespace tesselo {

// The program's settings writes, made on a thread of their own so that no window ever waits for
// another running copy that holds the settings lock or the database. Each write runs under the
// cross-process settings lock inside one immediate transaction, on the writer's own connection.
// A write that finds the lock or the file busy waits a bounded time, is tried again later (with
// growing pauses) and keeps its place in the order; nothing is dropped without a word: a write
// that fails for good, or that has waited long, is reported in a sentence for the user.
class TSettingsWriter {
 public:
  using TWrite = std::function<void(TMyAppSettings&)>;
  // Called on the writer's thread, once for each distinct reason.
  using TReport = std::function<void(const std::string& aMessage)>;

  struct TTimings {
    std::chrono::milliseconds LockWait{2000};   // one try's wait for the settings lock
    std::chrono::milliseconds FirstRetry{250};  // pause after a busy try; doubles each time
    std::chrono::milliseconds MaxRetry{8000};
    std::chrono::milliseconds TellAfter{15000};  // a write waiting this long is told of
  };

  TSettingsWriter(std::string aSettingsFile, std::string aLockFile, TReport aReport);
  TSettingsWriter(std::string aSettingsFile, std::string aLockFile, TReport aReport,
                  TTimings aTimings);
  // Stops after the write in progress; writes still queued are not made (Flush first).
  ~TSettingsWriter();
  TSettingsWriter(const TSettingsWriter&) = delete;
  TSettingsWriter& operator=(const TSettingsWriter&) = delete;

  // Queues a write; aWhat names it for the user ("the recent-files entry for ...").
  void Post(std::string aWhat, TWrite aWrite);
  // Waits until every write posted so far has been made or given up, at most aMaxWait, trying
  // a waiting one at once. True when none is left.
  bool Flush(std::chrono::milliseconds aMaxWait);
  std::size_t Pending() const;

 private:
  enum class TOutcome { Done, Busy, Failed };
  struct TJob {
    std::string What;
    TWrite Write;
  };

  void Run();
  TOutcome Attempt(const TJob& aJob, std::string& aError);
  // Reports aMessage unless a message for the same aReason went out before.
  void Tell(const std::string& aReason, const std::string& aMessage);

  const std::string FSettingsFile;
  const std::string FLockFile;
  const TReport FReport;
  const TTimings FTimings;

  mutable std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FIdle;
  std::deque<TJob> FQueue;
  bool FStopping = false;
  std::chrono::steady_clock::time_point FNextTry{};
  std::chrono::steady_clock::time_point FBusySince{};
  std::chrono::milliseconds FPause{};
  bool FToldBusy = false;
  std::set<std::string> FToldReasons;  // on the writer's thread only

  std::unique_ptr<TMyAppSettings> FSettings;  // the writer's own connection
  std::thread FThread;
};

}  // namespace tesselo
