/*
 * Creates a short-lived frame window, animates its geometry from one rectangle to another, then
 * closes it, which deletes it.
 */
#include "controls/animation_form.h"

#include <QPainter>
#include <QPropertyAnimation>

TfrmAnimation::TfrmAnimation()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("frmAnimation"));
}

TfrmAnimation* TfrmAnimation::Animate(const QRect& aFrom, const QRect& aTo, int aDurationMs) {
  auto* form = new TfrmAnimation();
  form->setGeometry(aFrom);
  form->show();
  auto* slide = new QPropertyAnimation(form, "geometry", form);
  // A duration of zero or less becomes one millisecond, so the slide still runs and finished still
  // fires.
  slide->setDuration(std::max(1, aDurationMs));
  slide->setStartValue(aFrom);
  slide->setEndValue(aTo);
  slide->setEasingCurve(QEasingCurve::OutCubic);
  // Close deletes the form because of WA_DeleteOnClose, and the animation, a child of the form,
  // goes with it.
  QObject::connect(slide, &QPropertyAnimation::finished, form, &QWidget::close);
  slide->start(QAbstractAnimation::DeleteWhenStopped);
  return form;
}

void TfrmAnimation::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x33, 0x66, 0xCC, 200), 2));
  painter.setBrush(QColor(0x33, 0x66, 0xCC, 40));
  // The frame is inset by one pixel so the two-pixel pen is not clipped at the window edge.
  painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 4, 4);
}
