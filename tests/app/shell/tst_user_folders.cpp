#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "files/template_mgr.h"
#include "mainform/startup.h"
#include "shell/page_types.h"
#include "shell/ts_app.h"

// Where an installed and a portable copy keep their settings and templates. The test program
// plays both: without the marker beside it, it is an installed copy.
class TstUserFolders : public QObject {
  Q_OBJECT
  QTemporaryDir FUser;
  QString FMarker;
  QString FBeside;

  void SetPortable(bool aPortable) {
    TTsApp::FreeInstance();  // the folders are chosen once per application object
    QFile marker(FMarker);
    QVERIFY(aPortable ? marker.open(QIODevice::WriteOnly) : !marker.exists() || marker.remove());
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(FUser.isValid());
    qputenv("XDG_CONFIG_HOME", FUser.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", FUser.filePath(QStringLiteral("data")).toLocal8Bit());
    FMarker = TsApp().GetAppFolder() + QLatin1String(TTsApp::kPortableMarkerName);
    FBeside = TsApp().GetAppFolder() + QStringLiteral("AppData");
  }

  void installedCopyUsesTheUsersFolders() {
    SetPortable(false);
    QDir(FBeside).removeRecursively();
    QVERIFY(!TsApp().IsPortableCopy());
    const QString html = TTemplateMgr::GetDefaultTemplateFile(TNuLangType::ltHtml);
    QCOMPARE(html, FUser.filePath(QStringLiteral("data/tesselo/Templates/html/Default.html")));
    QFile file(html);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("<html"));  // new files start from the template's text
    QCOMPARE(TsApp().GlobalSettingsFileName(),
             FUser.filePath(QStringLiteral("config/tesselo/GlobalSettings.sqlite3")));
    TsApp().AppSettings();
    QVERIFY(QFileInfo(TsApp().GlobalSettingsFileName()).isFile());
    QVERIFY(!QFileInfo::exists(FBeside));  // nothing beside the program
  }

  void portableCopyKeepsEverythingBesideTheProgram() {
    SetPortable(true);
    QVERIFY(TsApp().IsPortableCopy());
    QCOMPARE(TTemplateMgr::GetDefaultTemplateFile(TNuLangType::ltCss),
             FBeside + QStringLiteral("/Templates/css/Default.css"));
    QDir(FUser.path()).removeRecursively();
    QCOMPARE(TsApp().GlobalSettingsFileName(), FBeside + QStringLiteral("/GlobalSettings.sqlite3"));
    QVERIFY(!QFileInfo::exists(FUser.filePath(QStringLiteral("config/tesselo"))));
  }

  void cleanupTestCase() {
    SetPortable(true);  // as the build leaves every test program
  }
};

int main(int argc, char** argv) {
  PrepareApplicationScope();
  QApplication app(argc, argv);
  TstUserFolders test;
  const int rc = QTest::qExec(&test, argc, argv);
  FinalizeApplicationScope();
  return rc;
}
#include "tst_user_folders.moc"
