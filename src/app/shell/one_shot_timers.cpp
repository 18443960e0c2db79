#include "shell/one_shot_timers.h"

#include <QTimerEvent>
#include <memory>

#include "shell/exception_report.h"

namespace {
std::unique_ptr<TOneShotTimers>& Instance() {
  static std::unique_ptr<TOneShotTimers> instance;
  return instance;
}
}  // namespace

TOneShotTimers& TOneShotTimers::Inst() {
  auto& instance = Instance();
  if (!instance) {
    instance.reset(new TOneShotTimers());
  }
  return *instance;
}

void TOneShotTimers::FreeInstance() {
  Instance().reset();
}

int TOneShotTimers::AddTimerProc(TOnTimerProc aProc, int aTimeoutMs) {
  const int id = startTimer(std::max(0, aTimeoutMs), Qt::PreciseTimer);
  if (id != 0) {
    FProcs.emplace(id, std::move(aProc));
  }
  return id;
}

bool TOneShotTimers::RemoveTimerProc(int aTimerId) {
  if (!FProcs.remove(aTimerId)) {
    return false;
  }
  killTimer(aTimerId);
  return true;
}

void TOneShotTimers::timerEvent(QTimerEvent* aEvent) {
  const int id = aEvent->timerId();
  killTimer(id);
  // Remove before calling, so the entry is gone whether the procedure returns or throws, and a
  // procedure that adds a new timer cannot be confused with this one.
  const TOnTimerProc proc = FProcs.take(id);
  try {
    if (proc) {
      proc();
    }
  } catch (...) {
    ReportUnhandledException(QStringLiteral("one-shot timer %1").arg(id), std::current_exception());
  }
}
