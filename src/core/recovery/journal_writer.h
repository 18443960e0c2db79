#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/recovery/journal_record.h"

namespace tesselo {

// Encodes, writes and deletes journal files on a thread of its own, so that the one who asks (the
// user-interface thread, between two keystrokes) never waits for the disk. Each file's latest
// request is the one that counts: a write still waiting is replaced by a newer write or a delete
// of the same file. Writes are atomic (a crash part-way leaves the previous journal).
class TJournalWriter {
 public:
  TJournalWriter();
  // Carries out what is still waiting, then stops.
  ~TJournalWriter();
  TJournalWriter(const TJournalWriter&) = delete;
  TJournalWriter& operator=(const TJournalWriter&) = delete;

  void Write(const std::string& aFile, TJournalRecord aRecord);
  void Remove(const std::string& aFile);
  // Waits until every request made so far has been carried out.
  void Flush();
  // The last write that failed, as a sentence; empty while none has.
  std::string LastError() const;

 private:
  void Run();

  mutable std::mutex FLock;
  std::condition_variable FWake;
  std::condition_variable FIdle;
  // Files in the order of their first waiting request; each file's latest request.
  std::deque<std::string> FOrder;
  std::map<std::string, std::optional<TJournalRecord>> FPending;
  bool FBusy = false;
  bool FStopping = false;
  std::string FLastError;
  std::thread FThread;
};

}  // namespace tesselo
