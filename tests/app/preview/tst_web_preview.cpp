#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <memory>

#include "mainform/startup.h"
#include "preview/page_scripts.h"
#include "preview/preview_page.h"
#include "preview/preview_sites.h"
#include "preview/web_preview_factory.h"
#include "preview/web_preview_frame.h"
#include "preview_test_doubles.h"
#include "shell/global_msgs.h"
#include "shell/ts_app.h"

namespace {

constexpr int kTimeout = 30000;

// A page copy as the HTML parser writes it: every element carries its node id.
QString PageCopy(const QString& aBody, const QString& aHead = QString()) {
  return QStringLiteral(
             "<!DOCTYPE html><html lumeid=\"1\"><head lumeid=\"2\">%1</head>"
             "<body lumeid=\"3\">%2</body></html>")
      .arg(aHead, aBody);
}

QString TallPage(const QString& aMarker, const QString& aHead = QString()) {
  QString blocks;
  for (int i = 0; i < 40; ++i) {
    blocks += QStringLiteral("<p lumeid=\"%1\" style=\"height:100px\">block %1</p>").arg(100 + i);
  }
  return PageCopy(QStringLiteral("<h1 id=\"m\" lumeid=\"10\">%1</h1>").arg(aMarker) + blocks,
                  aHead);
}

// A page with a script of its own: edits reach it by a full reload, so the script runs again.
const QString kScriptHead = QStringLiteral("<script lumeid=\"4\">window.runs = 1;</script>");

// Answers every request with one HTML page, as a remote web server would.
class TTinyHttpServer final : public QTcpServer {
 public:
  explicit TTinyHttpServer(QByteArray aBody) : FBody(std::move(aBody)) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          if (!socket->readAll().contains("\r\n\r\n")) {
            return;
          }
          socket->write(
              "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
              "Content-Length: " +
              QByteArray::number(FBody.size()) + "\r\nConnection: close\r\n\r\n" + FBody);
          socket->disconnectFromHost();
        });
      }
    });
  }

 private:
  QByteArray FBody;
};

}  // namespace

class TstWebPreview : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void typingUpdatesThePageAndKeepsItsScroll_data();
  void typingUpdatesThePageAndKeepsItsScroll();
  void inPlaceUpdateGivesTheFreshPage_data();
  void inPlaceUpdateGivesTheFreshPage();
  void keptElementsAnswerToTheEditorsIds();
  void onlyTheLatestTextSurvivesALoad();
  void clickLocatesTheSourceAndReportsTheElement();
  void caretMoveSelectsTheElementInThePage();
  void linkClickFollowsInspectMode();
  void rulesReporterOrdersAndStrikes();
  void localPageReadsOnlyItsFolderTreeAndUnsavedFiles();
  void remotePageCannotReadEditors();

 private:
  TfraWebPreview* MakePreview(const QString& aText);
  QWebEnginePage* Page() const { return FPreview->BrowserView()->page(); }
  QVariant Js(const QString& aScript) { return EvalJs(Page(), aScript, 0); }
  QVariant OurJs(const QString& aScript) {
    return EvalJs(Page(), aScript, TPreviewPage::kScriptWorld);
  }
  void WaitForPageScripts();
  void Edit(const QString& aText);
  void ClickCharacter(const QString& aElementId, int aIndex);
  void MoveEditorCaretTo(std::int64_t aNodeId);

  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<TTestMainForm> FMainForm;
  std::unique_ptr<TTestHtmlEditor> FEditor;
  TfraWebPreview* FPreview = nullptr;
};

void TstWebPreview::init() {
  FDir = std::make_unique<QTemporaryDir>();
  FMainForm = std::make_unique<TTestMainForm>();
  FMainForm->resize(900, 600);
  TsApp().SetMainForm(FMainForm.get());
}

void TstWebPreview::cleanup() {
  if (FPreview) {
    FPreview->AboutToCloseWebPreview();
    delete FPreview;
    FPreview = nullptr;
  }
  TsApp().SetMainForm(nullptr);
  FMainForm.reset();
  FEditor.reset();
  FDir.reset();
}

TfraWebPreview* TstWebPreview::MakePreview(const QString& aText) {
  const QString fileName = FDir->filePath(QStringLiteral("site/index.html"));
  WriteFile(fileName, "<p>the saved file, not the editor's text</p>");
  FEditor = std::make_unique<TTestHtmlEditor>(7, fileName, aText);
  FMainForm->Editors.push_back(FEditor.get());
  FPreview = CreateWebPreview(FMainForm.get(), FEditor.get(), nullptr);
  FMainForm->layout()->addWidget(FPreview);
  FMainForm->show();
  if (!QTest::qWaitForWindowExposed(FMainForm.get())) {
    qWarning("window not exposed");
  }
  return FPreview;
}

void TstWebPreview::WaitForPageScripts() {
  QTRY_VERIFY_WITH_TIMEOUT(OurJs(QStringLiteral("typeof LumeHandleInspectElement === 'function' "
                                                "&& window.lumeEventHandlersInstalled === true"))
                               .toBool(),
                           kTimeout);
}

void TstWebPreview::Edit(const QString& aText) {
  FEditor->SetEditorText(aText);
  TGlobalMsgMgr::Inst().BroadcastMsg(QString(GlobalMsgs::htmledtr_html_edited),
                                     TMsgValue::FromString(aText),
                                     TMsgValue::FromInterface(FEditor.get()));
}

// A click on character aIndex of the element's first text, dispatched by the page as a user's
// click would be.
void TstWebPreview::ClickCharacter(const QString& aElementId, int aIndex) {
  Js(QStringLiteral("(function() { var t = document.getElementById(%1).firstChild;"
                    "  var r = document.createRange(); r.setStart(t, %2); r.setEnd(t, %3);"
                    "  var b = r.getBoundingClientRect();"
                    "  t.parentNode.dispatchEvent(new MouseEvent('click', {bubbles: true, "
                    "    cancelable: true, clientX: b.left + b.width / 2,"
                    "    clientY: b.top + b.height / 2})); })();")
         .arg(JsStringLiteral(aElementId))
         .arg(aIndex)
         .arg(aIndex + 1));
}

// The editor's caret enters the element with node id aNodeId.
void TstWebPreview::MoveEditorCaretTo(std::int64_t aNodeId) {
  TGlobalMsgMgr::Inst().BroadcastMsg(QString(GlobalMsgs::htmledtr_force_inspect_html_node),
                                     TMsgValue::FromInt64(aNodeId),
                                     TMsgValue::FromInterface(FEditor.get()));
}

void TstWebPreview::typingUpdatesThePageAndKeepsItsScroll_data() {
  QTest::addColumn<QString>("head");
  QTest::addColumn<int>("loads");
  QTest::newRow("a page without scripts is updated in place") << QString() << 0;
  QTest::newRow("a page with a script is reloaded") << kScriptHead << 1;
}

void TstWebPreview::typingUpdatesThePageAndKeepsItsScroll() {
  QFETCH(QString, head);
  QFETCH(int, loads);
  MakePreview(TallPage(QStringLiteral("first"), head));
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('m') && "
                                              "document.getElementById('m').textContent"))
                                .toString(),
                            QStringLiteral("first"), kTimeout);
  // The page shown is the editor's text, under the file's own folder.
  QCOMPARE(TPreviewSites::Inst().LocalFileForUrl(FPreview->BrowserUrl()), FEditor->GetFileName());
  WaitForPageScripts();
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload(), kTimeout);
  Js(QStringLiteral("window.scrollTo(0, 1200); document.getElementById('m').kept = true;"));
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("window.pageYOffset")).toInt(), 1200, kTimeout);
  int loadsSeen = 0;
  connect(FPreview, &TfraWebPreview::PreviewLoadFinished, this, [&] { ++loadsSeen; });

  Edit(TallPage(QStringLiteral("second"), head));
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('m') && "
                                              "document.getElementById('m').textContent"))
                                .toString(),
                            QStringLiteral("second"), kTimeout);
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("window.pageYOffset")).toInt(), 1200, kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload() && !FPreview->IsPatchingPage(),
                           kTimeout);
  QCOMPARE(OurJs(QStringLiteral("window.lumeLockBrowserUIUpdate")).toBool(), false);
  QCOMPARE(loadsSeen, loads);
  // An update in place keeps the page's own nodes; a reload makes new ones.
  QCOMPARE(Js(QStringLiteral("document.getElementById('m').kept === true")).toBool(), loads == 0);
  // The page reloading itself gets the updated text, not the first one.
  Js(QStringLiteral("location.reload();"));
  QTRY_COMPARE_WITH_TIMEOUT(loadsSeen, loads + 1, kTimeout);
  QCOMPARE(Js(QStringLiteral("document.getElementById('m').kept === undefined && "
                             "document.getElementById('m').textContent"))
               .toString(),
           QStringLiteral("second"));
}

void TstWebPreview::inPlaceUpdateGivesTheFreshPage_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  QTest::addColumn<bool>("inPlace");
  const QString list = QStringLiteral(
      "<ul lumeid=\"5\"><li lumeid=\"6\">a</li>"
      "<li lumeid=\"7\">b</li><li lumeid=\"8\">c</li></ul>");
  QTest::newRow("text") << PageCopy(QStringLiteral("<p lumeid=\"5\">Some <b lumeid=\"6\">bold"
                                                   "</b> text</p>"))
                        << PageCopy(QStringLiteral("<p lumeid=\"9\">Some text, caf\u00e9</p>"))
                        << true;
  QTest::newRow("element inserted among its kind")
      << PageCopy(list)
      << PageCopy(QStringLiteral("<ul lumeid=\"5\"><li lumeid=\"6\">a</li><li>new</li>"
                                 "<li lumeid=\"7\">b</li><li lumeid=\"8\">c</li></ul>"))
      << true;
  QTest::newRow("element removed")
      << PageCopy(list)
      << PageCopy(QStringLiteral("<ul lumeid=\"15\"><li lumeid=\"16\">a</li>"
                                 "<li lumeid=\"18\">c</li></ul><!-- a note -->"))
      << true;
  QTest::newRow("attributes added, changed and removed")
      << PageCopy(QStringLiteral("<div lumeid=\"5\" class=\"a\" title=\"t\">x</div>"))
      << PageCopy(QStringLiteral("<div lumeid=\"6\" class=\"b\" style=\"color:red\">x</div>"))
      << true;
  QTest::newRow("svg and its namespaced attributes")
      << PageCopy(QStringLiteral("<svg lumeid=\"5\"><use lumeid=\"6\" xlink:href=\"#a\"/>"
                                 "</svg>"))
      << PageCopy(QStringLiteral("<svg lumeid=\"5\"><use lumeid=\"7\" xlink:href=\"#b\"/>"
                                 "<circle r=\"4\"/></svg>"))
      << true;
  QTest::newRow("head: title and style block")
      << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"),
                  QStringLiteral("<title lumeid=\"6\">one</title><style lumeid=\"7\">p{color:red}"
                                 "</style>"))
      << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"),
                  QStringLiteral("<title lumeid=\"6\">two</title><style lumeid=\"7\">p{color:"
                                 "blue}</style>"))
      << true;
  QTest::newRow("a script added") << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"))
                                  << PageCopy(QStringLiteral(
                                         "<p lumeid=\"5\">x</p><script>window.ran = 1;</script>"))
                                  << false;
  QTest::newRow("an event handler attribute")
      << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"))
      << PageCopy(QStringLiteral("<p lumeid=\"5\" onclick=\"f()\">x</p>")) << false;
  QTest::newRow("a base address") << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"))
                                  << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"),
                                              QStringLiteral("<base lumeid=\"6\" href=\"sub/\">"))
                                  << false;
}

void TstWebPreview::inPlaceUpdateGivesTheFreshPage() {
  QFETCH(QString, before);
  QFETCH(QString, after);
  QFETCH(bool, inPlace);
  MakePreview(before);
  WaitForPageScripts();
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload(), kTimeout);
  Js(QStringLiteral("document.documentElement.kept = true;"));
  Edit(after);
  // Whichever way the edit went, the page is what the browser makes of the new text (elements
  // kept by an update in place keep the ids the page was loaded with).
  const QString sameAsFresh =
      QStringLiteral(
          "(function() { var ids = / lumeid=\"\\d+\"/g;"
          "  return document.documentElement.outerHTML.replace(ids, '') === new DOMParser()"
          "    .parseFromString(%1, 'text/html').documentElement.outerHTML.replace(ids, ''); })()")
          .arg(JsStringLiteral(after));
  QTRY_VERIFY_WITH_TIMEOUT(Js(sameAsFresh).toBool(), kTimeout);
  QCOMPARE(Js(QStringLiteral("document.documentElement.kept === true")).toBool(), inPlace);
}
void TstWebPreview::keptElementsAnswerToTheEditorsIds() {
  MakePreview(
      PageCopy(QStringLiteral("<p id=\"a\" lumeid=\"5\">one</p>"
                              "<p id=\"b\" lumeid=\"6\" style=\"font:20px monospace\">"
                              "two</p>")));
  WaitForPageScripts();
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload(), kTimeout);
  FPreview->ToggleInspectMode();
  // The parse numbers every element afresh; only the first paragraph's content is replaced.
  Edit(
      PageCopy(QStringLiteral("<p id=\"a\" lumeid=\"15\">one!</p>"
                              "<p id=\"b\" lumeid=\"16\" style=\"font:20px monospace\">"
                              "two</p>")));
  QTRY_COMPARE_WITH_TIMEOUT(
      Js(QStringLiteral("document.getElementById('a').textContent")).toString(),
      QStringLiteral("one!"), kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsPatchingPage(), kTimeout);
  QCOMPARE(Js(QStringLiteral("document.getElementById('b').getAttribute('lumeid')")).toString(),
           QStringLiteral("6"));

  // The editor's caret on the second paragraph (its id 16) selects it in the page...
  TMsgRecorder recorder;
  MoveEditorCaretTo(16);
  QTRY_VERIFY_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('b').style.boxShadow"))
                               .toString()
                               .contains(QStringLiteral("red")),
                           kTimeout);
  // ...and a click on it names it to the editor by that id.
  ClickCharacter(QStringLiteral("b"), 1);
  QTRY_VERIFY_WITH_TIMEOUT(recorder.Last(QString(GlobalMsgs::WebPreview_LocateHtmlSourceCode)),
                           kTimeout);
  QCOMPARE(recorder.Last(QString(GlobalMsgs::WebPreview_LocateHtmlSourceCode))->Message.GetInt(1),
           16);
  QCOMPARE(FPreview->GetSelectedHtmlNodeId(), 16);
}

void TstWebPreview::onlyTheLatestTextSurvivesALoad() {
  MakePreview(PageCopy(QStringLiteral("<p id=\"v\" lumeid=\"5\">v0</p>"), kScriptHead));
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('v') && "
                                              "document.getElementById('v').textContent"))
                                .toString(),
                            QStringLiteral("v0"), kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsLoadingPreview(), kTimeout);
  QStringList loadedTexts;
  connect(FPreview, &TfraWebPreview::PreviewLoadFinished, this, [&] {
    loadedTexts << Js(QStringLiteral("document.getElementById('v').textContent")).toString();
  });
  // Two more edits arrive while the first one's page is loading.
  bool typedDuringLoad = false;
  connect(FPreview->BrowserView()->page(), &QWebEnginePage::loadStarted, this, [&] {
    if (!typedDuringLoad) {
      typedDuringLoad = true;
      Edit(PageCopy(QStringLiteral("<p id=\"v\" lumeid=\"5\">v2</p>"), kScriptHead));
      Edit(PageCopy(QStringLiteral("<p id=\"v\" lumeid=\"5\">v3</p>"), kScriptHead));
    }
  });
  Edit(PageCopy(QStringLiteral("<p id=\"v\" lumeid=\"5\">v1</p>"), kScriptHead));
  QTRY_VERIFY_WITH_TIMEOUT(loadedTexts.contains(QStringLiteral("v3")), kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload(), kTimeout);
  QTest::qWait(300);  // nothing else may follow once the queue is empty
  QCOMPARE(loadedTexts, QStringList({QStringLiteral("v1"), QStringLiteral("v3")}));
}

void TstWebPreview::clickLocatesTheSourceAndReportsTheElement() {
  MakePreview(
      PageCopy(QStringLiteral("<div lumeid=\"20\"><p id=\"t\" lumeid=\"21\" "
                              "style=\"font:20px monospace\">abcdefgh</p></div>")));
  WaitForPageScripts();
  TMsgRecorder recorder;
  // A click on the fourth character.
  ClickCharacter(QStringLiteral("t"), 3);
  QTRY_VERIFY_WITH_TIMEOUT(recorder.Last(QString(GlobalMsgs::WebPreview_InspectHtmlNode)),
                           kTimeout);
  const auto* locate = recorder.Last(QString(GlobalMsgs::WebPreview_LocateHtmlSourceCode));
  QVERIFY(locate);
  QCOMPARE(locate->Message.GetInt(0), FEditor->GetEditorId());
  QCOMPARE(locate->Message.GetInt(1), 21);
  QCOMPARE(locate->Message.GetInt(2), 0);
  QCOMPARE(locate->Message.GetInt(3), 3);
  const auto* inspect = recorder.Last(QString(GlobalMsgs::WebPreview_InspectHtmlNode));
  QCOMPARE(inspect->Message.GetInt(0), FPreview->GetWindowHandle());
  QCOMPARE(inspect->Message.GetInt(1), 21);
  QVERIFY(QJsonDocument::fromJson(inspect->Message.GetString(2).toUtf8()).isArray());
  QCOMPARE(FPreview->GetSelectedHtmlNodeId(), 21);
  QVERIFY(FPreview->IsRightPaneVisible());
}

void TstWebPreview::caretMoveSelectsTheElementInThePage() {
  MakePreview(
      PageCopy(QStringLiteral("<p id=\"a\" lumeid=\"31\">one</p>"
                              "<p id=\"b\" lumeid=\"32\">two</p>")));
  WaitForPageScripts();
  FPreview->ToggleInspectMode();
  QVERIFY(FPreview->GetInspectOn());
  TMsgRecorder recorder;
  MoveEditorCaretTo(32);
  QTRY_VERIFY_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('b').style.boxShadow"))
                               .toString()
                               .contains(QStringLiteral("red")),
                           kTimeout);
  QCOMPARE(Js(QStringLiteral("document.getElementById('a').style.boxShadow")).toString(),
           QString());
  // The element's rules are reported, but the editor's caret is not moved back.
  QTRY_VERIFY_WITH_TIMEOUT(recorder.Last(QString(GlobalMsgs::WebPreview_InspectHtmlNode)),
                           kTimeout);
  QCOMPARE(recorder.Count(QString(GlobalMsgs::WebPreview_LocateHtmlSourceCode)), 0);
  QCOMPARE(FPreview->GetSelectedHtmlNodeId(), 32);
}

void TstWebPreview::linkClickFollowsInspectMode() {
  MakePreview(PageCopy(QStringLiteral(
      "<a id=\"l\" lumeid=\"41\" href=\"https://example.invalid/next.html\">next</a>")));
  WaitForPageScripts();
  const QUrl before = FPreview->BrowserUrl();
  TMsgRecorder recorder;
  const QString click = QStringLiteral("document.getElementById('l').click();");

  FPreview->ToggleInspectMode();
  Js(click);
  // The click is still inspected, but the link is not followed.
  QTRY_VERIFY_WITH_TIMEOUT(recorder.Last(QString(GlobalMsgs::WebPreview_InspectHtmlNode)),
                           kTimeout);
  QTest::qWait(300);
  QCOMPARE(recorder.Count(QString(GlobalMsgs::WebPreview_UserClickedLink)), 0);

  FPreview->ToggleInspectMode();
  Js(click);
  QTRY_VERIFY_WITH_TIMEOUT(recorder.Last(QString(GlobalMsgs::WebPreview_UserClickedLink)),
                           kTimeout);
  const auto* link = recorder.Last(QString(GlobalMsgs::WebPreview_UserClickedLink));
  QCOMPARE(link->Message.GetString(0), QStringLiteral("https://example.invalid/next.html"));
  QCOMPARE(link->Message.GetString(1), FPreview->GetURL());
  QCOMPARE(FPreview->BrowserUrl(), before);
}

void TstWebPreview::rulesReporterOrdersAndStrikes() {
  const QString css = QStringLiteral(
      "<style>"
      "p { color: blue; margin: 1px; }"
      "#a { color: red; }"
      ".x { color: green; }"
      "div { color: black; padding: 2px; }"
      "@media print { #a { color: pink; } }"
      "</style>");
  MakePreview(PageCopy(QStringLiteral("<div id=\"d\" lumeid=\"50\"><p id=\"a\" class=\"x\" "
                                      "lumeid=\"51\" style=\"font-weight: bold\">text</p></div>"),
                       css));
  WaitForPageScripts();
  const QJsonArray rules =
      QJsonDocument::fromJson(OurJs(QStringLiteral("readDomNodeCssRules("
                                                   "document.getElementById('a'))"))
                                  .toString()
                                  .toUtf8())
          .array();
  QStringList order;
  for (const auto& rule : rules) {
    order << rule[QStringLiteral("selector")].toString() + QLatin1Char('|') +
                 rule[QStringLiteral("inheritance")].toString();
  }
  QCOMPARE(order,
           QStringList({QStringLiteral("element.style|"), QStringLiteral("#a|"),
                        QStringLiteral(".x|"), QStringLiteral("p|"), QStringLiteral("div|div#d")}));
  auto status = [&](int aRule, const char* aProp) {
    return rules[aRule][QStringLiteral("properties")][QLatin1String(aProp)]
                [QStringLiteral("status")]
                    .toString();
  };
  QCOMPARE(status(1, "color"), QStringLiteral("active"));
  QCOMPARE(status(2, "color"), QStringLiteral("cancelled"));
  QCOMPARE(status(3, "color"), QStringLiteral("cancelled"));
  QCOMPARE(status(3, "margin-top"), QStringLiteral("active"));
  QCOMPARE(status(4, "color"), QStringLiteral("cancelled"));
  QCOMPARE(status(4, "padding-top"), QStringLiteral("inactive"));
  QCOMPARE(rules[1][QStringLiteral("specificity")].toString(), QStringLiteral("0,1,0,0"));
}

void TstWebPreview::localPageReadsOnlyItsFolderTreeAndUnsavedFiles() {
  WriteFile(FDir->filePath(QStringLiteral("site/data/in.txt")), "inside");
  WriteFile(FDir->filePath(QStringLiteral("outside.txt")), "outside");
  WriteFile(FDir->filePath(QStringLiteral("shared/style.css")), "p { color: rgb(1, 2, 3); }");
  MakePreview(PageCopy(QStringLiteral("<p id=\"p\" lumeid=\"61\">x</p>"),
                       QStringLiteral("<link rel=\"stylesheet\" href=\"../shared/style.css\">")));
  WaitForPageScripts();
  // A page links files from anywhere, as a local page does...
  QTRY_COMPARE_WITH_TIMEOUT(
      Js(QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString(),
      QStringLiteral("rgb(1, 2, 3)"), kTimeout);
  // ... but its scripts read only its own folder tree.
  const QString read = QStringLiteral(
      "(function() { try { var x = new XMLHttpRequest(); x.open('GET', '%1', false); x.send();"
      "  return x.status === 200 ? x.responseText : 'status ' + x.status; }"
      "  catch (e) { return 'refused'; } })()");
  QCOMPARE(Js(read.arg(QStringLiteral("data/in.txt"))).toString(), QStringLiteral("inside"));
  QVERIFY(Js(read.arg(QStringLiteral("../outside.txt"))).toString() != QStringLiteral("outside"));
  // The editor-reading service wants the key that only the program's own scripts hold.
  const QString service = QStringLiteral("/.tesselo/editor-text?id=7&token=");
  QVERIFY(Js(read.arg(service + QStringLiteral("guess"))).toString() != FEditor->GetEditorText());
  QCOMPARE(OurJs(QStringLiteral("lumeApp.GetEditorText(7)")).toString(), FEditor->GetEditorText());
  // A linked style sheet open in an editor is served as the editor holds it, saved or not.
  TTestHtmlEditor cssEditor(8, FDir->filePath(QStringLiteral("shared/style.css")),
                            QStringLiteral("p { color: rgb(9, 8, 7); }"));
  FMainForm->Editors.push_back(&cssEditor);
  FPreview->ReloadWebPage();
  QTRY_COMPARE_WITH_TIMEOUT(
      Js(QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString(),
      QStringLiteral("rgb(9, 8, 7)"), kTimeout);
  // The linked-files list names it by its file URL.
  QTRY_COMPARE_WITH_TIMEOUT(FPreview->ExternalFiles().size(), std::size_t(1), kTimeout);
  QCOMPARE(QString::fromStdString(FPreview->ExternalFiles()[0].FullUrl),
           QUrl::fromLocalFile(FDir->filePath(QStringLiteral("shared/style.css"))).toString());
  QVERIFY(FPreview->ExternalFiles()[0].Opened);
  FMainForm->Editors.pop_back();
}

void TstWebPreview::remotePageCannotReadEditors() {
  TTinyHttpServer server("<!DOCTYPE html><html><body><p id=\"r\">remote</p></body></html>");
  QVERIFY(server.listen(QHostAddress::LocalHost));
  MakePreview(PageCopy(QStringLiteral("<p>local</p>")));
  WaitForPageScripts();
  const QString remote = QStringLiteral("http://127.0.0.1:%1/page.html").arg(server.serverPort());
  // An empty editor takes the downloaded source without asking.
  FEditor->SetEditorText(QString());
  FPreview->LoadFromUrl(remote, false);
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('r') && "
                                              "document.getElementById('r').textContent"))
                                .toString(),
                            QStringLiteral("remote"), kTimeout);
  WaitForPageScripts();
  QVERIFY(!FPreview->IsPreviewingLocalPage());
  QTRY_VERIFY_WITH_TIMEOUT(FEditor->GetEditorText().contains(QStringLiteral("remote")), kTimeout);
  // The page's own scripts see neither lumeApp nor the channel.
  QCOMPARE(Js(QStringLiteral("typeof lumeApp + ',' + typeof qt")).toString(),
           QStringLiteral("undefined,undefined"));
  // Even the program's own scripts get nothing from the editors on a web page...
  QCOMPARE(OurJs(QStringLiteral("lumeApp.GetEditorText(7)")).toString(), QString());
  // ... and the page cannot ask the program's scheme with the real key either.
  const QString steal =
      QStringLiteral(
          "(function() { try { var x = new XMLHttpRequest();"
          "  x.open('GET', 'tesselo://site1%1/.tesselo/editor-text?id=7&token=%2', false);"
          "  x.send(); return x.responseText; } catch (e) { return 'refused'; } })()")
          .arg(QString(), TPreviewSites::Inst().EditorTextToken());
  QVERIFY(Js(steal).toString() != FEditor->GetEditorText());
}

int main(int argc, char** argv) {
  PrepareApplicationScope();
  int result = 0;
  {
    QApplication app(argc, argv);
    TstWebPreview test;
    result = QTest::qExec(&test, argc, argv);
  }
  FinalizeApplicationScope();
  return result;
}

#include "tst_web_preview.moc"
