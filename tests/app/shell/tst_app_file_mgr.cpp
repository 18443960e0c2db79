/*
 * Tests that the file manager's text lookup returns an open editor's unsaved text ahead of the
 * file on disk, decodes disk files, and returns an empty string for a missing file. It also checks
 * that construction without an editor manager throws. A second set of checks repeats the reads
 * from a worker thread, with the second argument of GetFileTextContent set to true; these reads
 * are served by a TIpcSvr built on the same editors. Once that server is destroyed, even the open
 * editor's text comes back empty.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/test_main.h"
#include "support/editors_double.h"
#include <future>

#include "editors/editor_frame.h"
#include "mainform/file_page_info.h"
#include "shell/app_file_mgr.h"
#include "shell/editor_interfaces.h"
#include "shell/ipc_server.h"

namespace {

using TTestEditors = TEditorsDouble;

// The thread-safe read as the parse worker makes it, while the main thread keeps serving.
std::string ReadFromWorker(TAppFileMgr& aMgr, const std::string& aFile) {
  // std::launch::async forces a separate thread, so the read really runs off the main thread.
  auto text = std::async(std::launch::async, [&] { return aMgr.GetFileTextContent(aFile, true); });
  // The main thread pumps events every 5 ms while it waits, so the server can answer the worker's
  // request.
  while (text.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return text.get();
}

}  // namespace

class TstAppFileMgr : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void requiresTheEditors() {
    try {
      // QFAIL is reached only if the constructor accepts a null editor manager instead of
      // throwing.
      TAppFileMgr mgr(nullptr);
      QFAIL("no exception");
    } catch (const std::invalid_argument& e) {
      QCOMPARE(QString::fromUtf8(e.what()),
               QStringLiteral("@aEditorMgr must be provided for TAppFileMgr.Create()"));
    }
  }

  // Unsaved editor text first, else the file on disk decoded from its charset; on a worker
  // through the IPC server, and nothing at all when the server does not answer.
  void readsOpenEditorsFirstThenTheDisk() {
    QTemporaryDir dir;
    const QString open = dir.filePath(QStringLiteral("open.php"));
    const QString closed = dir.filePath(QStringLiteral("closed.php"));
    // Both files get identical bytes, so any difference between their results comes from the open
    // editor alone.
    for (const QString& file : {open, closed}) {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("<p>caf\xE9 on disk, written in windows-1252 by an old tool</p>");
    }
    TFilePageInfo page;
    TfraBaseEditor editor(open, &page);
    editor.SetEditorText(QStringLiteral("<p>unsaved</p>"), false);
    TTestEditors editors;
    editors.Editors = {&editor};
    TAppFileMgr mgr(&editors);
    const std::string fromDisk =
        "<p>caf\xC3\xA9 on disk, written in windows-1252 by an old tool</p>";

    QCOMPARE(mgr.GetFileTextContent(open.toStdString(), false), std::string("<p>unsaved</p>"));
    QCOMPARE(mgr.GetFileTextContent(closed.toStdString(), false), fromDisk);
    // A file that does not exist yields an empty string rather than an error.
    QCOMPARE(mgr.GetFileTextContent(dir.filePath(QStringLiteral("none")).toStdString(), false),
             std::string());

    auto server = std::make_unique<TIpcSvr>(&editors);
    QVERIFY(server->Start());
    QCOMPARE(ReadFromWorker(mgr, open.toStdString()), std::string("<p>unsaved</p>"));
    QCOMPARE(ReadFromWorker(mgr, closed.toStdString()), fromDisk);
    // The editor still holds its unsaved text here, so the empty result below shows the worker
    // path depends entirely on the server.
    server.reset();
    QCOMPARE(ReadFromWorker(mgr, open.toStdString()), std::string());
  }
};

TESSELO_TEST_MAIN(TstAppFileMgr)
#include "tst_app_file_mgr.moc"
