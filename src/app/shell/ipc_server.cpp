#include "shell/ipc_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include "core/ipc/editor_text_request.h"
#include "core/ipc/ipc_message.h"
#include "platform/local_peer.h"
#include "shell/editor_interfaces.h"

namespace ipc = tesselo::ipc;

namespace {

QString BaseName() {
  return QString::fromLatin1(ipc::kIpcServerBaseName.data(), ipc::kIpcServerBaseName.size());
}

// Serves one client: one request at a time, in order. The next request is read only once the
// last answer has gone out, and the socket takes no more from the system than one read chunk,
// so a client that sends many requests without reading the answers makes the program hold at
// most one answer and a little input for it, and waits instead of being served ahead.
class TIpcConnection final : public QObject {
 public:
  TIpcConnection(QLocalSocket* aSocket, ICodeEditors* aEditorMgr)
      : QObject(aSocket), FSocket(aSocket), FEditorMgr(aEditorMgr), FReader(ipc::kMaxRequestBytes) {
    aSocket->setReadBufferSize(kReadChunkBytes);
    connect(aSocket, &QLocalSocket::readyRead, this, &TIpcConnection::Serve);
    connect(aSocket, &QLocalSocket::bytesWritten, this, [this] {
      FIdle.start(TIpcSvr::kIdleTimeoutMs);  // the client is reading: it is not idle
      Serve();
    });
    connect(aSocket, &QLocalSocket::disconnected, aSocket, &QObject::deleteLater);
    FIdle.setSingleShot(true);
    connect(&FIdle, &QTimer::timeout, aSocket, [aSocket] {
      aSocket->abort();
      aSocket->deleteLater();
    });
    FIdle.start(TIpcSvr::kIdleTimeoutMs);
  }

 private:
  static constexpr qint64 kReadChunkBytes = 16 * 1024;

  void Serve() {
    while (FSocket->state() == QLocalSocket::ConnectedState && FSocket->bytesToWrite() == 0) {
      if (FReader.Status() == ipc::TFrameReader::TStatus::Ready) {
        const auto request = FReader.Take();
        Reply(ipc::AnswerMessage(*request, Lookup()));
        FIdle.start(TIpcSvr::kIdleTimeoutMs);
        continue;  // the answer may have gone out at once
      }
      if (FReader.Status() == ipc::TFrameReader::TStatus::Invalid) {
        // Garbage or an oversized frame: an empty answer, and the stream is over.
        Reply({});
        FSocket->disconnectFromServer();
        return;
      }
      const QByteArray bytes = FSocket->read(kReadChunkBytes);
      if (bytes.isEmpty()) {
        return;
      }
      FReader.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
  }

  void Reply(const ipc::TMessageData& aAnswer) {
    const std::string frame = ipc::EncodeFrame(aAnswer);
    FSocket->write(frame.data(), static_cast<qint64>(frame.size()));
  }

  ipc::TEditorTextLookup Lookup() const {
    ICodeEditors* editors = FEditorMgr;
    const auto textOf = [](ICodeEditor* aEditor) -> std::optional<std::string> {
      if (!aEditor) {
        return std::nullopt;
      }
      return aEditor->GetEditorText().toStdString();
    };
    return {[editors, textOf](std::int64_t aId) {
              return editors ? textOf(editors->GetCodeEditorById(aId)) : std::nullopt;
            },
            [editors, textOf](const std::string& aName) {
              return editors ? textOf(editors->GetCodeEditorByFileName(
                                   QString::fromStdString(aName), false))
                             : std::nullopt;
            }};
  }

  QLocalSocket* FSocket;
  ICodeEditors* FEditorMgr;
  ipc::TFrameReader FReader;
  QTimer FIdle;
};

}  // namespace

TIpcSvr::TIpcSvr(ICodeEditors* aEditorMgr, QObject* aParent)
    : QObject(aParent), FEditorMgr(aEditorMgr), FIpcSvrObj(new QLocalServer(this)) {
  FIpcSvrObj->setSocketOptions(QLocalServer::UserAccessOption);
  connect(FIpcSvrObj, &QLocalServer::newConnection, this, &TIpcSvr::AcceptPendingConnections);
}

TIpcSvr::~TIpcSvr() {
  FIpcSvrObj->close();
}

QString TIpcSvr::ServerNameOfThisProcess() {
  static const QString name = platform::PrivateRuntimeFolder() + QLatin1Char('/') + BaseName() +
                              QLatin1Char('-') +
                              QString::number(QCoreApplication::applicationPid());
  return name;
}

bool TIpcSvr::IsListening() const {
  return FIpcSvrObj->isListening();
}

bool TIpcSvr::Start() {
  if (FIpcSvrObj->isListening()) {
    return true;
  }
  RemoveStaleSockets();
  const QString name = ServerNameOfThisProcess();
  // A socket under our own name can only be left over from a crashed process with our pid.
  QLocalServer::removeServer(name);
  if (!FIpcSvrObj->listen(name)) {
    qWarning().noquote() << QStringLiteral("The editor text server could not listen on %1: %2")
                                .arg(name, FIpcSvrObj->errorString());
    return false;
  }
  return true;
}

void TIpcSvr::RemoveStaleSockets() {
  const QString prefix = BaseName() + QLatin1Char('-');
  const QDir folder(platform::PrivateRuntimeFolder());
  for (const QString& entry :
       folder.entryList({prefix + QLatin1Char('*')}, QDir::System | QDir::Files)) {
    bool ok = false;
    const qint64 pid = entry.mid(prefix.size()).toLongLong(&ok);
    if (ok && pid != QCoreApplication::applicationPid() && !platform::ProcessIsAlive(pid)) {
      QLocalServer::removeServer(folder.filePath(entry));
    }
  }
}

void TIpcSvr::AcceptPendingConnections() {
  while (QLocalSocket* socket = FIpcSvrObj->nextPendingConnection()) {
    // The program's own clients come and go one request at a time; far more open connections
    // than that can only be a client hoarding them.
    const auto open = FIpcSvrObj->findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly).size();
    if (open > kMaxConnections || !platform::LocalPeerIsSameUser(socket->socketDescriptor())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    ServeConnection(socket);
  }
}

void TIpcSvr::ServeConnection(QLocalSocket* aSocket) {
  new TIpcConnection(aSocket, FEditorMgr);
}
