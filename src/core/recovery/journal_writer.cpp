/*
 * Hands journal writes and deletes to one background thread so callers never touch the disk. Write
 * and Remove record each file's latest request in FPending under FLock, queue the file in FOrder
 * only if it has no request waiting, then wake Run. Run takes one file at a time, drops the lock
 * for the disk work and sets FBusy meanwhile, so Flush waits for the file in progress as well as
 * the queue. A failed write leaves its message in FLastError until a later failure replaces it.
 */
#include "core/recovery/journal_writer.h"

#include <unistd.h>

#include <system_error>

#include "core/files/file_save.h"

namespace tesselo {

// FThread is the last member declared, so every other member is built before Run starts.
TJournalWriter::TJournalWriter() : FThread([this] { Run(); }) {}

TJournalWriter::~TJournalWriter() {
  {
    const std::lock_guard lock(FLock);
    FStopping = true;
  }
  FWake.notify_all();
  FThread.join();
}

void TJournalWriter::Write(const std::string& aFile, TJournalRecord aRecord) {
  {
    const std::lock_guard lock(FLock);
    if (FPending.find(aFile) == FPending.end()) {
      FOrder.push_back(aFile);
    }
    FPending[aFile] = std::move(aRecord);
  }
  FWake.notify_one();
}

void TJournalWriter::Remove(const std::string& aFile) {
  {
    const std::lock_guard lock(FLock);
    if (FPending.find(aFile) == FPending.end()) {
      FOrder.push_back(aFile);
    }
    FPending[aFile] = std::nullopt;
  }
  FWake.notify_one();
}

void TJournalWriter::Flush() {
  std::unique_lock lock(FLock);
  FIdle.wait(lock, [this] { return FOrder.empty() && !FBusy; });
}

std::string TJournalWriter::LastError() const {
  const std::lock_guard lock(FLock);
  return FLastError;
}

void TJournalWriter::Run() {
  std::unique_lock lock(FLock);
  for (;;) {
    FWake.wait(lock, [this] { return FStopping || !FOrder.empty(); });
    if (FOrder.empty()) {
      return;  // stopping with nothing left to do
    }
    const std::string file = FOrder.front();
    FOrder.pop_front();
    const std::optional<TJournalRecord> record = std::move(FPending[file]);
    FPending.erase(file);
    FBusy = true;
    // The lock is released for the disk work, so Write and Remove called meanwhile never wait on
    // the disk.
    lock.unlock();
    std::string error;
    if (record) {
      try {
        SaveFileBytes(file, EncodeJournalRecord(*record));
      } catch (const std::system_error& e) {
        error = e.what();
      }
    } else {
      ::unlink(file.c_str());
    }
    lock.lock();
    FBusy = false;
    if (!error.empty()) {
      FLastError = error;
    }
    if (FOrder.empty()) {
      FIdle.notify_all();
    }
  }
}

}  // namespace tesselo
