/*
 * Sends one editor-text request to a local server and waits on the calling thread for one framed
 * answer. It refuses the main thread, connects, and writes the encoded request. It then feeds the
 * incoming bytes to a size-capped frame reader until a frame is complete or invalid, or the
 * deadline passes.
 */
#include "shell/ipc_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QLocalSocket>
#include <QThread>

#include "core/ipc/ipc_message.h"
#include "shell/ipc_server.h"

namespace ipc = tesselo::ipc;

ipc::TEditorTextAnswer ReadEditorTextOverIpc(const ipc::TEditorTextRequest& aRequest,
                                             const QString& aServerName) {
  if (QCoreApplication::instance() &&
      QThread::currentThread() == QCoreApplication::instance()->thread()) {
    qWarning(
        "ReadEditorTextOverIpc called on the main thread; the editors are read directly there.");
    return {};
  }
  QLocalSocket socket;
  socket.connectToServer(aServerName.isEmpty() ? TIpcSvr::ServerNameOfThisProcess() : aServerName);
  if (!socket.waitForConnected(ipc::kClientConnectTimeoutMs)) {
    return {};
  }
  const std::string frame = ipc::EncodeFrame(ipc::MakeEditorTextRequestMessage(aRequest));
  socket.write(frame.data(), static_cast<qint64>(frame.size()));

  ipc::TFrameReader reader(ipc::kMaxAnswerBytes);
  // One deadline covers the whole read loop, so many small chunks cannot stretch the wait past
  // kIpcAnswerTimeoutMs.
  const QDeadlineTimer deadline(kIpcAnswerTimeoutMs);
  while (reader.Status() == ipc::TFrameReader::TStatus::NeedMore && !deadline.hasExpired()) {
    // Bytes that are already buffered are read without waiting. Otherwise, a wait that times out
    // or fails ends the loop.
    if (socket.bytesAvailable() == 0 &&
        !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      break;
    }
    const QByteArray bytes = socket.readAll();
    reader.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  socket.disconnectFromServer();
  const auto answer = reader.Take();
  // When the reader yields no frame, the caller gets a default-constructed answer.
  return answer ? ipc::EditorTextFromAnswer(*answer) : ipc::TEditorTextAnswer{};
}
