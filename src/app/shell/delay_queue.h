#pragma once

#include <QObject>
#include <QString>
#include <functional>

// A parameterless procedure that carries the state it needs.
using TDelayedProc = std::function<void()>;

// Runs procedures on the main thread a little later: after the handler that posted them has
// returned and after everything already queued, strictly in posting order. A procedure that
// throws is reported and the queue goes on. Procedures still queued at exit are dropped.
class TDelayQueue final : public QObject {
  Q_OBJECT
 public:
  static TDelayQueue& Inst();
  static void FreeInstance();

  void Post(TDelayedProc aProc, const QString& aLabel);

 protected:
  void customEvent(QEvent* aEvent) override;

 private:
  TDelayQueue() = default;
};

// Queues aProc on the main thread. aLabel names the work for a reader of the code and of crash
// reports. Safe to call from any thread.
void PostDelayedProc(TDelayedProc aProc, const QString& aLabel);
