/*
 * Tests the save and open file dialogs and the file browser inside them. Each test builds its own
 * window over files created in one temporary folder. It then types paths into the name box,
 * browses, calls accept, and reads back the browser state, the chosen path and the dialog result.
 * Any accept that raises a message box is preceded by an AnswerNextBox call, which records the
 * box's text so the test can compare it. The folder is one member shared by every test, so files
 * made by earlier tests are still there in later ones.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "core/settings/app_settings.h"
#include "files/file_browser.h"
#include "files/file_dialogs.h"
#include "files/folder_path_bar.h"
#include "files/get_open_file_name.h"
#include "files/get_save_file_name.h"
#include "shell/ts_app.h"
#include "support/box_answer.h"

namespace {

// Creates the file aName under aDir, making any missing parent folders first. It writes one byte
// so the file exists and is not empty, and returns the full path.
QString Touch(const QTemporaryDir& aDir, const QString& aName) {
  const QString path = aDir.filePath(aName);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write("x");
  return path;
}

}  // namespace

class TstFileWindows : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // A folder path typed with a trailing slash moves the browser there and empties the name box. A
  // full file path moves it to the file's folder and leaves only the file name.
  void typedFolderAndFilePathsMoveTheSaveBrowser() {
    TfrmGetSaveFileName window;
    window.show();
    const QString page = Touch(FDir, QStringLiteral("sub/page.html"));
    const QString sub = QFileInfo(page).absolutePath();
    QLineEdit* name = window.Frame()->NameEdit();
    TfraFileBrowser* browser = window.Frame()->FileBrowser();

    name->setText(sub + QLatin1Char('/'));
    // QTRY_COMPARE polls because the browser may move only after the text change has been handled.
    QTRY_COMPARE(browser->GetCurrentFolder(), sub);
    QCOMPARE(name->text(), QString());
    QCOMPARE(browser->PathBar()->Path(), sub);

    // Browsing back to the top folder first means the second check sees a real move into the
    // subfolder again.
    browser->BrowseTo(FDir.path(), QString());
    name->setText(page);
    QTRY_COMPARE(browser->GetCurrentFolder(), sub);
    QCOMPARE(name->text(), QStringLiteral("page.html"));
    QCOMPARE(window.GetFullPathFileName(), page);
  }

  void saveValidationMessages() {
    TfrmGetSaveFileName window;
    window.show();
    window.Frame()->FileBrowser()->BrowseTo(FDir.path(), QString());
    QLineEdit* name = window.Frame()->NameEdit();
    QString text;

    // A 305-character name. The message joins the current folder, a slash and the typed name.
    const QString tooLong = QString(300, QLatin1Char('n')) + QStringLiteral(".html");
    name->setText(tooLong);
    AnswerNextBox(&text);
    window.accept();
    QCOMPARE(text, QStringLiteral("Invalid path: ") + FDir.path() + QLatin1Char('/') + tooLong);
    // A failed check leaves the dialog open instead of accepting it.
    QVERIFY(window.isVisible());

    // A relative name under a subfolder that does not exist. The message names that folder with
    // its trailing slash.
    name->setText(QStringLiteral("nowhere/a.html"));
    AnswerNextBox(&text);
    window.accept();
    QCOMPARE(text, QStringLiteral("The path is invalid for saving files: ") + FDir.path() +
                       QStringLiteral("/nowhere/"));
    QVERIFY(window.isVisible());
  }

  void savingOverAFileAsksFirst() {
    const QString existing = Touch(FDir, QStringLiteral("old.css"));
    TfrmGetSaveFileName window;
    window.show();
    // A full path is split: the browser goes to its folder and the name box gets only the file
    // name.
    window.SetDefaultFileName(existing);
    QTRY_COMPARE(window.Frame()->FileBrowser()->GetCurrentFolder(), FDir.path());
    QCOMPARE(window.Frame()->NameEdit()->text(), QStringLiteral("old.css"));
    QString text;
    // Cancel on the overwrite question keeps the dialog open. OK on the second try closes it as
    // Accepted.
    AnswerNextBox(&text, QStringLiteral("Cancel"));
    window.accept();
    QCOMPARE(text, QStringLiteral("The file is already existing, do you want to overwrite it?!"));
    QVERIFY(window.isVisible());
    AnswerNextBox(&text, QStringLiteral("OK"));
    window.accept();
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
  }

  void openWindowRefusesAFolder() {
    Touch(FDir, QStringLiteral("folder/inside.html"));
    TfrmGetOpenFileName window;
    window.show();
    QVERIFY(window.SetDefaultFolder(FDir.path()));
    TfraFileBrowser* browser = window.Frame()->FileBrowser();
    // Selecting a folder entry and accepting must be refused, because the open dialog wants a
    // file.
    browser->BrowseTo(FDir.path(), QStringLiteral("folder"));
    QTRY_COMPARE(browser->GetSelectedFile(), FDir.filePath(QStringLiteral("folder")));
    QString text;
    AnswerNextBox(&text);
    window.accept();
    QCOMPARE(text, QStringLiteral("Please select a file!"));
    QVERIFY(window.isVisible());
    // SetDefaultFileName returns false for a file that does not exist. For an existing file it
    // returns true and selects that file.
    QVERIFY(!window.SetDefaultFileName(FDir.filePath(QStringLiteral("missing.html"))));
    QVERIFY(window.SetDefaultFileName(FDir.filePath(QStringLiteral("folder/inside.html"))));
    QTRY_COMPARE(window.GetSelectedFile(), FDir.filePath(QStringLiteral("folder/inside.html")));
    window.accept();
    QCOMPARE(window.result(), int(QDialog::Accepted));
  }

  void unsupportedFilesAreHiddenInTheOpenWindow() {
    Touch(FDir, QStringLiteral("mixed/a.html"));
    Touch(FDir, QStringLiteral("mixed/b.exe"));
    TfrmGetOpenFileName window;
    window.show();
    TfraFileBrowser* browser = window.Frame()->FileBrowser();
    browser->BrowseTo(FDir.filePath(QStringLiteral("mixed")), QString());
    QTreeView* list = browser->ShellList();
    // Of a.html and b.exe, only one row is listed under the default filter.
    QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 1);
    // After the filter changes to *.exe, the list is refreshed and its first row is b.exe.
    window.SetSupportedFileFilter(QStringLiteral("*.exe"));
    QTRY_COMPARE(list->model()->index(0, 0, list->rootIndex()).data().toString(),
                 QStringLiteral("b.exe"));
  }

  void showSaveFileDialogAnswersTheFullPath() {
    QString file = FDir.filePath(QStringLiteral("fresh.html"));
    // ShowSaveFileDialog runs modally, so a single-shot timer acts on the dialog from inside its
    // event loop 100 ms later.
    QTimer::singleShot(100, [] {
      auto* window = qobject_cast<TfrmGetSaveFileName*>(QApplication::activeModalWidget());
      QVERIFY(window);
      QCOMPARE(window->Frame()->NameEdit()->text(), QStringLiteral("fresh.html"));
      QTest::keyClick(window->Frame()->NameEdit(), Qt::Key_Return);
    });
    // Return accepts the prefilled name, so the call returns true and file keeps the same full
    // path.
    QVERIFY(ShowSaveFileDialog(file, true));
    QCOMPARE(file, FDir.filePath(QStringLiteral("fresh.html")));
    // Escape cancels the dialog, so the call returns false.
    QTimer::singleShot(100,
                       [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    QVERIFY(!ShowSaveFileDialog(file, false));
  }

  // Recent folders come from the editor file history and load on a worker, which emits
  // recentFoldersLoaded when done. A folder deleted before loading must not be listed.
  void recentFoldersLoadOnAWorkerKeepingExistingOnes() {
    const QString kept = QFileInfo(Touch(FDir, QStringLiteral("recent/a.html"))).absolutePath();
    const QString gone = QFileInfo(Touch(FDir, QStringLiteral("gone/a.html"))).absolutePath();
    {
      tesselo::TMyAppSettings& settings = TsApp().AppSettings();
      // The history edits are bracketed in a StartTrans/CommitTrans pair.
      settings.StartTrans();
      settings.AddEditorFileHistory(FDir.filePath(QStringLiteral("recent/a.html")).toStdString());
      settings.AddEditorFileHistory(FDir.filePath(QStringLiteral("gone/a.html")).toStdString());
      settings.CommitTrans();
    }
    QDir(gone).removeRecursively();
    TfraFileBrowser browser;
    // The loading label shows from construction until the worker's result arrives.
    QVERIFY(browser.LoadingLabel()->isVisibleTo(&browser));
    browser.LoadRecentFolderList();
    QSignalSpy loaded(&browser, &TfraFileBrowser::recentFoldersLoaded);
    // Waits up to five seconds for the worker's signal.
    QVERIFY(loaded.wait(5000));
    QVERIFY(browser.RecentFolders().contains(kept));
    QVERIFY(!browser.RecentFolders().contains(gone));
    QVERIFY(!browser.LoadingLabel()->isVisibleTo(&browser));
  }

 private:
  // One temporary folder for all test functions. QTemporaryDir deletes it when the test object is
  // destroyed.
  QTemporaryDir FDir;
};

QTEST_MAIN(TstFileWindows)
#include "tst_file_windows.moc"
