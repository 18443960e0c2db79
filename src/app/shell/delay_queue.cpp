#include "shell/delay_queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <memory>
#include <mutex>

#include "shell/exception_report.h"

namespace {

// Every posted procedure travels in its own event. Qt delivers the posted events of one receiver
// in posting order, after the current handler returns, which is exactly the queue's contract.
class TDelayedProcEvent final : public QEvent {
 public:
  static QEvent::Type EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  TDelayedProcEvent(TDelayedProc aProc, QString aLabel)
      : QEvent(EventType()), Proc(std::move(aProc)), Label(std::move(aLabel)) {}

  TDelayedProc Proc;
  QString Label;
};

std::mutex gInstanceMutex;
std::unique_ptr<TDelayQueue>& Instance() {
  static std::unique_ptr<TDelayQueue> instance;
  return instance;
}

}  // namespace

TDelayQueue& TDelayQueue::Inst() {
  std::lock_guard lock(gInstanceMutex);
  auto& instance = Instance();
  if (!instance) {
    instance.reset(new TDelayQueue());
    // Belongs to the main thread whichever thread first asked for it.
    if (QCoreApplication::instance() &&
        instance->thread() != QCoreApplication::instance()->thread()) {
      instance->moveToThread(QCoreApplication::instance()->thread());
    }
  }
  return *instance;
}

void TDelayQueue::FreeInstance() {
  std::lock_guard lock(gInstanceMutex);
  Instance().reset();
}

void TDelayQueue::Post(TDelayedProc aProc, const QString& aLabel) {
  QCoreApplication::postEvent(this, new TDelayedProcEvent(std::move(aProc), aLabel));
}

void TDelayQueue::customEvent(QEvent* aEvent) {
  if (aEvent->type() != TDelayedProcEvent::EventType()) {
    QObject::customEvent(aEvent);
    return;
  }
  auto* event = static_cast<TDelayedProcEvent*>(aEvent);
  // Take the procedure out first: the event dies after this handler, the procedure with it.
  const TDelayedProc proc = std::move(event->Proc);
  try {
    if (proc) {
      proc();
    }
  } catch (...) {
    ReportUnhandledException(QStringLiteral("deferred procedure \"%1\"").arg(event->Label),
                             std::current_exception());
  }
}

void PostDelayedProc(TDelayedProc aProc, const QString& aLabel) {
  TDelayQueue::Inst().Post(std::move(aProc), aLabel);
}
