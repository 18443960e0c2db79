#include "editors/background_layout_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "shell/browser_activity.h"

void TBackgroundLayoutPacer::EnsureInstalled() {
  static QPointer<TBackgroundLayoutPacer> pacer;
  if (!pacer && QCoreApplication::instance()) {
    pacer = new TBackgroundLayoutPacer(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(pacer);
    connect(&TBrowserActivity::Inst(), &TBrowserActivity::allLoadsEnded, pacer,
            &TBackgroundLayoutPacer::ResumeFullPace);
  }
}

bool TBackgroundLayoutPacer::eventFilter(QObject* aWatched, QEvent* aEvent) {
  switch (aEvent->type()) {
    case QEvent::Timer:
      if (!FInSlice) {
        return RunSlice(aWatched, aEvent);
      }
      break;
    case QEvent::KeyPress:
    case QEvent::InputMethod:
      FSinceInput.start();
      break;
    default:
      break;
  }
  return QObject::eventFilter(aWatched, aEvent);
}

bool TBackgroundLayoutPacer::RunSlice(QObject* aTimer, QEvent* aEvent) {
  auto* timer = qobject_cast<QTimer*>(aTimer);
  if (!timer || !timer->parent() || !timer->parent()->inherits("QsciScintillaQt")) {
    return false;
  }
  // The component starts its background timer at interval 0 whenever it has work; a timer
  // held here keeps the longer interval until the component stops or restarts it, or it may go
  // on. The component's other timers (the caret blink, scrolling while dragging) have intervals
  // of their own.
  const bool held = FHeldTimers.contains(timer);
  if (timer->interval() != 0 && !held) {
    return false;
  }
  const bool loading = TBrowserActivity::Inst().AnyLoading();
  const bool typing = FSinceInput.isValid() && FSinceInput.elapsed() < kTypingPauseMs;
  if (!loading && !typing) {
    if (held) {
      timer->setInterval(0);
      FHeldTimers.removeAll(timer);
    }
    return false;
  }
  if (loading) {
    // The slice runs now, so that a page that never ends loading cannot stop the work for
    // good; the next waits. The component stops the timer when the work is done.
    FInSlice = true;
    QCoreApplication::sendEvent(timer, aEvent);
    FInSlice = false;
  }
  // While keys come, no slice: the next keystroke would wait for it. The work goes on once the
  // typing pauses.
  if (timer->isActive()) {
    timer->setInterval(loading ? kSliceIntervalWhileLoadingMs : kTypingPauseMs);
    if (!held) {
      FHeldTimers.append(timer);
    }
  }
  return true;
}

void TBackgroundLayoutPacer::ResumeFullPace() {
  for (const QPointer<QTimer>& timer : std::as_const(FHeldTimers)) {
    // One the component stopped meanwhile is restarted by the component when it has work; one
    // held for typing is held again at its next turn if the keys still come.
    if (timer && timer->isActive()) {
      timer->setInterval(0);
    }
  }
  FHeldTimers.clear();
}
