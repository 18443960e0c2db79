#include <QMouseEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include "controls/floating_notice.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "mainform/file_page_info.h"
#include "mainform/main_form.h"
#include "preview/web_preview_frame.h"
#include "shell/ts_app.h"
#include "support/page_js.h"
#include "support/test_main.h"

namespace {

QString WriteFile(const QTemporaryDir& aDir, const QString& aName, const QByteArray& aBytes) {
  const QString path = aDir.filePath(aName);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(aBytes);
  return path;
}

}  // namespace

class TstMainForm : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() {
    TsApp().SetIsQuiting(false);
    FWindow = std::make_unique<TfrmMainCustom>();
    TsApp().SetMainForm(FWindow.get());
    FWindow->show();
    QTRY_VERIFY(FWindow->ShowTimeSetupDone());
  }
  void cleanup() {
    TsApp().SetIsQuiting(true);  // no save prompts for the pages left open
    FWindow.reset();
    TsApp().SetMainForm(nullptr);
  }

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

    FWindow->AddNewStartPageTab();
    QCOMPARE(FWindow->GetPageCount(), 2);
    QVERIFY(FWindow->OpenFile(page, false, true, nullptr) == nullptr);  // already open: activated
    QCOMPARE(FWindow->GetPageCount(), 1);                               // and the start page went
    QCOMPARE(FWindow->GetActiveCodeEditor(), editor);

    QVERIFY(FWindow->OpenFile(FDir.filePath(QStringLiteral("missing.html")), false, true,
                              nullptr) == nullptr);
    QCOMPARE(FWindow->GetPageCount(), 1);
  }

  void newFilesAreNumberedByUnsavedPages() {
    ICodeEditor* first = FWindow->CreateNewFile(TNuLangType::ltHtml, {}, {}, {}, {}, false, false);
    ICodeEditor* second = FWindow->CreateNewFile(TNuLangType::ltHtml, {}, {}, {}, {}, false, false);
    QCOMPARE(first->GetFileName(), QStringLiteral("Noname1.html"));
    QCOMPARE(second->GetFileName(), QStringLiteral("Noname2.html"));
    QVERIFY(dynamic_cast<TfraBaseEditor*>(first)->SaveToFile(
        FDir.filePath(QStringLiteral("saved.html"))));
    // One unsaved page is left, so the number comes back.
    QCOMPARE(
        FWindow->CreateNewFile(TNuLangType::ltCss, {}, {}, {}, {}, false, false)->GetFileName(),
        QStringLiteral("Noname2.css"));
    QVERIFY(FWindow->CreateNewFile(TNuLangType::ltUndefined, {}, {}, {}, {}, false, false) ==
            nullptr);
    QVERIFY(!TFloatingNotice::Visible().isEmpty());
  }

  void tabTextShowsUnsavedChanges() {
    const QString file = WriteFile(FDir, QStringLiteral("notes.txt"), "text");
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(file, false, true, nullptr));
    QVERIFY(editor);
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "more ");
    QTRY_COMPARE(FWindow->TabText(0), QStringLiteral("* notes.txt"));
    QVERIFY(editor->Save(false));
    QTRY_COMPARE(FWindow->TabText(0), QStringLiteral("notes.txt"));
  }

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
    QTRY_VERIFY(page->IsReferencingFile(css));  // after the page's first parse
    QVERIFY(FWindow->OpenFile(css, false, true, nullptr));
    QCOMPARE(FWindow->GetActivePageInfo()->WebPreview, htmlPage->WebPreview);
    QVERIFY(FWindow->OrphanCssFileHelp() == nullptr || !FWindow->OrphanCssFileHelp()->isVisible());

    // The page feeding a shared preview cannot go before the style sheet.
    FWindow->SwitchToPage(0, false);
    const int pages = FWindow->GetPageCount();
    QVERIFY(!FWindow->ClosePage(0));
    QCOMPARE(FWindow->GetPageCount(), pages);
    QCOMPARE(TFloatingNotice::Visible().last()->Html(), TfrmMainCustom::kCloseIncludedFilesFirst);
  }

  void draggingTheToolbarMovesTheSplitterFromThreePixels() {
    const QString html = WriteFile(FDir, QStringLiteral("drag.html"), "<p>drag</p>");
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(html, false, true, nullptr));
    QVERIFY(editor);
    QWidget* toolbar = editor->findChild<QWidget*>(QStringLiteral("pnlToolbar"));
    QSplitter* splitter = FWindow->EditorPreviewSplitter();
    QTRY_VERIFY(splitter->sizes().value(1) > 0);
    const QList<int> before = splitter->sizes();
    const QPoint start(toolbar->width() / 2, 25);
    const auto mouse = [&](QEvent::Type aType, QPoint aAt) {
      QMouseEvent event(aType, aAt, toolbar->mapToGlobal(aAt), Qt::LeftButton,
                        aType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(toolbar, &event);
    };
    mouse(QEvent::MouseButtonPress, start);
    mouse(QEvent::MouseMove, start - QPoint(2, 0));
    QCOMPARE(splitter->sizes(), before);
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
    FWindow->TabHeaders()->setCurrentIndex(0);
    QCOMPARE(FWindow->GetActiveCodeEditor(), a);
    QVERIFY(dynamic_cast<QWidget*>(a)->isVisible());
    QVERIFY(!dynamic_cast<QWidget*>(b)->isVisible());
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
    // One condition: a reload that starts between two separate checks empties the page for a
    // moment, and a second look at the text would fail.
    QTRY_VERIFY_WITH_TIMEOUT(pageText("b") == QStringLiteral("two") &&
                                 !preview->IsLoadingPreview() &&
                                 !preview->IsDoingFlickerFreeReload(),
                             30000);
    EvalJs(page, QStringLiteral("document.getElementById('b').kept = true;"));

    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT,
                                    static_cast<unsigned long>(text.indexOf("one") + 3), " more");
    QTRY_COMPARE_WITH_TIMEOUT(pageText("a"), QStringLiteral("one more"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!preview->IsPatchingPage(), 30000);
    QVERIFY(EvalJs(page, QStringLiteral("document.getElementById('b').kept === true")).toBool());

    if (!preview->GetInspectOn()) {
      preview->ToggleInspectMode();
    }
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_GOTOPOS,
                                    static_cast<unsigned long>(text.indexOf("id=\"b\"") + 8));
    QTRY_VERIFY_WITH_TIMEOUT(
        EvalJs(page, QStringLiteral("document.getElementById('b').style.boxShadow"))
            .toString()
            .contains(QStringLiteral("red")),
        30000);
  }

 private:
  QTemporaryDir FDir;
  std::unique_ptr<TfrmMainCustom> FWindow;
};

TESSELO_TEST_MAIN(TstMainForm)
#include "tst_main_form.moc"
