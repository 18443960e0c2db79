#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

#include "shell/msg_hub.h"
#include "support/test_main.h"

namespace {

// A receiver that logs what it hears under its name and then runs an optional action.
class TRecorder : public QObject {
 public:
  TRecorder(QString aName, QStringList* aLog) : FName(std::move(aName)), FLog(aLog) {
    TMsgHub::Listen(&TMsgHub::codeEditorClosed, this, &TRecorder::Hear);
  }
  ~TRecorder() override { TMsgHub::StopListening(this); }

  std::function<void()> OnHear;

 private:
  void Hear(const QString& aFileName) {
    *FLog << FName + QLatin1Char(':') + aFileName;
    if (OnHear) {
      OnHear();
    }
  }

  QString FName;
  QStringList* FLog;
};

void Send(const QString& aFileName) {
  emit TMsgHub::Inst().codeEditorClosed(aFileName);
}

}  // namespace

class TstMsgHub : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void cleanup() { TMsgHub::FreeInstance(); }

  void deliversTheTypedPayloadInConnectionOrderBeforeTheEmitReturns() {
    QStringList log;
    auto b = std::make_unique<TRecorder>(QStringLiteral("b"), &log);
    auto a = std::make_unique<TRecorder>(QStringLiteral("a"), &log);
    Send(QStringLiteral("x.html"));
    QCOMPARE(log, (QStringList{QStringLiteral("b:x.html"), QStringLiteral("a:x.html")}));

    // Each signal carries its own parameters; a listener of one hears nothing of the others.
    QSignalSpy split(&TMsgHub::Inst(), &TMsgHub::mainFormSplitStateChanged);
    emit TMsgHub::Inst().mainFormSplitStateChanged(nullptr, TPageSplitterState::pssEditorMinimized);
    QCOMPARE(split.size(), 1);
    QVERIFY(split[0][1].value<TPageSplitterState>() == TPageSplitterState::pssEditorMinimized);
    QCOMPARE(log.size(), 2);
  }

  void aReceiverGoneBeforeOrDuringAnEmitIsNotCalled() {
    QStringList log;
    auto a = std::make_unique<TRecorder>(QStringLiteral("a"), &log);
    auto b = std::make_unique<TRecorder>(QStringLiteral("b"), &log);
    auto c = std::make_unique<TRecorder>(QStringLiteral("c"), &log);
    a->OnHear = [&] { c.reset(); };
    Send(QStringLiteral("1"));
    QCOMPARE(log, (QStringList{QStringLiteral("a:1"), QStringLiteral("b:1")}));
    log.clear();
    b.reset();
    Send(QStringLiteral("2"));
    QCOMPARE(log, QStringList{QStringLiteral("a:2")});
  }

  // A listener that leaves during an emit takes no one with it; one that joins hears the next.
  void listenersJoiningOrLeavingDuringAnEmit() {
    QStringList log;
    TRecorder a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log),
        c(QStringLiteral("c"), &log);
    std::unique_ptr<TRecorder> late;
    a.OnHear = [&] {
      TMsgHub::StopListening(&a);
      late = std::make_unique<TRecorder>(QStringLiteral("late"), &log);
    };
    Send(QStringLiteral("1"));
    QCOMPARE(log,
             (QStringList{QStringLiteral("a:1"), QStringLiteral("b:1"), QStringLiteral("c:1")}));
    log.clear();
    Send(QStringLiteral("2"));
    QCOMPARE(log,
             (QStringList{QStringLiteral("b:2"), QStringLiteral("c:2"), QStringLiteral("late:2")}));
  }

  void aThrowingListenerEndsTheEmitAndTheExceptionPropagates() {
    QStringList log;
    TRecorder a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
    a.OnHear = [] { throw std::runtime_error("receiver failed"); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, Send(QStringLiteral("1")));
    QCOMPARE(log, QStringList{QStringLiteral("a:1")});
    a.OnHear = nullptr;
    Send(QStringLiteral("2"));  // the hub is intact
    QCOMPARE(log.mid(1), (QStringList{QStringLiteral("a:2"), QStringLiteral("b:2")}));
  }

  // A widget frees its children in ~QWidget, after its own destructor: a child that sets off a
  // signal then must not reach the widget's slots, whose members are gone.
  void aWidgetLeavesBeforeItsChildrenGo() {
    struct TEmittingChild : QObject {
      using QObject::QObject;
      ~TEmittingChild() override { Send(QStringLiteral("from a child")); }
    };
    struct TReceiverWidget : QWidget {
      explicit TReceiverWidget(QStringList* aLog) : Log(aLog) {
        new TEmittingChild(this);
        TMsgHub::Listen(&TMsgHub::codeEditorClosed, this,
                        [this](const QString& aName) { *Log << aName; });
      }
      ~TReceiverWidget() override { TMsgHub::StopListening(this); }
      QStringList* Log;
    };
    QStringList log, heard;
    TRecorder other(QStringLiteral("other"), &heard);
    delete new TReceiverWidget(&log);
    QVERIFY(log.isEmpty());
    QCOMPARE(heard, QStringList{QStringLiteral("other:from a child")});  // others still hear it
  }

  // Shut-down frees the hub with every connection; a receiver that outlives it leaves safely.
  void freeingTheHubEndsItsConnections() {
    QStringList log;
    TRecorder a(QStringLiteral("a"), &log);
    QPointer<TMsgHub> first(&TMsgHub::Inst());
    TMsgHub::FreeInstance();
    QVERIFY(first.isNull());
    TMsgHub::StopListening(&a);
    Send(QStringLiteral("late"));
    QVERIFY(log.isEmpty());
  }
};

TESSELO_TEST_MAIN(TstMsgHub)
#include "tst_msg_hub.moc"
