// In-place editing: the spinner or colour picker over the number or colour at the caret. Every
// value the tool reports is written at once (so the preview follows as with typing); everything
// written while one tool is open is one undo step.
#include <QKeyEvent>

#include "core/editing/symbol_info.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "inplace/inplace_edit.h"

namespace {

int CodePointCount(const QString& aText) {
  return static_cast<int>(QStringView(aText).toUcs4().size());
}

}  // namespace

bool TfraBaseEditor::ShowInplaceFloatingEditControl() {
  if (FCurrInplaceEdit || FEditor->Send(TnuCodeEditor::SCI_GETLENGTH) == 0) {
    return false;
  }
  // A symbol never spans white space, so its line is all that needs looking at.
  const long line = FEditor->GetCurrentLineNo();
  const long lineStart = FEditor->BytePosToCharPos(
      FEditor->Send(TnuCodeEditor::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
  const long lineEnd = FEditor->BytePosToCharPos(
      FEditor->Send(TnuCodeEditor::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)));
  const std::u32string text = FEditor->GetTextRange_CharPos(lineStart, lineEnd).toStdU32String();
  tesselo::TNuSymbolInfo& symbol = *FCurrSymbol;
  if (!symbol.ParseSymbol(text, static_cast<std::int32_t>(GetCaretPos() - lineStart) + 1)) {
    return false;
  }
  symbol.StartPos += static_cast<std::int32_t>(lineStart);
  symbol.EndPos += static_cast<std::int32_t>(lineStart);
  SelectCurrentSymbol();
  TfrmBaseInplaceEdit* tool = nullptr;
  switch (symbol.SymbolType) {
    case tesselo::TNuLangSymbolType::lstInteger:
    case tesselo::TNuLangSymbolType::lstFloat:
      tool = new TfrmNumberInplaceEdit(
          tesselo::TNuSymbolInfo::NumberStep(symbol.SymbolType, symbol.Symbol), window());
      break;
    case tesselo::TNuLangSymbolType::lstHtmlColor:
      tool = new TfrmHtmlColorInplaceEdit(window());
      break;
    default:
      return false;
  }
  const QPoint at = FEditor->GetCurrentPoint_LineTop(true);
  const long symbolLine = FEditor->LineFromCharPosition(symbol.StartPos - 1);
  const int lineHeight = static_cast<int>(
      FEditor->Send(TnuCodeEditor::SCI_TEXTHEIGHT, static_cast<unsigned long>(symbolLine)));
  FEditor->Send(TnuCodeEditor::SCI_BEGINUNDOACTION);
  FCurrInplaceEdit = tool;
  tool->Show(at.x(), at.y(), lineHeight, this, QString::fromStdString(symbol.Symbol));
  return true;
}

void TfraBaseEditor::SelectCurrentSymbol() {
  if (FCurrSymbol->StartPos < 1 || FCurrSymbol->EndPos < 0) {
    return;
  }
  FEditor->SetSel_CharPos(FCurrSymbol->StartPos - 1, FCurrSymbol->EndPos, true);
}

void TfraBaseEditor::ReplaceCurrentSymbol(const QString& aNewText) {
  SelectCurrentSymbol();
  const QString current = GetSelectedText();
  // A change of letter case alone leaves the text as it is.
  if (current.isEmpty() || current.compare(aNewText, Qt::CaseInsensitive) == 0) {
    return;
  }
  FEditor->SendScintilla(TnuCodeEditor::SCI_REPLACESEL, aNewText.toUtf8().constData());
  FCurrSymbol->EndPos += CodePointCount(aNewText) - CodePointCount(current);
  SelectCurrentSymbol();
}

void TfraBaseEditor::InplaceEditClosed() {
  FCurrInplaceEdit = nullptr;
  FEditor->Send(TnuCodeEditor::SCI_ENDUNDOACTION);
  FocusEditor();
}

bool TfraBaseEditor::HandleInplaceEditKey(QKeyEvent* aKey) {
  if (FCurrInplaceEdit) {
    return FCurrInplaceEdit->HandleKey(aKey->key());
  }
  // Alt alone opens the tool.
  if (aKey->key() == Qt::Key_Alt &&
      (aKey->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier)) == 0) {
    return ShowInplaceFloatingEditControl();
  }
  return false;
}

void TfraBaseEditor::FreeInplaceEdit() {
  if (TfrmBaseInplaceEdit* tool = FCurrInplaceEdit) {
    FCurrInplaceEdit = nullptr;
    tool->DetachClient();
    tool->deleteLater();
  }
}
