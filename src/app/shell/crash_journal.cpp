/*
 * Holds one journal in a global pointer and creates the instance folder and the writer lazily, on
 * the first Write. Each record goes to its document's file in that folder, and the writer carries
 * it out. If creating either object throws std::system_error, the journal is marked unavailable
 * for the rest of the run, a warning is logged, and an error box is queued. Remove and
 * JournalFileOf act only once a folder exists, and Flush only once a writer exists.
 */
#include "shell/crash_journal.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <system_error>

#include "core/recovery/journal_folders.h"
#include "core/recovery/journal_writer.h"
#include "shell/delay_queue.h"
#include "shell/editor_interfaces.h"
#include "shell/message_boxes.h"
#include "shell/ts_app.h"

namespace {
TCrashJournal* gInstance = nullptr;
}

TCrashJournal& TCrashJournal::Inst() {
  if (!gInstance) {
    gInstance = new TCrashJournal();
  }
  return *gInstance;
}

void TCrashJournal::FreeInstance() {
  delete gInstance;
  gInstance = nullptr;
}

TCrashJournal::TCrashJournal() = default;

TCrashJournal::~TCrashJournal() {
  FWriter.reset();  // finishes what is waiting before the folder goes
  FFolder.reset();
}

QString TCrashJournal::RootFolder() {
  return QFileInfo(TsApp().GlobalSettingsFileName()).absolutePath() + QStringLiteral("/Recovery");
}

bool TCrashJournal::EnsureFolder() {
  // The outcome is settled after the first attempt and a failure is never retried, so the user
  // sees the box only once.
  if (FFolder || FUnavailable) {
    return FFolder != nullptr;
  }
  try {
    FFolder = std::make_unique<tesselo::TInstanceJournalFolder>(RootFolder().toStdString());
    FWriter = std::make_unique<tesselo::TJournalWriter>();
  } catch (const std::system_error& e) {
    FUnavailable = true;
    const QString message = QStringLiteral(
                                "Unsaved changes cannot be kept for recovery after a crash in this "
                                "session: %1. Save your work often.")
                                .arg(QString::fromUtf8(e.what()));
    qWarning().noquote() << message;
    // Queued through the delay queue, so the box opens after the current handler returns rather
    // than inside Write.
    PostDelayedProc([message] { ShowErrorBox(message); },
                    QStringLiteral("TCrashJournal.Unavailable"));
  }
  return FFolder != nullptr;
}

void TCrashJournal::Write(std::int64_t aDocumentId, tesselo::TJournalRecord aRecord) {
  if (EnsureFolder()) {
    FWriter->Write(FFolder->JournalFileOf(aDocumentId), std::move(aRecord));
  }
}

void TCrashJournal::Remove(std::int64_t aDocumentId) {
  // Unlike Write, Remove never creates the folder.
  if (FFolder) {
    FWriter->Remove(FFolder->JournalFileOf(aDocumentId));
  }
}

void TCrashJournal::Flush() {
  if (FWriter) {
    FWriter->Flush();
  }
}

QString TCrashJournal::JournalFileOf(std::int64_t aDocumentId) const {
  return FFolder ? QString::fromStdString(FFolder->JournalFileOf(aDocumentId)) : QString();
}
