/*
 * Provides a borderless tool window that never takes the focus and hides on outside clicks, Esc or
 * Alt keys, plus a toolbar variant bound to one editor. While shown it filters every application
 * event; showEvent installs the filter, and hideEvent or the destructor removes it, so a hidden
 * window watches nothing.
 */
#include "controls/floating_window.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <stdexcept>

#include "shell/editor_interfaces.h"

TfrmBaseFloating::TfrmBaseFloating(QWidget* aOwner)
    : QWidget(aOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xF5, 0xF9, 0xFE));
  setPalette(palette);
}

TfrmBaseFloating::~TfrmBaseFloating() {
  qApp->removeEventFilter(this);
}

void TfrmBaseFloating::showEvent(QShowEvent* aEvent) {
  // The application-wide watch runs only while the window is up.
  qApp->installEventFilter(this);
  QWidget::showEvent(aEvent);
}

void TfrmBaseFloating::hideEvent(QHideEvent* aEvent) {
  qApp->removeEventFilter(this);
  QWidget::hideEvent(aEvent);
}

bool TfrmBaseFloating::IsOwnWidget(QObject* aObject) const {
  // Walks up the parents: reaching this window first means the object is inside it, and reaching
  // any other window first, even one parented to this, means it is not.
  for (QObject* o = aObject; o; o = o->parent()) {
    if (o == this) {
      return true;
    }
    if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
      return false;
    }
  }
  return false;
}

bool TfrmBaseFloating::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (!isVisible()) {
    return false;
  }
  switch (aEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: {
      const auto button = static_cast<QMouseEvent*>(aEvent)->button();
      // Only left and right presses count, so a middle click elsewhere leaves the window up.
      if ((button == Qt::LeftButton || button == Qt::RightButton) && aWatched->isWidgetType() &&
          !IsOwnWidget(aWatched)) {
        hide();
      }
      break;
    }
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(aEvent);
      // Any key pressed with Alt held, or Alt itself, hides the window just as Esc does.
      if (key->key() == Qt::Key_Escape || (key->modifiers() & Qt::AltModifier) ||
          key->key() == Qt::Key_Alt) {
        hide();
      }
      break;
    }
    default:
      break;
  }
  // Always returns false, so the event still reaches its target after the window hides.
  return false;
}

TfrmBaseFloatingToolbar::TfrmBaseFloatingToolbar(QWidget* aOwner, ICodeEditor* aEdtr)
    : TfrmBaseFloating(aOwner), FEditor(aEdtr) {
  if (!aEdtr) {
    throw std::invalid_argument("TfrmBaseFloatingToolbar.Create: aEdtr must be passed in!");
  }
  // Checks the flags as the base constructor set them, before any of the layout is built.
  if (!(windowFlags() & Qt::FramelessWindowHint)) {
    throw std::logic_error("TfrmBaseFloatingToolbar must be a borderless window!");
  }
  setFixedHeight(kHeight);
  FPnlToolbar = new QFrame(this);
  FPnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
  FPnlToolbar->setStyleSheet(QStringLiteral(
      "QFrame#pnlToolbar { border: 1px solid #353535; background: qlineargradient(x1:0, y1:0, "
      "x2:0, y2:1, stop:0 #D2E1F7, stop:1 #B8D0F1); }"));
  FToolbarLayout = new QHBoxLayout(FPnlToolbar);
  FToolbarLayout->setContentsMargins(3, 3, 3, 3);
  FToolbarLayout->setSpacing(2);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FPnlToolbar);
}
