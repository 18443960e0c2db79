#pragma once

#include <QHash>
#include <QObject>
#include <functional>

using TOnTimerProc = std::function<void()>;

// Calls a procedure once, on the main thread, after a delay. The id that AddTimerProc returns
// cancels the call until it has happened.
class TOneShotTimers final : public QObject {
  Q_OBJECT
 public:
  static TOneShotTimers& Inst();
  static void FreeInstance();

  // Returns the timer id (never 0).
  int AddTimerProc(TOnTimerProc aProc, int aTimeoutMs);
  // False when the id is not pending (already fired, removed, or never added).
  bool RemoveTimerProc(int aTimerId);
  bool IsPending(int aTimerId) const { return FProcs.contains(aTimerId); }

 protected:
  void timerEvent(QTimerEvent* aEvent) override;

 private:
  TOneShotTimers() = default;

  QHash<int, TOnTimerProc> FProcs;
};
