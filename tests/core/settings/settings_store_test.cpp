/*
 * Exercises the code that finds, opens, recovers and locks the global settings file, using real
 * files, raw sqlite3 connections and forked processes. ResolveGlobalSettingsFileName picks the
 * preferred folder or a fallback. OpenAppSettingsRecovering opens the file and tells in Message
 * what went wrong, moving an unreadable file or a table of another shape to MovedAsideTo and
 * starting afresh. TSettingsLock keeps other threads and processes out, and
 * AddEditorFileHistoryLocked writes history under it. Several tests hold the database with an
 * exclusive transaction from a second connection, to check that busy waits follow rather than
 * errors.
 */
#include "core/settings/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/settings/settings_lock.h"
#include "settings_test_support.h"
#include "support/run_as_nobody.h"

namespace tesselo {
namespace {

using testing::TempFolder;

TEST(SettingsStore, LocationFallsBackWhenTheProgramFolderIsNotWritable) {
  TempFolder dir;
  const TSettingsLocation portable =
      ResolveGlobalSettingsFileName(dir.Folder() + "AppData", dir.Folder());
  EXPECT_TRUE(
      portable.FallbackTaken);  // the folder does not exist, so nothing can be written there
  EXPECT_EQ(portable.FileName, dir.Folder() + "GlobalSettings.sqlite3");
  EXPECT_EQ(portable.Message,
            "The folder where this program is located:\n" + dir.Folder() +
                "AppData\n\nis not write-able! Using the following folder to store app data "
                "instead:\n\n" +
                dir.Folder());
  std::filesystem::create_directory(dir.Folder() + "AppData");
  const TSettingsLocation writable =
      ResolveGlobalSettingsFileName(dir.Folder() + "AppData", "/nowhere");
  EXPECT_FALSE(writable.FallbackTaken);
  EXPECT_EQ(writable.FileName, dir.Folder() + "AppData/GlobalSettings.sqlite3");
  EXPECT_EQ(writable.Message, "");
}

TEST(SettingsStore, ACorruptFileIsKeptAsideAndAFreshOneStarted) {
  // Two kinds of damage: plain text, and a file that begins with the database header but holds
  // only filler after it.
  for (const std::string& content :
       {std::string("this is not a database, just text the user might have put here"),
        std::string("SQLite format 3\0", 16) + std::string(4000, '\x5A')}) {
    TempFolder dir;
    const std::string file = dir.Touch("GlobalSettings.sqlite3", content);
    // A leftover journal lies beside the damaged file, and recovery must still succeed.
    dir.Touch("GlobalSettings.sqlite3-journal", "stale journal");
    TOpenedSettings opened = OpenAppSettingsRecovering(file);
    ASSERT_NE(opened.Settings, nullptr);
    EXPECT_NE(opened.Message.find("could not be read"), std::string::npos) << opened.Message;
    // The message holds exactly the dots of the two file names plus one, so it is a single
    // sentence naming both paths.
    EXPECT_EQ(std::count(opened.Message.begin(), opened.Message.end(), '.'),
              std::count(file.begin(), file.end(), '.') +
                  std::count(opened.MovedAsideTo.begin(), opened.MovedAsideTo.end(), '.') + 1)
        << "one sentence: " << opened.Message;
    ASSERT_TRUE(opened.MovedAsideTo.starts_with(file + ".corrupt-"));
    std::ifstream kept(opened.MovedAsideTo, std::ios::binary);
    // The set-aside copy is byte for byte what the user had.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), content);
    EXPECT_TRUE(opened.Settings->ForceStringValue("k", "v"));
    opened.Settings.reset();
    TOpenedSettings again = OpenAppSettingsRecovering(file);
    // The second open is silent, which shows the fresh file was written soundly.
    EXPECT_EQ(again.Message, "");
    EXPECT_EQ(std::get<std::string>(again.Settings->ReadValue("k")), "v");
  }
}

TEST(SettingsStore, ATableOfAnotherShapeIsSetAsideToo) {
  TempFolder dir;
  const std::string file = dir.File("GlobalSettings.sqlite3");
  {
    TSmallDb db;
    db.Open(file);
    // A table with the expected name but a different column counts as damage, just like unreadable
    // bytes.
    db.Exec("create table KeyValueTable (Other TEXT)");
  }
  const TOpenedSettings opened = OpenAppSettingsRecovering(file);
  EXPECT_FALSE(opened.MovedAsideTo.empty()) << opened.Message;
  EXPECT_TRUE(opened.Settings->ForceStringValue("k", "v"));
}

TEST(SettingsStore, AnEmptyFileIsToldOf) {
  TempFolder dir;
  const std::string file = dir.Touch("GlobalSettings.sqlite3", "");
  const TOpenedSettings opened = OpenAppSettingsRecovering(file);
  EXPECT_NE(opened.Message.find("was empty"), std::string::npos) << opened.Message;
  EXPECT_TRUE(opened.Settings->ForceStringValue("k", "v"));
  // Only the open that found the file empty tells of it.
  EXPECT_EQ(OpenAppSettingsRecovering(file).Message, "");
}

// Another program holding the file at start-up costs neither the file nor this session's
// settings: they reach the file once it is free.
TEST(SettingsStore, AFileHeldAtStartIsUsedOnceFree) {
  TempFolder dir;
  const std::string file = dir.File("GlobalSettings.sqlite3");
  // The temporary object writes and closes before the other connection locks the file.
  TMyAppSettings(file).ForceStringValue("old", "kept");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
  TOpenedSettings opened = OpenAppSettingsRecovering(file);
  EXPECT_EQ(opened.Message, "");
  EXPECT_EQ(opened.MovedAsideTo, "");
  // The settings point at the real file and have not fallen back elsewhere; the path is compared
  // in canonical form.
  EXPECT_EQ(std::string(sqlite3_db_filename(opened.Settings->Db().Handle(), "main")),
            std::filesystem::canonical(file).string());
  sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The write succeeds once the other connection has committed and closed.
  EXPECT_TRUE(opened.Settings->ForceStringValue("new", "written"));
  TMyAppSettings again(file);
  EXPECT_EQ(std::get<std::string>(again.ReadValue("old")), "kept");
  EXPECT_EQ(std::get<std::string>(again.ReadValue("new")), "written");
}

// Preparing a statement reads the schema, which another connection's write lock holds up for
// longer than one busy timeout: it is tried again like a step.
TEST(SettingsStore, PreparingWaitsOutAnotherConnectionsWriteLock) {
  TempFolder dir;
  const std::string file = dir.File("GlobalSettings.sqlite3");
  TMyAppSettings(file).ForceStringValue("k", "v");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
  std::jthread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // past the busy timeout
    sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  });
  TSmallDb db;
  db.Open(file);
  // The timeout is shorter than the 1500 ms hold, so the read succeeds only if preparing is tried
  // again.
  db.SetBusyTimeout(1000);
  EXPECT_EQ(std::get<std::string>(db.ReadValue("k")), "v");
}

// A file this user may not read, or not write, is told of and never moved aside as corrupt.
TEST(SettingsStore, MissingRightsNeverMoveAGoodFileAside) {
  // Switching to another user requires root, so without it the test is skipped.
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs a second user, which only the administrator can be";
  }
  TempFolder dir;
  // The folder is opened to every user so the other user can reach the file.
  std::filesystem::permissions(dir.Folder(), std::filesystem::perms::all);
  const std::string file = dir.File("GlobalSettings.sqlite3");
  TMyAppSettings(file).ForceStringValue("k", "v");
  ::chmod(file.c_str(), 0644);
  EXPECT_EQ(testing::RunAsNobody([&] {
              TOpenedSettings opened = OpenAppSettingsRecovering(file);
              const bool told = opened.Message.find("cannot be written") != std::string::npos;
              const bool readable = std::get<std::string>(opened.Settings->ReadValue("k")) == "v";
              return told && readable && opened.MovedAsideTo.empty() &&
                             !opened.Settings->Db().IsInMemory()
                         ? 0
                         : 1;
            }),
            0);
  ::chmod(file.c_str(), 0600);
  EXPECT_EQ(testing::RunAsNobody([&] {
              const TOpenedSettings opened = OpenAppSettingsRecovering(file);
              return !opened.Message.empty() && opened.MovedAsideTo.empty() &&
                             opened.Settings->Db().IsInMemory()
                         ? 0
                         : 1;
            }),
            0);
  // Only the settings file remains in the folder, so neither run set a copy aside.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Folder()),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(std::get<std::string>(TMyAppSettings(file).ReadValue("k")), "v");
}

TEST(SettingsStore, LockExcludesOtherHoldersUntilReleased) {
  TempFolder dir;
  const std::string lockFile = dir.File(kSettingsLockFileName);
  std::atomic<bool> entered{false};
  std::jthread other;
  {
    const TSettingsLock held(lockFile);
    other = std::jthread([&] {
      const TSettingsLock mine(
          lockFile);  // a second open file description: excluded like a process
      entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(entered);
  }
  other.join();
  EXPECT_TRUE(entered);
}

// How a try of the settings lock from another process ends.
enum class TOtherTry { Took, Busy, Failed };

// The forked child tries with zero wait. It exits 0 on taking the lock, 1 on ESettingsBusy and 2
// on any other exception.
TOtherTry TryLockFromAnotherProcess(const std::string& aLockFile) {
  const pid_t child = ::fork();
  if (child == 0) {
    int code = 2;
    try {
      const TSettingsLock lock(aLockFile, std::chrono::milliseconds(0));
      code = 0;
    } catch (const ESettingsBusy&) {
      code = 1;
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Death by a signal, or exit code 2, counts as Failed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    return TOtherTry::Failed;
  }
  return WEXITSTATUS(status) == 0 ? TOtherTry::Took : TOtherTry::Busy;
}

// The lock a dead process took is free, and once taken here it keeps other processes out until
// it is released.
TEST(SettingsStore, ALockHeldByADeadProcessDoesNotBlock) {
  TempFolder dir;
  const std::string lockFile = dir.File(kSettingsLockFileName);
  // The child takes the lock and exits without releasing it. The parent must still get the lock
  // once the child is gone.
  const pid_t child = ::fork();
  if (child == 0) {
    new TSettingsLock(lockFile);  // taken and never released: the process just dies
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  {
    const TSettingsLock mine(lockFile);  // returns at once; a hang here fails the test by timeout
    // While the lock is held here, the zero-wait try elsewhere reports Busy instead of blocking.
    EXPECT_EQ(TryLockFromAnotherProcess(lockFile), TOtherTry::Busy);
  }
  EXPECT_EQ(TryLockFromAnotherProcess(lockFile), TOtherTry::Took);
}

// Two real processes record 60 files each through the program's locked path at the same time.
TEST(SettingsStore, TwoProcessesWritingHistoryLoseNoRow) {
  TempFolder dir;
  const std::string dbFile = dir.File("GlobalSettings.sqlite3");
  // The file is created first, so both children open an existing database.
  TMyAppSettings(dbFile).ForceStringValue("created", "yes");
  constexpr int kPerProcess = 60;
  std::vector<pid_t> children;
  // File names are made before forking, and each child writes its own 60 under the lock.
  for (int p = 0; p < 2; ++p) {
    std::vector<std::string> files;
    for (int i = 0; i < kPerProcess; ++i) {
      std::string name = "p";
      name.append(std::to_string(p)).append("/f").append(std::to_string(i)).append(".html");
      files.push_back(dir.Touch(name));
    }
    const pid_t child = ::fork();
    if (child == 0) {
      int code = 0;
      try {
        TMyAppSettings settings(dbFile);
        for (const std::string& file : files) {
          AddEditorFileHistoryLocked(settings, SettingsLockFileFor(dbFile), file);
        }
      } catch (const std::exception& e) {
        // The child reports a failure only through its exit code, which the parent checks.
        std::fprintf(stderr, "writer %d failed: %s\n", p, e.what());
        code = 1;
      }
      ::_exit(code);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TMyAppSettings settings(dbFile);
  std::vector<TFileInfoRec> history;
  settings.GetEditorFileAndPreviewRemoteURLHistory(history, "", 0);
  // All 120 rows are present, so neither process overwrote the other's writes.
  EXPECT_EQ(history.size(), 2u * kPerProcess);
  std::vector<std::string> folders;
  settings.GetRecentFolderList(folders, "", 0);
  // Only the p0 and p1 folders appear.
  EXPECT_EQ(folders.size(), 2u);
}

TEST(SettingsStore, LockedHistoryWriteRollsBackOnFailure) {
  TempFolder dir;
  TMyAppSettings settings(dir.File("GlobalSettings.sqlite3"));
  settings.StartTrans();
  // Already in a transaction: the locked write refuses and leaves the open one to its owner.
  EXPECT_THROW(AddEditorFileHistoryLocked(settings, dir.File("lock"), dir.Touch("a.html")),
               EDatabaseError);
  EXPECT_TRUE(settings.InTrans());
  settings.RollbackTrans();
  // After the rollback, the locked write opens and commits its own transaction, leaving none open.
  AddEditorFileHistoryLocked(settings, dir.File("lock"), dir.Touch("b.html"));
  EXPECT_FALSE(settings.InTrans());
  std::vector<TFileInfoRec> history;
  settings.GetEditorFileAndPreviewRemoteURLHistory(history, "", 0);
  ASSERT_EQ(history.size(), 1u);
}

}  // namespace
}  // namespace tesselo
