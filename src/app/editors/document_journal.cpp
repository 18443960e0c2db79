/*
 * Keeps a copy of a document's unsaved text in the crash journal. Edits arm a single-shot idle
 * timer, and once kMaxDelayMs have passed since the first edit not yet journaled, the text is
 * taken at once. TakeNow either writes a record holding the text or, when the document is no
 * longer modified, removes the record. Discard removes it and stops any pending take, and
 * FJournaled makes sure Remove follows only a Write.
 */
#include "editors/document_journal.h"

#include <QDateTime>
#include <QTimer>

#include "core/recovery/journal_record.h"
#include "editors/text_buffer.h"
#include "editors/text_document.h"
#include "shell/crash_journal.h"

TDocumentJournal::TDocumentJournal(TTextDocument& aDocument)
    : QObject(&aDocument),
      FDocument(aDocument),
      FDocumentId(aDocument.Id()),
      FIdle(new QTimer(this)) {
  FIdle->setSingleShot(true);
  FIdle->setInterval(kIdleMs);
  connect(FIdle, &QTimer::timeout, this, &TDocumentJournal::TakeNow);
}

TDocumentJournal::~TDocumentJournal() {
  Discard();
}

void TDocumentJournal::Edited() {
  // The clock starts at the first edit after a take. For example, with keystrokes every 200 ms,
  // the 300 ms idle timer keeps restarting, and the elapsed check takes the text once 1000 ms have
  // passed.
  if (!FPendingSince.isValid()) {
    FPendingSince.start();
  }
  if (FPendingSince.elapsed() >= kMaxDelayMs) {
    TakeNow();  // typing without a pause: do not wait for one
    return;
  }
  FIdle->start();
}

void TDocumentJournal::TakeNow() {
  FIdle->stop();
  FPendingSince.invalidate();
  // Clean again, so no record is needed.
  if (!FDocument.IsModified()) {
    Discard();  // undone back to the saved text
    return;
  }
  tesselo::TJournalRecord record;
  record.FileName = FDocument.FileName().toStdString();
  const QString url = FDocument.RemoteUrl();
  // A file: URL is not stored as a remote address.
  if (!url.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
    record.RemoteUrl = url.toStdString();
  }
  record.TakenAtMs = QDateTime::currentMSecsSinceEpoch();
  // The one copy made here; encoding and writing happen on the journal's thread.
  const QByteArray text = FDocument.Buffer().TextBytes();
  record.Text.assign(text.constData(), static_cast<std::size_t>(text.size()));
  TCrashJournal::Inst().Write(FDocumentId, std::move(record));
  FJournaled = true;
}

void TDocumentJournal::Discard() {
  FIdle->stop();
  FPendingSince.invalidate();
  // Discarding when nothing was written sends no Remove to the journal.
  if (FJournaled) {
    TCrashJournal::Inst().Remove(FDocumentId);
    FJournaled = false;
  }
}
