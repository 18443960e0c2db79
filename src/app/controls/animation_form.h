#pragma once

#include <QRect>
#include <QWidget>

// A translucent frame that slides and resizes from one screen rectangle to another and then
// deletes itself: it draws the eye to where something happened. It takes neither the focus nor
// the mouse.
class TfrmAnimation final : public QWidget {
  Q_OBJECT
 public:
  static TfrmAnimation* Animate(const QRect& aFrom, const QRect& aTo, int aDurationMs);

 protected:
  void paintEvent(QPaintEvent* aEvent) override;

 private:
  TfrmAnimation();
};
