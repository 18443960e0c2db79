/*
 * Holds the single application object, which is created by the first Inst() call and destroyed by
 * FreeInstance(). It answers the rest of the program's questions about folders, settings, the main
 * window and browsers. Settings writes pass through two stages: PostSettingsWrite collects them in
 * FUnqueuedSettingsWrites and schedules one deferred hand-over, and HandOverSettingsWrites then
 * passes the batch to QueueSettingsWrite. QueueSettingsWrite drops a write for a read-only
 * database, applies it at once to an in-memory one, or posts it to a TSettingsWriter that it makes
 * on first need. The settings file name and the portable-folder decision are each computed once
 * and then cached in fields. The main-window interfaces are cast from the registered widget on
 * demand and cached until SetMainForm clears them.
 */
#include "shell/ts_app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <memory>
#include <stdexcept>

#include "core/common/file_types.h"
#include "core/files/path_utils.h"
#include "core/settings/app_settings.h"
#include "core/settings/settings_store.h"
#include "core/settings/settings_writer.h"
#include "platform/external_browsers.h"
#include "shell/delay_queue.h"
#include "shell/editor_interfaces.h"
#include "shell/message_boxes.h"
#include "shell/nu_cmd.h"

namespace {
// A function-local static rather than a namespace-scope one, so the pointer exists whenever Inst()
// is first called, whatever the order of static initialisation.
std::unique_ptr<TTsApp>& Instance() {
  static std::unique_ptr<TTsApp> instance;
  return instance;
}
}  // namespace

// Creates the instance on first use. A call after FreeInstance() makes a fresh instance, with
// every cached folder, settings and main-window field back at its default.
TTsApp& TTsApp::Inst() {
  auto& instance = Instance();
  if (!instance) {
    // Plain new, because the constructor is private and std::make_unique could not reach it.
    instance.reset(new TTsApp());
  }
  return *instance;
}

// Destroys the instance through the unique_ptr, so any TTsApp& obtained earlier dangles
// afterwards.
void TTsApp::FreeInstance() {
  Instance().reset();
}

TTsApp::TTsApp() = default;
TTsApp::~TTsApp() = default;  // stops the settings writer, closes the settings database

// Built on each call; the trailing '/' lets callers append a file name directly, as in
// GetAppFolder() + "portable".
QString TTsApp::GetAppFolder() const {
  return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
}

// Only a regular file with the marker name counts; a folder of that name does not make the copy
// portable.
bool TTsApp::IsPortableCopy() const {
  return QFileInfo(GetAppFolder() + QLatin1String(kPortableMarkerName)).isFile();
}

namespace {
// Appends the program's subfolder to the platform's writable location and creates it together with
// any missing parents.
QString PerUserFolder(QStandardPaths::StandardLocation aLocation) {
  QString folder = QStandardPaths::writableLocation(aLocation) + QStringLiteral("/tesselo/");
  QDir().mkpath(folder);
  return folder;
}
}  // namespace

QString TTsApp::GetAppDataFolder() const {
  // FPortableDataUsable is -1 until the first call and then 1 or 0. It is 1 only when the marker
  // file exists, the AppData folder could be made and CanWriteToFolder accepts it. The && chain
  // stops early, so an installed copy never creates that folder. The answer then holds for the
  // rest of the process.
  if (FPortableDataUsable < 0) {
    const QString portable = GetAppFolder() + QStringLiteral("AppData/");
    FPortableDataUsable = IsPortableCopy() && QDir().mkpath(portable) &&
                          tesselo::CanWriteToFolder(portable.toStdString());
  }
  if (FPortableDataUsable == 1) {
    QString folder = GetAppFolder() + QStringLiteral("AppData/");
    // mkpath runs on every call, so a folder deleted after the first check is made again before
    // its path is returned.
    QDir().mkpath(folder);
    return folder;
  }
  return PerUserFolder(QStandardPaths::GenericDataLocation);
}

QString TTsApp::GetUserConfigFolder() {
  return PerUserFolder(QStandardPaths::GenericConfigLocation);
}

QString TTsApp::GetWebPreviewLoadingStatusMsgHtmlFileName() const {
  return GetAppDataFolder() + QStringLiteral("web_preview_loading.html");
}

// Cached once non-empty, so the choice and any notice about it happen only once per instance.
QString TTsApp::GlobalSettingsFileName() {
  if (FGlobalSettingsFileName.isEmpty()) {
    if (!IsPortableCopy()) {
      // An installed copy keeps its settings per user as a matter of course.
      FGlobalSettingsFileName =
          GetUserConfigFolder() + QLatin1String(tesselo::kGlobalSettingsFileName);
      return FGlobalSettingsFileName;
    }
    const QString appData = GetAppFolder() + QStringLiteral("AppData/");
    QDir().mkpath(appData);
    // The user's folder is only made when a portable copy cannot write beside itself.
    const QString perUser =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/tesselo/");
    // The two candidates go to ResolveGlobalSettingsFileName. When FallbackTaken is set, the
    // per-user folder was chosen and Message holds the text for the user.
    const tesselo::TSettingsLocation location =
        tesselo::ResolveGlobalSettingsFileName(appData.toStdString(), perUser.toStdString());
    FGlobalSettingsFileName = QString::fromStdString(location.FileName);
    // Only a portable copy on a read-only medium is worth a word.
    if (location.FallbackTaken) {
      QDir().mkpath(perUser);
      const QString message = QString::fromStdString(location.Message);
      // The message is captured by value because the lambda runs after this function has returned.
      PostDelayedProc([message] { ShowInfoBox(message); },
                      QStringLiteral("TTsApp.SettingsFolderNotWritable"));
    }
  }
  return FGlobalSettingsFileName;
}

// Derived from the settings file name on every call, so it follows whichever location
// GlobalSettingsFileName chose.
QString TTsApp::SettingsLockFileName() {
  return QString::fromStdString(
      tesselo::SettingsLockFileFor(GlobalSettingsFileName().toStdString()));
}

tesselo::TMyAppSettings& TTsApp::AppSettings() {
  if (!FAppSettings) {
    // OpenAppSettingsRecovering returns the settings together with a Message that is non-empty
    // only when recovery took place; that message is logged and its box deferred.
    tesselo::TOpenedSettings opened =
        tesselo::OpenAppSettingsRecovering(GlobalSettingsFileName().toStdString());
    FAppSettings = std::move(opened.Settings);
    if (!opened.Message.empty()) {
      const QString message = QString::fromStdString(opened.Message);
      qWarning().noquote() << message;
      PostDelayedProc([message] { ShowInfoBox(message); },
                      QStringLiteral("TTsApp.SettingsRecovered"));
    }
  }
  return *FAppSettings;
}

void TTsApp::AddEditorFileHistory(const QString& aFileName) {
  PostSettingsWrite(QStringLiteral("the recent-files entry for \"%1\"").arg(aFileName),
                    [file = aFileName.toStdString()](tesselo::TMyAppSettings& aSettings) {
                      aSettings.AddEditorFileHistory(file);
                    });
}

void TTsApp::PostSettingsWrite(const QString& aWhat,
                               std::function<void(tesselo::TMyAppSettings&)> aWrite) {
  FUnqueuedSettingsWrites.push_back({aWhat, std::move(aWrite)});
  // Only the first write of a batch schedules a hand-over. Writes 2, 3 and so on, posted before
  // the deferred call runs, just join the vector and leave with the same batch.
  if (FUnqueuedSettingsWrites.size() == 1) {
    // Handed over once the current handler has returned: opening the settings is no work for the
    // middle of a load or a save.
    PostDelayedProc([] { TTsApp::Inst().HandOverSettingsWrites(); },
                    QStringLiteral("TTsApp.HandOverSettingsWrites"));
  }
}

void TTsApp::HandOverSettingsWrites() {
  std::vector<TSettingsWrite> writes;
  // Swapping into a local empties the member before any write is queued. A PostSettingsWrite made
  // during the loop therefore finds the vector empty, starts a new batch and schedules its own
  // hand-over.
  writes.swap(FUnqueuedSettingsWrites);
  for (TSettingsWrite& write : writes) {
    QueueSettingsWrite(write.What, std::move(write.Write));
  }
}

void TTsApp::QueueSettingsWrite(const QString& aWhat,
                                std::function<void(tesselo::TMyAppSettings&)> aWrite) {
  tesselo::TMyAppSettings& settings = AppSettings();  // opened (or set aside) before the writer's
  // A read-only database discards the write; nothing is queued.
  if (settings.Db().IsReadOnly()) {
    return;  // the user was told at opening that this session's settings are not kept
  }
  if (settings.Db().IsInMemory()) {
    // The file could not be used: this session's settings live in memory, which no other
    // program holds, so there is nothing to wait for.
    settings.StartTrans();
    // Applied synchronously inside a transaction. On an exception the transaction is rolled back
    // if still open and the error is only logged, so the rest of the batch still runs.
    try {
      aWrite(settings);
      settings.CommitTrans();
    } catch (const std::exception& e) {
      if (settings.InTrans()) {
        settings.RollbackTrans();
      }
      qWarning().noquote() << QString::fromUtf8(e.what());
    }
    return;
  }
  // The writer is made on the first write that reaches the file and lives until the instance is
  // destroyed. Its problem callback logs the message and defers an info box.
  if (!FSettingsWriter) {
    FSettingsWriter = std::make_unique<tesselo::TSettingsWriter>(
        GlobalSettingsFileName().toStdString(), SettingsLockFileName().toStdString(),
        [](const std::string& aMessage) {
          const QString message = QString::fromStdString(aMessage);
          qWarning().noquote() << message;
          PostDelayedProc([message] { ShowInfoBox(message); },
                          QStringLiteral("TTsApp.SettingsWriteProblem"));
        });
  }
  // Post only enqueues the change; the writer applies aWrite later, as described for
  // PostSettingsWrite.
  FSettingsWriter->Post(aWhat.toStdString(), std::move(aWrite));
}

bool TTsApp::FlushSettingsWrites(int aMaxWaitMs) {
  // Hands over the pending batch first, so writes that were posted but not yet handed over are
  // included in the wait.
  HandOverSettingsWrites();
  // With no writer nothing was ever queued to the file, so the result is true without waiting.
  return !FSettingsWriter || FSettingsWriter->Flush(std::chrono::milliseconds(aMaxWaitMs));
}

void TTsApp::FinishSettingsWrites() {
  if (FlushSettingsWrites(5000)) {
    return;
  }
  // Reached only after Flush returned false, which requires FSettingsWriter to exist. The box is
  // shown directly rather than through PostDelayedProc.
  const QString message =
      QStringLiteral(
          "%1 change(s) to the recent files and other settings could not be saved, "
          "because another program held the settings file \"%2\" until the end.")
          .arg(FSettingsWriter->Pending())
          .arg(GlobalSettingsFileName());
  qWarning().noquote() << message;
  ShowInfoBox(message);
}

void TTsApp::SetMainForm(QWidget* aMainForm) {
  // Both cached interfaces are cleared so that the next GetMainForm or GetCodeEditorsMgr call
  // casts the new widget afresh.
  FMainForm = aMainForm;
  FMainFormIntf = nullptr;
  FCodeEditorsIntf = nullptr;
}

QWidget* TTsApp::MainFormWidget() const {
  // FMainForm is a QPointer, so it reads null once the window has been destroyed, and this then
  // throws.
  if (!FMainForm) {
    throw std::logic_error("Application.MainForm is nil!");
  }
  return FMainForm.data();
}

IMainForm& TTsApp::GetMainForm() {
  // Re-casts when nothing is cached or the QPointer has gone null. In the second case
  // MainFormWidget throws, so an interface pointer to a destroyed window is never returned.
  if (!FMainFormIntf || !FMainForm) {
    FMainFormIntf = dynamic_cast<IMainForm*>(MainFormWidget());
    if (!FMainFormIntf) {
      throw std::logic_error("field TApp.FMainFormIntf is nil!");
    }
  }
  return *FMainFormIntf;
}

ICodeEditors& TTsApp::GetCodeEditorsMgr() {
  // Same caching scheme as GetMainForm, for the code-editors interface.
  if (!FCodeEditorsIntf || !FMainForm) {
    FCodeEditorsIntf = dynamic_cast<ICodeEditors*>(MainFormWidget());
    if (!FCodeEditorsIntf) {
      throw std::logic_error("field TApp.FCodeEditorsIntf is nil!");
    }
  }
  return *FCodeEditorsIntf;
}

bool TTsApp::IsFileOpened(const QString& aFileName) {
  if (!FMainForm) {
    return false;
  }
  // Unlike GetCodeEditorsMgr, this neither throws nor caches: it casts on each call and answers
  // false when the widget lacks the interface.
  auto* editors = dynamic_cast<ICodeEditors*>(FMainForm.data());
  return editors && editors->IsFileOpened(aFileName);
}

QString TTsApp::GetSupportedFiles(const QString& aSeparator) {
  return QString::fromStdString(tesselo::GetSupportedFiles(aSeparator.toStdString()));
}

bool TTsApp::IsFileSupported(const QString& aFile) {
  return tesselo::IsFileSupported(aFile.toStdString());
}

QString TTsApp::ReadStringResource(const QString& aResName, const QString& aResType) {
  // A type of "html" and a name of "x.html" give ":/html/x.html"; the content is decoded as UTF-8.
  QFile file(QStringLiteral(":/%1/%2").arg(aResType, aResName));
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return QString::fromUtf8(file.readAll());
}

void TTsApp::EnterBusy() {
  // The wait cursor is pushed only when no override is active, so two EnterBusy calls push a
  // single cursor.
  if (!QApplication::overrideCursor()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
}

void TTsApp::ExitBusy() {
  // Pops every override cursor on the stack, including ones pushed elsewhere, so one ExitBusy ends
  // any number of EnterBusy calls.
  while (QApplication::overrideCursor()) {
    QApplication::restoreOverrideCursor();
  }
}

bool TTsApp::OpenNewWindow() {
  // Starts this executable again with no arguments and does not wait for it; the result is whether
  // the process could be started.
  return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

bool TTsApp::ViewWebPageInGoogleChrome(const QString& aUrl) {
  // FindExecutable receives the candidate program names in this order.
  return platform::OpenUrlWithBrowser(
      platform::FindExecutable({QStringLiteral("google-chrome"),
                                QStringLiteral("google-chrome-stable"), QStringLiteral("chromium"),
                                QStringLiteral("chromium-browser")}),
      aUrl);
}

bool TTsApp::ViewWebPageInFirefox(const QString& aUrl) {
  return platform::OpenUrlWithBrowser(
      platform::FindExecutable({QStringLiteral("firefox"), QStringLiteral("firefox-esr")}), aUrl);
}

bool TTsApp::ViewWebPageInIE(const QString& aUrl) {
#ifdef Q_OS_WIN
  // The system's own browser: Edge where it is installed.
  return platform::OpenUrlWithBrowser(
      platform::FindExecutable({QStringLiteral("microsoft-edge"),
                                QStringLiteral("microsoft-edge-stable"),
                                QStringLiteral("iexplore")}),
      aUrl);
#else
  // The desktop's default browser, through its URL handler.
  return QDesktopServices::openUrl(QUrl(aUrl));
#endif
}

QString TTsApp::GetHomePageUrl() {
  return QStringLiteral("https://tesselo.app/");
}

void TTsApp::VisitFeedbackWebForm() {
  QDesktopServices::openUrl(QUrl(QStringLiteral("https://tesselo.app/feedback")));
}

QVariant TTsApp::ExecCmd(const QString& aCmdName) {
  // With no command list registered yet, the result is an invalid QVariant.
  return FCmdList ? FCmdList->ExecCmd(aCmdName) : QVariant();
}
