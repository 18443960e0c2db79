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

// Reads one request frame from the socket, answers it, and closes when the client does.
class TIpcConnection final : public QObject {
 public:
  TIpcConnection(QLocalSocket* aSocket, ICodeEditors* aEditorMgr)
      : QObject(aSocket), FSocket(aSocket), FEditorMgr(aEditorMgr), FReader(ipc::kMaxRequestBytes) {
    connect(aSocket, &QLocalSocket::readyRead, this, &TIpcConnection::OnReadyRead);
    connect(aSocket, &QLocalSocket::disconnected, aSocket, &QObject::deleteLater);
    FIdle.setSingleShot(true);
    connect(&FIdle, &QTimer::timeout, aSocket, [aSocket] {
      aSocket->abort();
      aSocket->deleteLater();
    });
    FIdle.start(TIpcSvr::kIdleTimeoutMs);
  }

 private:
  void OnReadyRead() {
    const QByteArray bytes = FSocket->readAll();
    FReader.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    while (FReader.Status() == ipc::TFrameReader::TStatus::Ready) {
      const auto request = FReader.Take();
      Reply(ipc::AnswerMessage(*request, Lookup()));
      FIdle.start(TIpcSvr::kIdleTimeoutMs);
    }
    if (FReader.Status() == ipc::TFrameReader::TStatus::Invalid) {
      // Garbage or an oversized frame: an empty answer, and the stream is over.
      Reply({});
      FSocket->disconnectFromServer();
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
    if (!platform::LocalPeerIsSameUser(socket->socketDescriptor())) {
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
