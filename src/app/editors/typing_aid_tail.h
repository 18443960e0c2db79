#pragma once

#include <QByteArray>

class QKeyEvent;
class TnuCodeEditor;

// What a typing aid put after the caret, so that typing it by hand does not write it twice.
//
// Two kinds of aid leave text behind the caret:
// - a closing quote (the "=" aid writes "" and puts the caret between them): typed text goes
//   inside; a first quote typed at once is the one the aid already wrote and is swallowed (a
//   single quote turns the pair into single quotes); typing the closing quote steps over it;
// - a suggested ending (the "</" aid writes "div>"): each typed character that matches the next
//   suggested one steps over it; any other character removes the rest of the suggestion first,
//   so the user's own end tag stands alone.
// The tail is forgotten when the caret leaves it (another line, before the aid, a selection) or
// the text after the caret is no longer what the aid wrote.
class TTypingAidTail {
 public:
  explicit TTypingAidTail(TnuCodeEditor* aEditor) : FEditor(aEditor) {}

  // The "=" aid has just written two quotes; the caret stands between them.
  void StartClosingQuote();
  // The "</" aid has just written aSuggestion at the caret, which stays in front of it.
  void StartSuggestion(const QByteArray& aSuggestion);
  void Clear();
  bool IsActive() const { return !FText.isEmpty(); }

  // Offered every key press of the editor before the editor sees it; true when the key was
  // consumed (stepped over or swallowed).
  bool HandleKeyPress(const QKeyEvent* aKey);

 private:
  bool IsStillValid(long aCaret) const;
  void MoveCaretTo(long aBytePos);

  TnuCodeEditor* FEditor;
  QByteArray FText;   // what the aid wrote that the caret has not passed yet
  long FAnchor = -1;  // byte position right after what the user had typed when the aid ran
  long FNext = -1;    // for a suggestion: where its remaining text starts
  bool FSuggestion = false;
  bool FAbsorbQuote = false;
};
