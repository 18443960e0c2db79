/*
 * Draws a framed strip with a highlighted block that a timer moves one step per tick, and the
 * timer runs only while the widget is shown.
 */
#include "controls/busy_indicator.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

TBusyIndicator::TBusyIndicator(QWidget* aParent) : QWidget(aParent), FTimer(new QTimer(this)) {
  FTimer->setInterval(kStepMs);
  connect(FTimer, &QTimer::timeout, this, [this] {
    // The step runs from 0 to 19 and wraps, and paintEvent mirrors it into a place from 0 to 9.
    FStep = (FStep + 1) % (2 * kStepsPerSweep);
    update();
  });
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TBusyIndicator::sizeHint() const {
  return {60, 12};
}

void TBusyIndicator::paintEvent(QPaintEvent* aEvent) {
  (void)aEvent;
  QPainter painter(this);
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  painter.setPen(palette().color(QPalette::Mid));
  painter.setBrush(palette().color(QPalette::Base));
  painter.drawRect(frame);
  // There and back again: steps 0..9 move right, 10..19 move left.
  const int place = FStep < kStepsPerSweep ? FStep : 2 * kStepsPerSweep - 1 - FStep;
  const int blockWidth = std::max(4, frame.width() / 3);
  const int travel = frame.width() - 1 - blockWidth;
  // With the 60 by 12 hint the frame is 59 wide, so the block is 19 and the travel 39; place 9
  // puts the block at left 40 and place 0 at left 1.
  const int left = 1 + travel * place / (kStepsPerSweep - 1);
  painter.fillRect(QRect(left, 2, blockWidth, frame.height() - 3),
                   palette().color(QPalette::Highlight));
}

void TBusyIndicator::showEvent(QShowEvent* aEvent) {
  QWidget::showEvent(aEvent);
  FTimer->start();
}

void TBusyIndicator::hideEvent(QHideEvent* aEvent) {
  QWidget::hideEvent(aEvent);
  FTimer->stop();
}
