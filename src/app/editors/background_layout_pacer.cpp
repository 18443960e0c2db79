#include "editors/background_layout_pacer.h"

#include <QCoreApplication>
#include <QTimer>

#include "shell/browser_activity.h"

void TBackgroundLayoutPacer::EnsureInstalled() {
  static QPointer<TBackgroundLayoutPacer> pacer;
  if (!pacer && QCoreApplication::instance()) {
    pacer = new TBackgroundLayoutPacer(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(pacer);
    connect(&TBrowserActivity::Inst(), &TBrowserActivity::AllLoadsEnded, pacer,
            &TBackgroundLayoutPacer::ResumeFullPace);
  }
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
  // The component starts its background timer at interval 0 whenever it has work; a timer
  // held here keeps the longer interval until the component stops or restarts it, or the
  // loads end. The component's other timers (the caret blink, scrolling while dragging) have
  // intervals of their own.
  const bool held = FHeldTimers.contains(timer);
  if (timer->interval() != 0 && !held) {
    return false;
  }
  if (!TBrowserActivity::Inst().AnyLoading()) {
    return false;
  }
  // The slice runs now, so that a page that never ends loading cannot stop the work for good;
  // the next waits. The component stops the timer when the work is done, and only a timer still
  // running is held.
  FInSlice = true;
  QCoreApplication::sendEvent(timer, aEvent);
  FInSlice = false;
  if (timer->isActive()) {
    timer->setInterval(kSliceIntervalWhileLoadingMs);
    if (!held) {
      FHeldTimers.append(timer);
    }
  }
  return true;
}

void TBackgroundLayoutPacer::ResumeFullPace() {
  for (const QPointer<QTimer>& timer : std::as_const(FHeldTimers)) {
    // One the component stopped meanwhile is restarted by the component when it has work.
    if (timer && timer->isActive() && timer->interval() == kSliceIntervalWhileLoadingMs) {
      timer->setInterval(0);
    }
  }
  FHeldTimers.clear();
}
