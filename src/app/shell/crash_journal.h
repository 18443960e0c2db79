#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "core/recovery/journal_record.h"

namespace tesselo {
class TInstanceJournalFolder;
class TJournalWriter;
}  // namespace tesselo

// The crash journal of this running copy: the unsaved text of its documents, written in the
// background into a folder of its own under "Recovery" beside the settings database, so that
// the next start can offer it back after a crash, a power cut or a kill. A clean exit removes
// the folder. Editors report through TDocumentJournal; nothing here touches a widget.
class TCrashJournal {
 public:
  static TCrashJournal& Inst();
  // Ends the instance at shut-down: what is waiting is written, then this copy's folder goes.
  static void FreeInstance();
  ~TCrashJournal();

  // The folder holding every running copy's journal folder.
  static QString RootFolder();

  // Queues the document's journal; never waits for the disk. The folder is made on first use;
  // when it cannot be, the journal is off for this run and the user is told once.
  void Write(std::int64_t aDocumentId, tesselo::TJournalRecord aRecord);
  void Remove(std::int64_t aDocumentId);
  // Waits until what was queued is on disk.
  void Flush();
  // The file a document's journal goes to; empty while there is no folder.
  QString JournalFileOf(std::int64_t aDocumentId) const;

 private:
  TCrashJournal();
  bool EnsureFolder();

  std::unique_ptr<tesselo::TInstanceJournalFolder> FFolder;
  std::unique_ptr<tesselo::TJournalWriter> FWriter;
  bool FUnavailable = false;
};
