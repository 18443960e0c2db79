/*
 * Gives the open and save windows the same frame around their browser panes. BuildFileWindow
 * stacks the pane over an OK/Cancel row. CentreOnMainWindow positions the window after it is
 * shown. HandleFileWindowKey is called from each window's keyPressEvent before QDialog's own
 * handling, which would otherwise treat Escape and Enter itself.
 */
#include "files/file_window_chrome.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/ts_app.h"

void BuildFileWindow(QDialog* aWindow, QWidget* aFrame) {
  aWindow->resize(900, 560);
  aWindow->setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(aWindow);
  layout->setContentsMargins(6, 6, 12, 12);
  layout->addWidget(aFrame, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, aWindow);
  // Enter in the lists opens and in the name field confirms; no button takes it by default.
  for (QAbstractButton* button : buttons->buttons()) {
    if (auto* push = qobject_cast<QPushButton*>(button)) {
      // Turning off auto-default and default means QDialog cannot pick either button as the target
      // for Enter.
      push->setAutoDefault(false);
      push->setDefault(false);
      push->setMinimumWidth(90);
    }
  }
  QObject::connect(buttons, &QDialogButtonBox::accepted, aWindow, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, aWindow, &QDialog::reject);
  layout->addWidget(buttons);
}

void CentreOnMainWindow(QDialog* aWindow) {
  const QWidget* main = TsApp().MainFormWindow();
  // The main window is used only while visible; otherwise the window's screen, and with neither
  // the rect is invalid and the window keeps its position.
  QRect area = main && main->isVisible() ? main->frameGeometry()
               : aWindow->screen()       ? aWindow->screen()->availableGeometry()
                                         : QRect();
  if (area.isValid()) {
    // The frame geometry already has the window's real size because the windows call this after
    // showing.
    QRect frame = aWindow->frameGeometry();
    frame.moveCenter(area.center());
    aWindow->move(frame.topLeft());
  }
}

bool HandleFileWindowKey(QDialog* aWindow, QKeyEvent* aEvent) {
  if (aEvent->key() == Qt::Key_Escape) {
    if (aEvent->modifiers() == Qt::NoModifier) {
      aWindow->reject();
    }
    // Escape with a modifier is still swallowed, so QDialog cannot reject on it either.
    return true;
  }
  // Enter belongs to the focused list or field, never to a default button.
  return aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter;
}
