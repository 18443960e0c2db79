#pragma once

#include <QObject>
#include <cstdint>

class ICodeCompClient;
class TnuCodeEditor;

// An editor's side of the completion list while it is up, and what decides whether the list may
// open by itself. The list's token is never older than the text: each edit while the list is up
// either extends or shortens the token at the caret (and the list refilters at once, without
// waiting for a parse) or closes the list, so an acceptance always replaces exactly the token the
// list shows. Caret moves within the token change what is matched.
class TCompletionSession final : public QObject {
  Q_OBJECT
 public:
  // aClient is the frame that owns the session and aEditor its editing component.
  TCompletionSession(TnuCodeEditor& aEditor, ICodeCompClient& aClient, QObject* aParent);

  // The list is up, and was opened for this editor.
  bool IsListMine() const;
  // The caret moved without an edit: the list follows it within its token or closes.
  void FollowCaret();

  // A forced request (Ctrl+J) found the parse older than the text and waits for a parse of it.
  bool IsForcedRequestPending() const { return FForcedRequestPending; }
  void SetForcedRequestPending(bool aPending) { FForcedRequestPending = aPending; }
  // An item was accepted, or the list dismissed, at this edit count: the list opens by itself
  // again only after a later edit.
  void NoteClosedByUser(std::uint64_t aEditCount) { FClosedByUserAt = aEditCount; }
  bool WasClosedByUserAt(std::uint64_t aEditCount) const { return FClosedByUserAt == aEditCount; }

 private:
  void TrackEdit(int aPosition, int aModificationType, const char* aText, int aLength);

  TnuCodeEditor& FEditor;
  ICodeCompClient& FClient;
  bool FForcedRequestPending = false;
  std::uint64_t FClosedByUserAt = 0;
};
