#include "editors/parse_scheduler.h"

#include <QTimer>

TParseScheduler::TParseScheduler(THooks aHooks, QObject* aParent)
    : QObject(aParent), FHooks(std::move(aHooks)) {}

TParseScheduler::~TParseScheduler() {
  if (FTask) {
    FTask->Cancel();
  }
}

void TParseScheduler::ScheduleIdle() {
  const bool alreadyScheduled = FIdlePending;
  FIdlePending = true;
  if (alreadyScheduled) {
    return;
  }
  // A zero-time timer fires once the event queue has run dry: when the program becomes idle.
  QTimer::singleShot(0, this, [this] {
    if (!FStopped && FIdlePending) {
      FIdlePending = false;
      FHooks.StartIdleParse();
    }
  });
}

bool TParseScheduler::CanStartNow() {
  if (!FTask) {
    return true;
  }
  // A parse of older text is still running: stop it, and parse again once it has ended, so the
  // last keystroke is never left unshown until some later edit.
  FTask->Cancel();
  FAgainWhenDone = true;
  return false;
}

void TParseScheduler::Start(TParseTask::TBody aBody) {
  const int number = ++FTaskNumber;
  FParsingEditCount = FEditCount;
  FTask = new TParseTask(
      std::move(aBody),
      [this, number](int aMsgId, const std::any& aPayload) {
        if (!FStopped && number == FTaskNumber) {
          FHooks.OnMessage(aMsgId, aPayload);
        }
      },
      [this] { OnTaskEnd(); }, this);
  FTask->Start();
}

bool TParseScheduler::IsRunning() const {
  return FTask && FTask->IsRunning();
}

void TParseScheduler::DropPending() {
  FIdlePending = false;
  ++FTaskNumber;
  if (FTask) {
    FTask->Cancel();
  }
}

void TParseScheduler::Stop() {
  FStopped = true;
  DropPending();
}

void TParseScheduler::OnTaskEnd() {
  if (FTask) {
    FTask->deleteLater();
    FTask = nullptr;
  }
  if (FStopped) {
    return;
  }
  if (FAgainWhenDone) {
    FAgainWhenDone = false;
    ScheduleIdle();
  }
  FHooks.OnEnd();
}
