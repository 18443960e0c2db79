#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <memory>

#include "editors/code_editor.h"
#include "editors/css_editor.h"
#include "mainform/startup.h"
#include "preview/editor_for_url.h"
#include "preview/preview_page.h"
#include "preview/web_preview_factory.h"
#include "preview/web_preview_frame.h"
#include "preview_test_doubles.h"
#include "shell/msg_hub.h"
#include "shell/ts_app.h"

namespace {

constexpr int kTimeout = 30000;

}  // namespace

// Style sheets and scripts a page loads come from the editors that hold them, saved or not, and
// an edited sheet replaces the page's copy without reloading the page.
class TstLiveFiles : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void removesOnlyTheReloadParameter();
  void editedSheetRestylesThePageWithoutReload();
  void editedSheetSurvivesAPageReload();
  void editedSheetKeepsItsPlaceAndAddress();

 private:
  QWebEnginePage* Page() const { return FPreview->BrowserView()->page(); }
  QVariant Js(const QString& aScript) { return EvalJs(Page(), aScript, 0); }
  QString Color(const char* aId) {
    return Js(QStringLiteral("getComputedStyle(document.getElementById('%1')).color")
                  .arg(QLatin1String(aId)))
        .toString();
  }

  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<TTestMainForm> FMainForm;
  TfraWebPreview* FPreview = nullptr;
};

void TstLiveFiles::init() {
  FDir = std::make_unique<QTemporaryDir>();
  FMainForm = std::make_unique<TTestMainForm>();
  FMainForm->resize(900, 600);
  TsApp().SetMainForm(FMainForm.get());
}

void TstLiveFiles::cleanup() {
  if (FPreview) {
    FPreview->AboutToCloseWebPreview();
    delete FPreview;
    FPreview = nullptr;
  }
  TsApp().SetMainForm(nullptr);
  FMainForm.reset();
  FDir.reset();
}

void TstLiveFiles::removesOnlyTheReloadParameter() {
  const struct {
    const char* Url;
    const char* Expected;
  } cases[] = {
      {"http://x/a.css?lume_reload=1", "http://x/a.css"},
      {"http://x/a.css?v=2&lume_reload=1", "http://x/a.css?v=2"},
      {"http://x/a.css?v=2", "http://x/a.css?v=2"},
  };
  for (const auto& c : cases) {
    QCOMPARE(RemoveCssReloadUrlParam(QString::fromLatin1(c.Url)), QString::fromLatin1(c.Expected));
  }
  QVERIFY(IsLiveServedFile(QUrl(QStringLiteral("http://x/A.CSS?v=1"))));
  QVERIFY(IsLiveServedFile(QUrl(QStringLiteral("tesselo://site1/s/app.js"))));
  QVERIFY(!IsLiveServedFile(QUrl(QStringLiteral("http://x/data.json"))));
  // Remote addresses survive the trip through the program's scheme.
  const QUrl remote(QStringLiteral("http://x/c%20d/a.css?v=2&w=%26"));
  QCOMPARE(RemoteUrlOfEditorFileUrl(RemoteEditorFileUrl(remote)),
           remote.toString(QUrl::FullyEncoded));
}

void TstLiveFiles::editedSheetRestylesThePageWithoutReload() {
  const QString site = FDir->filePath(QStringLiteral("site"));
  // On disk the files say otherwise: whatever the page shows comes from the editors.
  WriteFile(site + QStringLiteral("/index.html"), "<p>saved</p>");
  WriteFile(site + QStringLiteral("/a.css"), "#q { color: rgb(0, 0, 0); }");
  WriteFile(site + QStringLiteral("/app.js"), "window.fromScript = 'disk';");
  const QString html = QStringLiteral(
      "<!DOCTYPE html><html lumeid=\"1\"><head lumeid=\"2\">"
      "<link lumeid=\"4\" rel=\"stylesheet\" href=\"Style.css\">"
      "<link lumeid=\"5\" rel=\"stylesheet\" href=\"a.css?v=2\">"
      "<script lumeid=\"6\" src=\"app.js\"></script>"
      "<script lumeid=\"7\">window.loads = (window.loads || 0) + 1;</script></head>"
      "<body lumeid=\"3\"><p id=\"p\" lumeid=\"8\">p</p><p id=\"q\" lumeid=\"9\">q</p>"
      "</body></html>");
  TTestHtmlEditor htmlEditor(7, site + QStringLiteral("/index.html"), html);
  // style.css exists only in its editor; the page names it Style.css.
  TCssEditorOnPage style(site + QStringLiteral("/style.css"));
  style.Editor.SetEditorText(QStringLiteral("#p { color: rgb(1, 2, 3); }"), true);
  TCssEditorOnPage sheetA(site + QStringLiteral("/a.css"));
  sheetA.Editor.SetEditorText(QStringLiteral("#q { color: rgb(10, 20, 30); }"), true);
  TTestHtmlEditor script(9, site + QStringLiteral("/app.js"),
                         QStringLiteral("window.fromScript = 'editor \u00e9';"));
  FMainForm->Editors = {&htmlEditor, &style.Editor, &sheetA.Editor, &script};

  FPreview = CreateWebPreview(FMainForm.get(), &htmlEditor, nullptr);
  FMainForm->layout()->addWidget(FPreview);
  FMainForm->show();
  QVERIFY(QTest::qWaitForWindowExposed(FMainForm.get()));
  QTRY_COMPARE_WITH_TIMEOUT(Color("p"), QStringLiteral("rgb(1, 2, 3)"), kTimeout);
  QCOMPARE(Color("q"), QStringLiteral("rgb(10, 20, 30)"));
  // The script comes from its unsaved editor, as UTF-8.
  QCOMPARE(Js(QStringLiteral("window.fromScript")).toString(), QStringLiteral("editor \u00e9"));
  QTRY_COMPARE_WITH_TIMEOUT(FPreview->ExternalFiles().size(), std::size_t(3), kTimeout);
  Js(QStringLiteral("window.marker = 'kept';"));

  // Typing in the sheet: the page fetches it again, and only it.
  style.Editor.Editor()->SetText(QStringLiteral("#p { color: rgb(4, 5, 6); }"));
  QTRY_COMPARE_WITH_TIMEOUT(Color("p"), QStringLiteral("rgb(4, 5, 6)"), kTimeout);
  QCOMPARE(Js(QStringLiteral("window.marker + ',' + window.loads")).toString(),
           QStringLiteral("kept,1"));
  // The link keeps its own spelling and gains the reload parameter.
  const QString href = Js(QStringLiteral("document.querySelector('link').href")).toString();
  QVERIFY2(href.contains(QStringLiteral("/Style.css?lume_reload=")), qPrintable(href));

  // A sheet with a query of its own gets the parameter after "&".
  sheetA.Editor.Editor()->SetText(QStringLiteral("#q { color: rgb(40, 50, 60); }"));
  QTRY_COMPARE_WITH_TIMEOUT(Color("q"), QStringLiteral("rgb(40, 50, 60)"), kTimeout);
  const QString hrefA = Js(QStringLiteral("document.querySelectorAll('link')[1].href")).toString();
  QVERIFY2(hrefA.contains(QStringLiteral("a.css?v=2&lume_reload=")), qPrintable(hrefA));
  QCOMPARE(Js(QStringLiteral("window.marker + ',' + window.loads")).toString(),
           QStringLiteral("kept,1"));
  FMainForm->Editors.clear();
}

void TstLiveFiles::editedSheetSurvivesAPageReload() {
  // A folder name with brackets: the editor's file URL escapes them, the page's does not.
  const QString site = FDir->filePath(QStringLiteral("my [draft] site"));
  WriteFile(site + QStringLiteral("/index.html"), "<p>saved</p>");
  WriteFile(site + QStringLiteral("/style.css"), "#p { color: rgb(0, 0, 0); }");
  // The page's script has changed the paragraph, so an edit of it reloads the page.
  const auto page = [](const char* aText) {
    return QStringLiteral(
               "<!DOCTYPE html><html lumeid=\"1\"><head lumeid=\"2\">"
               "<link lumeid=\"4\" rel=\"stylesheet\" href=\"style.css\">"
               "<script lumeid=\"5\">window.loads = (window.loads || 0) + 1;"
               "document.addEventListener('DOMContentLoaded', function() {"
               "  document.getElementById('p').title = 'seen'; });</script></head>"
               "<body lumeid=\"3\"><p id=\"p\" lumeid=\"6\">%1</p></body></html>")
        .arg(QLatin1String(aText));
  };
  TTestHtmlEditor htmlEditor(7, site + QStringLiteral("/index.html"), page("one"));
  TCssEditorOnPage style(site + QStringLiteral("/style.css"));
  style.Editor.SetEditorText(QStringLiteral("#p { color: rgb(1, 2, 3); }"), true);
  FMainForm->Editors = {&htmlEditor, &style.Editor};
  FPreview = CreateWebPreview(FMainForm.get(), &htmlEditor, nullptr);
  FMainForm->layout()->addWidget(FPreview);
  FMainForm->show();
  QVERIFY(QTest::qWaitForWindowExposed(FMainForm.get()));
  QTRY_COMPARE_WITH_TIMEOUT(Color("p"), QStringLiteral("rgb(1, 2, 3)"), kTimeout);
  QTRY_COMPARE_WITH_TIMEOUT(FPreview->ExternalFiles().size(), std::size_t(1), kTimeout);

  // A style sheet edit reaches the page in place...
  style.Editor.Editor()->SetText(QStringLiteral("#p { color: rgb(4, 5, 6); }"));
  QTRY_COMPARE_WITH_TIMEOUT(Color("p"), QStringLiteral("rgb(4, 5, 6)"), kTimeout);
  // ... and a keystroke in the page that reloads it keeps the sheet as edited.
  int loads = 0;
  connect(FPreview, &TfraWebPreview::previewLoadFinished, this, [&loads] { ++loads; });
  htmlEditor.SetEditorText(page("two"));
  emit TMsgHub::Inst().htmlEdited(&htmlEditor, page("two"));
  QTRY_COMPARE_WITH_TIMEOUT(loads, 1, kTimeout);
  QCOMPARE(Js(QStringLiteral("document.getElementById('p').textContent")).toString(),
           QStringLiteral("two"));
  QTRY_COMPARE_WITH_TIMEOUT(Color("p"), QStringLiteral("rgb(4, 5, 6)"), kTimeout);
  FMainForm->Editors.clear();
}

void TstLiveFiles::editedSheetKeepsItsPlaceAndAddress() {
  // The sheet lives in a folder of its own, so its relative url()s name files there; a later
  // sheet outranks it.
  const QString site = FDir->filePath(QStringLiteral("site"));
  WriteFile(site + QStringLiteral("/index.html"), "<p>saved</p>");
  WriteFile(site + QStringLiteral("/css/a.css"), "#p { color: rgb(0, 0, 0); }");
  WriteFile(site + QStringLiteral("/css/extra.css"), "#q { color: rgb(7, 7, 7); }");
  WriteFile(site + QStringLiteral("/b.css"), "#p { color: rgb(2, 2, 2); }");
  const QString html = QStringLiteral(
      "<!DOCTYPE html><html lumeid=\"1\"><head lumeid=\"2\">"
      "<link lumeid=\"4\" rel=\"stylesheet\" href=\"css/a.css\">"
      "<link lumeid=\"5\" rel=\"stylesheet\" href=\"b.css\">"
      "<script lumeid=\"6\">window.loads = (window.loads || 0) + 1;</script></head>"
      "<body lumeid=\"3\"><p id=\"p\" lumeid=\"7\">p</p><p id=\"q\" lumeid=\"8\">q</p>"
      "</body></html>");
  TTestHtmlEditor htmlEditor(7, site + QStringLiteral("/index.html"), html);
  TCssEditorOnPage sheet(site + QStringLiteral("/css/a.css"));
  sheet.Editor.SetEditorText(QStringLiteral("#q { color: rgb(1, 1, 1); }"), true);
  FMainForm->Editors = {&htmlEditor, &sheet.Editor};
  FPreview = CreateWebPreview(FMainForm.get(), &htmlEditor, nullptr);
  FMainForm->layout()->addWidget(FPreview);
  FMainForm->show();
  QVERIFY(QTest::qWaitForWindowExposed(FMainForm.get()));
  QTRY_COMPARE_WITH_TIMEOUT(Color("q"), QStringLiteral("rgb(1, 1, 1)"), kTimeout);
  QTRY_COMPARE_WITH_TIMEOUT(FPreview->ExternalFiles().size(), std::size_t(2), kTimeout);
  const QString background =
      QStringLiteral("getComputedStyle(document.getElementById('q')).backgroundImage");

  // Typing: several edits in a row, the last one counts; the text ends in an unclosed block.
  for (const char* text :
       {"#p { color: rgb(3, 3, 3); } #q { color: rgb(4",
        "#p { color: rgb(3, 3, 3); } #q { color: rgb(4, 4, 4); background-image: url(i.png); }",
        "#p { color: rgb(3, 3, 3); } #q { color: rgb(5, 5, 5); background-image: url(i.png)"}) {
    sheet.Editor.Editor()->SetText(QString::fromLatin1(text));
  }
  QTRY_COMPARE_WITH_TIMEOUT(Color("q"), QStringLiteral("rgb(5, 5, 5)"), kTimeout);
  QCOMPARE(Color("p"), QStringLiteral("rgb(2, 2, 2)"));  // b.css still outranks it
  QVERIFY2(Js(background).toString().contains(QStringLiteral("/css/i.png")),
           qPrintable(Js(background).toString()));
  // The page did not load again; the one link to the sheet keeps its own spelling.
  QCOMPARE(Js(QStringLiteral("document.querySelectorAll('link').length + ',' + window.loads"))
               .toString(),
           QStringLiteral("2,1"));
  const QString href =
      Js(QStringLiteral("document.querySelector('link').getAttribute('href')")).toString();
  QVERIFY2(href.startsWith(QStringLiteral("css/a.css?lume_reload=")), qPrintable(href));

  // Imports are found beside the sheet.
  sheet.Editor.Editor()->SetText(QStringLiteral("@import url(extra.css); #p { color: red; }"));
  QTRY_COMPARE_WITH_TIMEOUT(Color("q"), QStringLiteral("rgb(7, 7, 7)"), kTimeout);
  QCOMPARE(Color("p"), QStringLiteral("rgb(2, 2, 2)"));
  FMainForm->Editors.clear();
}

int main(int argc, char** argv) {
  PrepareApplicationScope();
  int result = 0;
  {
    QApplication app(argc, argv);
    TstLiveFiles test;
    result = QTest::qExec(&test, argc, argv);
  }
  FinalizeApplicationScope();
  return result;
}

#include "tst_live_files.moc"
