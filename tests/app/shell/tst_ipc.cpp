#include <QDir>
#include <QFile>
#include <QFuture>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <atomic>
#include <future>

#include "core/ipc/editor_text_request.h"
#include "core/ipc/ipc_message.h"
#include "editors/editor_frame.h"
#include "mainform/file_page_info.h"
#include "mainform/main_form.h"
#include "platform/local_peer.h"
#include "shell/editor_interfaces.h"
#include "shell/ipc_client.h"
#include "shell/ipc_server.h"
#include "support/test_main.h"

namespace ipc = tesselo::ipc;

namespace {

// Runs the blocking client on a worker thread while the main thread keeps serving.
ipc::TEditorTextAnswer AskFromWorker(const ipc::TEditorTextRequest& aRequest,
                                     const QString& aServer = QString()) {
  auto answer =
      std::async(std::launch::async, [=] { return ReadEditorTextOverIpc(aRequest, aServer); });
  while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return answer.get();
}

// Sends raw bytes from a worker and returns everything the server sent back before closing.
QByteArray RawExchange(const QByteArray& aBytes, bool aWaitForClose) {
  auto reply = std::async(std::launch::async, [=] {
    QLocalSocket socket;
    socket.connectToServer(TIpcSvr::ServerNameOfThisProcess());
    if (!socket.waitForConnected(5000))
      return QByteArray("<not connected>");
    socket.write(aBytes);
    socket.waitForBytesWritten(5000);
    QByteArray received;
    while (socket.waitForReadyRead(3000)) {
      received += socket.readAll();
      if (!aWaitForClose && received.size() >= 4)
        break;
    }
    received += socket.readAll();
    return received;
  });
  while (reply.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return reply.get();
}

// The process's resident memory, from the kernel's report.
qint64 ResidentBytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return 0;
  }
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) {
      return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
  }
  return 0;
}

std::optional<ipc::TMessageData> DecodeOne(const QByteArray& aBytes) {
  ipc::TFrameReader reader(ipc::kMaxAnswerBytes);
  reader.Feed(std::string_view(aBytes.constData(), static_cast<std::size_t>(aBytes.size())));
  return reader.Take();
}

}  // namespace

class TstIpc : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    // The real main window with two unsaved documents.
    FWindow = std::make_unique<TfrmMainCustom>();
    FHtml =
        FWindow->CreateNewFile(TNuLangType::ltHtml, QStringLiteral("<p>caf\u00e9 \U0001F600</p>"),
                               {}, QStringLiteral("/site/index.html"), {}, false, false);
    FCss = FWindow->CreateNewFile(TNuLangType::ltCss, QStringLiteral("p{}"), {},
                                  QStringLiteral("/site/style.css"), {}, false, false);
    QVERIFY(FHtml && FCss);
    delete FWindow->IpcSvr();  // the tests start their own servers
    FServer = std::make_unique<TIpcSvr>(FWindow.get());
    QVERIFY(FServer->Start());
    QVERIFY(FServer->Start());  // idempotent
    QVERIFY(TIpcSvr::ServerNameOfThisProcess().contains(
        QString::number(QCoreApplication::applicationPid())));
  }

  void servesTheLiveTextByIdOrFileName() {
    const auto byId = AskFromWorker({FHtml->GetEditorId(), {}});
    QCOMPARE(byId.Status, ipc::TEditorTextStatus::Text);
    QCOMPARE(QString::fromStdString(byId.Text), FHtml->GetEditorText());
    const auto byName = AskFromWorker({99999, "/site/style.css"});
    QCOMPARE(QString::fromStdString(byName.Text), QStringLiteral("p{}"));
  }

  void unknownEditorAnswersTheSentinel() {
    const auto answer = AskFromWorker({99999, "/site/missing.html"});
    QCOMPARE(answer.Status, ipc::TEditorTextStatus::NoCodeEditor);
    const QByteArray raw = RawExchange(QByteArray::fromStdString(ipc::EncodeFrame(
                                           ipc::MakeEditorTextRequestMessage({99999, "/nope"}))),
                                       false);
    QCOMPARE(DecodeOne(raw)->at("stringData"), std::string(ipc::kNoCodeEditor));
  }

  void otherCommandsAndGarbageGetAnEmptyAnswer() {
    const auto otherCmd =
        DecodeOne(RawExchange(QByteArray::fromStdString(ipc::EncodeFrame(
                                  {{"params", R"({"cmd":"deleteData","dataSrc":"editor"})"}})),
                              false));
    QVERIFY(otherCmd && otherCmd->empty());

    const auto garbage = DecodeOne(RawExchange(QByteArray("\0\0\0\x05hello", 9), true));
    QVERIFY(garbage && garbage->empty());

    // A frame announcing more than any request may hold is refused before its body arrives.
    const auto oversized = DecodeOne(RawExchange(QByteArray("\x7f\xff\xff\xff", 4), true));
    QVERIFY(oversized && oversized->empty());

    // The server is still serving after all that.
    QCOMPARE(AskFromWorker({FCss->GetEditorId(), {}}).Status, ipc::TEditorTextStatus::Text);
  }

  void unreachableServerMeansNoAnswer() {
    const auto answer = AskFromWorker({FHtml->GetEditorId(), {}},
                                      QDir::tempPath() + QStringLiteral("/no-such-tesselo-server"));
    QCOMPARE(answer.Status, ipc::TEditorTextStatus::NoAnswer);
  }

  void mainThreadCallsAreRefusedInsteadOfDeadlocking() {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("main thread")));
    QCOMPARE(ReadEditorTextOverIpc({FHtml->GetEditorId(), {}}).Status,
             ipc::TEditorTextStatus::NoAnswer);
  }

  void staleSocketsOfDeadProcessesAreRemoved() {
    // What a crashed run leaves: a socket file named after a pid that no longer runs (this one is
    // above the kernel's pid limit).
    const QString stale =
        platform::PrivateRuntimeFolder() + QStringLiteral("/TesseloIpcSvr-99999999");
    QVERIFY(QFile(stale).open(QIODevice::WriteOnly));
    FServer.reset();
    FServer = std::make_unique<TIpcSvr>(FWindow.get());
    QVERIFY(FServer->Start());
    QVERIFY(!QFile::exists(stale));
    QCOMPARE(AskFromWorker({FHtml->GetEditorId(), {}}).Status, ipc::TEditorTextStatus::Text);
  }

  void clientThatNeverReadsIsServedOneAnswerAtATime() {
    // A big editor and a client that pipelines a thousand requests for it without reading.
    ICodeEditor* big =
        FWindow->CreateNewFile(TNuLangType::ltCss, QString(1 << 20, QLatin1Char('x')), {},
                               QStringLiteral("/site/big.css"), {}, false, false);
    QVERIFY(big);
    std::string requests;
    for (int i = 0; i < 1000; ++i) {
      requests += ipc::EncodeFrame(ipc::MakeEditorTextRequestMessage({big->GetEditorId(), {}}));
    }
    const qint64 rssBefore = ResidentBytes();
    std::promise<void> gate;
    std::atomic<bool> sent{false};
    auto hog = std::async(std::launch::async, [&requests, &sent, opened = gate.get_future()] {
      QLocalSocket socket;
      socket.connectToServer(TIpcSvr::ServerNameOfThisProcess());
      if (!socket.waitForConnected(5000)) {
        return false;
      }
      socket.write(requests.data(), static_cast<qint64>(requests.size()));
      socket.waitForBytesWritten(5000);
      sent = true;
      opened.wait();  // holds the connection open, reading nothing
      return true;
    });
    // Opens the gate however the test ends, before the hog's thread is waited for.
    const auto openGate = qScopeGuard([&gate] { gate.set_value(); });
    QTRY_VERIFY(sent);
    // Meanwhile the window answers others, and the hog has not made it hold its answers.
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(AskFromWorker({FCss->GetEditorId(), {}}).Status, ipc::TEditorTextStatus::Text);
    }
    QVERIFY(ResidentBytes() - rssBefore < qint64{64} << 20);
  }

  void socketIsPrivateToTheUser() {
    const QFileInfo folder(platform::PrivateRuntimeFolder());
    QCOMPARE(folder.permissions() &
                 (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
             QFileDevice::Permissions());
  }

 private:
  std::unique_ptr<TfrmMainCustom> FWindow;
  ICodeEditor* FHtml = nullptr;
  ICodeEditor* FCss = nullptr;
  std::unique_ptr<TIpcSvr> FServer;
};

TESSELO_TEST_MAIN(TstIpc)
#include "tst_ipc.moc"
