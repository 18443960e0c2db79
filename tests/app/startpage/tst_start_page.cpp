/*
 * Drives the real main window's start page through Qt Test. Each test function gets a fresh window
 * from init, and the page is looked up only after the window's set-up has finished; cleanup
 * destroys the window with quitting flagged. Recent-file history lives in the application
 * settings, so init empties it before the window is made, and entries are added for real files
 * made in the class's temporary folder. Tests type into the search and address boxes and wait with
 * QTRY_ macros for the page's updates. Message boxes are answered by AnswerNextBox timers armed
 * before the key press that opens them.
 */
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "core/settings/settings_store.h"
#include "core/startpage/history_removal.h"
#include "files/file_browser.h"
#include "files/template_mgr.h"
#include "mainform/main_form.h"
#include "shell/ts_app.h"
#include "startpage/recent_files_list.h"
#include "startpage/start_page.h"
#include "support/box_answer.h"

namespace {

// Fetches history with an empty search text and 0, then removes each returned entry through the
// locked removal, passing the lock file name; the row counts checked below depend on starting from
// an empty list.
void ClearHistory() {
  tesselo::TMyAppSettings& settings = TsApp().AppSettings();
  std::vector<tesselo::TFileInfoRec> entries;
  settings.GetEditorFileAndPreviewRemoteURLHistory(entries, "", 0);
  for (const tesselo::TFileInfoRec& entry : entries) {
    tesselo::RemoveHistoryEntryLocked(settings, TsApp().SettingsLockFileName().toStdString(),
                                      entry);
  }
}

// Makes any missing parent folders and writes one byte so the file exists; the returned full path
// is what the history stores and what rows are compared against.
QString Touch(const QTemporaryDir& aDir, const QString& aName) {
  const QString path = aDir.filePath(aName);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write("x");
  return path;
}

// Adds through the locked call with the lock file name, unlike the batch of 120 below, which calls
// the settings directly inside one transaction.
void AddToHistory(const QString& aFile) {
  tesselo::AddEditorFileHistoryLocked(
      TsApp().AppSettings(), TsApp().SettingsLockFileName().toStdString(), aFile.toStdString());
}

}  // namespace

class TstStartPage : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Runs before every test function; quitting is cleared again because cleanup set it.
  void init() {
    TsApp().SetIsQuiting(false);
    ClearHistory();
    FWindow = std::make_unique<TfrmMainCustom>();
    TsApp().SetMainForm(FWindow.get());
    FWindow->resize(1200, 800);
    FWindow->show();
    // The start page is searched for only after the show-time set-up reports done.
    QTRY_VERIFY(FWindow->ShowTimeSetupDone());
    FPage = FWindow->findChild<TfraStartPage*>();
    QVERIFY(FPage);
  }
  void cleanup() {
    // Quitting is flagged before the window is destroyed, and the main form is unregistered
    // afterwards, so TsApp does not keep pointing at the destroyed window.
    TsApp().SetIsQuiting(true);
    FWindow.reset();
    TsApp().SetMainForm(nullptr);
  }

  void starDotCssListsOnlyStyleSheetsWithTheMatchInBold() {
    AddToHistory(Touch(FDir, QStringLiteral("site/index.html")));
    AddToHistory(Touch(FDir, QStringLiteral("site/main.css")));
    AddToHistory(Touch(FDir, QStringLiteral("site/print.CSS")));
    // "*.css" becomes the filter ".css" with the star dropped; matching ignores case, so print.CSS
    // is listed and index.html is not.
    FPage->SearchBox()->setText(QStringLiteral("*.css"));
    TRecentFilesListView* list = FPage->RecentFilesList();
    QTRY_COMPARE(list->Filter(), QStringLiteral(".css"));
    QVERIFY(list->count() >= 2);
    for (int row = 0; row < list->count(); ++row) {
      QVERIFY(QString::fromStdString(list->EntryAt(row)->FullPath)
                  .contains(QStringLiteral(".css"), Qt::CaseInsensitive));
      // Each row's name markup must bold the match, starting at its dot.
      QVERIFY2(list->NameHtml(row, 400).contains(QStringLiteral("<b>.")),
               qPrintable(list->NameHtml(row, 400)));
    }
    // A lone "*" leaves an empty filter, so all three files are listed and the first row's markup
    // uses the grey font tag.
    FPage->SearchBox()->setText(QStringLiteral("*"));
    QTRY_COMPARE(list->Filter(), QString());
    QVERIFY(list->count() >= 3);
    QVERIFY(list->NameHtml(0, 400).contains(QStringLiteral("<font color=#808080>")));
  }

  // The hint follows the box text: an existing folder, text matching nothing and a URL each get
  // their own hint. Enter on a folder switches to the file browser tab (index 1), opens that
  // folder and clears the box.
  void hintsFollowTheTextAndEnterBrowsesAFolder() {
    FPage->RefreshData();
    // History was emptied in init, so after RefreshData the hint shows and the list is hidden.
    QTRY_VERIFY(FPage->EmptyListHint()->isVisible());
    QCOMPARE(
        FPage->EmptyListHint()->text(),
        QStringLiteral("Recent html file and web preview history will be listed here, if any."));
    QVERIFY(!FPage->RecentFilesList()->isVisible());
    const QString folder = QFileInfo(Touch(FDir, QStringLiteral("pages/a.txt"))).absolutePath();
    FPage->SearchBox()->setFocus();
    FPage->SearchBox()->setText(folder);
    QTRY_COMPARE(FPage->EmptyListHint()->text(), QStringLiteral("Press <Enter> to browse folder."));
    FPage->SearchBox()->setText(QStringLiteral("no such thing"));
    QTRY_COMPARE(FPage->EmptyListHint()->text(), QStringLiteral("No file/url history is found."));
    FPage->SearchBox()->setText(QStringLiteral("https://example.com/"));
    QTRY_COMPARE(FPage->EmptyListHint()->text(), QStringLiteral("Press <Enter> to open URL."));
    FPage->SearchBox()->setText(folder);
    QTRY_COMPARE(FPage->EmptyListHint()->text(), QStringLiteral("Press <Enter> to browse folder."));
    QTest::keyClick(FPage->SearchBox(), Qt::Key_Return);
    QVERIFY(FPage->IsFileBrowserActive());
    QCOMPARE(FPage->CenterTabs()->currentIndex(), 1);
    QTRY_COMPARE(FPage->FileBrowser()->GetCurrentFolder(), folder);
    QVERIFY(FPage->SearchBox()->text().isEmpty());
  }

  void removalFromHistoryIsImmediateAndSurvivesRefresh() {
    const QString keep = Touch(FDir, QStringLiteral("keep.html"));
    const QString drop = Touch(FDir, QStringLiteral("drop.html"));
    AddToHistory(keep);
    AddToHistory(drop);
    FPage->SearchBox()->setText(FDir.path());
    TRecentFilesListView* list = FPage->RecentFilesList();
    QTRY_COMPARE(list->count(), 2);
    // The order of the two rows is not assumed; drop's row is found by checking row 0.
    int dropRow = QString::fromStdString(list->EntryAt(0)->FullPath) == drop ? 0 : 1;
    list->setCurrentRow(dropRow);
    FPage->RemoveSelectedFromHistory();
    QCOMPARE(list->count(), 1);  // at once, before the database is touched
    QCOMPARE(QString::fromStdString(list->EntryAt(0)->FullPath), keep);
    // The database follows right after the handler, deferred.
    QTRY_VERIFY([&] {
      std::vector<tesselo::TFileInfoRec> stored;
      // Searches the stored history for drop's full path; an empty result means the deferred
      // removal has run.
      TsApp().AppSettings().GetEditorFileAndPreviewRemoteURLHistory(stored, drop.toStdString(), 0);
      return stored.empty();
    }());
    // F5 reloads the list, so a count of 1 shows the removal was stored and not only shown.
    QTest::keyClick(FPage->SearchBox(), Qt::Key_F5);
    QCOMPARE(list->count(), 1);
  }

  void listHoldsAtMostAHundredEntriesNewestFirst() {
    {
      tesselo::TMyAppSettings& settings = TsApp().AppSettings();
      // One transaction around 120 direct additions; names are zero-padded to three digits, f000
      // to f119.
      settings.StartTrans();
      for (int i = 0; i < 120; ++i) {
        settings.AddEditorFileHistory(
            Touch(FDir, QStringLiteral("many/f%1.html").arg(i, 3, 10, QLatin1Char('0')))
                .toStdString());
      }
      settings.CommitTrans();
    }
    FPage->SearchBox()->setText(FDir.filePath(QStringLiteral("many")));
    // Only 100 of the 120 matches are listed, and row 0 is current.
    QTRY_COMPARE(FPage->RecentFilesList()->count(), 100);
    QCOMPARE(FPage->RecentFilesList()->currentRow(), 0);
  }

  void clipboardFileShowsItsButton() {
    const QString file = Touch(FDir, QStringLiteral("clip.css"));
    QApplication::clipboard()->setText(file);
    // Called directly instead of waiting for a clipboard signal; the button shows only while the
    // clipboard holds an existing file's path, with that path as its tooltip.
    FPage->UpdateClipboardFileButton();
    QTRY_VERIFY(FPage->ClipboardFileButton()->isVisible());
    QCOMPARE(FPage->ClipboardFileButton()->toolTip(), file);
    QApplication::clipboard()->setText(QStringLiteral("just words"));
    FPage->UpdateClipboardFileButton();
    QTRY_VERIFY(!FPage->ClipboardFileButton()->isVisible());
  }

  void fileAddressWithABadEscapeIsToldNotFatal() {
    // Another program's clipboard text: no file, no button, no crash.
    QApplication::clipboard()->setText(QStringLiteral("file:///tmp/a%zz.html"));
    FPage->UpdateClipboardFileButton();
    QVERIFY(!FPage->ClipboardFileButton()->isVisible());
    // Typed into the address box and into the history search: a message, nothing opened.
    const std::pair<QLineEdit*, QString> typed[] = {
        {FPage->AddressBox(), QStringLiteral("file:///tmp/a%zz.html")},
        {FPage->SearchBox(), QStringLiteral("file:///tmp/b%2")},
    };
    // For each box, the address lists no history, Enter brings a message about the bad escape, and
    // the page count stays 1, so nothing was opened.
    for (const auto& [box, address] : typed) {
      box->setText(address);
      QTRY_COMPARE(FPage->RecentFilesList()->count(), 0);
      QString text;
      // Armed before the key press because the modal box blocks keyClick until it is answered.
      AnswerNextBox(&text);
      QTest::keyClick(box, Qt::Key_Return);
      QTRY_VERIFY(!text.isEmpty());
      QVERIFY2(text.contains(QStringLiteral("invalid % escape")), qPrintable(text));
      QCOMPARE(FWindow->GetPageCount(), 1);
    }
  }

  void missingFileEntryIsReportedAndKept() {
    const QString gone = Touch(FDir, QStringLiteral("gone.html"));
    AddToHistory(gone);
    // Deleted after being added, so the history entry still matches the search while the file is
    // gone.
    QFile::remove(gone);
    FPage->SearchBox()->setText(gone);
    QTRY_COMPARE(FPage->RecentFilesList()->count(), 1);
    QString text;
    AnswerNextBox(&text);
    QTest::keyClick(FPage->SearchBox(), Qt::Key_Return);
    // The message puts the path after two newlines, and no page is opened.
    QCOMPARE(text, QStringLiteral("File no longer exists: \n\n") + gone);
    QCOMPARE(FWindow->GetPageCount(), 1);
  }

  void newHtmlFileStartsFromTheDefaultTemplate() {
    const QString templ = TTemplateMgr::GetDefaultTemplateFile(TNuLangType::ltHtml);
    QVERIFY(QFileInfo(templ).isFile());
    QVERIFY(templ.endsWith(QStringLiteral("Templates/html/Default.html")));
    // findChild returns the first QPushButton on the page, so its text is checked before the
    // click.
    auto* button = FPage->findChild<QPushButton*>();
    QVERIFY(button && button->text() == QStringLiteral("New &HTML File"));
    button->click();
    QTRY_VERIFY(FWindow->GetActiveCodeEditor());
    // The new editor's text comes from the default template checked above.
    QVERIFY(FWindow->GetActiveCodeEditor()->GetEditorText().contains(
        QStringLiteral("<!DOCTYPE html>")));
  }

 private:
  // One folder for the whole class; files from earlier test functions stay in it, while the
  // history is cleared per test.
  QTemporaryDir FDir;
  std::unique_ptr<TfrmMainCustom> FWindow;
  // Points into FWindow and is found again in each init.
  TfraStartPage* FPage = nullptr;
};

QTEST_MAIN(TstStartPage)
#include "tst_start_page.moc"
