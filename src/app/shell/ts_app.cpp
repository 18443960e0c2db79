#include "shell/ts_app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QUrl>
#include <memory>
#include <stdexcept>

#include "core/common/file_types.h"
#include "platform/external_browsers.h"
#include "shell/editor_interfaces.h"

namespace {
std::unique_ptr<TTsApp>& Instance() {
  static std::unique_ptr<TTsApp> instance;
  return instance;
}
}  // namespace

TTsApp& TTsApp::Inst() {
  auto& instance = Instance();
  if (!instance) {
    instance.reset(new TTsApp());
  }
  return *instance;
}

void TTsApp::FreeInstance() {
  Instance().reset();
}

QString TTsApp::GetAppFolder() const {
  return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
}

QString TTsApp::GetAppDataFolder() const {
  QString folder = GetAppFolder() + QStringLiteral("AppData/");
  QDir().mkpath(folder);
  return folder;
}

QString TTsApp::GetWebPreviewLoadingStatusMsgHtmlFileName() const {
  return GetAppDataFolder() + QStringLiteral("web_preview_loading.html");
}

void TTsApp::SetMainForm(QWidget* aMainForm) {
  FMainForm = aMainForm;
  FMainFormIntf = nullptr;
  FCodeEditorsIntf = nullptr;
}

QWidget* TTsApp::MainFormWidget() const {
  if (!FMainForm) {
    throw std::logic_error("Application.MainForm is nil!");
  }
  return FMainForm.data();
}

IMainForm& TTsApp::GetMainForm() {
  if (!FMainFormIntf || !FMainForm) {
    FMainFormIntf = dynamic_cast<IMainForm*>(MainFormWidget());
    if (!FMainFormIntf) {
      throw std::logic_error("field TApp.FMainFormIntf is nil!");
    }
  }
  return *FMainFormIntf;
}

ICodeEditors& TTsApp::GetCodeEditorsMgr() {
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
  QFile file(QStringLiteral(":/%1/%2").arg(aResType, aResName));
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return QString::fromUtf8(file.readAll());
}

void TTsApp::EnterBusy() {
  if (!QApplication::overrideCursor()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
}

void TTsApp::ExitBusy() {
  while (QApplication::overrideCursor()) {
    QApplication::restoreOverrideCursor();
  }
}

bool TTsApp::OpenNewWindow() {
  return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

bool TTsApp::ShowSaveFileDialog(QString& aFileName) {
  const QString chosen =
      QFileDialog::getSaveFileName(FMainForm.data(), QStringLiteral("Save A File"), aFileName);
  if (chosen.isEmpty()) {
    return false;
  }
  aFileName = chosen;
  return true;
}

bool TTsApp::ViewWebPageInGoogleChrome(const QString& aUrl) {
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
  // The system's own browser: Edge where it is installed.
  return platform::OpenUrlWithBrowser(
      platform::FindExecutable({QStringLiteral("microsoft-edge"),
                                QStringLiteral("microsoft-edge-stable"),
                                QStringLiteral("iexplore")}),
      aUrl);
}

QString TTsApp::GetHomePageUrl() {
  return QStringLiteral("https://tesselo.app/");
}

void TTsApp::VisitFeedbackWebForm() {
  QDesktopServices::openUrl(QUrl(QStringLiteral("https://tesselo.app/feedback")));
}
