#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <utility>

// A web server on 127.0.0.1 for the tests: answers GET requests for its paths with their
// content, anything else with 404. Runs on the test's own event loop.
class TTinyHttpServer final : public QTcpServer {
 public:
  struct TFile {
    QByteArray Type;
    QByteArray Body;
  };

  TTinyHttpServer() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          QByteArray& request = FPartial[socket];
          request += socket->readAll();
          if (!request.contains("\r\n\r\n")) {
            return;
          }
          const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
          FPartial.remove(socket);
          const QByteArray path = line.value(1).split('?').value(0);
          if (FHeld.contains(path)) {
            return;  // the answer never comes
          }
          const auto it = FFiles.constFind(path);
          const bool found = it != FFiles.constEnd();
          const TFile file = found ? *it : TFile{"text/plain", "not found"};
          socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                        QByteArray("Content-Type: ") + file.Type +
                        "\r\nContent-Length: " + QByteArray::number(file.Body.size()) +
                        "\r\nConnection: close\r\n\r\n" + file.Body);
          socket->disconnectFromHost();
        });
      }
    });
  }

  void Serve(const QByteArray& aPath, QByteArray aType, QByteArray aBody) {
    FFiles.insert(aPath, {std::move(aType), std::move(aBody)});
  }
  // aPath is answered with 404 from now on.
  void Forget(const QByteArray& aPath) { FFiles.remove(aPath); }
  // Requests for aPath are taken but never answered, as by a server that hangs.
  void Hold(const QByteArray& aPath) { FHeld.insert(aPath); }
  QString UrlOf(const QString& aPath) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(aPath);
  }

 private:
  QHash<QByteArray, TFile> FFiles;
  QHash<QTcpSocket*, QByteArray> FPartial;
  QSet<QByteArray> FHeld;
};
