/*
 * Watches the Show and Hide events of every object through an application-wide event filter and
 * keeps a list of the modal windows now shown. The first modal window to appear lays a translucent
 * child widget over each other visible top-level window; later ones only join the list. When the
 * list empties the overlays are deleted and, if no window is active, the main window is activated.
 */
#include "shell/modal_dimmer.h"

#include <QApplication>
#include <QEvent>

#include "shell/ts_app.h"

namespace {

bool IsModalWindow(QObject* aObject) {
  auto* widget = qobject_cast<QWidget*>(aObject);
  return widget && widget->isWindow() && widget->isModal();
}

}  // namespace

// Installing on qApp passes every event of every object in the application through eventFilter.
TModalDimmer::TModalDimmer(QObject* aParent) : QObject(aParent) {
  qApp->installEventFilter(this);
}

// An overlay deleted along with its window reads as a null QPointer and is not counted.
int TModalDimmer::OverlayCount() const {
  int count = 0;
  for (const auto& overlay : FOverlays) {
    count += overlay ? 1 : 0;
  }
  return count;
}

bool TModalDimmer::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if ((aEvent->type() == QEvent::Show || aEvent->type() == QEvent::Hide) &&
      IsModalWindow(aWatched)) {
    auto* modal = static_cast<QWidget*>(aWatched);
    if (aEvent->type() == QEvent::Show) {
      ModalShown(modal);
    } else {
      ModalHidden(modal);
    }
  }
  // The base filter returns false, so the event still reaches the window; this filter only
  // observes.
  return QObject::eventFilter(aWatched, aEvent);
}

void TModalDimmer::ModalShown(QWidget* aModal) {
  if (FModals.contains(aModal)) {
    return;
  }
  FModals.append(aModal);
  if (FModals.size() > 1) {
    return;  // the shade is already up for this modal run
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == aModal || !window->isVisible() || window->isModal() ||
        window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup) {
      continue;
    }
    auto* overlay = new QWidget(window);
    overlay->setObjectName(QStringLiteral("ModalDimOverlay"));
    // Mouse clicks go through the shade to the window's own widgets.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setAutoFillBackground(true);
    QPalette palette = overlay->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, kOverlayAlpha));
    overlay->setPalette(palette);
    overlay->setGeometry(window->rect());
    overlay->show();
    overlay->raise();
    FOverlays.append(overlay);
  }
}

void TModalDimmer::ModalHidden(QWidget* aModal) {
  FModals.removeAll(aModal);
  // Drops entries whose modal window was destroyed without a Hide reaching the filter, so such an
  // entry cannot keep the shade up.
  FModals.removeAll(nullptr);
  if (!FModals.isEmpty()) {
    return;
  }
  RemoveOverlays();
  // The main window is activated only when nothing else is active, so focus already on another
  // window is left alone.
  if (!QApplication::activeWindow()) {
    if (QWidget* main = TsApp().MainFormWindow(); main && main->isVisible()) {
      main->activateWindow();
    }
  }
}

void TModalDimmer::RemoveOverlays() {
  for (const auto& overlay : FOverlays) {
    // data() is null for an overlay already destroyed with its window, and deleting null does
    // nothing.
    delete overlay.data();
  }
  FOverlays.clear();
}
