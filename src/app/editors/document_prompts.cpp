/*
 * Shows each document prompt as a modal warning box titled with the application's display name and
 * owned by MessageBoxOwner. Each box runs with exec, and the answer is found by comparing the
 * clicked button with the buttons it added. Cancel, or any other way of closing, gives the cancel
 * answer. The file-name, save-changes and error prompts pass straight on to the shared dialog
 * helpers.
 */
#include "editors/document_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

#include "files/file_dialogs.h"

namespace {

// A warning box with one button that goes ahead and Cancel; true for the button.
bool AskToProceed(const QString& aText, const QString& aProceedCaption) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), aText,
                  QMessageBox::NoButton, MessageBoxOwner());
  QPushButton* proceed = box.addButton(aProceedCaption, QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.exec();
  // Any button other than the proceed one, including Cancel, gives false.
  return box.clickedButton() == static_cast<QAbstractButton*>(proceed);
}

}  // namespace

bool TDocumentPromptBoxes::ConfirmLosingUndecodableBytes(const QString& aFileNameOnly,
                                                         const QString& aEncoding) {
  // U+FFFD is the Unicode replacement character, shown in the message as the glyph the user sees
  // in the text.
  return AskToProceed(QStringLiteral("Some bytes of \"%1\" are not valid %2; they show as \"%3\" "
                                     "and cannot be written back as they were.\n\nSave anyway?")
                          .arg(aFileNameOnly, aEncoding, QChar(0xFFFD)),
                      QStringLiteral("&Save anyway"));
}

IDocumentPrompts::TEncodingLossAnswer TDocumentPromptBoxes::AskAboutEncodingLoss(
    const QString& aFileNameOnly, const QString& aEncoding, const QString& aDeclared) {
  QMessageBox box(
      QMessageBox::Warning, QApplication::applicationDisplayName(),
      QStringLiteral("The file's encoding (%1) cannot hold some of the characters in \"%2\".\n\n"
                     "Save it as UTF-8 instead, so that nothing is lost?")
          .arg(aEncoding, aFileNameOnly),
      QMessageBox::NoButton, MessageBoxOwner());
  QPushButton* asUtf8 = box.addButton(QStringLiteral("Save as &UTF-8"), QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  // A page that names its old charset would be read in it by browsers: offer to say UTF-8 there
  // in the same step.
  if (!aDeclared.isEmpty()) {
    // setCheckBox hands the check box to the message box, which then owns it. It starts ticked, so
    // UTF-8 is declared unless the user opts out.
    auto* update = new QCheckBox(
        QStringLiteral("Also change the charset the page declares (%1) to UTF-8").arg(aDeclared));
    update->setObjectName(QStringLiteral("chkUpdateCharsetDeclaration"));
    update->setChecked(true);
    box.setCheckBox(update);
  }
  box.exec();
  if (box.clickedButton() != static_cast<QAbstractButton*>(asUtf8)) {
    return TEncodingLossAnswer::Cancel;
  }
  // The tick counts only together with the UTF-8 button. When no charset is declared there is no
  // check box, and the answer is plain SaveAsUtf8.
  return box.checkBox() && box.checkBox()->isChecked() ? TEncodingLossAnswer::SaveAsUtf8AndDeclareIt
                                                       : TEncodingLossAnswer::SaveAsUtf8;
}

IDocumentPrompts::TOverwriteAnswer TDocumentPromptBoxes::AskOverwriteChangedFile(
    const QString& aFile, bool aLinkSwapped) {
  // aLinkSwapped changes only the first sentence; the choices offered are the same in both cases.
  const QString what = aLinkSwapped
                           ? QStringLiteral(
                                 "\"%1\" has been replaced by a link to another file since it was "
                                 "opened or last saved.")
                           : QStringLiteral(
                                 "\"%1\" has been changed by another program since it was opened "
                                 "or last saved.");
  QMessageBox box(
      QMessageBox::Warning, QApplication::applicationDisplayName(),
      what.arg(aFile) + QStringLiteral("\n\nOverwrite it with this document, reload it from "
                                       "disk (the changes made here are lost), or save this "
                                       "document under another name?"),
      QMessageBox::NoButton, MessageBoxOwner());
  QPushButton* overwrite = box.addButton(QStringLiteral("&Overwrite"), QMessageBox::AcceptRole);
  // Reload has the destructive role because it drops the changes made in the document.
  QPushButton* reload = box.addButton(QStringLiteral("&Reload"), QMessageBox::DestructiveRole);
  QPushButton* saveAs = box.addButton(QStringLiteral("Save &As..."), QMessageBox::ActionRole);
  box.addButton(QMessageBox::Cancel);
  box.exec();
  const QAbstractButton* answer = box.clickedButton();
  if (answer == static_cast<QAbstractButton*>(overwrite)) {
    return TOverwriteAnswer::Overwrite;
  }
  if (answer == static_cast<QAbstractButton*>(reload)) {
    return TOverwriteAnswer::Reload;
  }
  if (answer == static_cast<QAbstractButton*>(saveAs)) {
    return TOverwriteAnswer::SaveElsewhere;
  }
  // Cancel, or any other way of closing the box.
  return TOverwriteAnswer::Cancel;
}

bool TDocumentPromptBoxes::ConfirmSavingReadOnlyFile(const QString& aFile) {
  return AskToProceed(QStringLiteral("\"%1\" is read-only.\n\nSave it anyway?").arg(aFile),
                      QStringLiteral("&Save anyway"));
}

bool TDocumentPromptBoxes::AskFileNameToSave(QString& aFileName) {
  return ShowSaveFileDialog(aFileName);
}

TYesNoCancel TDocumentPromptBoxes::AskToSaveChanges(const QString& aText) {
  return AskYesNoCancel(aText);
}

void TDocumentPromptBoxes::ShowError(const QString& aText) {
  ShowErrorBox(aText);
}
