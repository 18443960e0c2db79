/*
 * Shows a centred message window that fades in, waits, fades out and deletes itself, and keeps a
 * process-wide list of the notices that still exist. Each notice adds itself to the list when it
 * is built and leaves it when destroyed, so Visible reports it until it is deleted.
 */
#include "controls/floating_notice.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kFadeMs = 250;
QList<TFloatingNotice*>& Notices() {
  static QList<TFloatingNotice*> notices;
  return notices;
}
}  // namespace

TFloatingNotice::TFloatingNotice(const QString& aHtml, int aWidth, int aHeight)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FHtml(aHtml) {
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setObjectName(QStringLiteral("FloatingNotice"));
  resize(aWidth, aHeight);
  auto* label = new QLabel(aHtml, this);
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 16, 24, 16);
  layout->addWidget(label);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centres the notice on the primary screen's available area; a 400 by 120 notice on a 1920 by
    // 1040 area gets its top-left at (760, 460).
    move(screen->availableGeometry().center() - rect().center());
  }
  Notices().append(this);
  connect(this, &QObject::destroyed, [this] { Notices().removeAll(this); });
}

TFloatingNotice* TFloatingNotice::Show(const QString& aHtml, int aWidth, int aHeight, int aShowMs) {
  auto* notice = new TFloatingNotice(aHtml, aWidth, aHeight);
  // Opacity starts at zero because FadeTo sets no start value and animates from the current
  // opacity.
  notice->setWindowOpacity(0.0);
  notice->show();
  notice->FadeTo(1.0, kFadeMs);
  // The notice is the context of both timers, so they are dropped if it is deleted before they
  // fire; the whole run lasts aShowMs plus 500 ms.
  QTimer::singleShot(kFadeMs + aShowMs, notice, [notice] {
    notice->FadeTo(0.0, kFadeMs);
    QTimer::singleShot(kFadeMs, notice, &QWidget::close);
  });
  return notice;
}

QList<TFloatingNotice*> TFloatingNotice::Visible() {
  return Notices();
}

void TFloatingNotice::FadeTo(double aOpacity, int aMs) {
  auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
  fade->setDuration(aMs);
  fade->setEndValue(aOpacity);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TFloatingNotice::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 44, 52, 235));
  painter.drawRoundedRect(rect(), 10, 10);
}
