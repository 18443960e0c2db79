#pragma once

#include <string>

#include "core/settings/app_settings.h"

namespace tesselo {

// Takes one entry out of the recent-files history on behalf of the start page: under the
// cross-process settings lock and in one immediate transaction, rolled back and re-thrown when
// anything fails. A local file leaves the editor history; a URL leaves the preview URL history
// (where it is stored lower-cased).
void RemoveHistoryEntryLocked(TMyAppSettings& aSettings, const std::string& aLockFileName,
                              const TFileInfoRec& aEntry);
// The removal itself, for a caller that holds the lock and the transaction already.
void RemoveHistoryEntry(TMyAppSettings& aSettings, const TFileInfoRec& aEntry);

}  // namespace tesselo
