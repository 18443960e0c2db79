#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QToolButton;

// A strip across the top of an editor with a clickable text and a close button; it stays until
// clicked or closed.
class TMsgPane final : public QFrame {
  Q_OBJECT
 public:
  TMsgPane(const QString& aText, QWidget* aParent);
  QString Text() const;

 Q_SIGNALS:
  void clicked();
  void closed();

 protected:
  void mouseReleaseEvent(QMouseEvent* aEvent) override;

 private:
  QLabel* FLabel;
  QToolButton* FCloseButton;
};
