// The editor side of code completion: opening the list (by itself after a parse of the current
// text, or forced), keeping the list's token in step with what is typed while it is up, and
// writing the accepted item into the text.
//
// The list's token is never older than the text: each edit while the list is up either extends
// or shortens the token at the caret (and the list refilters at once, without waiting for a
// parse) or closes the list. So an acceptance always replaces exactly the token it shows.
#include <QKeyEvent>
#include <exception>

#include "completion/code_comp_list.h"
#include "core/completion/code_comp_context.h"
#include "core/completion/code_comp_item.h"
#include "core/completion/code_comp_mgr.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "shell/exception_report.h"

namespace {

// Characters that continue a tag, attribute, property or value name.
bool IsNameByte(char aByte) {
  const auto c = static_cast<unsigned char>(aByte);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c >= 0x80;
}

std::int32_t CharLength(std::string_view aUtf8) {
  std::int32_t count = 0;
  for (const char c : aUtf8) {
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
}

// The token with aMatch typed before the caret and the untouched rest of the old token after it.
void SetMatch(tesselo::TCodeCompContext& aToken, const std::string& aMatch,
              const std::string& aRest) {
  aToken.MatchStr = aMatch;
  aToken.TargetToken = aMatch + aRest;
  aToken.TargetEnd = aToken.TargetToken.empty()
                         ? aToken.TargetStart
                         : aToken.TargetStart + CharLength(aToken.TargetToken) - 1;
}

}  // namespace

void TfraBaseEditor::WireCompletion() {
  connect(
      FEditor, &QsciScintillaBase::SCN_MODIFIED, this,
      [this](int aPosition, int aModificationType, const char* aText, int aLength, int, int, int,
             int, int, int) { TrackCompletionEdit(aPosition, aModificationType, aText, aLength); });
}

bool TfraBaseEditor::GetCodeCompleteContextAtCursor(tesselo::TCodeCompContext& aToken) const {
  Q_UNUSED(aToken);
  return false;
}

bool TfraBaseEditor::IsCompletionListMine() const {
  const TfrmCodeCompList* list = TfrmCodeCompList::Existing();
  return list && list->IsDisplaying() && list->Client() == this;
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
      FForcedCompletionPending = true;
      if (!IsParsing() && !FParseCodeWhenAppIsIdle) {
        StartParse();  // (a parse already due at the next idle moment serves as well)
      }
    }
    return;
  }
  FForcedCompletionPending = false;
  if (aForceShow) {
    context.AllowBlankToken = true;
  } else if (!context.IsValid()) {
    return;
  }
  FCodeCompStartPos = FEditor->Send(TnuCodeEditor::SCI_GETCURRENTPOS);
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
  if (FForcedCompletionPending) {
    if (IsCompletionDataCurrent()) {
      FForcedCompletionPending = false;
      if (FEditor->hasFocus()) {
        ShowCodeCompletionWindow(true);
      }
    } else if (!IsParsing()) {
      StartParse();  // the finished parse was cancelled or is older than the text
    }
    return;
  }
  if (!GetIsModified() || FLastAcceptedCodeComplete == FEditGeneration || !FEditor->hasFocus() ||
      !IsCompletionDataCurrent()) {
    return;
  }
  if (IsCompletionListMine()) {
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
  if (!IsCompletionListMine()) {
    return false;
  }
  TfrmCodeCompList& list = *TfrmCodeCompList::Existing();
  if (!list.HandleShortcut(*aKey)) {
    return list.IsEatenKey(aKey->key());
  }
  if (aKey->key() == Qt::Key_Escape) {
    // Dismissed: a parse still running for the text as it is must not bring the list back.
    FLastAcceptedCodeComplete = FEditGeneration;
    FForcedCompletionPending = false;
  }
  return true;
}

void TfraBaseEditor::TrackCompletionEdit(int aPosition, int aModificationType, const char* aText,
                                         int aLength) {
  const bool insert = aModificationType & TnuCodeEditor::SC_MOD_INSERTTEXT;
  const bool remove = aModificationType & TnuCodeEditor::SC_MOD_DELETETEXT;
  if ((!insert && !remove) || !IsCompletionListMine()) {
    return;
  }
  TfrmCodeCompList& list = *TfrmCodeCompList::Existing();
  const tesselo::TCodeCompContext& token = list.Token();
  const std::string rest =
      token.TargetToken.substr(std::min(token.MatchStr.size(), token.TargetToken.size()));
  // Where the caret stood in the list's token, counted from the token's start: the text before
  // the token is unchanged, while after a deletion the old caret may lie beyond the text's end.
  const long caret =
      FEditor->CharPosToBytePos(token.TargetStart - 1) + static_cast<long>(token.MatchStr.size());
  const std::string_view changed(aText ? aText : "", aText ? static_cast<std::size_t>(aLength) : 0);
  tesselo::TCodeCompContext next;
  next.CopyFrom(token);
  if (insert && aPosition == caret && !changed.empty() &&
      std::all_of(changed.begin(), changed.end(), IsNameByte)) {
    SetMatch(next, token.MatchStr + std::string(changed), rest);
  } else if (remove && aPosition + aLength == caret && !changed.empty() &&
             changed.size() <= token.MatchStr.size() && token.MatchStr.ends_with(changed)) {
    SetMatch(next, token.MatchStr.substr(0, token.MatchStr.size() - changed.size()), rest);
  } else {
    list.HideListWindow();  // any other edit: the token is not the one the list was made for
    return;
  }
  list.HandleNewCodeCompleteContext(next);
}

void TfraBaseEditor::FollowCaretInCompletion() {
  TfrmCodeCompList& list = *TfrmCodeCompList::Existing();
  const tesselo::TCodeCompContext& token = list.Token();
  const int caret = GetCaretPos();
  const int start = token.TargetStart - 1;
  const QString text = QString::fromStdString(token.TargetToken);
  const int length = static_cast<int>(QStringView(text).toUcs4().size());
  if (FEditor->Send(TnuCodeEditor::SCI_GETSELECTIONEMPTY) == 0 || caret < start ||
      caret > start + length) {
    list.HideListWindow();
    return;
  }
  if (caret == start + CharLength(token.MatchStr)) {
    return;  // the caret stayed where the typing left it
  }
  // Left and Right within the token: the part before the caret is what is matched.
  tesselo::TCodeCompContext next;
  next.CopyFrom(token);
  const QList<uint> codePoints = QStringView(text).toUcs4();
  next.MatchStr =
      QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), caret - start)
          .toStdString();
  list.HandleNewCodeCompleteContext(next);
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
  FLastAcceptedCodeComplete = FEditGeneration;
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
  if (!IsCompletionListMine()) {
    return false;
  }
  QKeyEvent key(QEvent::KeyPress, aKey, aShift);
  return HandleCompletionKey(&key);
}
