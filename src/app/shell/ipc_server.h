#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;
class ICodeEditors;

// Serves the live text of the open editors to this instance's worker threads and page scripts
// over a local socket that only the same user can reach.
//
// Each running instance listens under its own name (the base name plus the process id, in a
// folder only the user can enter), so a second window neither takes over nor breaks the first
// one's server. The server is event-driven on the main thread, where the editors live: it never
// waits for a client, and because clients only ever call from worker threads or other processes,
// answering here cannot deadlock.
class TIpcSvr final : public QObject {
  Q_OBJECT
 public:
  explicit TIpcSvr(ICodeEditors* aEditorMgr, QObject* aParent = nullptr);
  ~TIpcSvr() override;

  // Starts listening unless already listening; false (with a warning in the log) when the socket
  // cannot be created.
  bool Start();
  bool IsListening() const;

  // The full socket name this process listens under; what its workers and page scripts use.
  static QString ServerNameOfThisProcess();

  // Milliseconds a connection may stay open without completing a request.
  static constexpr int kIdleTimeoutMs = 10000;
  // Connections served at once; more are refused.
  static constexpr int kMaxConnections = 32;

 private:
  void AcceptPendingConnections();
  void ServeConnection(QLocalSocket* aSocket);
  static void RemoveStaleSockets();

  ICodeEditors* FEditorMgr;
  QLocalServer* FIpcSvrObj;
};
