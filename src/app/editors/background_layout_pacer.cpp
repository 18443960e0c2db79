#include "editors/background_layout_pacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "shell/browser_activity.h"

namespace {

// The share of the main thread the background work keeps while a page loads: one part in four.
constexpr double kPauseToSlice = 3.0;
constexpr int kMinPauseMs = 4;
constexpr int kMaxPauseMs = 100;

const char* const kPacedProperty = "tesseloPaced";

}  // namespace

void TBackgroundLayoutPacer::EnsureInstalled() {
  static TBackgroundLayoutPacer* pacer = nullptr;
  if (!pacer && QCoreApplication::instance()) {
    pacer = new TBackgroundLayoutPacer(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(pacer);
  }
}

int TBackgroundLayoutPacer::PauseAfterSliceMs(double aSliceMs) {
  return std::clamp(static_cast<int>(std::ceil(aSliceMs * kPauseToSlice)), kMinPauseMs,
                    kMaxPauseMs);
}

bool TBackgroundLayoutPacer::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aEvent->type() == QEvent::Timer && !FInSlice) {
    return RunSlice(aWatched, aEvent);
  }
  return QObject::eventFilter(aWatched, aEvent);
}

bool TBackgroundLayoutPacer::RunSlice(QObject* aTimer, QEvent* aEvent) {
  auto* timer = qobject_cast<QTimer*>(aTimer);
  if (!timer || !timer->parent() || !timer->parent()->inherits("QsciScintillaQt")) {
    return false;
  }
  // The component starts its background timer at interval 0 whenever it has work; one this
  // pacer slowed keeps the longer interval until the component stops or restarts it. Its
  // other timers (the caret blink, scrolling while dragging) have intervals of their own.
  const bool paced = timer->property(kPacedProperty).toBool();
  if (timer->interval() != 0 && !paced) {
    return false;
  }
  if (!BrowserActivity::AnyLoading()) {
    if (paced && timer->interval() != 0) {
      timer->setInterval(0);
    }
    timer->setProperty(kPacedProperty, false);
    return false;
  }
  QElapsedTimer slice;
  slice.start();
  FInSlice = true;
  QCoreApplication::sendEvent(timer, aEvent);
  FInSlice = false;
  // The component stops the timer when the work is done; only a timer still running (more
  // work to do) gets the pause.
  if (timer->isActive()) {
    timer->setInterval(PauseAfterSliceMs(static_cast<double>(slice.nsecsElapsed()) / 1e6));
    timer->setProperty(kPacedProperty, true);
  }
  return true;
}
