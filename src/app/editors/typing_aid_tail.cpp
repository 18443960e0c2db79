#include "editors/typing_aid_tail.h"

#include <QKeyEvent>
#include <algorithm>

#include "editors/code_editor.h"

namespace {

QByteArray BytesAt(const TnuCodeEditor* aEditor, long aStart, long aEnd) {
  const long length = aEditor->Send(TnuCodeEditor::SCI_GETLENGTH);
  aStart = std::clamp(aStart, 0L, length);
  aEnd = std::clamp(aEnd, aStart, length);
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(aEnd - aStart));
  for (long pos = aStart; pos < aEnd; ++pos) {
    bytes.append(static_cast<char>(
        aEditor->Send(TnuCodeEditor::SCI_GETCHARAT, static_cast<unsigned long>(pos))));
  }
  return bytes;
}

}  // namespace

void TTypingAidTail::StartClosingQuote() {
  const long caret = FEditor->Send(TnuCodeEditor::SCI_GETCURRENTPOS);
  FText = QByteArrayLiteral("\"");
  FAnchor = caret;
  FNext = caret;
  FSuggestion = false;
  FAbsorbQuote = true;
}

void TTypingAidTail::StartSuggestion(const QByteArray& aSuggestion) {
  const long caret = FEditor->Send(TnuCodeEditor::SCI_GETCURRENTPOS);
  FText = aSuggestion;
  FAnchor = caret;
  FNext = caret;
  FSuggestion = true;
  FAbsorbQuote = false;
}

void TTypingAidTail::Clear() {
  FText.clear();
  FAnchor = FNext = -1;
  FAbsorbQuote = false;
}

bool TTypingAidTail::IsStillValid(long aCaret) const {
  if (FEditor->Send(TnuCodeEditor::SCI_GETSELECTIONEMPTY) == 0 || aCaret < FAnchor) {
    return false;
  }
  if (FSuggestion) {
    // Every key since the aid either stepped over a character or ended the tail.
    return aCaret == FNext && BytesAt(FEditor, aCaret, aCaret + FText.size()) == FText;
  }
  // Inside the quotes: what was typed there holds neither a quote nor a line break.
  const QByteArray inside = BytesAt(FEditor, FAnchor, aCaret);
  return !inside.contains(FText[0]) && !inside.contains('\n') && !inside.contains('\r') &&
         BytesAt(FEditor, aCaret, aCaret + FText.size()) == FText &&
         BytesAt(FEditor, FAnchor - 1, FAnchor) == FText;
}

void TTypingAidTail::MoveCaretTo(long aBytePos) {
  FEditor->Send(TnuCodeEditor::SCI_GOTOPOS, static_cast<unsigned long>(aBytePos));
}

bool TTypingAidTail::HandleKeyPress(const QKeyEvent* aKey) {
  if (FText.isEmpty()) {
    return false;
  }
  const QString typed = aKey->text();
  if (typed.size() != 1 || typed[0].unicode() < 32 ||
      (aKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    return false;  // not a character: the checks at the next character decide
  }
  const long caret = FEditor->Send(TnuCodeEditor::SCI_GETCURRENTPOS);
  if (!IsStillValid(caret)) {
    Clear();
    return false;
  }
  const QChar c = typed[0];
  if (FAbsorbQuote) {
    FAbsorbQuote = false;
    if (c == QLatin1Char('"')) {
      return true;  // the opening quote the aid already wrote
    }
    if (c == QLatin1Char('\'')) {
      // The user quotes with single quotes: the pair becomes '' with the caret between.
      FEditor->Send(TnuCodeEditor::SCI_SETTARGETRANGE, static_cast<unsigned long>(caret - 1),
                    caret + 1);
      FEditor->SendScintilla(TnuCodeEditor::SCI_REPLACETARGET, static_cast<uintptr_t>(2), "''");
      MoveCaretTo(caret);
      FText = QByteArrayLiteral("'");
      return true;
    }
  }
  if (c.unicode() < 128 && c.toLatin1() == FText[0]) {
    MoveCaretTo(caret + 1);
    FText.remove(0, 1);
    FNext = caret + 1;
    if (FText.isEmpty()) {
      Clear();
    }
    return true;
  }
  if (FSuggestion) {
    // The user writes another ending: the rest of the suggestion goes.
    FEditor->Send(TnuCodeEditor::SCI_SETTARGETRANGE, static_cast<unsigned long>(caret),
                  caret + FText.size());
    FEditor->SendScintilla(TnuCodeEditor::SCI_REPLACETARGET, static_cast<uintptr_t>(0), "");
    Clear();
  }
  return false;
}
