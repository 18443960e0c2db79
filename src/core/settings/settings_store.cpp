#include "core/settings/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "core/files/path_utils.h"
#include "core/settings/settings_lock.h"

namespace tesselo {
namespace {

bool PathExists(const std::string& aPath) {
  struct stat st {};
  return ::stat(aPath.c_str(), &st) == 0;
}

// A file with a sound header and schema can still have damaged pages; the quick check reads
// them all, which for a settings file is a matter of milliseconds.
void QuickCheck(TMyAppSettings& aSettings) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3* db = aSettings.Db().Handle();
  int rc = sqlite3_prepare_v2(db, "pragma quick_check", -1, &stmt, nullptr);
  std::string answer;
  if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  if (answer != "ok") {
    throw EDatabaseError(answer.empty() ? sqlite3_errstr(rc) : answer,
                         answer.empty() ? rc : SQLITE_CORRUPT);
  }
}

std::unique_ptr<TMyAppSettings> OpenChecked(const std::string& aFileName) {
  auto settings = std::make_unique<TMyAppSettings>(aFileName);
  if (!settings->SchemaPending()) {
    try {
      QuickCheck(*settings);
    } catch (const EDatabaseError& e) {
      if (!IsBusyError(e.Code())) {  // held by another program: checked another time
        throw;
      }
    }
  }
  return settings;
}

// Failures that say the file itself is unusable, as opposed to the moment being bad (another
// program holding a lock, a read error, missing rights, a full disk), where moving the user's
// file aside would lose a good file.
bool FileIsUnusable(int aCode) {
  switch (aCode & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // the schema could not be applied (a table of another shape)
      return true;
    default:
      return false;
  }
}

std::int64_t FileSize(const std::string& aPath) {
  struct stat st {};
  return ::stat(aPath.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

// What the user is told about a file that opened: one that was empty has lost its settings, and
// one that cannot be written will not keep this session's.
std::string NoticeAbout(const std::string& aFileName, bool aWasEmpty, TMyAppSettings& aSettings) {
  if (aSettings.Db().IsReadOnly()) {
    return "The settings file \"" + aFileName +
           "\" cannot be written, so recent files and other settings of this session will not "
           "be kept.";
  }
  if (aWasEmpty) {
    return "The settings file \"" + aFileName +
           "\" was empty, so the recent files and other settings it held are gone and new "
           "settings were started.";
  }
  return "";
}

std::string AsideName(const std::string& aFileName) {
  const TDateTime now = TSmallDb::Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year, now.Month, now.Day,
                now.Hour, now.Minute, now.Second);
  std::string aside = aFileName + ".corrupt-" + stamp;
  for (int n = 2; PathExists(aside); ++n) {
    aside = aFileName + ".corrupt-" + stamp + "-" + std::to_string(n);
  }
  return aside;
}

}  // namespace

TSettingsLocation ResolveGlobalSettingsFileName(const std::string& aAppDataFolder,
                                                const std::string& aCommonAppDataFolder) {
  if (CanWriteToFolder(aAppDataFolder)) {
    return {IncludeTrailingPathDelimiter(aAppDataFolder) + kGlobalSettingsFileName, false, ""};
  }
  return {IncludeTrailingPathDelimiter(aCommonAppDataFolder) + kGlobalSettingsFileName, true,
          "The folder where this program is located:\n" + aAppDataFolder +
              "\n\nis not write-able! Using the following folder to store app data instead:\n\n" +
              aCommonAppDataFolder};
}

TOpenedSettings OpenAppSettingsRecovering(const std::string& aFileName) {
  std::string reason;
  const bool wasEmpty = FileSize(aFileName) == 0;
  try {
    auto settings = OpenChecked(aFileName);
    std::string notice = NoticeAbout(aFileName, wasEmpty, *settings);
    return {std::move(settings), std::move(notice), ""};
  } catch (const EDatabaseError& e) {
    reason = e.what();
    if (FileIsUnusable(e.Code()) && PathExists(aFileName)) {
      const std::string aside = AsideName(aFileName);
      if (std::rename(aFileName.c_str(), aside.c_str()) == 0) {
        // A journal left beside the old file belongs to it; next to a new file SQLite would
        // replay it into that file.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
          if (PathExists(aFileName + suffix)) {
            std::rename((aFileName + suffix).c_str(), (aside + suffix).c_str());
          }
        }
        try {
          return {OpenChecked(aFileName),
                  "The settings file \"" + aFileName + "\" could not be read (" + reason +
                      "), so it was kept as \"" + aside + "\" and new settings were started.",
                  aside};
        } catch (const EDatabaseError& again) {
          reason = again.what();
        }
      }
    }
  }
  // Nothing on disk can be used: run on settings kept in memory rather than not at all.
  return {std::make_unique<TMyAppSettings>(":memory:"),
          "The settings file \"" + aFileName + "\" could not be opened (" + reason +
              "), so settings will not be saved until the program is restarted.",
          ""};
}

void AddEditorFileHistoryLocked(TMyAppSettings& aSettings, const std::string& aLockFileName,
                                const std::string& aFileName) {
  const TSettingsLock lock(aLockFileName);
  aSettings.StartTrans();
  try {
    aSettings.AddEditorFileHistory(aFileName);
    aSettings.CommitTrans();
  } catch (...) {
    if (aSettings.InTrans()) {
      aSettings.RollbackTrans();
    }
    throw;
  }
}

std::string SettingsLockFileFor(const std::string& aSettingsFileName) {
  return ExtractFilePath(aSettingsFileName) + kSettingsLockFileName;
}

}  // namespace tesselo
