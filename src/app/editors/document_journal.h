#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <cstdint>

class QTimer;
class TTextDocument;

// Keeps a document's unsaved text in the crash journal (TCrashJournal). An edit arms a short idle
// timer; a burst of typing that never pauses is still taken at least every kMaxDelayMs, so a
// crash loses at most that much typing (plus the moment the disk takes). Taking the text is a
// copy; encoding and writing happen on the journal's own thread.
class TDocumentJournal final : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIdleMs = 300;
  static constexpr int kMaxDelayMs = 1000;

  explicit TDocumentJournal(TTextDocument& aDocument);
  // A document that goes away without a close (a test, a failed open) leaves no journal either.
  ~TDocumentJournal() override;

  // The text changed (or the document became unsaved another way).
  void Edited();
  // Takes the text now: journals it while the document has unsaved changes, else removes it.
  void TakeNow();
  // The document was saved or closed without saving: nothing to recover any more.
  void Discard();

 private:
  TTextDocument& FDocument;
  // Kept apart: the document is half gone when this object ends with it.
  std::int64_t FDocumentId;
  QTimer* FIdle;
  // Runs from the first edit not yet in the journal.
  QElapsedTimer FPendingSince;
  bool FJournaled = false;
};
