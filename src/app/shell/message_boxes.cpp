/*
 * Shows modal message boxes titled with the application's display name and parented to the active
 * window, or else to the main window. Each helper maps the pressed button to a simple result.
 * Escape picks Ok, No or Cancel.
 */
#include "shell/message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "shell/ts_app.h"

QWidget* MessageBoxOwner() {
  // Preferring the active window keeps the box over a dialog that is open at that moment. With no
  // active window, the main window is used.
  if (QWidget* active = QApplication::activeWindow()) {
    return active;
  }
  return TsApp().MainFormWindow();
}

namespace {

QMessageBox::StandardButton RunBox(QMessageBox::Icon aIcon, const QString& aText,
                                   QMessageBox::StandardButtons aButtons,
                                   QMessageBox::StandardButton aEscape) {
  QMessageBox box(aIcon, QApplication::applicationDisplayName(), aText, aButtons,
                  MessageBoxOwner());
  box.setEscapeButton(aEscape);
  // exec blocks in a nested event loop until the box closes, then returns the pressed standard
  // button as an int.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void ShowInfoBox(const QString& aText) {
  RunBox(QMessageBox::Information, aText, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowErrorBox(const QString& aText) {
  RunBox(QMessageBox::Critical, aText, QMessageBox::Ok, QMessageBox::Ok);
}

bool AskYesNo(const QString& aText) {
  return RunBox(QMessageBox::Question, aText, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No) == QMessageBox::Yes;
}

TYesNoCancel AskYesNoCancel(const QString& aText) {
  switch (RunBox(QMessageBox::Question, aText,
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
    case QMessageBox::Yes:
      return TYesNoCancel::Yes;
    case QMessageBox::No:
      return TYesNoCancel::No;
    // Cancel, and any other result such as closing the box by Escape, maps to Cancel.
    default:
      return TYesNoCancel::Cancel;
  }
}
