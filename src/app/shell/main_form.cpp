/*
 * Builds the main window, then starts the editor text server and the show-time setup through
 * deferred procedures guarded by QPointer. On closing, it asks the pages, marks the program as
 * quitting, closes the pages and deletes the server before accepting the close.
 */
#include "shell/main_form.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include "shell/delay_queue.h"
#include "shell/ipc_server.h"
#include "shell/ts_app.h"

TfrmMainCustom::TfrmMainCustom(QWidget* aParent)
    : QMainWindow(aParent), FIpcSvr(new TIpcSvr(this, this)) {
  setObjectName(QStringLiteral("frmMainCustom"));
  resize(1200, 800);
  setMinimumSize(480, 320);
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("TabContents"));
  setCentralWidget(content);

  // The guarded pointer turns the deferred start into a no-op if closeEvent has already deleted
  // the server.
  PostDelayedProc(
      [ipc = QPointer<TIpcSvr>(FIpcSvr)] {
        if (ipc) {
          ipc->Start();
        }
      },
      QStringLiteral("FIpcSvr.Start"));
  TGlobalMsgMgr::Inst().SubscribeMessages(this);
}

TfrmMainCustom::~TfrmMainCustom() {
  TGlobalMsgMgr::Inst().UnsubscribeMessages(this);
}

void TfrmMainCustom::showEvent(QShowEvent* aEvent) {
  QMainWindow::showEvent(aEvent);
  // Only the first show queues the setup. Later shows, such as a show after hide, do nothing more.
  if (FFirstShowDone) {
    return;
  }
  FFirstShowDone = true;
  PostDelayedProc(
      [self = QPointer<TfrmMainCustom>(this)] {
        if (self) {
          self->ShowTimeSetup();
        }
      },
      QStringLiteral("TfrmMainCustom.FormShow"));
}

void TfrmMainCustom::ShowTimeSetup() {
  setWindowTitle(QStringLiteral("Tesselo - live web page editor"));
  if (!FCommandLineFile.isEmpty()) {
    const QFileInfo info(FCommandLineFile);
    // A file that exists but cannot be written is opened read-only. A missing file is not treated
    // as read-only.
    OpenFileFromCommandLine(info.absoluteFilePath(), info.exists() && !info.isWritable());
  }
  FShowTimeSetupDone = true;
}

void TfrmMainCustom::OpenFileFromCommandLine(const QString& aFileName, bool aReadOnly) {
  // Pages with editors come with the tabbed layout; until then the name is only kept.
  Q_UNUSED(aReadOnly);
  FCommandLineFile = aFileName;
}

ICodeEditor* TfrmMainCustom::GetCodeEditorById(std::int64_t aId) const {
  Q_UNUSED(aId);
  return nullptr;
}

ICodeEditor* TfrmMainCustom::GetCodeEditorByFileName(const QString& aFileName,
                                                     bool aIgnorePath) const {
  Q_UNUSED(aFileName);
  Q_UNUSED(aIgnorePath);
  return nullptr;
}

bool TfrmMainCustom::IsFileOpened(const QString& aFileName) const {
  return GetCodeEditorByFileName(aFileName, false) != nullptr;
}

int TfrmMainCustom::GetCodeEditorCount() const {
  return 0;
}

void TfrmMainCustom::ReceiveMsg(const QString& aMsgName, bool& aStopDispatch,
                                const TMsgValue& aValue, const TMsgValue& aSenderId) {
  Q_UNUSED(aStopDispatch);
  Q_UNUSED(aValue);
  Q_UNUSED(aSenderId);
  if (!isVisible() || TsApp().IsQuiting()) {
    return;
  }
  Q_UNUSED(aMsgName);
}

bool TfrmMainCustom::QueryCloseAllPages() {
  return true;
}

void TfrmMainCustom::CloseAllPages() {}

void TfrmMainCustom::closeEvent(QCloseEvent* aEvent) {
  // A close that comes while the program is already quitting is accepted at once, so the page
  // query and the server teardown run only once.
  if (TsApp().IsQuiting()) {
    aEvent->accept();
    return;
  }
  if (!QueryCloseAllPages()) {
    aEvent->ignore();
    return;
  }
  // This is set before the pages close. From then on, ReceiveMsg ignores broadcasts and any
  // further close is accepted at once.
  TsApp().SetIsQuiting(true);
  CloseAllPages();
  hide();
  delete FIpcSvr;  // stops listening: no page or worker reads editors from here on
  FIpcSvr = nullptr;
  aEvent->accept();
}
