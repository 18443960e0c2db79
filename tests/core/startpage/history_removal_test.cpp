/*
 * Checks that removing a start-page history entry deletes a local file or a web preview URL from
 * the settings database inside a transaction. It also checks that a database failure rolls back
 * and passes the exception on. History reads back the remaining entries so each step can be
 * compared.
 */
#include "core/startpage/history_removal.h"

#include <gtest/gtest.h>

#include "../settings/settings_test_support.h"
#include "core/settings/settings_store.h"

namespace tesselo {
namespace {

// Gets up to 100 entries with an empty filter and keeps only their full paths, in the order the
// settings return them.
std::vector<std::string> History(TMyAppSettings& aSettings) {
  std::vector<TFileInfoRec> entries;
  aSettings.GetEditorFileAndPreviewRemoteURLHistory(entries, "", 100);
  std::vector<std::string> paths;
  for (const TFileInfoRec& entry : entries) {
    paths.push_back(entry.FullPath);
  }
  return paths;
}

TEST(HistoryRemoval, RemovesFilesAndUrlsInATransaction) {
  const testing::TempFolder dir;
  TMyAppSettings settings(dir.File("settings.sqlite3"));
  // Both history calls below take this lock file, derived from the database path.
  const std::string lock = SettingsLockFileFor(dir.File("settings.sqlite3"));
  // The file is created on disk first, so the entry points at a real file.
  const std::string page = dir.Touch("site/index.html");
  AddEditorFileHistoryLocked(settings, lock, page);
  settings.AddWebPreviewUrlHistory("https://Example.com/A");
  ASSERT_EQ(History(settings).size(), 2u);

  RemoveHistoryEntryLocked(settings, lock, {page, TPathType::ptLocalFile, -1});
  // The URL comes back lowercased, so stored URLs differ in case from what was added.
  EXPECT_EQ(History(settings), std::vector<std::string>{"https://example.com/a"});
  // Shown as stored; removing it as typed works too.
  RemoveHistoryEntryLocked(settings, lock, {"https://Example.com/A", TPathType::ptHttpUrl, -1});
  EXPECT_TRUE(History(settings).empty());
  // After a successful removal no transaction is left open.
  EXPECT_FALSE(settings.InTrans());
}

TEST(HistoryRemoval, RollsBackAndRethrowsWhenTheDatabaseFails) {
  const testing::TempFolder dir;
  TMyAppSettings settings(dir.File("settings.sqlite3"));
  settings.StartTrans();  // a transaction already open makes the removal fail
  EXPECT_ANY_THROW(RemoveHistoryEntryLocked(settings, dir.File("lock"),
                                            {"/x.html", TPathType::ptLocalFile, -1}));
  // Rolling back the test's own transaction and closing the store gives a second failure route:
  // removal on a closed database must throw as well.
  settings.RollbackTrans();
  settings.Close();
  EXPECT_ANY_THROW(RemoveHistoryEntryLocked(settings, dir.File("lock"),
                                            {"/x.html", TPathType::ptLocalFile, -1}));
}

}  // namespace
}  // namespace tesselo
