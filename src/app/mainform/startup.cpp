#include "mainform/startup.h"

#include <QApplication>
#include <QScreen>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

#include "mainform/main_form.h"
#include "jsenv/js_env.h"
#include "completion/code_comp_setup.h"
#include "preview/app_url_scheme.h"
#include "preview/preview_profile.h"
#include "shell/crash_journal.h"
#include "shell/delay_queue.h"
#include "shell/dm_global.h"
#include "shell/msg_hub.h"
#include "shell/one_shot_timers.h"
#include "shell/ts_app.h"

namespace {

// The options the program understands. Options it does not know (those of Qt or of the browser
// engine, say) are left to their owners, so parse errors are not reported here.
struct TCommandLineOptions {
  QCommandLineParser Parser;
  QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral("Show this help and exit.")};
  QCommandLineOption Version{{QStringLiteral("v"), QStringLiteral("version")},
                             QStringLiteral("Show the version and exit.")};

  explicit TCommandLineOptions(const QStringList& aArguments) {
    Parser.setApplicationDescription(QStringLiteral("Tesselo %1: an editor for web pages with a "
                                                    "live preview.")
                                         .arg(QStringLiteral(TESSELO_VERSION)));
    // Qt's own one-dash options (-stylesheet, -platformpluginpath) are words, not bundles of
    // letters that would hold an "h" or a "v".
    Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    Parser.addOption(Help);
    Parser.addOption(Version);
    Parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("An HTML, CSS, JavaScript or text file to open."),
                                 QStringLiteral("[file]"));
    Parser.parse(aArguments);
  }
};

}  // namespace

QString CommandLineFileToOpen(const QStringList& aArguments) {
  return TCommandLineOptions(aArguments).Parser.positionalArguments().value(0);
}

QString InformationalCommandLineOutput(const QStringList& aArguments) {
  TCommandLineOptions options(aArguments);
  if (options.Parser.isSet(options.Help)) {
    // The usage line names the program as it was started.
    QString help = options.Parser.helpText();
    const QString started = QFileInfo(aArguments.value(0)).fileName();
    if (!started.isEmpty()) {
      help.replace(QStringLiteral("<executable_name>"), started);
    }
    return help;
  }
  if (options.Parser.isSet(options.Version)) {
    return QStringLiteral("Tesselo %1\n").arg(QStringLiteral(TESSELO_VERSION));
  }
  return {};
}

QString CommandLineFileProblem(const QString& aFileName) {
  const QFileInfo info(aFileName);
  if (!info.exists()) {
    return QStringLiteral("The file \"%1\" does not exist.").arg(aFileName);
  }
  if (info.isDir()) {
    return QStringLiteral("\"%1\" is a folder, not a file.").arg(aFileName);
  }
  if (!info.isReadable()) {
    return QStringLiteral(
               "The file \"%1\" cannot be opened: you do not have permission to read it.")
        .arg(aFileName);
  }
  return {};
}

void PrepareApplicationScope() {
  RegisterAppUrlScheme();
  // The browser engine shares OpenGL contexts with the widgets.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QCoreApplication::setOrganizationName(QStringLiteral("Tesselo"));
  QCoreApplication::setApplicationName(QStringLiteral("Tesselo"));
  // Desktops (Wayland's in particular) match the windows to the desktop entry, and its icon, by
  // this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("tesselo"));
}

void FinalizeApplicationScope() {
  // Windows closed in the last turn of the event loop are freed now, while everything they may
  // call still exists; then the browser pages go before the profile they use.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TfrmJsEnv::FreeInstance();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  FreePreviewProfile();
  TCrashJournal::FreeInstance();
  TsApp().FinishSettingsWrites();
  TTsApp::FreeInstance();
  TDelayQueue::FreeInstance();
  TOneShotTimers::FreeInstance();
  TMsgHub::FreeInstance();
}

int RunTesselo(int aArgc, char** aArgv) {
  QStringList arguments;
  for (int i = 0; i < aArgc; ++i) {
    arguments << QString::fromLocal8Bit(aArgv[i]);
  }
  if (const QString output = InformationalCommandLineOutput(arguments); !output.isEmpty()) {
    std::fputs(output.toLocal8Bit().constData(), stdout);
    return 0;
  }
  PrepareApplicationScope();
  int exitCode = 0;
  {
    QApplication app(aArgc, aArgv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tesselo"));
    QApplication::setApplicationVersion(QStringLiteral(TESSELO_VERSION));
    // First in the deferred queue: the completion providers register once the loop runs.
    QueueCodeCompletionSetup();
    {
      TdmGlobal dmGlobal;
      TfrmMainCustom mainForm;
      TsApp().SetMainForm(&mainForm);
      mainForm.SetCommandLineFile(CommandLineFileToOpen(QCoreApplication::arguments()));
      mainForm.SetRemembersOpenTabs(true);
      // Centred on the desktop for when it is restored; it starts maximised.
      if (const QScreen* screen = mainForm.screen()) {
        QRect bounds = mainForm.frameGeometry();
        bounds.moveCenter(screen->availableGeometry().center());
        mainForm.move(bounds.topLeft());
      }
      mainForm.showMaximized();
      exitCode = QApplication::exec();
      // The pages closed on quit are freed before the window and the modules they may call.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      TsApp().SetMainForm(nullptr);
    }
    // Deferred procedures still queued are dropped with the queue.
    FinalizeApplicationScope();
  }
  return exitCode;
}
