#include "mainform/startup.h"

#include <QApplication>
#include <QScreen>

#include "mainform/main_form.h"
#include "jsenv/js_env.h"
#include "completion/code_comp_setup.h"
#include "preview/app_url_scheme.h"
#include "preview/preview_profile.h"
#include "shell/crash_journal.h"
#include "shell/delay_queue.h"
#include "shell/dm_global.h"
#include "shell/global_msg_mgr.h"
#include "shell/one_shot_timers.h"
#include "shell/ts_app.h"

QString CommandLineFileToOpen(const QStringList& aArguments) {
  return aArguments.value(1);
}

void PrepareApplicationScope() {
  RegisterAppUrlScheme();
  // The browser engine shares OpenGL contexts with the widgets.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QCoreApplication::setOrganizationName(QStringLiteral("Tesselo"));
  QCoreApplication::setApplicationName(QStringLiteral("Tesselo"));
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
  TGlobalMsgMgr::FreeInstance();
}

int RunTesselo(int aArgc, char** aArgv) {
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
