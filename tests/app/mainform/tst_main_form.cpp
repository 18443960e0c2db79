/*
 * Drives the real main window through what a user does: opening, naming and closing tabs, previews
 * shared by a page and its style sheet, quitting with save prompts, tabs restored at the next
 * start, deleted and read-only files, dragging the editor toolbar, clicked links, and the light
 * mode used for big files and very long lines. Qt Test calls init() before and cleanup() after
 * every test slot, so each test gets a newly shown FWindow, while FDir is one temporary folder for
 * the whole run. Message boxes and input dialogs block the call that opens them, so each answer is
 * put on a timer before that call and polls for the active modal widget. Many checks use QTRY_
 * macros because parsing, file watching and previews finish later on the event loop.
 */
#include <QAbstractButton>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include "controls/floating_notice.h"
#include "controls/msg_pane.h"
#include "core/css/css_dom.h"
#include "core/settings/parse_limit.h"
#include "editors/code_editor.h"
#include "editors/css_editor.h"
#include "editors/editor_frame.h"
#include "editors/light_mode_bar.h"
#include "editors/light_mode_loader.h"
#include "mainform/file_page_info.h"
#include "mainform/main_form.h"
#include "preview/web_preview_frame.h"
#include "shell/msg_hub.h"
#include "shell/ts_app.h"
#include "support/box_answer.h"
#include "support/main_window_fixture.h"
#include "support/page_js.h"
#include "support/test_files.h"
#include "support/test_main.h"

namespace {

// Answers the coming message boxes in order (by a word of the button's text) and records, for
// each, its text and the file of the tab that was showing while it was up.
struct TBoxAnswers {
  // The text of each answered box, in the order the boxes came.
  QStringList Texts;
  // The file name of the active code editor while each box was up, or an empty string when none
  // was active, so this list stays parallel to Texts.
  QStringList ShownFiles;
  // Must be called before the call that opens the boxes, because that call blocks inside the box's
  // own event loop. The timer lambda captures this, so the TBoxAnswers object has to outlive every
  // box it answers.
  void Answer(TfrmMainCustom* aWindow, QStringList aButtons) {
    // An empty list ends the chain of timers once the last word has been used.
    if (aButtons.isEmpty()) {
      return;
    }
    QTimer::singleShot(20, [this, aWindow, aButtons] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        // No box up yet: poll again 20 ms later with the same list, with no limit on the number of
        // tries.
        Answer(aWindow, aButtons);
        return;
      }
      Texts << box->text();
      ICodeEditor* shown = aWindow->GetActiveCodeEditor();
      ShownFiles << (shown ? QFileInfo(shown->GetFileName()).fileName() : QString());
      for (QAbstractButton* button : box->buttons()) {
        // Mnemonic ampersands are removed first, so "&No" matches "No"; the first button in
        // box->buttons() whose text contains the word is clicked and the rest are ignored.
        if (button->text().remove(QLatin1Char('&')).contains(aButtons.first())) {
          button->click();
          break;
        }
      }
      // Drops the word just used, so {"No", "Cancel"} answers the first box with No and the next
      // one with Cancel.
      Answer(aWindow, aButtons.mid(1));
    });
  }
};

}  // namespace

// Each slot works on FWindow, the window the fixture shows, and writes its files into FDir; tests
// that reuse a file name in FDir refer to the same path.
class TstMainForm : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Every test starts from the freshly shown window, holding only the start page.
  void init() { ShowTestMainWindow(FWindow); }
  void cleanup() { CloseTestMainWindow(FWindow); }

  // A start page is replaced by the first opened file, a file already open is activated instead of
  // being opened again, and a missing file adds no page.
  void openingFilesReplacesTheStartPageAndNeverOpensTwice() {
    QCOMPARE(FWindow->GetPageCount(), 1);
    QVERIFY(FWindow->GetActivePageInfo()->IsStartPage());
    const QString page = WriteFile(FDir, QStringLiteral("index.html"), "<p>hi</p>");
    ICodeEditor* editor = FWindow->OpenFile(page, false, true, nullptr);
    QVERIFY(editor);
    QCOMPARE(FWindow->GetPageCount(), 1);  // in the start page's place
    QCOMPARE(FWindow->TabText(0), QStringLiteral("index.html"));
    QCOMPARE(editor->GetEditorText(), QStringLiteral("<p>hi</p>"));
    QVERIFY(FWindow->IsFileOpened(page));

    // With a start page and the file's tab both open, opening the same file again gives nullptr,
    // brings the existing editor forward and drops the start page, so the count goes from 2 to 1.
    FWindow->AddNewStartPageTab();
    QCOMPARE(FWindow->GetPageCount(), 2);
    QVERIFY(FWindow->OpenFile(page, false, true, nullptr) == nullptr);  // already open: activated
    QCOMPARE(FWindow->GetPageCount(), 1);                               // and the start page went
    QCOMPARE(FWindow->GetActiveCodeEditor(), editor);

    // A missing file yields nullptr and leaves the single page as it was.
    QVERIFY(FWindow->OpenFile(FDir.filePath(QStringLiteral("missing.html")), false, true,
                              nullptr) == nullptr);
    QCOMPARE(FWindow->GetPageCount(), 1);
  }

  void untitledDocumentsNeverShareAName() {
    // Find results and replacements go to a document by its name: closing one page frees no
    // number for the next.
    ICodeEditor* first = FWindow->CreateNewFile(TNuLangType::ltHtml, {}, {}, {}, {}, false, false);
    ICodeEditor* second = FWindow->CreateNewFile(TNuLangType::ltHtml, {}, {}, {}, {}, false, false);
    QVERIFY(first && second);
    QVERIFY(first->GetFileName().startsWith(QStringLiteral("Noname")));
    const QString secondName = second->GetFileName();
    QVERIFY(first->GetFileName() != secondName);
    FWindow->ActivateCodeEditor(first, false);
    // Closing the first document must not free its number for the third one.
    FWindow->CloseActiveTab();
    ICodeEditor* third = FWindow->CreateNewFile(TNuLangType::ltHtml, {}, {}, {}, {}, false, false);
    QVERIFY(third && third->GetFileName() != secondName);
    // Lookup by name must still find each document, which needs every untitled name to be
    // distinct.
    QCOMPARE(FWindow->GetCodeEditorByFileNameOrUrl(secondName), second);
    QCOMPARE(FWindow->GetCodeEditorByFileNameOrUrl(third->GetFileName()), third);
    // An undefined language creates no editor; the user is told through a floating notice instead.
    QVERIFY(FWindow->CreateNewFile(TNuLangType::ltUndefined, {}, {}, {}, {}, false, false) ==
            nullptr);
    QVERIFY(!TFloatingNotice::Visible().isEmpty());
  }

  void tabTextShowsUnsavedChanges() {
    const QString file = WriteFile(FDir, QStringLiteral("notes.txt"), "text");
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(file, false, true, nullptr));
    QVERIFY(editor);
    // SCI_INSERTTEXT at position 0 prepends text through Scintilla directly, which marks the
    // document modified without any keyboard input.
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "more ");
    // A leading "* " in the tab text marks unsaved changes; the tab updates later, hence QTRY.
    QTRY_COMPARE(FWindow->TabText(0), QStringLiteral("* notes.txt"));
    QVERIFY(editor->Save(false));
    QTRY_COMPARE(FWindow->TabText(0), QStringLiteral("notes.txt"));

    // Reloading from disk abandons the changes, and the tab says the document is clean again.
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "again ");
    QTRY_COMPARE(FWindow->TabText(0), QStringLiteral("* notes.txt"));
    WriteFile(FDir, QStringLiteral("notes.txt"), "their text");
    // The reload pane appears only after the file watcher has noticed the change on disk.
    QTRY_VERIFY(editor->ReloadPane() != nullptr);
    QString warning;
    // Armed before the click, since the warning box blocks until answered.
    AnswerNextBox(&warning, QStringLiteral("OK"));
    // Acts as the click on the pane's reload link; the warning is confirmed and the disk text
    // replaces the edits.
    editor->MsgPaneClick_ReloadFileContent();
    QTRY_COMPARE(FWindow->TabText(0), QStringLiteral("notes.txt"));
    QCOMPARE(editor->GetEditorText(), QStringLiteral("their text"));
    QCOMPARE(warning, TfraBaseEditor::kReloadWarning);
  }

  // Tabs of files with the same name show as much of their folders as tells them apart, the
  // hint the whole path; closing one makes the other's name short again.
  void tabsOfFilesWithTheSameNameShowTheirFolders() {
    const QString css = WriteFile(FDir, QStringLiteral("css/index.html"), "a");
    const QString docs = WriteFile(FDir, QStringLiteral("docs/index.html"), "b");
    // A single file named index.html shows just its name.
    QVERIFY(FWindow->OpenFile(css, false, false, nullptr));
    QCOMPARE(FWindow->TabText(0), QStringLiteral("index.html"));
    QVERIFY(FWindow->OpenFile(docs, false, false, nullptr));
    // Opening the second file with the same name lengthens the first tab's text too, each by its
    // folder.
    QCOMPARE(FWindow->TabText(0), QStringLiteral("css/index.html"));
    QCOMPARE(FWindow->TabText(1), QStringLiteral("docs/index.html"));
    // The tooltip holds the full path of the file.
    QCOMPARE(FWindow->TabHeaders()->tabToolTip(1), docs);
    QVERIFY(FWindow->ClosePage(0));
    // With only one index.html left, the first tab's text is short again.
    QCOMPARE(FWindow->TabText(0), QStringLiteral("index.html"));
  }

  // A style sheet that no open page references shows the help for orphan files, and the editor and
  // preview keep the normal split.
  void anUnusedStyleSheetShowsTheOrphanHelp() {
    const QString css = WriteFile(FDir, QStringLiteral("lonely.css"), "p { color: red; }");
    QVERIFY(FWindow->OpenFile(css, false, true, nullptr));
    QVERIFY(FWindow->OrphanCssFileHelp() != nullptr);
    QVERIFY(FWindow->OrphanCssFileHelp()->isVisible());
    QCOMPARE(FWindow->GetSplitStateBetweenCodeEditorAndPreview(FWindow->GetActivePageInfo()),
             TPageSplitterState::pssNormal);
  }

  void aStyleSheetSharesThePreviewOfThePageThatUsesIt() {
    const QString html = WriteFile(
        FDir, QStringLiteral("page.html"),
        "<html><head><link rel=\"stylesheet\" href=\"site.css\"></head><body>x</body></html>");
    const QString css = WriteFile(FDir, QStringLiteral("site.css"), "body { color: red; }");
    ICodeEditor* page = FWindow->OpenFile(html, false, true, nullptr);
    QVERIFY(page);
    TFilePageInfo* htmlPage = FWindow->GetActivePageInfo();
    QVERIFY(htmlPage->HasWebPreview());
    // The page's link to site.css is what lets the style sheet share this preview.
    QTRY_VERIFY(page->IsReferencingFile(css));  // after the page's first parse
    QVERIFY(FWindow->OpenFile(css, false, true, nullptr));
    // The style sheet's page holds the same preview object as the HTML page.
    QCOMPARE(FWindow->GetActivePageInfo()->WebPreview, htmlPage->WebPreview);
    QVERIFY(FWindow->OrphanCssFileHelp() == nullptr || !FWindow->OrphanCssFileHelp()->isVisible());

    // The page feeding a shared preview cannot go before the style sheet, whichever way the
    // close comes; it is refused with the notice before anything is asked or marked.
    QSignalSpy beforeClose(&TMsgHub::Inst(), &TMsgHub::codeEditorBeforeClose);
    // The page is made modified, so a close that went ahead would prompt; no box is answered here,
    // so no prompt is expected.
    dynamic_cast<TfraBaseEditor*>(page)->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL,
                                                                 " ");
    FWindow->SwitchToPage(0, false);
    const int pages = FWindow->GetPageCount();
    // ClosePage returns false and keeps the tab while the style sheet that uses its preview is
    // still open.
    QVERIFY(!FWindow->ClosePage(0));
    QCOMPARE(TFloatingNotice::Visible().last()->Html(), TfrmMainCustom::kCloseIncludedFilesFirst);
    // Kept to prove that the second refused close shows a new notice instead of reusing this one.
    const TFloatingNotice* first = TFloatingNotice::Visible().last();
    FWindow->CloseActiveTab();  // the tab's close button and the Close command
    QCOMPARE(FWindow->GetPageCount(), pages);
    QVERIFY(TFloatingNotice::Visible().last() != first);
    QCOMPARE(TFloatingNotice::Visible().last()->Html(), TfrmMainCustom::kCloseIncludedFilesFirst);
    // No editor received codeEditorBeforeClose, so nothing was marked closing.
    QVERIFY(beforeClose.isEmpty());
    QCOMPARE(FWindow->GetActivePageInfo(), htmlPage);
    QVERIFY(htmlPage->HasWebPreview());

    // Closing the style sheet first lets the page go too.
    QVERIFY(FWindow->ClosePage(1));
    // The page is still modified, so closing it asks; "No" lets it close.
    TBoxAnswers answers;
    answers.Answer(FWindow.get(), {QStringLiteral("No")});
    QVERIFY(FWindow->ClosePage(0));
    // One before-close signal for the style sheet and one for the page.
    QCOMPARE(beforeClose.size(), 2);
    QCOMPARE(FWindow->GetPageCount(), 0);
  }

  // A quit cancelled at the second prompt leaves every tab as it was: nothing marked closing,
  // nothing told it is closing, edits still parsed. Each prompt shows its file's tab first.
  void aCancelledQuitLeavesEveryTabWorkingAndAQuitClosesAll() {
    // Three style sheets, each made modified, so quitting asks three times.
    QList<TfraCssEditor*> editors;
    for (const char* name : {"a.css", "b.css", "c.css"}) {
      editors << dynamic_cast<TfraCssEditor*>(FWindow->OpenFile(
          WriteFile(FDir, QString::fromLatin1(name), "p { color: red; }"), false, true, nullptr));
      QVERIFY(editors.last());
      editors.last()->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "i { } ");
    }
    // Tab 0 is active, so each prompt has to bring its own file's tab forward.
    FWindow->SwitchToPage(0, false);
    QSignalSpy beforeClose(&TMsgHub::Inst(), &TMsgHub::codeEditorBeforeClose);
    TBoxAnswers answers;
    // The first prompt is answered No, the second Cancel, which stops the quit.
    answers.Answer(FWindow.get(), {QStringLiteral("No"), QStringLiteral("Cancel")});
    // QWidget::close returns false when the close is refused.
    QVERIFY(!FWindow->close());
    // Prompts run from the last tab back: c.css first, then b.css, each with its own tab showing.
    QCOMPARE(answers.ShownFiles, QStringList({QStringLiteral("c.css"), QStringLiteral("b.css")}));
    QVERIFY(answers.Texts[0].contains(QStringLiteral("c.css")));
    QVERIFY(FWindow->isVisible());
    QVERIFY(!TsApp().IsQuiting());
    // All three tabs stay, including c.css, which was answered No before the cancel.
    QCOMPARE(FWindow->GetPageCount(), 3);
    QVERIFY(beforeClose.isEmpty());
    // The tab answered "No" still works: an edit is parsed, its file still watched.
    TfraCssEditor* c = editors[2];
    QVERIFY(c->GetIsModified());
    c->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "em { } ");
    // Three rules: the original p rule, the i rule added above, and the em rule just typed; the
    // count shows the edit was parsed.
    QTRY_VERIFY(c->CssRules() && c->CssRules()->Count() == 3);

    // A quit answered "No" everywhere closes every tab and the window.
    answers = {};
    // Three No answers, one for each modified tab.
    answers.Answer(FWindow.get(),
                   {QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("No")});
    QVERIFY(FWindow->close());
    QCOMPARE(answers.Texts.size(), 3);
    QCOMPARE(FWindow->GetPageCount(), 0);
    QCOMPARE(beforeClose.size(), 3);
    // Runs the pending deleteLater calls, so the closed pages are freed before cleanup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The program's own window remembers its tabs on quit; at the next start they come back in
  // their order, with the active one and its caret, and a file gone meanwhile is named, not
  // opened empty. A window that does not remember (every other test's) leaves them alone.
  void openTabsComeBackAtTheNextStart() {
    const QString page = WriteFile(FDir, QStringLiteral("index.html"), "<p>one</p>\n<p>two</p>\n");
    const QString sheet = WriteFile(FDir, QStringLiteral("site.css"), "p { color: red; }\n");
    const QString script = WriteFile(FDir, QStringLiteral("gone.js"), "let x = 1;\n");
    // Set before opening the files; only a remembering window stores its tabs when it closes.
    FWindow->SetRemembersOpenTabs(true);
    ICodeEditor* html = FWindow->OpenFile(page, false, true, nullptr);
    QVERIFY(html);
    QVERIFY(FWindow->OpenFile(script, false, true, nullptr));
    QVERIFY(FWindow->OpenFile(sheet, false, true, nullptr));
    FWindow->ActivateCodeEditor(html, false);
    // Offset 13 lies in the second line: "<p>one</p>\n" fills offsets 0 to 10, so the second line
    // starts at 11 and 13 is just after its "<p".
    html->SetSelectionPos(13, 13);
    QVERIFY(FWindow->close());
    // The stored tabs must reach the settings within 10000 ms, or the next window would read
    // nothing.
    QVERIFY(TsApp().FlushSettingsWrites(10000));
    // Removed after the tabs were stored, so the next start has to report it.
    QVERIFY(QFile::remove(script));
    CloseTestMainWindow(FWindow);

    ShowTestMainWindow(FWindow);  // a test's window: the start page only
    QCOMPARE(FWindow->GetPageCount(), 1);
    QVERIFY(FWindow->GetActivePageInfo()->IsStartPage());
    // This window does not remember tabs, so closing it leaves the stored list alone.
    QVERIFY(FWindow->close());
    CloseTestMainWindow(FWindow);

    // Clears the quitting flag left by the earlier closes, so the new window starts normally.
    TsApp().SetIsQuiting(false);
    // Built here instead of by the fixture so remembering is on before show(), when the tabs are
    // restored.
    FWindow = std::make_unique<TfrmMainCustom>();
    FWindow->SetRemembersOpenTabs(true);
    TsApp().SetMainForm(FWindow.get());
    FWindow->show();
    QTRY_VERIFY(FWindow->ShowTimeSetupDone());
    // Two tabs: gone.js is skipped, not opened empty.
    QCOMPARE(FWindow->GetPageCount(), 2);
    QCOMPARE(FWindow->TabText(0), QStringLiteral("index.html"));
    QCOMPARE(FWindow->TabText(1), QStringLiteral("site.css"));
    // index.html was active at quit and is active again, with its caret at 13.
    QCOMPARE(FWindow->GetActivePageIndex(), 0);
    QCOMPARE(FWindow->GetActiveCodeEditor()->GetCaretPos(), 13);
    bool named = false;
    // Any visible notice that names the missing file counts.
    for (const TFloatingNotice* notice : TFloatingNotice::Visible()) {
      named = named || notice->Html().contains(QStringLiteral("gone.js"));
    }
    QVERIFY(named);
  }

  // The quit that once crashed: six tabs, two pages with live previews shared by their style
  // sheet and script, a style sheet dragged in front of its page, four answered "No". Every
  // page goes, each preview before the editor that feeds it, and everything is freed.
  void aQuitWithSharedPreviewsFreesEverythingInOrder() {
    // one.html uses one.css and one.js; two.html uses only two.css.
    const QString one = WriteFile(FDir, QStringLiteral("one.html"),
                                  "<html><head><link rel=\"stylesheet\" href=\"one.css\">"
                                  "<script src=\"one.js\"></script></head><body>1</body></html>");
    const QString two = WriteFile(FDir, QStringLiteral("two.html"),
                                  "<html><head><link rel=\"stylesheet\" href=\"two.css\">"
                                  "</head><body>2</body></html>");
    // QPointer turns null when its widget is deleted, which shows afterwards what was freed.
    QList<QPointer<QWidget>> frames;
    const auto open = [&](const QString& aFile) {
      ICodeEditor* editor = FWindow->OpenFile(aFile, false, true, nullptr);
      QVERIFY(editor);
      frames << dynamic_cast<QWidget*>(editor);
      // Waits for the page's parse to reference its style sheet, so the style sheet opened next
      // shares the page's preview.
      if (aFile.endsWith(QStringLiteral(".html"))) {
        QTRY_VERIFY(editor->IsReferencingFile(
            FDir.filePath(QFileInfo(aFile).completeBaseName() + QStringLiteral(".css"))));
      }
    };
    open(one);
    open(WriteFile(FDir, QStringLiteral("one.css"), "body { color: red; }"));
    open(WriteFile(FDir, QStringLiteral("one.js"), "var one = 1;"));
    open(two);
    open(WriteFile(FDir, QStringLiteral("two.css"), "body { color: blue; }"));
    open(WriteFile(FDir, QStringLiteral("notes.txt"), "notes"));
    // Tabs 0 to 5: one.html, one.css, one.js, two.html, two.css, notes.txt.
    QCOMPARE(FWindow->GetPageCount(), 6);
    QCOMPARE(FWindow->GetPageInfo(1)->WebPreview, FWindow->GetPageInfo(0)->WebPreview);
    // Moves two.css from index 4 to 3, in front of its page, which goes to 4.
    FWindow->TabHeaders()->moveTab(4, 3);  // two.css before two.html
    QVERIFY(FWindow->GetPageInfo(3)->GetFileName().endsWith(QStringLiteral("two.css")));
    // Modifies one.html, one.js, two.css and notes.txt, so exactly four prompts come.
    for (int i : {0, 2, 3, 5}) {
      dynamic_cast<TfraBaseEditor*>(FWindow->GetCodeEditorByTabIndex(i))
          ->Editor()
          ->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, " ");
    }
    // The previews of one.html at index 0 and of two.html, now at index 4.
    QList<QPointer<QWidget>> previews{FWindow->GetPageInfo(0)->WebPreviewWidget,
                                      FWindow->GetPageInfo(4)->WebPreviewWidget};
    TBoxAnswers answers;
    answers.Answer(FWindow.get(), {QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("No"),
                                   QStringLiteral("No")});
    QVERIFY(FWindow->close());
    // One box for each of the four modified tabs.
    QCOMPARE(answers.Texts.size(), 4);
    QCOMPARE(FWindow->GetPageCount(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // All six editor frames and both previews must be deleted once deferred deletes have run.
    for (const auto& widget : frames + previews) {
      QVERIFY(widget.isNull());
    }
  }

  // A file deleted by another program: the editor says so, the tab shows unsaved changes, and
  // closing asks before the only copy goes; saving writes the file again.
  void aDeletedFileIsMarkedAndClosingAsks() {
    const QString file = WriteFile(FDir, QStringLiteral("gone.txt"), "only copy");
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(file, false, true, nullptr));
    QVERIFY(editor);
    QVERIFY(QFile::remove(file));
    // The pane appears once the removal has been noticed, asynchronously.
    QTRY_VERIFY(editor->FileGonePane());
    QCOMPARE(editor->FileGonePane()->Text(), TfraBaseEditor::kFileGonePaneText);
    // With the only copy gone, the document counts as modified.
    QVERIFY(editor->GetIsModified());
    QTRY_COMPARE(FWindow->TabText(0), QStringLiteral("* gone.txt"));

    TBoxAnswers answers;
    answers.Answer(FWindow.get(), {QStringLiteral("Cancel")});
    // Closing asks; Cancel keeps the tab and its editor active.
    FWindow->CloseActiveTab();
    QCOMPARE(answers.Texts.size(), 1);
    QVERIFY(answers.Texts[0].contains(QStringLiteral("File is modified")));
    QCOMPARE(FWindow->GetActiveCodeEditor(), static_cast<ICodeEditor*>(editor));

    QVERIFY(editor->Save(false));
    // Nine bytes, the length of "only copy".
    QCOMPARE(QFileInfo(file).size(), qint64(9));
    QVERIFY(!editor->GetIsModified());
    // Saving also removes the file-gone pane.
    QVERIFY(!editor->FileGonePane());
    QTRY_COMPARE(FWindow->TabText(0), QStringLiteral("gone.txt"));
  }

  // Typing into a file opened read-only says why nothing happens; a binary file no application
  // takes says so too.
  void readOnlyTypingAndUnopenableFilesAreExplained() {
    const QString file = WriteFile(FDir, QStringLiteral("fixed.txt"), "fixed");
    // The second argument opens the file read-only.
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(file, true, true, nullptr));
    QVERIFY(editor);
    // A real key click goes through keyboard handling, which the read-only editor refuses while
    // showing its pane.
    QTest::keyClicks(editor->Editor(), QStringLiteral("x"));
    QCOMPARE(editor->GetEditorText(), QStringLiteral("fixed"));
    QVERIFY(editor->ReadOnlyPane());
    QCOMPARE(editor->ReadOnlyPane()->Text(), TfraBaseEditor::kReadOnlyPaneText);

    // An extension and bytes, NUL included, that give no editor and no application to open the
    // file.
    const QString binary =
        WriteFile(FDir, QStringLiteral("blob.tesselo-unknown"), QByteArray("\x00\x01\xff\x00", 4));
    QString text;
    AnswerNextBox(&text);
    // OpenFile returns nullptr, after a box naming the file.
    QVERIFY(FWindow->OpenFile(binary, false, true, nullptr) == nullptr);
    QCOMPARE(text,
             TfrmMainCustom::kNoApplicationForFile.arg(QStringLiteral("blob.tesselo-unknown")));
  }

  // A press and move on the editor toolbar drags the editor and preview splitter only once the
  // pointer has moved far enough.
  void draggingTheToolbarMovesTheSplitterFromThreePixels() {
    const QString html = WriteFile(FDir, QStringLiteral("drag.html"), "<p>drag</p>");
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(html, false, true, nullptr));
    QVERIFY(editor);
    QWidget* toolbar = editor->findChild<QWidget*>(QStringLiteral("pnlToolbar"));
    QSplitter* splitter = FWindow->EditorPreviewSplitter();
    // Waits until the preview pane has a width of its own.
    QTRY_VERIFY(splitter->sizes().value(1) > 0);
    const QList<int> before = splitter->sizes();
    const QPoint start(toolbar->width() / 2, 25);
    // Sends one synthetic event with local and global positions; the left button counts as held on
    // every event except the release.
    const auto mouse = [&](QEvent::Type aType, QPoint aAt) {
      QMouseEvent event(aType, aAt, toolbar->mapToGlobal(aAt), Qt::LeftButton,
                        aType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(toolbar, &event);
    };
    mouse(QEvent::MouseButtonPress, start);
    // A 2 px move is too small, so the sizes must stay exactly the same.
    mouse(QEvent::MouseMove, start - QPoint(2, 0));
    QCOMPARE(splitter->sizes(), before);
    // Moving 40 px to the left shrinks the editor side and widens the preview.
    mouse(QEvent::MouseMove, start - QPoint(40, 0));
    mouse(QEvent::MouseButtonRelease, start - QPoint(40, 0));
    QVERIFY(splitter->sizes().value(1) > before.value(1));  // the preview grew
  }

  void closingTheLastFileLeavesAStartPageClosingThatClosesTheWindow() {
    const QString file = WriteFile(FDir, QStringLiteral("a.js"), "var a;");
    QVERIFY(FWindow->OpenFile(file, false, true, nullptr));
    FWindow->CloseActiveTab();
    QCOMPARE(FWindow->GetPageCount(), 1);
    QVERIFY(FWindow->GetActivePageInfo()->IsStartPage());
    // Closing the start page when it is the last tab closes the window and sets the quitting flag.
    FWindow->CloseActiveTab();
    QTRY_VERIFY(!FWindow->isVisible());
    QVERIFY(TsApp().IsQuiting());
  }

  void switchingTabsBroadcastsAndShowsTheEditor() {
    ICodeEditor* a = FWindow->CreateNewFile(TNuLangType::ltPlainText, QStringLiteral("a"), {}, {},
                                            {}, false, false);
    ICodeEditor* b = FWindow->CreateNewFile(TNuLangType::ltPlainText, QStringLiteral("b"), {}, {},
                                            {}, false, false);
    QCOMPARE(FWindow->GetActiveCodeEditor(), b);
    // Changing the tab bar's index directly, as a click would, must switch the active editor.
    FWindow->TabHeaders()->setCurrentIndex(0);
    QCOMPARE(FWindow->GetActiveCodeEditor(), a);
    // Only the active editor's widget is visible.
    QVERIFY(dynamic_cast<QWidget*>(a)->isVisible());
    QVERIFY(!dynamic_cast<QWidget*>(b)->isVisible());
    // Each editor can also be found again by its id.
    QCOMPARE(FWindow->GetCodeEditorById(b->GetEditorId()), b);
  }

  // The whole road of an edit: typed into the real editor, parsed, shown in the page in place;
  // then the caret on another element selects that element, although its id in the page is
  // the one of the first parse.
  void typingReachesThePageInPlaceAndTheCaretStillSelects() {
    const QByteArray text =
        "<!DOCTYPE html><html><body><p id=\"a\">one</p>\n<p id=\"b\">two</p></body></html>";
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(
        WriteFile(FDir, QStringLiteral("live.html"), text), false, true, nullptr));
    QVERIFY(editor);
    auto* preview =
        dynamic_cast<TfraWebPreview*>(FWindow->GetActivePageInfo()->WebPreviewWidget.data());
    QVERIFY(preview);
    QWebEnginePage* page = preview->BrowserView()->page();
    auto pageText = [page](const char* aId) {
      return EvalJs(page, QStringLiteral("(document.getElementById('%1') || {}).textContent")
                              .arg(QLatin1String(aId)))
          .toString();
    };
    // One condition: while the preview loads, the page's text comes and goes, and the file
    // itself may be shown before the parsed copy (its elements carry their node ids) replaces it.
    QTRY_VERIFY_WITH_TIMEOUT(
        !preview->IsLoadingPreview() && !preview->IsDoingFlickerFreeReload() &&
            EvalJs(page, QStringLiteral("!!document.querySelector('#b[lumeid]')")).toBool() &&
            pageText("b") == QStringLiteral("two"),
        30000);
    // An expando property on the DOM node survives only if the page is patched in place, not
    // reloaded.
    EvalJs(page, QStringLiteral("document.getElementById('b').kept = true;"));

    // indexOf("one") + 3 is the position just after the first "one", inside element a, so the text
    // becomes "one more".
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT,
                                    static_cast<unsigned long>(text.indexOf("one") + 3), " more");
    QTRY_COMPARE_WITH_TIMEOUT(pageText("a"), QStringLiteral("one more"), 30000);
    // Waits for the patch to finish before checking that node b was kept.
    QTRY_VERIFY_WITH_TIMEOUT(!preview->IsPatchingPage(), 30000);
    QVERIFY(EvalJs(page, QStringLiteral("document.getElementById('b').kept === true")).toBool());

    // Inspect mode is what makes the caret select elements in the page.
    if (!preview->GetInspectOn()) {
      preview->ToggleInspectMode();
    }
    // id="b" is six characters, so +8 points two further, past the ">", between the "t" and "w" of
    // "two" inside element b.
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_GOTOPOS,
                                    static_cast<unsigned long>(text.indexOf("id=\"b\"") + 8));
    // The selected element is shown with a red box shadow.
    QTRY_VERIFY_WITH_TIMEOUT(
        EvalJs(page, QStringLiteral("document.getElementById('b').style.boxShadow"))
            .toString()
            .contains(QStringLiteral("red")),
        30000);
  }

  void followedLinkOpensTheFileOrSaysItIsMissing() {
    const QString about = WriteFile(FDir, QStringLiteral("about.html"), "<p>about</p>");
    // Emits the hub signal that the preview sends when the user clicks a link.
    const auto click = [](const QString& aUrl) {
      emit TMsgHub::Inst().webPreviewUserClickedLink(aUrl, QString());
    };
    click(QUrl::fromLocalFile(about).toString());
    QTRY_VERIFY(FWindow->IsFileOpened(about));
    const int pages = FWindow->GetPageCount();
    // A link to a file that does not exist, and a URL with a malformed percent escape; each must
    // give a box and no new tab.
    const std::pair<QString, QString> told[] = {
        {QUrl::fromLocalFile(FDir.filePath(QStringLiteral("gone.html"))).toString(),
         QStringLiteral("The linked file does not exist")},
        {QStringLiteral("file:///tmp/bad%zz.html"), QStringLiteral("invalid % escape")},
    };
    for (const auto& [url, message] : told) {
      QString text;
      AnswerNextBox(&text);
      click(url);
      QTRY_VERIFY(!text.isEmpty());
      QVERIFY2(text.contains(message), qPrintable(text));
      QCOMPARE(FWindow->GetPageCount(), pages);
    }
    // A click that comes while the program quits is let go.
    const QString contact = WriteFile(FDir, QStringLiteral("contact.html"), "<p>contact</p>");
    // The click comes while the quitting flag is set and must be ignored.
    TsApp().SetIsQuiting(true);
    click(QUrl::fromLocalFile(contact).toString());
    TsApp().SetIsQuiting(false);
    // Gives any queued handling of the click 50 ms to run before checking.
    QTest::qWait(50);
    QVERIFY(!FWindow->IsFileOpened(contact));
  }

  void lightModeSizeIsAskedForAndKept() {
    // Writes 0 back to the setting when the test ends, however it ends.
    const auto restore = qScopeGuard(
        [] { TsApp().AppSettings().ForceValue(tesselo::kKeyLightModeFileBytes, std::int64_t{0}); });
    // The default is 10 MiB, 10 << 20 = 10485760 bytes.
    QCOMPARE(TLightModeLoader::FileBytesSetting(), std::int64_t{10} << 20);
    QString asked;
    int shown = 0;
    // Polls every 10 ms until the input dialog is modal, then reads its label and value, sets 3
    // and accepts; ExecCmd blocks until then.
    std::function<void()> answer = [&] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        QTimer::singleShot(10, answer);  // not up yet
        return;
      }
      asked = dialog->labelText();
      shown = dialog->intValue();
      dialog->setIntValue(3);
      dialog->accept();
    };
    QTimer::singleShot(0, answer);
    TsApp().ExecCmd(QStringLiteral("ViewLightModeSize"));
    QVERIFY2(asked.contains(QStringLiteral("light mode")), qPrintable(asked));
    // The dialog shows the size in whole megabytes: 10 for 10 << 20 bytes.
    QCOMPARE(shown, 10);
    // Answering 3 stores 3 << 20 = 3145728 bytes.
    QCOMPARE(TLightModeLoader::FileBytesSetting(), std::int64_t{3} << 20);
  }

  void aLineOverAMegabyteOpensInLightModeWhateverTheSize() {
    // Twelve bytes repeated 100000 times is 1200000 bytes on a single line.
    const QByteArray words = QByteArray("lorem ipsum ").repeated(100000);  // 1.2 MB
    const struct {
      const char* Name;
      QByteArray Text;
      bool Light;
    } cases[] = {
        {"one.txt", words, true},
        {"many.txt", QByteArray(words).replace("ipsum ", "ipsum\n"), false},
    };
    for (const auto& c : cases) {
      const QString file = WriteFile(FDir, QString::fromLatin1(c.Name), c.Text);
      auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(file, false, true, nullptr));
      QVERIFY(editor);
      QCOMPARE(editor->IsLightMode(), c.Light);
      QTRY_VERIFY(!editor->IsLoadingInLightMode());
      // Light mode breaks long lines for display: N lines mean N - 1 added line breaks, so the
      // editor's length is the file size plus N - 1; a normal load shows exactly the file.
      QCOMPARE(editor->Editor()->Send(TnuCodeEditor::SCI_GETLENGTH),
               static_cast<long>(c.Text.size()) +
                   (c.Light ? editor->Editor()->Send(TnuCodeEditor::SCI_GETLINECOUNT) - 1 : 0));
      if (c.Light) {
        // 1200000 / 1048576 is about 1.14, reported as 1.1 MB.
        QVERIFY2(editor->LightModeBar()->Text().contains(QStringLiteral("has a line of 1.1 MB")),
                 qPrintable(editor->LightModeBar()->Text()));
      }
    }
  }

  void aLoadWhileABigFileGoesInStopsIt() {
    // The first file goes into the editor in several pieces; a reload meanwhile (another program
    // changed it) must leave only the new text.
    const QString file =
        WriteFile(FDir, QStringLiteral("changing.txt"), QByteArray("a").repeated(6 << 20));
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(file, false, true, nullptr));
    QVERIFY(editor && editor->IsLightMode());
    TnuCodeEditor* sci = editor->Editor();
    // The first pieces have arrived while loading still goes on.
    QTRY_VERIFY(sci->Send(TnuCodeEditor::SCI_GETLENGTH) > 0);
    QVERIFY(editor->IsLoadingInLightMode());
    WriteFile(FDir, QStringLiteral("changing.txt"), QByteArray("b").repeated(3 << 20));
    // Reloading the file now holding 3 MiB of "b" must stop the running load.
    QVERIFY(editor->LoadFromFile(file, false, false));
    QTRY_VERIFY(!editor->IsLoadingInLightMode());
    QCoreApplication::processEvents();
    const long lines = sci->Send(TnuCodeEditor::SCI_GETLINECOUNT);
    // 3 << 20 bytes of "b" plus one added break per line after the first.
    QCOMPARE(sci->Send(TnuCodeEditor::SCI_GETLENGTH), long{3 << 20} + lines - 1);
    QCOMPARE(sci->Send(TnuCodeEditor::SCI_GETCHARAT, 0UL), long{'b'});
    // No "a" from the abandoned load may remain.
    QVERIFY(sci->GetTextUtf8().count('a') == 0);
  }

  void bigFileOpensInLightModeAndShowsItsPreviewOnlyWhenAsked() {
    // A 64 KiB limit, so the page of at least 100 KiB opens in light mode.
    TsApp().AppSettings().ForceValue(tesselo::kKeyLightModeFileBytes, std::int64_t{64 << 10});
    const auto restore = qScopeGuard(
        [] { TsApp().AppSettings().ForceValue(tesselo::kKeyLightModeFileBytes, std::int64_t{0}); });
    // One line of 100 KB, with a <pre> whose text the display pieces must not reach the page.
    QByteArray page = "<html><body><pre id=\"pre\">" + QByteArray(6000, 'x') + "</pre>";
    while (page.size() < (100 << 10)) {
      // Each piece ends with a two-byte UTF-8 character, so breaking lines must not split
      // characters.
      page += "<b>word</b> caf\xC3\xA9, ";
    }
    page += "<p id=\"last\">end</p></body></html>";
    const QString file = WriteFile(FDir, QStringLiteral("big.html"), page);
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(file, false, true, nullptr));
    QVERIFY(editor);
    QVERIFY(editor->IsLightMode());
    QTRY_VERIFY(!editor->IsLoadingInLightMode());
    TnuCodeEditor* sci = editor->Editor();
    QVERIFY(editor->LightModeBar()->isVisible());
    QVERIFY2(editor->LightModeBar()->Text().contains(QStringLiteral("light mode")),
             qPrintable(editor->LightModeBar()->Text()));
    QVERIFY(editor->LightModeLinesBroken());
    QVERIFY(sci->Send(TnuCodeEditor::SCI_GETLINECOUNT) > 20);
    for (int line = 0; line < sci->Send(TnuCodeEditor::SCI_GETLINECOUNT); ++line) {
      // Each displayed line holds at most kLineBytes plus its added line break.
      QVERIFY(sci->Send(TnuCodeEditor::SCI_LINELENGTH, static_cast<unsigned long>(line)) <=
              static_cast<long>(TLightModeLoader::kLineBytes + 1));
    }
    // Light mode is read-only, unmodified, unwrapped and without a lexer, and it neither parses
    // nor opens a preview.
    QVERIFY(sci->IsReadOnly());
    QVERIFY(!editor->GetIsModified());
    QCOMPARE(sci->Send(TnuCodeEditor::SCI_GETWRAPMODE), long{TnuCodeEditor::SC_WRAP_NONE});
    QCOMPARE(sci->Send(TnuCodeEditor::SCI_GETLEXER), long{TnuCodeEditor::SCLEX_NULL});
    QCoreApplication::processEvents();
    QVERIFY(!editor->IsParsing() && !editor->ParsedSrcTree());
    QVERIFY(!FWindow->GetActivePageInfo()->HasWebPreview());
    // Save As writes the file, not the pieces the editor shows.
    const QString copy = FDir.filePath(QStringLiteral("copy.html"));
    // Save As writes the original bytes, not the broken lines shown in the editor.
    QVERIFY(editor->SaveToFile(copy));
    QCOMPARE(ReadFile(copy), page);
    QVERIFY(editor->LightModeLinesBroken() && sci->IsReadOnly());

    QVERIFY(editor->LightModeBar()->PreviewButton()->isVisible());
    // The preview comes only from this button.
    editor->LightModeBar()->PreviewButton()->click();
    QTRY_VERIFY(FWindow->GetActivePageInfo()->HasWebPreview());
    auto* preview =
        dynamic_cast<TfraWebPreview*>(FWindow->GetActivePageInfo()->WebPreviewWidget.data());
    QVERIFY(preview && preview->isVisible());
    QWebEnginePage* web = preview->BrowserView()->page();
    QTRY_VERIFY_WITH_TIMEOUT(
        EvalJs(web, QStringLiteral("!!document.getElementById('last')")).toBool(), 30000);
    // The pre element keeps its 6000 characters, so no display breaks reached the page.
    QCOMPARE(
        EvalJs(web, QStringLiteral("document.getElementById('pre').textContent.length")).toInt(),
        6000);
  }

 private:
  // One folder for the whole test object; files are written into it by name.
  QTemporaryDir FDir;
  // Owned here; the fixture shows and closes it, and openTabsComeBackAtTheNextStart replaces it.
  std::unique_ptr<TfrmMainCustom> FWindow;
};

TESSELO_TEST_MAIN(TstMainForm)
#include "tst_main_form.moc"
