/*
 * Deletes one recent-files entry from the settings, choosing the history by whether the entry is a
 * local path; the locked variant runs that removal under the settings lock and inside a
 * transaction.
 */
#include "core/startpage/history_removal.h"

#include "core/common/string_utils.h"
#include "core/settings/settings_lock.h"

namespace tesselo {

void RemoveHistoryEntry(TMyAppSettings& aSettings, const TFileInfoRec& aEntry) {
  if (aEntry.IsLocalFilePath()) {
    aSettings.DeleteEditorFileHistory(aEntry.FullPath);
  } else {
    aSettings.DeleteValue(aEntry.FullPath, kSectionWebPreviewUrlHistory);
    aSettings.DeleteValue(AsciiLower(aEntry.FullPath), kSectionWebPreviewUrlHistory);
  }
}

void RemoveHistoryEntryLocked(TMyAppSettings& aSettings, const std::string& aLockFileName,
                              const TFileInfoRec& aEntry) {
  // The lock is built before the transaction starts and destroyed only after it commits or rolls
  // back, so the whole transaction runs under it.
  const TSettingsLock lock(aLockFileName);
  aSettings.StartTrans();
  try {
    RemoveHistoryEntry(aSettings, aEntry);
    aSettings.CommitTrans();
  } catch (...) {
    // The failure may come from CommitTrans itself, so a rollback is tried only while a
    // transaction is still open.
    if (aSettings.InTrans()) {
      aSettings.RollbackTrans();
    }
    throw;
  }
}

}  // namespace tesselo
