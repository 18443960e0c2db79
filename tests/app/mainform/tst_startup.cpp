/*
 * Tests the program's start-up path: the command-line helpers that pick the file to open, print
 * help or version, or explain why a file cannot be opened; the application object with and without
 * a main window; deferred history writes; a full start and ordered shut-down of the main window
 * with a live preview; dimming under message boxes; and two runs of the built binary. All slots
 * share the one TsApp() object. Slots that install a main form set it back to null before they
 * return, so later slots start without one. main prepares the application scope before
 * QApplication exists and finalizes it after the tests.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>
#include <future>

#include "core/ipc/editor_text_request.h"
#include "core/settings/app_settings.h"
#include "mainform/main_form.h"
#include "mainform/startup.h"
#include "preview/preview_profile.h"
#include "shell/delay_queue.h"
#include "shell/dm_global.h"
#include "shell/ipc_client.h"
#include "shell/ipc_server.h"
#include "shell/message_boxes.h"
#include "shell/modal_dimmer.h"
#include "shell/ts_app.h"
#include "support/journal_cleanup.h"

namespace ipc = tesselo::ipc;

class TstStartup : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Each row gives a full argument list, program name first, and the file expected from it; no row
  // may produce help or version text.
  void commandLineOpensOnlyTheFirstArgument_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    const QString exe = QStringLiteral("tesselo");
    // With only the program name there is no file, so an empty string is expected.
    QTest::newRow("none") << QStringList{exe} << QString();
    QTest::newRow("first of two") << QStringList{exe, QStringLiteral("a.html"),
                                                 QStringLiteral("b.css")}
                                  << QStringLiteral("a.html");
    // Options of the browser engine or of Qt are not files.
    QTest::newRow("after an unknown option")
        << QStringList{exe, QStringLiteral("--no-sandbox"), QStringLiteral("a.html")}
        << QStringLiteral("a.html");
    // After "--", an argument that starts with a dash is still taken as the file name.
    QTest::newRow("after --") << QStringList{exe, QStringLiteral("--"), QStringLiteral("-x.html")}
                              << QStringLiteral("-x.html");
  }
  void commandLineOpensOnlyTheFirstArgument() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QCOMPARE(CommandLineFileToOpen(arguments), file);
    QVERIFY(InformationalCommandLineOutput(arguments).isEmpty());
  }

  // --help and --version answer on the terminal and the program ends, also without a display.
  void helpAndVersionPrintAndExit() {
    // Runs the built binary with DISPLAY removed and the xcb platform forced, so these options
    // must answer before any window is needed; it yields whether the program ended within 30 s
    // with exit code 0, together with its standard output.
    const auto run = [](const QString& aOption) {
      QProcess program;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.remove(QStringLiteral("DISPLAY"));
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
      program.setProcessEnvironment(env);
      program.start(QStringLiteral(TESSELO_BINARY), {aOption});
      const bool finished = program.waitForFinished(30000);
      return std::make_pair(finished && program.exitCode() == 0,
                            QString::fromLocal8Bit(program.readAllStandardOutput()));
    };
    // The version answer is compared exactly, including its closing newline.
    QCOMPARE(run(QStringLiteral("--version")),
             std::make_pair(true, QStringLiteral("Tesselo " TESSELO_VERSION "\n")));
    const auto [ok, help] = run(QStringLiteral("--help"));
    QVERIFY(ok);
    QVERIFY2(help.startsWith(QStringLiteral("Usage: tesselo [options] [file]")), qPrintable(help));
    QVERIFY(help.contains(QStringLiteral("--version")));
    const QString exe = QStringLiteral("tesselo");
    // The short forms are checked in this process, without starting the binary.
    QVERIFY(InformationalCommandLineOutput({exe, QStringLiteral("-v")}).startsWith(u"Tesselo "));
    QVERIFY(InformationalCommandLineOutput({exe, QStringLiteral("-h")}).startsWith(u"Usage: "));
    // Qt's options, which the program leaves to Qt, are neither.
    QCOMPARE(InformationalCommandLineOutput(
                 {exe, QStringLiteral("-stylesheet"), QStringLiteral("a.qss"),
                  QStringLiteral("-platformpluginpath"), QStringLiteral("/p")}),
             QString());
  }

  void commandLineFileProblems() {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.html"));
    QCOMPARE(CommandLineFileProblem(missing),
             QStringLiteral("The file \"%1\" does not exist.").arg(missing));
    QCOMPARE(CommandLineFileProblem(dir.path()),
             QStringLiteral("\"%1\" is a folder, not a file.").arg(dir.path()));
    const QString page = dir.filePath(QStringLiteral("page.html"));
    // The temporary QFile closes when the statement ends and leaves an empty file, which is enough
    // to count as openable.
    QFile(page).open(QIODevice::WriteOnly);
    QCOMPARE(CommandLineFileProblem(page), QString());
  }

  void applicationObjectWithoutMainWindow() {
    // With no main form, IsFileOpened answers false, while the getters throw std::logic_error.
    TsApp().SetMainForm(nullptr);
    QVERIFY(!TsApp().IsFileOpened(QStringLiteral("/x.html")));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TsApp().GetMainForm());
    try {
      TsApp().GetCodeEditorsMgr();
      QFAIL("no exception");
    } catch (const std::logic_error& e) {
      QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Application.MainForm is nil!"));
    }
    // A plain widget passes the main-form check but has no editors interface, so the same call
    // fails with a different message.
    QWidget notAMainForm;
    TsApp().SetMainForm(&notAMainForm);
    try {
      TsApp().GetCodeEditorsMgr();
      QFAIL("no exception");
    } catch (const std::logic_error& e) {
      QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("field TApp.FCodeEditorsIntf is nil!"));
    }
    TsApp().SetMainForm(nullptr);
    QVERIFY(TsApp().GetAppDataFolder().endsWith(QStringLiteral("/AppData/")));
    QVERIFY(QFileInfo(TsApp().GetAppDataFolder()).isDir());
    // The supported extensions are joined with the given separator.
    QCOMPARE(TTsApp::GetSupportedFiles(QStringLiteral(",")),
             QStringLiteral(".htm,.html,.xhtml,.php,.css,.js,.ts,.txt"));
  }

  void editorHistoryIsWrittenDeferredUnderTheLock() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("history page.html"));
    QFile(file).open(QIODevice::WriteOnly);
    // Adding to the history only queues the write, so the settings read straight afterwards must
    // still find nothing.
    TsApp().AddEditorFileHistory(file);
    std::vector<tesselo::TFileInfoRec> history;
    TsApp().AppSettings().GetEditorFileAndPreviewRemoteURLHistory(history, "history page", 10);
    QVERIFY(history.empty());  // deferred: nothing written before the event loop turns
    // The lambda is invoked inside the macro's condition, so QTRY_VERIFY runs it again on each
    // poll while the event loop turns and the deferred write lands.
    QTRY_VERIFY([&] {
      history.clear();
      TsApp().AppSettings().GetEditorFileAndPreviewRemoteURLHistory(history, "history page", 10);
      return !history.empty();
    }());
    QVERIFY(QFileInfo(TsApp().GlobalSettingsFileName()).isFile());
    // Removes the entry so it does not stay in the global settings file after the test.
    TsApp().AppSettings().DeleteEditorFileHistory(file.toStdString());
  }

  // The start-up sequence as the program runs it, then the close of the main window; a page
  // with its live preview is open, and the shut-down frees the browser pages before their
  // profile.
  void startsShowsTheMainWindowAndShutsDownInOrder() {
    // The handler is a captureless lambda turned into a function pointer, so the list it fills has
    // to be static; it collects every message while it is installed.
    static QStringList warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& aMessage) {
          warnings << aMessage;
        });
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<p>shown</p>");
    file.close();
    auto dmGlobal = std::make_unique<TdmGlobal>();
    auto mainForm = std::make_unique<TfrmMainCustom>();
    TsApp().SetMainForm(mainForm.get());
    mainForm->SetCommandLineFile(page);
    mainForm->show();
    // If the form does not yet count as available, the comma expression calls GetMainForm first
    // and then asks again.
    QVERIFY(TsApp().IsMainFormAvailable() ||
            (TsApp().GetMainForm(), TsApp().IsMainFormAvailable()));
    // Nothing deferred has run before the event loop turns.
    QVERIFY(!dmGlobal->AppScopeInitialized());
    QVERIFY(!mainForm->IpcSvr()->IsListening());
    // Polls the event loop until the show-time setup has run; only after that are the application
    // scope and the IPC server expected to be up.
    QTRY_VERIFY(mainForm->ShowTimeSetupDone());
    QVERIFY(dmGlobal->AppScopeInitialized());
    QVERIFY(mainForm->IpcSvr()->IsListening());
    // The desktop adds the program's name to the caption: the caption itself does not hold it.
    QVERIFY(!mainForm->windowTitle().isEmpty());
    QVERIFY(!mainForm->windowTitle().contains(QApplication::applicationDisplayName()));
    QVERIFY(TsApp().IsFileOpened(page));
    QVERIFY(mainForm->GetActivePageInfo()->HasWebPreview());
    // The QPointer becomes null once the profile is destroyed, which is checked after shut-down.
    const QPointer<QWebEngineProfile> profile = PreviewProfile();

    // Closing must succeed, set the quitting flag, hide the window and drop the IPC server.
    QVERIFY(mainForm->close());
    QVERIFY(TsApp().IsQuiting());
    QVERIFY(!mainForm->isVisible());
    QVERIFY(mainForm->IpcSvr() == nullptr);
    // The main form, and with it the browser pages, goes before the TdmGlobal and before the scope
    // is finalized; the message handler is restored only afterwards, so warnings raised while
    // finalizing are still collected.
    mainForm.reset();
    TsApp().SetMainForm(nullptr);
    dmGlobal.reset();
    FinalizeApplicationScope();
    qInstallMessageHandler(previous);
    QVERIFY(profile.isNull());
    // After finalizing, TsApp() yields a new object whose quitting flag is clear.
    QVERIFY(!TsApp().IsQuiting());  // a fresh application object
    // No message about releasing a profile may appear, since the pages are freed before their
    // profile.
    for (const QString& warning : warnings) {
      QVERIFY2(!warning.contains(QStringLiteral("Release of profile")), qPrintable(warning));
    }
  }

  void messageBoxesDimTheOtherWindows() {
    TdmGlobal dmGlobal;
    TfrmMainCustom mainForm;
    TsApp().SetMainForm(&mainForm);
    mainForm.show();
    int overlaysWhileUp = -1;
    QString caption;
    // The timer fires inside the modal box's own event loop: it counts the dimming overlays on the
    // main form, records the caption and clicks No.
    QTimer::singleShot(50, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      overlaysWhileUp = mainForm.findChildren<QWidget*>(QStringLiteral("ModalDimOverlay")).size();
      caption = box ? box->windowTitle() : QString();
      if (box)
        box->button(QMessageBox::No)->click();
    });
    // Answering No makes AskYesNo return false.
    QVERIFY(!AskYesNo(QStringLiteral("Really?")));
    QCOMPARE(overlaysWhileUp, 1);
    QCOMPARE(caption, QApplication::applicationDisplayName());
    // The overlay is removed after the box closes, so the count is polled instead of read once.
    QTRY_COMPARE(mainForm.findChildren<QWidget*>(QStringLiteral("ModalDimOverlay")).size(), 0);

    // Closing the box without pressing a button must give Cancel.
    QTimer::singleShot(50, [] { QApplication::activeModalWidget()->close(); });
    QCOMPARE(AskYesNoCancel(QStringLiteral("Save?")), TYesNoCancel::Cancel);
    // The quitting flag is set so that destroying the form at the end of scope asks nothing of its
    // pages.
    TsApp().SetIsQuiting(true);  // skip the close prompts of the pages
    TsApp().SetMainForm(nullptr);
  }

  // A file named on the command line that cannot be opened is explained on the terminal too.
  void realProgramTellsTheTerminalWhyAFileCannotBeOpened() {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.html"));
    QProcess program;
    program.setReadChannel(QProcess::StandardError);
    program.start(QStringLiteral(TESSELO_BINARY), {missing});
    QVERIFY(program.waitForStarted(10000));
    QByteArray errors;
    // The program prefixes the same text that CommandLineFileProblem returns with its own name, in
    // the local 8-bit encoding.
    const QByteArray expected = "tesselo: " + CommandLineFileProblem(missing).toLocal8Bit();
    // Reads standard error until the message appears, the program ends, or 60 s pass with no new
    // output.
    while (!errors.contains(expected) && program.state() == QProcess::Running &&
           program.waitForReadyRead(60000)) {
      errors += program.readAllStandardError();
    }
    // The program is killed because nothing else would end it.
    program.kill();
    program.waitForFinished();
    QVERIFY2(errors.contains(expected), errors.constData());
  }

  // The real program, as a user starts it: it comes up headless, runs its start-up and answers on
  // its own IPC socket.
  void realProgramStartsAndServesIpc() {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(TESSELO_BINARY), {});
    QVERIFY(program.waitForStarted(10000));
    // Takes this process's server name, drops its last dash-separated part and appends the child's
    // process id; for example, a name ending "-123" for a child with id 456 becomes the same
    // prefix ending "-456".
    const QString socketName = TIpcSvr::ServerNameOfThisProcess().section(QLatin1Char('-'), 0, -2) +
                               QLatin1Char('-') + QString::number(program.processId());
    ipc::TEditorTextAnswer answer;
    // Up to 100 tries, 200 ms apart, while the child's server does not answer yet.
    for (int attempt = 0; attempt < 100 && answer.Status == ipc::TEditorTextStatus::NoAnswer;
         ++attempt) {
      // The blocking read runs on another thread, and get() waits here for its answer.
      answer = std::async(std::launch::async, [&] {
                 // No editor has this id, whatever tabs the program reopened from an earlier run.
                 return ReadEditorTextOverIpc({999999, "/nothing/open.html"}, socketName);
               }).get();
      if (answer.Status == ipc::TEditorTextStatus::NoAnswer) {
        QTest::qWait(200);
      }
    }
    // NoCodeEditor shows that the child's server answered and looked the id up.
    QCOMPARE(answer.Status, ipc::TEditorTextStatus::NoCodeEditor);
    QCOMPARE(program.state(), QProcess::Running);
    // Asks the program to end first and kills it only if it has not finished within 10 s.
    program.terminate();
    if (!program.waitForFinished(10000)) {
      program.kill();
      program.waitForFinished();
    }
  }
};

int main(int argc, char** argv) {
  // The application scope is prepared before QApplication is constructed and finalized after
  // qExec, while the application object still exists.
  PrepareApplicationScope();
  QApplication app(argc, argv);
  // The message-box caption and the window-title check both compare against this display name.
  QApplication::setApplicationDisplayName(QStringLiteral("Tesselo"));
  DiscardJournalsOfEarlierRuns();
  TstStartup test;
  const int rc = QTest::qExec(&test, argc, argv);
  FinalizeApplicationScope();
  return rc;
}
#include "tst_startup.moc"
