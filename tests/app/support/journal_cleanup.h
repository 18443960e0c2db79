#pragma once

// Lets go of the crash journals earlier runs of a test program left (a run that crashed or was
// killed by a time-out), so that no main window in this run stops at the offer to restore them.
#include <vector>

#include "core/recovery/journal_folders.h"
#include "shell/crash_journal.h"

inline void DiscardJournalsOfEarlierRuns() {
  for (auto& folder :
       tesselo::ClaimOrphanedJournalFolders(TCrashJournal::RootFolder().toStdString())) {
    for (const auto& journal : std::vector(folder.Journals())) {
      folder.Discard(journal);
    }
  }
}
