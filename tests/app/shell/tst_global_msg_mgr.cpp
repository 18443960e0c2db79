/*
 * Tests the TGlobalMsgMgr singleton and its TMsgValue payload. Observers hear broadcasts in the
 * order they subscribed, and a repeated subscription is refused. An observer added during a
 * broadcast first hears the next broadcast. Unsubscribing during a broadcast can cause another
 * observer to be skipped that one time. Setting the stop flag or throwing from a receiver ends the
 * broadcast. The cleanup slot frees the singleton after every test, so no subscription carries
 * over.
 */
#include <QTest>
#include <functional>
#include <stdexcept>

#include "support/test_main.h"
#include "shell/global_msg_mgr.h"
#include "shell/global_msgs.h"

namespace {

// An observer that logs what it hears and then runs an optional action.
class TRecorder : public IEventsObserver {
 public:
  // FLog is not owned; every test passes a local list that outlives its recorders.
  TRecorder(QString aName, QStringList* aLog) : FName(std::move(aName)), FLog(aLog) {}
  // Unsubscribing in the destructor keeps stack recorders from being left in the manager's list
  // after a test returns.
  ~TRecorder() override { TGlobalMsgMgr::Inst().UnsubscribeMessages(this); }

  // Each entry is written as name, colon and message name, for example "b:WebPreview_PageLoaded";
  // the fourth argument is ignored.
  void ReceiveMsg(const QString& aMsgName, bool& aStopDispatch, const TMsgValue& aValue,
                  const TMsgValue&) override {
    *FLog << FName + QLatin1Char(':') + aMsgName;
    LastValue = aValue;
    if (OnReceive) {
      // The stop flag is passed on by reference, so a test action can end the dispatch.
      OnReceive(aStopDispatch);
    }
  }

  std::function<void(bool&)> OnReceive;
  TMsgValue LastValue;

 private:
  QString FName;
  QStringList* FLog;
};

// Deriving from both QObject and IInterface lets the object be wrapped by FromInterface and cast
// back with As<TEditorLike>.
class TEditorLike : public QObject, public IInterface {};

}  // namespace

class TstGlobalMsgMgr : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void cleanup() { TGlobalMsgMgr::FreeInstance(); }

  void deliversInSubscriptionOrderOncePerObserver() {
    QStringList log;
    TRecorder a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
    auto& mgr = TGlobalMsgMgr::Inst();
    QVERIFY(mgr.SubscribeMessages(&b));
    QVERIFY(mgr.SubscribeMessages(&a));
    // A second subscription of b returns false and adds no entry, so b hears each broadcast only
    // once below.
    QVERIFY(!mgr.SubscribeMessages(&b));
    QVERIFY(mgr.BroadcastMsg(GlobalMsgs::WebPreview_PageLoaded, {}, {}));
    QCOMPARE(log, (QStringList{QStringLiteral("b:WebPreview_PageLoaded"),
                               QStringLiteral("a:WebPreview_PageLoaded")}));
  }

  void broadcastWithoutSubscribersDoesNothing() {
    // BroadcastMsg reports true even when nobody is listening.
    QVERIFY(TGlobalMsgMgr::Inst().BroadcastMsg(GlobalMsgs::WebPreview_PageLoaded, {}, {}));
  }

  void observerAddedDuringBroadcastHearsTheNextOne() {
    QStringList log;
    TRecorder first(QStringLiteral("first"), &log), late(QStringLiteral("late"), &log);
    // Subscribing late from inside the first broadcast means late misses "one" and hears "two".
    first.OnReceive = [&](bool&) { TGlobalMsgMgr::Inst().SubscribeMessages(&late); };
    TGlobalMsgMgr::Inst().SubscribeMessages(&first);
    TGlobalMsgMgr::Inst().BroadcastMsg(QStringLiteral("one"), {}, {});
    TGlobalMsgMgr::Inst().BroadcastMsg(QStringLiteral("two"), {}, {});
    QCOMPARE(log, (QStringList{QStringLiteral("first:one"), QStringLiteral("first:two"),
                               QStringLiteral("late:two")}));
  }

  void shrinkingListSkipsPastItsEnd() {
    QStringList log;
    TRecorder a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log),
        c(QStringLiteral("c"), &log);
    // Starting from the list a, b, c, a removes itself at index 0, which leaves b, c; dispatch
    // then moves on to index 1.
    a.OnReceive = [&](bool&) { TGlobalMsgMgr::Inst().UnsubscribeMessages(&a); };
    for (TRecorder* r : {&a, &b, &c}) {
      TGlobalMsgMgr::Inst().SubscribeMessages(r);
    }
    TGlobalMsgMgr::Inst().BroadcastMsg(QStringLiteral("m"), {}, {});
    // a left: c moved to index 1 and heard it; b (moved to index 0) was skipped this time.
    QCOMPARE(log, (QStringList{QStringLiteral("a:m"), QStringLiteral("c:m")}));
    log.clear();
    TGlobalMsgMgr::Inst().BroadcastMsg(QStringLiteral("n"), {}, {});
    // With the list settled at b, c, the next broadcast reaches both in order.
    QCOMPARE(log, (QStringList{QStringLiteral("b:n"), QStringLiteral("c:n")}));
  }

  void stopFlagAndThrowingReceiverEndTheBroadcast() {
    QStringList log;
    TRecorder a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
    TGlobalMsgMgr::Inst().SubscribeMessages(&a);
    TGlobalMsgMgr::Inst().SubscribeMessages(&b);
    // a sets the flag, so b never hears "stop".
    a.OnReceive = [](bool& stop) { stop = true; };
    TGlobalMsgMgr::Inst().BroadcastMsg(QStringLiteral("stop"), {}, {});
    a.OnReceive = [](bool&) { throw std::runtime_error("receiver failed"); };
    // The receiver's exception leaves BroadcastMsg, and b is not called for "throw" either.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             TGlobalMsgMgr::Inst().BroadcastMsg(QStringLiteral("throw"), {}, {}));
    QCOMPARE(log, (QStringList{QStringLiteral("a:stop"), QStringLiteral("a:throw")}));
  }

  void payloadReportsItsKindAndNothingElse() {
    QCOMPARE(TMsgValue::FromString(QStringLiteral("x")).Kind(), TMsgValue::TKind::String);
    QCOMPARE(TMsgValue::FromInt32(2).AsInt32(), 2);
    QCOMPARE(TMsgValue::FromInt64(std::int64_t{1} << 40).AsInt64(), std::int64_t{1} << 40);
    // Reading an Int64 payload as Int32 yields 0 instead of the stored 5.
    QCOMPARE(TMsgValue::FromInt64(5).AsInt32(), 0);  // no silent conversions between kinds
    // As<QObject> on a string payload returns null rather than casting.
    QVERIFY(TMsgValue::FromString(QStringLiteral("x")).As<QObject>() == nullptr);
    QVERIFY(TMsgValue().IsEmpty());

    TEditorLike editor;
    const TMsgValue asInterface = TMsgValue::FromInterface(&editor);
    QCOMPARE(asInterface.Kind(), TMsgValue::TKind::Interface);
    QCOMPARE(asInterface.As<TEditorLike>(), &editor);

    // The object is allocated on the heap so it can be deleted while asObject still refers to it.
    auto* object = new QObject;
    const TMsgValue asObject = TMsgValue::FromObject(object);
    QCOMPARE(asObject.AsObject(), object);
    delete object;
    QVERIFY(asObject.AsObject() == nullptr);  // held weakly: never dangles
  }
};

TESSELO_TEST_MAIN(TstGlobalMsgMgr)
#include "tst_global_msg_mgr.moc"
