#pragma once

#include <memory>
#include <string>

#include "core/settings/app_settings.h"

namespace tesselo {

inline constexpr const char* kGlobalSettingsFileName = "GlobalSettings.sqlite3";

// Where the settings file lives: the program's own AppData folder when it is writable (a portable
// run), else the common application-data folder, in which case FMessage is the text of the box
// the program shows.
struct TSettingsLocation {
  std::string FileName;
  bool FallbackTaken = false;
  std::string Message;
};
TSettingsLocation ResolveGlobalSettingsFileName(const std::string& aAppDataFolder,
                                                const std::string& aCommonAppDataFolder);

// The settings file opened for use. When the file is damaged or not a database, it has been
// renamed aside (kept for the user) and a fresh one started; Message then says so in one
// sentence for the program to show, and MovedAsideTo names the kept file. A failure of the
// moment (another program holding the file, a read error, missing rights) never moves the file:
// a busy file is used once it is free, otherwise the session runs on settings in memory. Message
// also tells of a file that was empty (its settings are gone) or cannot be written.
struct TOpenedSettings {
  std::unique_ptr<TMyAppSettings> Settings;
  std::string Message;
  std::string MovedAsideTo;
};
TOpenedSettings OpenAppSettingsRecovering(const std::string& aFileName);

// Records a file in the editor history on behalf of the program: under the cross-process
// settings lock and inside one immediate transaction, rolled back if anything fails.
void AddEditorFileHistoryLocked(TMyAppSettings& aSettings, const std::string& aLockFileName,
                                const std::string& aFileName);

// The lock file that goes with a settings file (same folder).
std::string SettingsLockFileFor(const std::string& aSettingsFileName);

}  // namespace tesselo
