// The editor side of code completion: opening the list (by itself after a parse of the current
// text, or forced), its keys, and writing the accepted item into the text. The list's token
// follows typing in TCompletionSession.
#include <QKeyEvent>
#include <exception>

#include "completion/code_comp_list.h"
#include "core/completion/code_comp_context.h"
#include "core/completion/code_comp_item.h"
#include "core/completion/code_comp_mgr.h"
#include "editors/code_editor.h"
#include "editors/completion_session.h"
#include "editors/editor_frame.h"
#include "shell/exception_report.h"

bool TfraBaseEditor::GetCodeCompleteContextAtCursor(tesselo::TCodeCompContext& aToken) const {
  Q_UNUSED(aToken);
  return false;
}

void TfraBaseEditor::ShowCodeCompletionWindow(bool aForceShow) {
  if (const TfrmCodeCompList* list = TfrmCodeCompList::Existing(); list && list->IsDisplaying()) {
    return;
  }
  tesselo::TCodeCompContext context;
  if (!GetCodeCompleteContextAtCursor(context)) {
    // (A document too long to parse has no context to wait for.)
    if (aForceShow && !IsCompletionDataCurrent() &&
        FEditor->Send(TnuCodeEditor::SCI_GETLENGTH) < MaxParseBytes()) {
      // The last parse is older than the text: ask again when a parse of this text is done.
      FCompletion->SetForcedRequestPending(true);
      if (!IsParsing() && !FParses->IsIdleParsePending()) {
        StartParse();  // (a parse already due at the next idle moment serves as well)
      }
    }
    return;
  }
  FCompletion->SetForcedRequestPending(false);
  if (aForceShow) {
    context.AllowBlankToken = true;
  } else if (!context.IsValid()) {
    return;
  }
  tesselo::TCodeCompItemList items;
  try {
    if (!tesselo::TCodeCompMgr::Inst().QueryCodeCompItems(context, nullptr, true, items)) {
      return;
    }
  } catch (...) {
    // Data that failed to load: reported, and typing goes on without a list.
    ReportUnhandledException(QStringLiteral("code completion"), std::current_exception());
    return;
  }
  TfrmCodeCompList::Inst().ShowListWindow(context, items, FEditor->GetCurrentPoint_LineBottom(true),
                                          this);
}

void TfraBaseEditor::AutoShowCodeCompletion() {
  if (FCompletion->IsForcedRequestPending()) {
    if (IsCompletionDataCurrent()) {
      FCompletion->SetForcedRequestPending(false);
      if (FEditor->hasFocus()) {
        ShowCodeCompletionWindow(true);
      }
    } else if (!IsParsing()) {
      StartParse();  // the finished parse was cancelled or is older than the text
    }
    return;
  }
  if (!GetIsModified() || FCompletion->WasClosedByUserAt(FParses->EditCount()) ||
      !FEditor->hasFocus() || !IsCompletionDataCurrent()) {
    return;
  }
  if (FCompletion->IsListMine()) {
    tesselo::TCodeCompContext context;
    if (GetCodeCompleteContextAtCursor(context)) {
      TfrmCodeCompList::Existing()->HandleNewCodeCompleteContext(context);
    } else {
      TfrmCodeCompList::Existing()->HideListWindow();
    }
    return;
  }
  ShowCodeCompletionWindow(false);
}

bool TfraBaseEditor::HandleCompletionKey(QKeyEvent* aKey) {
  const Qt::KeyboardModifiers mods =
      aKey->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (mods == Qt::ControlModifier && (aKey->key() == Qt::Key_Space || aKey->key() == Qt::Key_J)) {
    ShowCodeCompletionWindow(true);
    return true;
  }
  if (!FCompletion->IsListMine()) {
    return false;
  }
  TfrmCodeCompList& list = *TfrmCodeCompList::Existing();
  if (!list.HandleShortcut(*aKey)) {
    return list.IsEatenKey(aKey->key());
  }
  if (aKey->key() == Qt::Key_Escape) {
    // Dismissed: a parse still running for the text as it is must not bring the list back.
    FCompletion->NoteClosedByUser(FParses->EditCount());
    FCompletion->SetForcedRequestPending(false);
  }
  return true;
}

void TfraBaseEditor::AcceptCodeCompleteItem(tesselo::TCodeCompItem& aCCItem,
                                            const tesselo::TCodeCompContext& aCCContext) {
  const std::string content = aCCItem.GetContent();
  if (content.empty()) {
    return;
  }
  const bool blank = tesselo::IsBlankText(aCCContext.TargetToken);
  const int start = aCCContext.TargetStart - 1;
  if (blank) {
    // A blank position is where the caret is; anywhere else the list is out of date.
    if (GetCaretPos() != start) {
      return;
    }
  } else if (FEditor->GetTextRange_CharPos(start, aCCContext.TargetEnd) !=
             QString::fromStdString(aCCContext.TargetToken)) {
    return;  // the text changed under the list
  }
  FEditor->Send(TnuCodeEditor::SCI_BEGINUNDOACTION);
  FEditor->SetSel_CharPos(start, blank ? start : aCCContext.TargetEnd, false);
  FEditor->SendScintilla(TnuCodeEditor::SCI_REPLACESEL, content.c_str());
  if (aCCItem.CaretPos > 0) {
    const int caret = start + aCCItem.CaretPos - 1;
    FEditor->SetSel_CharPos(caret, caret, false);
  }
  AfterAcceptCodeComplete(aCCItem, aCCContext);
  FEditor->Send(TnuCodeEditor::SCI_ENDUNDOACTION);
  FCompletion->NoteClosedByUser(FParses->EditCount());
}

int TfraBaseEditor::GetCurrentLinePixelHeight() const {
  return FEditor->GetCurrentLinePixelHeight();
}

QWidget* TfraBaseEditor::CodeCompClientWidget() const {
  return FEditor;
}

bool TfraBaseEditor::HandleCodeCompletionKey(Qt::KeyboardModifiers aShift, int aKey) {
  // The main window offers keys before the commands see them, so that Home, End or Ctrl+J reach
  // an open list first; without a list of ours the key goes on as usual.
  if (!FCompletion->IsListMine()) {
    return false;
  }
  QKeyEvent key(QEvent::KeyPress, aKey, aShift);
  return HandleCompletionKey(&key);
}
