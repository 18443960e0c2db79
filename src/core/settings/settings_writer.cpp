/*
 * Runs queued settings writes one at a time on a background thread that the constructor starts, so
 * callers only enqueue. Post and Flush share the queue, pause and stop flag with Run under FMutex.
 * Run signals FWake and FIdle as work arrives or the queue empties. Each job goes through Attempt,
 * which yields Done, Busy or Failed. A Busy job stays at the front for a later try after a
 * doubling pause. Any other outcome removes the job, and a failure is turned into a one-time
 * message.
 */
#include "core/settings/settings_writer.h"

#include "core/settings/settings_lock.h"

namespace tesselo {

TSettingsWriter::TSettingsWriter(std::string aSettingsFile, std::string aLockFile, TReport aReport)
    : TSettingsWriter(std::move(aSettingsFile), std::move(aLockFile), std::move(aReport),
                      TTimings()) {}

TSettingsWriter::TSettingsWriter(std::string aSettingsFile, std::string aLockFile, TReport aReport,
                                 TTimings aTimings)
    : FSettingsFile(std::move(aSettingsFile)),
      FLockFile(std::move(aLockFile)),
      FReport(std::move(aReport)),
      FTimings(aTimings),
      FPause(aTimings.FirstRetry) {
  // The thread starts last, in the body, so Run never sees a member that is not yet initialized.
  FThread = std::thread([this] { Run(); });
}

TSettingsWriter::~TSettingsWriter() {
  {
    const std::lock_guard lock(FMutex);
    // Setting the flag under the mutex means Run cannot check it and then start waiting just after
    // the notify, which would leave the join hanging.
    FStopping = true;
  }
  FWake.notify_all();
  FThread.join();
}

void TSettingsWriter::Post(std::string aWhat, TWrite aWrite) {
  {
    const std::lock_guard lock(FMutex);
    FQueue.push_back({std::move(aWhat), std::move(aWrite)});
  }
  FWake.notify_all();
}

bool TSettingsWriter::Flush(std::chrono::milliseconds aMaxWait) {
  std::unique_lock lock(FMutex);
  // Clearing FNextTry makes a Run sleeping in wait_until find the time passed when woken, and try
  // the waiting job at once.
  FNextTry = {};  // no pause now: someone is waiting for the result
  FWake.notify_all();
  return FIdle.wait_for(lock, aMaxWait, [this] { return FQueue.empty(); });
}

std::size_t TSettingsWriter::Pending() const {
  const std::lock_guard lock(FMutex);
  return FQueue.size();
}

void TSettingsWriter::Tell(const std::string& aReason, const std::string& aMessage) {
  // FToldReasons is used only on the writer thread, so it needs no lock; a repeated reason, such
  // as the same error text, is reported once.
  if (FReport && FToldReasons.insert(aReason).second) {
    FReport(aMessage);
  }
}

TSettingsWriter::TOutcome TSettingsWriter::Attempt(const TJob& aJob, std::string& aError) {
  try {
    if (!FSettings) {
      FSettings = std::make_unique<TMyAppSettings>(FSettingsFile);
      // The writer tries again itself, later: one busy wait per statement is enough.
      FSettings->Db().SetBusyAttempts(1);
    }
    const TSettingsLock lock(FLockFile, FTimings.LockWait);
    FSettings->StartTrans();
    try {
      aJob.Write(*FSettings);
      FSettings->CommitTrans();
    } catch (...) {
      try {
        // Rolling back before rethrowing leaves the connection usable for the next job; the outer
        // handlers then classify the original error.
        if (FSettings->InTrans()) {
          FSettings->RollbackTrans();
        }
      } catch (const EDatabaseError&) {
        FSettings.reset();  // a connection that cannot roll back is opened afresh
      }
      throw;
    }
    return TOutcome::Done;
  } catch (const ESettingsBusy&) {
    return TOutcome::Busy;
  } catch (const EDatabaseError& e) {
    // Busy database errors keep the connection and count as Busy, so the job is retried rather
    // than reported.
    if (IsBusyError(e.Code())) {
      return TOutcome::Busy;
    }
    aError = e.what();
    FSettings.reset();  // the next write tries a fresh connection
  } catch (const std::exception& e) {
    aError = e.what();
  }
  return TOutcome::Failed;
}

void TSettingsWriter::Run() {
  std::unique_lock lock(FMutex);
  for (;;) {
    if (FStopping) {
      break;
    }
    if (FQueue.empty()) {
      FIdle.notify_all();
      FWake.wait(lock);
      continue;
    }
    if (std::chrono::steady_clock::now() < FNextTry) {
      FWake.wait_until(lock, FNextTry);
      continue;
    }
    // The job is copied so it can run with the mutex released while Post keeps appending.
    const TJob job = FQueue.front();
    lock.unlock();
    std::string error;
    const TOutcome outcome = Attempt(job, error);
    const auto now = std::chrono::steady_clock::now();
    std::string message;
    std::string reason = error;
    lock.lock();
    if (outcome == TOutcome::Busy) {
      // FPause equals FirstRetry only on the first busy try of a streak, so FBusySince marks when
      // the streak began. With default timings the pauses go 250, 500, 1000, 2000, 4000, 8000,
      // 8000 ms.
      if (FPause == FTimings.FirstRetry) {
        FBusySince = now;
      }
      FNextTry = now + FPause;
      FPause = std::min(FPause * 2, FTimings.MaxRetry);
      if (!FToldBusy && now - FBusySince >= FTimings.TellAfter) {
        FToldBusy = true;
        reason = "busy";
        message = "The settings file is held by another program, so " + job.What +
                  " is not saved yet; it will be saved as soon as the file is free.";
      }
    } else {
      // Both Done and Failed drop the job and reset the backoff, so a failed write does not block
      // the ones behind it.
      FQueue.pop_front();
      FPause = FTimings.FirstRetry;
      FNextTry = {};
      if (outcome == TOutcome::Failed) {
        message = "Tesselo could not save " + job.What + " in the settings file \"" +
                  FSettingsFile + "\": " + error;
      }
    }
    if (!message.empty()) {
      // The report callback runs without the mutex, so Post, Flush and Pending are not held up by
      // it.
      lock.unlock();
      Tell(reason, message);
      lock.lock();
    }
  }
  FSettings.reset();
}

}  // namespace tesselo
