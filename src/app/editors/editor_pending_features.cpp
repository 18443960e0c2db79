// Editor operations whose features are being built on their own. Each shows a one-line notice
// until its feature replaces it here; the commands and toolbars already call them.

#include "controls/floating_notice.h"
#include "editors/editor_frame.h"
#include "editors/html_editor.h"

void TfraBaseEditor::FindNextMatch() {
  TFloatingNotice::ShowNotAvailableYet(QStringLiteral("Find Next"));
}

bool TfraBaseEditor::ShowInplaceFloatingEditControl() {
  TFloatingNotice::ShowNotAvailableYet(QStringLiteral("Tweaking numbers and colors in place"));
  return true;  // the notice above already told the user
}

void TfraBaseEditor::ShowCodeCompletionWindow(bool aForced) {
  Q_UNUSED(aForced);
  TFloatingNotice::ShowNotAvailableYet(QStringLiteral("The code-complete list"));
}

bool TfraBaseEditor::HandleCodeCompletionKey(Qt::KeyboardModifiers aShift, int aKey) {
  Q_UNUSED(aShift);
  Q_UNUSED(aKey);
  return false;  // no completion list shows yet
}

bool TfraBaseEditor::IsSelectionSurroundedBy(const QString& aStart, const QString& aEnd) const {
  Q_UNUSED(aStart);
  Q_UNUSED(aEnd);
  return false;
}

void TfraBaseEditor::RemoveSurroundings(const QString& aStart, const QString& aEnd) {
  Q_UNUSED(aStart);
  Q_UNUSED(aEnd);
  TFloatingNotice::ShowNotAvailableYet(QStringLiteral("HTML formatting"));
}

void TfraBaseEditor::SurroundSelectionWith(const QString& aStart, const QString& aEnd) {
  Q_UNUSED(aStart);
  Q_UNUSED(aEnd);
  TFloatingNotice::ShowNotAvailableYet(QStringLiteral("HTML formatting"));
}

void TfraBaseEditor::OpenFileAtCursor() {
  TFloatingNotice::ShowNotAvailableYet(QStringLiteral("Open/Goto File at Cursor"));
}

void TfraBaseEditor::ShowGotoLineDlg() {
  TFloatingNotice::ShowNotAvailableYet(QStringLiteral("Goto Line"));
}

bool TfraHtmlEditor::ShowInsertLinkDialog() {
  TFloatingNotice::ShowNotAvailableYet(QStringLiteral("Insert Link"));
  return true;  // the notice above already told the user
}
