/*
 * Tests two main-thread deferral mechanisms. PostDelayedProc queues procedures that run first-in
 * first-out once the current handler returns, even when they are posted from a worker thread. A
 * procedure that throws is counted by UnhandledExceptionCount and does not stop the rest of the
 * queue. TOneShotTimers fires each added procedure once and then drops it, so removing a fired or
 * unknown id returns false.
 */
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

#include "support/test_main.h"
#include "shell/delay_queue.h"
#include "shell/exception_report.h"
#include "shell/one_shot_timers.h"

class TstDeferred : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void runsInPostingOrderAfterTheCurrentHandler() {
    QStringList log;
    PostDelayedProc(
        [&] {
          log << QStringLiteral("a");
          // Posted from inside the queue: runs after everything already queued.
          PostDelayedProc([&] { log << QStringLiteral("a.child"); }, QStringLiteral("child"));
        },
        QStringLiteral("a"));
    PostDelayedProc([&] { log << QStringLiteral("b"); }, QStringLiteral("b"));
    log << QStringLiteral("handler");  // nothing ran yet: we are still in the posting handler
    // QTRY_COMPARE spins the event loop until four entries appear, and that spinning is what lets
    // the queued procedures run.
    QTRY_COMPARE(log.size(), 4);
    QCOMPARE(log, (QStringList{QStringLiteral("handler"), QStringLiteral("a"), QStringLiteral("b"),
                               QStringLiteral("a.child")}));
  }

  void aThrowingProcedureIsReportedAndTheQueueGoesOn() {
    // The counter is cumulative across test functions, so each check compares against a value
    // captured at its start.
    const int reportedBefore = UnhandledExceptionCount();
    QStringList log;
    PostDelayedProc([] { throw std::runtime_error("boom"); }, QStringLiteral("thrower"));
    // A thrown value that is not a std::exception is reported as well, which makes two reports in
    // total.
    PostDelayedProc([] { throw 42; }, QStringLiteral("odd thrower"));
    PostDelayedProc([&] { log << QStringLiteral("after"); }, QStringLiteral("after"));
    QTRY_COMPARE(log, QStringList{QStringLiteral("after")});
    QCOMPARE(UnhandledExceptionCount(), reportedBefore + 2);
  }

  void postingFromAWorkerRunsOnTheMainThread() {
    QThread* ranOn = nullptr;
    std::unique_ptr<QThread> worker(QThread::create([&] {
      PostDelayedProc([&] { ranOn = QThread::currentThread(); }, QStringLiteral("from worker"));
    }));
    worker->start();
    // The worker is joined before the event loop runs again, so the posted procedure can only
    // execute after its posting thread has ended.
    worker->wait();
    QTRY_COMPARE(ranOn, QCoreApplication::instance()->thread());
  }

  void oneShotTimerFiresExactlyOnce() {
    int calls = 0;
    const int id = TOneShotTimers::Inst().AddTimerProc([&] { ++calls; }, 10);
    QVERIFY(id != 0);
    QTRY_COMPARE(calls, 1);
    // Waiting 60 ms, six times the 10 ms delay, gives any second firing time to show up.
    QTest::qWait(60);
    QCOMPARE(calls, 1);
    QVERIFY(!TOneShotTimers::Inst().RemoveTimerProc(id));  // already fired
  }

  void removedTimerNeverFires() {
    int calls = 0;
    const int id = TOneShotTimers::Inst().AddTimerProc([&] { ++calls; }, 20);
    QVERIFY(TOneShotTimers::Inst().RemoveTimerProc(id));
    QVERIFY(!TOneShotTimers::Inst().RemoveTimerProc(id));
    QVERIFY(!TOneShotTimers::Inst().RemoveTimerProc(123456));
    QTest::qWait(80);
    QCOMPARE(calls, 0);
  }

  void throwingTimerIsReportedAndForgotten() {
    const int reportedBefore = UnhandledExceptionCount();
    // Even a zero delay fires only from the event loop, so QTRY_COMPARE has to wait for the
    // report.
    const int id = TOneShotTimers::Inst().AddTimerProc([] { throw std::runtime_error("tick"); }, 0);
    QTRY_COMPARE(UnhandledExceptionCount(), reportedBefore + 1);
    QVERIFY(!TOneShotTimers::Inst().IsPending(id));
  }
};

TESSELO_TEST_MAIN(TstDeferred)
#include "tst_deferred.moc"
