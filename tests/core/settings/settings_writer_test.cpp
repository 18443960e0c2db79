/*
 * Tests TSettingsWriter, which queues write jobs through Post without blocking the caller, runs
 * them against the settings file, and reports problems through a sink. TLockHolder holds the
 * settings lock from a forked process until it is released. TReports collects reports under a
 * mutex, and History reopens the file to see what reached disk. The tests check that a held lock
 * or database only delays a write, that each problem is reported once, and that later jobs still
 * run.
 */
#include "core/settings/settings_writer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <stdexcept>

#include "core/settings/settings_lock.h"
#include "core/settings/settings_store.h"
#include "settings_test_support.h"

namespace tesselo {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;

// Holds the settings lock from another process until Release().
class TLockHolder {
 public:
  // The ready pipe tells the parent that the child holds the lock, and the FRelease pipe tells the
  // child to let go.
  explicit TLockHolder(const std::string& aLockFile) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(FRelease), 0);
    FChild = ::fork();
    if (FChild == 0) {
      const TSettingsLock lock(aLockFile);
      char c = 1;
      (void)!::write(ready[1], &c, 1);
      (void)!::read(FRelease[0], &c, 1);
      ::_exit(0);
    }
    char c = 0;
    // The blocking read means the constructor returns only once the lock is held.
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~TLockHolder() { Release(); }
  // Clearing FChild makes a second Release, including the destructor's, do nothing.
  void Release() {
    if (FChild > 0) {
      const char c = 1;
      (void)!::write(FRelease[1], &c, 1);
      ::waitpid(FChild, nullptr, 0);
      ::close(FRelease[0]);
      ::close(FRelease[1]);
      FChild = -1;
    }
  }

 private:
  pid_t FChild = -1;
  int FRelease[2] = {-1, -1};
};

struct TReports {
  std::mutex Mutex;
  std::vector<std::string> Messages;
  // The sink captures this, so the TReports object must outlive the writer. Here it is declared
  // first and so destroyed last.
  TSettingsWriter::TReport Sink() {
    return [this](const std::string& aMessage) {
      const std::lock_guard lock(Mutex);
      Messages.push_back(aMessage);
    };
  }
  // Returns a copy taken under the lock, so the caller never reads the vector while the writer's
  // thread pushes to it.
  std::vector<std::string> Taken() {
    const std::lock_guard lock(Mutex);
    return Messages;
  }
};

std::vector<TFileInfoRec> History(const std::string& aDbFile) {
  TMyAppSettings settings(aDbFile);
  std::vector<TFileInfoRec> history;
  settings.GetEditorFileAndPreviewRemoteURLHistory(history, "", 0);
  return history;
}

// Short timings keep each test's waits within a few seconds.
constexpr TSettingsWriter::TTimings kQuick{200ms, 20ms, 100ms, 300ms};

TEST(SettingsWriter, AWriteWaitsOutAnotherProcessHoldingTheLockAndIsToldOnce) {
  TempFolder dir;
  const std::string db = dir.File("GlobalSettings.sqlite3");
  const std::string page = dir.Touch("page.html");
  TReports reports;
  TLockHolder holder(SettingsLockFileFor(db));
  TSettingsWriter writer(db, SettingsLockFileFor(db), reports.Sink(), kQuick);
  const auto posted = std::chrono::steady_clock::now();
  writer.Post("the recent-files entry", [&](TMyAppSettings& s) { s.AddEditorFileHistory(page); });
  // Post must return at once even while another process holds the lock.
  EXPECT_LT(std::chrono::steady_clock::now() - posted, 100ms);  // the caller never waits
  // Flush returns false when its wait ends with the job still queued.
  EXPECT_FALSE(writer.Flush(1s));
  EXPECT_EQ(writer.Pending(), 1u);
  ASSERT_EQ(reports.Taken().size(), 1u);
  EXPECT_NE(reports.Taken()[0].find("held by another program"), std::string::npos);
  EXPECT_TRUE(History(db).empty());

  holder.Release();
  EXPECT_TRUE(writer.Flush(10s));
  ASSERT_EQ(History(db).size(), 1u);
  EXPECT_EQ(History(db)[0].FullPath, page);
  // Still one report: the write that later succeeded adds none.
  EXPECT_EQ(reports.Taken().size(), 1u);
}

TEST(SettingsWriter, AWriteWaitsOutAConnectionHoldingTheDatabase) {
  TempFolder dir;
  const std::string db = dir.File("GlobalSettings.sqlite3");
  const std::string page = dir.Touch("page.html");
  TMyAppSettings(db).ForceStringValue("created", "yes");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
  TReports reports;
  TSettingsWriter writer(db, SettingsLockFileFor(db), reports.Sink(), kQuick);
  writer.Post("the recent-files entry", [&](TMyAppSettings& s) { s.AddEditorFileHistory(page); });
  // The exclusive transaction blocks the writer, so this flush times out.
  EXPECT_FALSE(writer.Flush(500ms));
  sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(writer.Flush(20s));
  EXPECT_EQ(History(db).size(), 1u);
}

TEST(SettingsWriter, AFailingWriteIsToldOnceAndTheNextOnesGoOn) {
  TempFolder dir;
  const std::string db = dir.File("GlobalSettings.sqlite3");
  const std::string page = dir.Touch("page.html");
  TReports reports;
  TSettingsWriter writer(db, SettingsLockFileFor(db), reports.Sink(), kQuick);
  // Two failing jobs share a label but give only one report, and the job queued after them still
  // runs.
  for (int i = 0; i < 2; ++i) {
    writer.Post("the broken entry",
                [](TMyAppSettings&) { throw std::runtime_error("the disk is full"); });
  }
  writer.Post("the recent-files entry", [&](TMyAppSettings& s) { s.AddEditorFileHistory(page); });
  EXPECT_TRUE(writer.Flush(5s));
  ASSERT_EQ(reports.Taken().size(), 1u);
  EXPECT_NE(reports.Taken()[0].find("could not save the broken entry"), std::string::npos);
  EXPECT_NE(reports.Taken()[0].find("the disk is full"), std::string::npos);
  EXPECT_EQ(History(db).size(), 1u);
}

}  // namespace
}  // namespace tesselo
