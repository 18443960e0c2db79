#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Answers the next message box: records its text and presses the button whose text contains
// aButtonText (or the escape button when empty; a box without one is closed as Cancel).
inline void AnswerNextBox(QString* aText, const QString& aButtonText = QString()) {
  QTimer::singleShot(20, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      AnswerNextBox(aText, aButtonText);
      return;
    }
    *aText = box->text();
    for (QAbstractButton* button : box->buttons()) {
      if (!aButtonText.isEmpty() && button->text().contains(aButtonText)) {
        button->click();
        return;
      }
    }
    if (QAbstractButton* escape = box->escapeButton()) {
      escape->click();
    } else {
      box->reject();
    }
  });
}
