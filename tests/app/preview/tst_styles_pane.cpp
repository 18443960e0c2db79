#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <memory>

#include "editors/code_editor.h"
#include "editors/css_editor.h"
#include "mainform/startup.h"
#include "preview/html_node_props_frame.h"
#include "preview/linked_files_view.h"
#include "preview/page_scripts.h"
#include "preview/web_preview_factory.h"
#include "preview/web_preview_frame.h"
#include "preview_test_doubles.h"
#include "shell/msg_hub.h"
#include "shell/ts_app.h"
#include "support/remote_file_window.h"
#include "support/tiny_http_server.h"

namespace {

constexpr int kTimeout = 30000;

// The pane's lines in a compact form: "[heading]", "selector {file}", "name: value" with "~"
// for an overridden declaration and "-" for one that does not apply, "}".
QStringList Dump(const TfraHtmlNodeProps& aPane) {
  QStringList lines;
  for (const TCSSInfoItem& item : aPane.Items()) {
    switch (item.ItemType) {
      case TTreeItemType::itInheritance:
        lines << QStringLiteral("[%1]").arg(item.Inheritance);
        break;
      case TTreeItemType::itSelector:
        lines << (item.Media.isEmpty() ? QString() : item.Media + QLatin1Char(' ')) +
                     item.Selector + QStringLiteral(" {") + item.CssFileNameOnly;
        break;
      case TTreeItemType::itCssProp:
        lines << (item.CssPropStatus == TCssPropStatus::psCancelled  ? QStringLiteral("~")
                  : item.CssPropStatus == TCssPropStatus::psInactive ? QStringLiteral("-")
                                                                     : QString()) +
                     item.AttrName + QStringLiteral(": ") + item.AttrValue;
        break;
      default:
        lines << QStringLiteral("}");
    }
  }
  return lines;
}

const char kPage[] =
    "<!DOCTYPE html><html lumeid=\"1\"><head lumeid=\"2\">"
    "<link lumeid=\"4\" rel=\"stylesheet\" href=\"style.css\"></head>"
    "<body lumeid=\"3\"><div id=\"outer\" lumeid=\"5\"><p id=\"p\" class=\"c\" lumeid=\"6\" "
    "style=\"margin-top: 2px\">%1</p></div></body></html>";

const char kSheet[] =
    "p { color: red; margin: 1px; }\n"
    ".c { color: blue; }\n"
    "div { color: green; border-top: 1px solid; }\n"
    "@media screen { #p { padding: 2px; } }\n"
    "p::before { content: \"x\"; }\n";

}  // namespace

// The styles pane lists the rules of the element picked in the preview and shows a clicked
// declaration in its style sheet; a remote page's sheet mapped to a local file stays live.
class TstStylesPane : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void reportsThatAreNoRuleListShowNothing();
  void pickedElementListsItsRulesAndFollowsEdits();
  void remoteSheetMappedToALocalFileStaysLive();

 private:
  QVariant Js(const QString& aScript) {
    return EvalJs(FPreview->BrowserView()->page(), aScript, 0);
  }
  void ShowPreview(ICodeEditor* aHtmlEditor) {
    FPreview = CreateWebPreview(FMainForm.get(), aHtmlEditor, nullptr);
    FMainForm->layout()->addWidget(FPreview);
    FMainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMainForm.get()));
  }

  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<TTestMainForm> FMainForm;
  TfraWebPreview* FPreview = nullptr;
};

void TstStylesPane::init() {
  FDir = std::make_unique<QTemporaryDir>();
  FMainForm = std::make_unique<TTestMainForm>();
  FMainForm->resize(1000, 700);
  TsApp().SetMainForm(FMainForm.get());
}

void TstStylesPane::cleanup() {
  if (FPreview) {
    FPreview->AboutToCloseWebPreview();
    delete FPreview;
    FPreview = nullptr;
  }
  FMainForm->Editors.clear();
  TsApp().SetMainForm(nullptr);
  FMainForm.reset();
  FDir.reset();
}

void TstStylesPane::reportsThatAreNoRuleListShowNothing() {
  TfraHtmlNodeProps pane(nullptr);
  for (const char* json : {"", "{", "{\"selector\": \"p\"}", "[1, \"x\", {\"selector\": \"p\"}]"}) {
    pane.ShowRules(QString::fromLatin1(json), 1);
    QVERIFY2(pane.Items().empty(), json);
  }
  // A rule without a selector is the browser's own; the same rule twice is listed once.
  pane.ShowRules(QStringLiteral("[{\"selector\": \"\", \"properties\": {\"display\": "
                                "{\"value\": \"block\", \"status\": \"active\"}}},"
                                "{\"selector\": \"\", \"properties\": {}}]"),
                 1);
  QCOMPARE(Dump(pane), QStringList({QStringLiteral("Built-in Styles {"),
                                    QStringLiteral("display: block"), QStringLiteral("}")}));
  QVERIFY(pane.LabelOf(0)->isVisibleTo(&pane));
  pane.ShowRules(QStringLiteral("not json"), 1);
  QVERIFY(pane.Items().empty() && !pane.LabelOf(0));
}

void TstStylesPane::pickedElementListsItsRulesAndFollowsEdits() {
  const QString site = FDir->filePath(QStringLiteral("site"));
  const QString html = QString::fromLatin1(kPage).arg(QStringLiteral("text"));
  WriteFile(site + QStringLiteral("/index.html"), html.toUtf8());
  TTestHtmlEditor htmlEditor(7, site + QStringLiteral("/index.html"), html);
  TCssEditorOnPage style(site + QStringLiteral("/style.css"));
  style.Editor.SetEditorText(QString::fromLatin1(kSheet), true);
  FMainForm->Editors = {&htmlEditor, &style.Editor};
  ShowPreview(&htmlEditor);
  TfraHtmlNodeProps* pane = FPreview->HtmlNodePropsFrame();
  QTRY_COMPARE_WITH_TIMEOUT(FPreview->ExternalFiles().size(), std::size_t(1), kTimeout);

  // Picking the paragraph: its own rules, most specific first (the style attribute, the id in
  // @media, the class, the type), its ::before rule, then what it inherits from the div; the
  // colours that lose are struck, the div's border does not apply to it.
  FPreview->ExecJs(SelectElementScript(6));
  const QStringList expected = {QStringLiteral("element.style {"),
                                QStringLiteral("margin-top: 2px"),
                                QStringLiteral("}"),
                                QStringLiteral("screen #p {style.css"),
                                QStringLiteral("padding: 2px"),
                                QStringLiteral("}"),
                                QStringLiteral(".c {style.css"),
                                QStringLiteral("color: blue"),
                                QStringLiteral("}"),
                                QStringLiteral("p {style.css"),
                                QStringLiteral("~color: red"),
                                QStringLiteral("margin: 1px"),
                                QStringLiteral("}"),
                                QStringLiteral("[Pseudo ::before]"),
                                QStringLiteral("p::before {style.css"),
                                QStringLiteral("content: \"x\""),
                                QStringLiteral("}"),
                                QStringLiteral("[div#outer]"),
                                QStringLiteral("div {style.css"),
                                QStringLiteral("~color: green"),
                                QStringLiteral("-border-top: 1px solid"),
                                QStringLiteral("}")};
  QTRY_COMPARE_WITH_TIMEOUT(Dump(*pane), expected, kTimeout);
  QCOMPARE(FPreview->GetSelectedHtmlNodeId(), 6);
  const auto indexOf = [&](const QString& aLine) {
    return static_cast<int>(Dump(*pane).indexOf(aLine));
  };
  QVERIFY(pane->LabelOf(indexOf(QStringLiteral("~color: red")))
              ->text()
              .contains(QStringLiteral("<s>")));
  QVERIFY(!pane->LabelOf(indexOf(QStringLiteral("color: blue")))
               ->text()
               .contains(QStringLiteral("<s>")));

  // Clicking "color" of ".c" asks the main window for the rule; the sheet's editor selects the
  // value.
  std::vector<TCSSInfoItem> asked;
  FMainForm->OnBringUpCssRule = [&asked](const TCSSInfoItem& aItem) { asked.push_back(aItem); };
  TCssInfoLabel* colour = pane->LabelOf(indexOf(QStringLiteral("color: blue")));
  QTest::mouseClick(colour, Qt::LeftButton);
  QCOMPARE(asked.size(), std::size_t(1));
  QCOMPARE(asked[0].AttrName, QStringLiteral("color"));
  QTRY_VERIFY_WITH_TIMEOUT(style.Editor.CssRules(), kTimeout);
  QVERIFY(style.Editor.ShowCssInfoItem(asked[0]));
  QCOMPARE(style.Editor.GetSelectedText(), QStringLiteral("blue"));
  // A rule inside @media is found too.
  QTest::mouseClick(pane->LabelOf(indexOf(QStringLiteral("padding: 2px"))), Qt::LeftButton);
  QVERIFY(style.Editor.ShowCssInfoItem(asked.back()));
  QCOMPARE(style.Editor.GetSelectedText(), QStringLiteral("2"));

  // Editing the sheet refreshes the list for the same element.
  style.Editor.Editor()->SetText(
      QString::fromLatin1(kSheet).replace(QStringLiteral("blue"), QStringLiteral("lime")));
  QTRY_COMPARE_WITH_TIMEOUT(
      Js(QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString(),
      QStringLiteral("rgb(0, 255, 0)"), kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(Dump(*pane).contains(QStringLiteral("color: lime")), kTimeout);
  QCOMPARE(FPreview->GetSelectedHtmlNodeId(), 6);
  // So does an edit of the page that reloads it, as long as the element is there.
  const QString edited = QString::fromLatin1(kPage).arg(QStringLiteral("<script>1</script>more"));
  htmlEditor.SetEditorText(edited);
  Js(QStringLiteral("window.beforeEdit = 1;"));
  emit TMsgHub::Inst().htmlEdited(&htmlEditor, edited);
  QTRY_VERIFY_WITH_TIMEOUT(
      Js(QStringLiteral("document.body.textContent")).toString().contains(QStringLiteral("more")),
      kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(Dump(*pane).contains(QStringLiteral("color: lime")), kTimeout);
  QCOMPARE(FPreview->GetSelectedHtmlNodeId(), 6);
}

void TstStylesPane::remoteSheetMappedToALocalFileStaysLive() {
  TTinyHttpServer server;
  QVERIFY(server.listen(QHostAddress::LocalHost));
  server.Serve("/page.html", "text/html",
               "<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"css/site.css\">"
               "</head><body><p id=\"p\">remote</p></body></html>");
  server.Serve("/css/site.css", "text/css", "#p { color: rgb(0, 0, 0); }");
  // A 1x1 PNG beside the sheet.
  server.Serve("/css/bg.png", "image/png",
               QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4"
                                      "2mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="));
  // The local copy the user mapped the remote sheet to.
  const QString local = FDir->filePath(QStringLiteral("mine/site.css"));
  WriteFile(local, "#p { color: rgb(1, 2, 3); background-image: url(bg.png); }");
  TCssEditorOnPage sheet(local);
  QVERIFY(sheet.Editor.LoadFromFile(local, false, false));
  sheet.Editor.SetRemoteUrl(server.UrlOf(QStringLiteral("/css/site.css")));
  TTestHtmlEditor htmlEditor(7, QString(), QString());
  FMainForm->Editors = {&htmlEditor, &sheet.Editor};
  ShowPreview(&htmlEditor);
  FPreview->LoadFromUrl(server.UrlOf(QStringLiteral("/page.html")), false);
  const auto style = [this](const char* aProperty) {
    return Js(QStringLiteral("document.getElementById('p') ? "
                             "getComputedStyle(document.getElementById('p')).%1 : ''")
                  .arg(QLatin1String(aProperty)))
        .toString();
  };
  QTRY_COMPARE_WITH_TIMEOUT(style("color"), QStringLiteral("rgb(1, 2, 3)"), kTimeout);
  QTRY_COMPARE_WITH_TIMEOUT(FPreview->ExternalFiles().size(), std::size_t(1), kTimeout);

  // Typing in the local file restyles the remote page; the picture beside the remote sheet
  // still loads.
  sheet.Editor.Editor()->SetText(
      QStringLiteral("#p { color: rgb(4, 5, 6); background-image: url(bg.png); }"));
  QTRY_COMPARE_WITH_TIMEOUT(style("color"), QStringLiteral("rgb(4, 5, 6)"), kTimeout);
  const QString picture = server.UrlOf(QStringLiteral("/css/bg.png"));
  QCOMPARE(style("backgroundImage"), QStringLiteral("url(\"%1\")").arg(picture));
  QTRY_VERIFY_WITH_TIMEOUT(
      Js(QStringLiteral("performance.getEntriesByName('%1').length").arg(picture)).toInt() > 0,
      kTimeout);

  // A linked remote file no editor holds: the "Open remote file" window downloads it from the
  // server; a file that is not text is refused, with nothing offered to open.
  server.Serve("/css/site.css", "text/css", "#p { color: rgb(7, 7, 7); }");
  sheet.Editor.SetRemoteUrl(QString());
  auto* files = FPreview->findChild<TLinkedFilesView*>();
  QVERIFY(files);
  QString title;
  const auto openFromList = [&]() -> QString {
    QString label;
    bool content = false;
    OnNextRemoteFileWindow([&](TfrmAskLocalFilenameOfUrl* aWindow) {
      title = aWindow->findChild<QLabel*>(QStringLiteral("lblTitle"))->text();
      QTRY_VERIFY_WITH_TIMEOUT(!aWindow->IsDownloading(), kTimeout);
      label = aWindow->findChild<QLabel*>(QStringLiteral("lblDownload"))->text();
      content = aWindow->HasRemoteContent();
      aWindow->reject();
    });
    emit files->fileChosen(0);
    return label + (content ? QStringLiteral("|content") : QStringLiteral("|"));
  };
  QCOMPARE(FPreview->ExternalFiles()[0].FullUrl,
           server.UrlOf(QStringLiteral("/css/site.css")).toStdString());
  QCOMPARE(openFromList(), QStringLiteral("File's downloaded.|content"));
  QCOMPARE(title, QStringLiteral("You are trying to open a remote css file:"));
  server.Serve("/css/site.css", "text/css", QByteArray("GIF89a\0\0", 8));
  QCOMPARE(openFromList(), QStringLiteral("Downloaded failed!|"));
}

int main(int argc, char** argv) {
  PrepareApplicationScope();
  int result = 0;
  {
    QApplication app(argc, argv);
    TstStylesPane test;
    result = QTest::qExec(&test, argc, argv);
  }
  FinalizeApplicationScope();
  return result;
}

#include "tst_styles_pane.moc"
