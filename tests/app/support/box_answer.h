#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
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

// Answers the next message boxes in turn, one button text each (empty: the escape button),
// appending their texts to aTexts.
inline void AnswerBoxesInTurn(QStringList* aTexts, const QStringList& aButtons,
                              QMessageBox* aPrevious = nullptr) {
  if (aButtons.isEmpty()) {
    return;
  }
  QTimer::singleShot(20, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == aPrevious) {
      AnswerBoxesInTurn(aTexts, aButtons, aPrevious);
      return;
    }
    aTexts->append(box->text());
    QAbstractButton* chosen = box->escapeButton();
    for (QAbstractButton* button : box->buttons()) {
      if (!aButtons.first().isEmpty() && button->text().contains(aButtons.first())) {
        chosen = button;
      }
    }
    AnswerBoxesInTurn(aTexts, aButtons.mid(1), box);
    if (chosen) {
      chosen->click();
    } else {
      box->reject();
    }
  });
}
