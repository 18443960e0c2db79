#include "mainform/startup.h"

#include <QApplication>
#include <QScreen>

#include "mainform/main_form.h"
#include "preview/app_url_scheme.h"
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
      TsApp().SetMainForm(nullptr);
    }
    // Deferred procedures still queued are dropped with the queue.
    FinalizeApplicationScope();
  }
  return exitCode;
}
