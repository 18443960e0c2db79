/*
 * Drives a live web preview end to end: each slot builds a main form and a test HTML editor over a
 * temporary folder, creates the preview through CreateWebPreview, then feeds it edits and caret
 * moves through the TMsgHub singleton and reads the real page back with JavaScript. The helpers
 * above the class build page copies whose elements carry lumeid numbers the way the parser writes
 * them, renumber them as a later parse would, and state what the browser makes of a text loaded
 * afresh. init and cleanup bracket every slot, and cleanup deletes the preview before the form and
 * editor it was built on. Most slots first wait for the program's page scripts and for any
 * flicker-free reload to end, so that later edits and checks meet a settled page.
 */
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <memory>

#include "core/settings/app_settings.h"
#include "mainform/startup.h"
#include "preview/page_scripts.h"
#include "preview/preview_page.h"
#include "preview/preview_sites.h"
#include "preview/web_preview_factory.h"
#include "preview/web_preview_frame.h"
#include "preview_test_doubles.h"
#include "shell/msg_hub.h"
#include "shell/ts_app.h"
#include "support/tiny_http_server.h"

namespace {

// Upper bound in milliseconds for each QTRY wait and for the load in FreshlyLoadedMarkup; a wait
// that passes returns as soon as its condition holds, so this size only matters when a check
// fails.
constexpr int kTimeout = 30000;

// A page copy as the HTML parser writes it: every element carries its node id.
QString PageCopy(const QString& aBody, const QString& aHead = QString()) {
  // html, head and body are numbered 1, 2 and 3, so the bodies built in this file number their own
  // elements from 4 up; e.g. PageCopy("<p lumeid=\"5\">x</p>") gives a page whose elements are 1,
  // 2, 3 and 5.
  return QStringLiteral(
             "<!DOCTYPE html><html lumeid=\"1\"><head lumeid=\"2\">%1</head>"
             "<body lumeid=\"3\">%2</body></html>")
      .arg(aHead, aBody);
}

// A script that answers whether the whole document (its doctype and mode, and nodes outside the
// html element) is what the browser makes of aText; ids are left out, as elements kept by an
// update in place keep the ids the page was loaded with.
QString SameAsFreshScript(const QString& aText) {
  // Compares the document's compatMode and each top-level node with those of a DOMParser parse of
  // aText: doctypes by name and ids, comments by their data, elements by outerHTML, joined with
  // '|' and stripped of lumeid. A new doctype or a comment after </html> therefore fails the match
  // even when the body markup is equal. JsStringLiteral quotes aText so that quotes and newlines
  // reach the script as one string.
  return QStringLiteral(
             "(function() { var ids = / lumeid=\"\\d+\"/g;"
             "  function text(doc) {"
             "    var parts = [doc.compatMode];"
             "    for (var n = doc.firstChild; n; n = n.nextSibling) {"
             "      parts.push(n.nodeType === 10 ? n.name + n.publicId + n.systemId"
             "                 : n.nodeType === 8 ? '<!--' + n.data + '-->' : n.outerHTML);"
             "    }"
             "    return parts.join('|').replace(ids, '');"
             "  }"
             "  return text(document) === text(new DOMParser().parseFromString(%1, 'text/html'));"
             "})()")
      .arg(JsStringLiteral(aText));
}

// About 4000 pixels tall, so a scroll to 1200 fits; the heading with id m and lumeid 10 holds
// aMarker and is the element the scroll slot edits.
QString TallPage(const QString& aMarker, const QString& aHead = QString()) {
  QString blocks;
  for (int i = 0; i < 40; ++i) {
    // Paragraphs get ids 100 to 139, clear of the heading's 10 and of the 4 that kScriptHead uses.
    blocks += QStringLiteral("<p lumeid=\"%1\" style=\"height:100px\">block %1</p>").arg(100 + i);
  }
  return PageCopy(QStringLiteral("<h1 id=\"m\" lumeid=\"10\">%1</h1>").arg(aMarker) + blocks,
                  aHead);
}

// A page whose script changes the elements the tests edit: those edits reach it by a full reload,
// so the script runs again.
const QString kScriptHead = QStringLiteral(
    "<script lumeid=\"4\">window.runs = 1; document.addEventListener('DOMContentLoaded', "
    "function() { var e = document.getElementById('m') || document.getElementById('v');"
    "  if (e) { e.title = 'seen'; } });</script>");

// The copy of the next parse of aCopy's text: every element numbered anew.
QString Renumbered(const QString& aCopy, int aBy) {
  // Static, so the pattern is compiled once; it captures the digits of each lumeid attribute.
  static const QRegularExpression id(QStringLiteral("lumeid=\"(\\d+)\""));
  QString result;
  qsizetype at = 0;
  // Text between matches is copied unchanged and each id becomes id + aBy; at marks the end of the
  // last match so the tail after the final id is added at the return. E.g. aBy 100 turns html,
  // head and body into 101, 102, 103 and lumeid="5" into lumeid="105".
  for (auto it = id.globalMatch(aCopy); it.hasNext();) {
    const auto match = it.next();
    result += aCopy.mid(at, match.capturedStart() - at) +
              QStringLiteral("lumeid=\"%1\"").arg(match.captured(1).toInt() + aBy);
    at = match.capturedEnd();
  }
  return result + aCopy.mid(at);
}

// The document as markup, without what differs between a page updated in place and a fresh load
// of the same text by design: the ids (kept elements keep theirs) and the inspector's outline.
const QString kDocumentMarkup = QStringLiteral(
    "(function() { var root = document.documentElement.cloneNode(true);"
    "  [root].concat(Array.from(root.querySelectorAll('*'))).forEach(function(e) {"
    "    e.removeAttribute('lumeid');"
    "    if (e.style && e.style.boxShadow) { e.style.boxShadow = ''; }"
    "    if (e.getAttribute('style') === '') { e.removeAttribute('style'); }"
    "  });"
    "  return root.outerHTML; })()");

// What a browser shows for aText, its scripts run, loaded afresh in a page of its own.
QString FreshlyLoadedMarkup(const QString& aText) {
  // A page of its own with no preview attached, so its markup is what an updated preview page is
  // measured against.
  QWebEnginePage page;
  // The spy exists before setHtml, so a load that finishes at once is still counted.
  QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
  // setHtml runs the text's scripts, so DOMContentLoaded handlers such as kDashboardHead's have
  // changed the markup before it is read.
  page.setHtml(aText, QUrl(QStringLiteral("http://fresh.invalid/")));
  // On a timeout the result is a text no real markup equals, so the caller's comparison fails
  // instead of waiting on.
  if (!loaded.wait(kTimeout)) {
    return QStringLiteral("(not loaded)");
  }
  // Read through kDocumentMarkup, so ids and the inspector's outline are stripped as they are on
  // the preview's page.
  return EvalJs(&page, kDocumentMarkup).toString();
}

// A dashboard's scripts at work: one builds content, one changes a card's class, one fills in a
// status line, once the page has loaded.
const QString kDashboardHead = QStringLiteral(
    "<script lumeid=\"4\">document.addEventListener('DOMContentLoaded', function() {"
    "  var item = document.createElement('li'); item.textContent = 'built';"
    "  document.getElementById('built').appendChild(item);"
    "  document.getElementById('card').classList.add('active');"
    "  document.getElementById('status').textContent = 'ready';"
    "});</script>");
// Elements 5 to 13 follow the head script's 4. The script changes built, card and status, while
// text, list and field are left as written; editsOnAPageWithScripts edits these elements.
const QString kDashboardBody = QStringLiteral(
    "<p id=\"text\" lumeid=\"5\">Some text</p>"
    "<div id=\"card\" class=\"card\" lumeid=\"6\"><h2 lumeid=\"7\">Title</h2></div>"
    "<ul id=\"list\" lumeid=\"8\"><li lumeid=\"9\">one</li></ul>"
    "<ul id=\"built\" lumeid=\"10\"></ul>"
    "<p lumeid=\"11\">Status: <span id=\"status\" lumeid=\"12\">loading</span></p>"
    "<input id=\"field\" lumeid=\"13\">");

}  // namespace

// QTest runs the private slots in declaration order, each between init and cleanup, and each _data
// slot fills the rows of the slot after it; the fields hold the form, editor and preview of the
// current slot.
class TstWebPreview : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void typingUpdatesThePageAndKeepsItsScroll_data();
  void typingUpdatesThePageAndKeepsItsScroll();
  void inPlaceUpdateGivesTheFreshPage_data();
  void inPlaceUpdateGivesTheFreshPage();
  void aBurstOfEditsEndsAsTheLastText();
  void editsOnAPageWithScripts_data();
  void editsOnAPageWithScripts();
  void reloadOnEveryEditIsAChoiceOfTheSite();
  void keptElementsAnswerToTheEditorsIds();
  void onlyTheLatestTextSurvivesALoad();
  void anEditBeforeTheBrowserIsUpLoadsThePageOnce();
  void clickLocatesTheSourceAndReportsTheElement();
  void caretMoveSelectsTheElementInThePage();
  void noHoverOutlineOutlivesAnUpdate();
  void loadingStripOnlyForSlowLoads();
  void linkClickFollowsInspectMode();
  void rulesReporterOrdersAndStrikes();
  void localPageReadsOnlyItsSite();
  void rootRelativeAddressesNameTheSitesFiles();
  void remotePageReadsNothingOfTheEditors();

 private:
  // The editor's text is shown for a file at aPage inside FDir, by default site/index.html.
  TfraWebPreview* MakePreview(const QString& aText,
                              const QString& aPage = QStringLiteral("site/index.html"));
  QWebEnginePage* Page() const { return FPreview->BrowserView()->page(); }
  // World 0 is the page's own main world: these scripts see and change what the page's scripts
  // see.
  QVariant Js(const QString& aScript) { return EvalJs(Page(), aScript, 0); }
  // TPreviewPage::kScriptWorld holds the program's injected functions, such as
  // LumeHandleInspectElement and lumeApp; remotePageReadsNothingOfTheEditors shows the page's own
  // scripts cannot see lumeApp from world 0.
  QVariant OurJs(const QString& aScript) {
    return EvalJs(Page(), aScript, TPreviewPage::kScriptWorld);
  }
  void WaitForPageScripts();
  void Edit(const QString& aText);
  void ClickCharacter(const QString& aElementId, int aIndex);
  void MoveEditorCaretTo(std::int64_t aNodeId);
  void UserClicks(const QString& aElementId);

  // Made anew in init, so each slot writes its site files into an empty folder.
  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<TTestMainForm> FMainForm;
  std::unique_ptr<TTestHtmlEditor> FEditor;
  // Deleted by cleanup or by a slot that rebuilds the preview, and set back to nullptr each time
  // so cleanup does not delete it twice.
  TfraWebPreview* FPreview = nullptr;
};

void TstWebPreview::init() {
  FDir = std::make_unique<QTemporaryDir>();
  FMainForm = std::make_unique<TTestMainForm>();
  FMainForm->resize(900, 600);
  // Registered as the application's main form before any preview exists; cleanup clears it again.
  TsApp().SetMainForm(FMainForm.get());
}

void TstWebPreview::cleanup() {
  if (FPreview) {
    // The preview is told it is closing before it is deleted, as every teardown in this file does.
    FPreview->AboutToCloseWebPreview();
    delete FPreview;
    FPreview = nullptr;
  }
  // Unregistered before the form is destroyed, so the application holds no pointer to a deleted
  // form.
  TsApp().SetMainForm(nullptr);
  FMainForm.reset();
  // The editor goes after the form whose Editors list held its raw pointer and after the preview
  // built on it.
  FEditor.reset();
  FDir.reset();
}

TfraWebPreview* TstWebPreview::MakePreview(const QString& aText, const QString& aPage) {
  const QString fileName = FDir->filePath(aPage);
  // The saved file's content differs from aText, so a page that shows aText proves the preview
  // renders the editor's text and not the file on disk.
  WriteFile(fileName, "<p>the saved file, not the editor's text</p>");
  // Editor id 7; localPageReadsOnlyItsSite asks lumeApp.GetEditorText(7) for this editor's text.
  FEditor = std::make_unique<TTestHtmlEditor>(7, fileName, aText);
  FMainForm->Editors.push_back(FEditor.get());
  FPreview = CreateWebPreview(FMainForm.get(), FEditor.get(), nullptr);
  FMainForm->layout()->addWidget(FPreview);
  // The form is shown and exposed before returning, since a hidden preview takes no edits; a
  // failed exposure only warns, leaving the slot's own checks to report.
  FMainForm->show();
  if (!QTest::qWaitForWindowExposed(FMainForm.get())) {
    qWarning("window not exposed");
  }
  return FPreview;
}

void TstWebPreview::WaitForPageScripts() {
  // Polled in the program's world until both the inspect handler and the handlers-installed flag
  // exist, that is, until the injected scripts have run on the current page.
  QTRY_VERIFY_WITH_TIMEOUT(OurJs(QStringLiteral("typeof LumeHandleInspectElement === 'function' "
                                                "&& window.lumeEventHandlersInstalled === true"))
                               .toBool(),
                           kTimeout);
}

void TstWebPreview::Edit(const QString& aText) {
  // The text is set before the signal, so whatever reads the editor while handling htmlEdited
  // finds the same text the signal carries.
  FEditor->SetEditorText(aText);
  emit TMsgHub::Inst().htmlEdited(FEditor.get(), aText);
}

// A click on character aIndex of the element's first text, dispatched by the page as a user's
// click would be.
void TstWebPreview::ClickCharacter(const QString& aElementId, int aIndex) {
  // A Range over the one character aIndex to aIndex + 1 of the first text child gives its box, and
  // a bubbling, cancelable click is sent to the text's parent at the box's centre; e.g. aIndex 3
  // on abcdefgh aims at the d. Unlike UserClicks, the event is made by script.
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

// A real click of the user's on the middle of the element, through the browser's widget.
void TstWebPreview::UserClicks(const QString& aElementId) {
  // The script returns the element's centre as a JSON string, which is parsed back into x and y
  // doubles in viewport coordinates.
  const QJsonObject box =
      QJsonDocument::fromJson(
          Js(QStringLiteral("(function() { var b = document.getElementById(%1)"
                            "  .getBoundingClientRect(); return JSON.stringify("
                            "{x: b.left + b.width / 2, y: b.top + b.height / 2});"
                            "})()")
                 .arg(JsStringLiteral(aElementId)))
              .toString()
              .toUtf8())
          .object();
  // The mouse event goes to the view's focus proxy, the widget that takes input for the browser
  // view, so it arrives as a click of the user's.
  QWidget* target = FPreview->BrowserView()->focusProxy();
  QVERIFY(target);
  // Coordinates are rounded to whole pixels, e.g. a centre of 120.5 becomes 121.
  QTest::mouseClick(target, Qt::LeftButton, {},
                    QPoint(qRound(box.value(QStringLiteral("x")).toDouble()),
                           qRound(box.value(QStringLiteral("y")).toDouble())));
}

// The editor's caret enters the element with node id aNodeId.
void TstWebPreview::MoveEditorCaretTo(std::int64_t aNodeId) {
  // The same hub signal the editor sends when its caret enters an element; aNodeId is an id of the
  // editor's latest parse, not necessarily the lumeid on the page.
  emit TMsgHub::Inst().htmlInspectNode(FEditor.get(), aNodeId);
}

// Without scripts the edit is applied in place with no finished load; with kScriptHead the heading
// the script touched forces exactly one reload.
void TstWebPreview::typingUpdatesThePageAndKeepsItsScroll_data() {
  QTest::addColumn<QString>("head");
  QTest::addColumn<int>("loads");
  QTest::newRow("a page without scripts is updated in place") << QString() << 0;
  QTest::newRow("an element a script changed is reloaded") << kScriptHead << 1;
}

void TstWebPreview::typingUpdatesThePageAndKeepsItsScroll() {
  QFETCH(QString, head);
  QFETCH(int, loads);
  MakePreview(TallPage(QStringLiteral("first"), head));
  // The heading is tested for existence before its text is read, so polling during the first load
  // yields false instead of a script error.
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('m') && "
                                              "document.getElementById('m').textContent"))
                                .toString(),
                            QStringLiteral("first"), kTimeout);
  // The page shown is the editor's text, under the file's own folder.
  QCOMPARE(TPreviewSites::Inst().LocalFileForUrl(FPreview->BrowserUrl()), FEditor->GetFileName());
  // Scroll and the kept marker are set only after the scripts are in and the flicker-free reload
  // is over, so they belong to the page the edit will meet.
  WaitForPageScripts();
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload(), kTimeout);
  // kept is a property on the DOM node itself: it survives only while that same node stays in the
  // document.
  Js(QStringLiteral("window.scrollTo(0, 1200); document.getElementById('m').kept = true;"));
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("window.pageYOffset")).toInt(), 1200, kTimeout);
  int loadsSeen = 0;
  // Loads are counted from here on, so the first page's load is not in loadsSeen.
  connect(FPreview, &TfraWebPreview::previewLoadFinished, this, [&] { ++loadsSeen; });

  Edit(TallPage(QStringLiteral("second"), head));
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('m') && "
                                              "document.getElementById('m').textContent"))
                                .toString(),
                            QStringLiteral("second"), kTimeout);
  // The 1200 offset holds after the update, whether it was patched in or reloaded.
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("window.pageYOffset")).toInt(), 1200, kTimeout);
  // Checks wait until neither a reload nor a patch is under way, so they see the settled page.
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload() && !FPreview->IsPatchingPage(),
                           kTimeout);
  // The program's flag that locks its UI during an update must be cleared again once the update
  // has ended.
  QCOMPARE(OurJs(QStringLiteral("window.lumeLockBrowserUIUpdate")).toBool(), false);
  QCOMPARE(loadsSeen, loads);
  // An update in place keeps the page's own nodes; a reload makes new ones.
  QCOMPARE(Js(QStringLiteral("document.getElementById('m').kept === true")).toBool(), loads == 0);
  // The page reloading itself gets the updated text, not the first one.
  Js(QStringLiteral("location.reload();"));
  // One load more than the edit caused, e.g. 1 for the page without scripts and 2 for the scripted
  // one.
  QTRY_COMPARE_WITH_TIMEOUT(loadsSeen, loads + 1, kTimeout);
  // kept being undefined shows the heading is a new node of a new document.
  QCOMPARE(Js(QStringLiteral("document.getElementById('m').kept === undefined && "
                             "document.getElementById('m').textContent"))
               .toString(),
           QStringLiteral("second"));
}

// Each row gives the page before and after one edit, and whether the html element must survive it.
// Rows that add a script, an event handler, a base address, a comment after the page, another
// doctype or a script inside srcdoc expect a reload; the others expect a patch in place.
void TstWebPreview::inPlaceUpdateGivesTheFreshPage_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  QTest::addColumn<bool>("inPlace");
  const QString list = QStringLiteral(
      "<ul lumeid=\"5\"><li lumeid=\"6\">a</li>"
      "<li lumeid=\"7\">b</li><li lumeid=\"8\">c</li></ul>");
  // The new parse numbers the paragraph 9, drops the b element and adds a non-ASCII character.
  QTest::newRow("text") << PageCopy(QStringLiteral("<p lumeid=\"5\">Some <b lumeid=\"6\">bold"
                                                   "</b> text</p>"))
                        << PageCopy(QStringLiteral("<p lumeid=\"9\">Some text, caf\u00e9</p>"))
                        << true;
  // The new li carries no lumeid while its neighbours keep theirs.
  QTest::newRow("element inserted among its kind")
      << PageCopy(list)
      << PageCopy(QStringLiteral("<ul lumeid=\"5\"><li lumeid=\"6\">a</li><li>new</li>"
                                 "<li lumeid=\"7\">b</li><li lumeid=\"8\">c</li></ul>"))
      << true;
  // Renumbered 15 to 18 with 17 gone, and a comment follows the list inside body.
  QTest::newRow("element removed")
      << PageCopy(list)
      << PageCopy(QStringLiteral("<ul lumeid=\"15\"><li lumeid=\"16\">a</li>"
                                 "<li lumeid=\"18\">c</li></ul><!-- a note -->"))
      << true;
  QTest::newRow("attributes added, changed and removed")
      << PageCopy(QStringLiteral("<div lumeid=\"5\" class=\"a\" title=\"t\">x</div>"))
      << PageCopy(QStringLiteral("<div lumeid=\"6\" class=\"b\" style=\"color:red\">x</div>"))
      << true;
  // xlink:href is a namespaced attribute; the new circle carries no lumeid.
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
  // The handler sits on a new inner element, not on one the page already had.
  QTest::newRow("an event handler typed into a paragraph")
      << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"))
      << PageCopy(QStringLiteral("<p lumeid=\"5\">x<b onclick=\"f()\">y</b></p>")) << false;
  // The empty div gets content and every id changes, yet the update is expected in place.
  QTest::newRow("an inline element typed into an empty one")
      << PageCopy(QStringLiteral("<div lumeid=\"5\"></div><p lumeid=\"6\">x</p>"))
      << PageCopy(QStringLiteral("<div lumeid=\"15\"><i>y</i></div><p lumeid=\"16\">x</p>"))
      << true;
  QTest::newRow("a base address") << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"))
                                  << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"),
                                              QStringLiteral("<base lumeid=\"6\" href=\"sub/\">"))
                                  << false;
  // Formatting elements the browser opens again in later blocks.
  QTest::newRow("bold cut short by an earlier end tag")
      << PageCopy(QStringLiteral("<p lumeid=\"5\"><b lumeid=\"6\">x</p><p lumeid=\"7\">y</p>"))
      << PageCopy(QStringLiteral("<p lumeid=\"15\"><b lumeid=\"16\">x</p><p lumeid=\"17\">yz</p>"))
      << true;
  QTest::newRow("italic cut short by a misnested end tag")
      << PageCopy(QStringLiteral("<b lumeid=\"5\"><i lumeid=\"6\">x</b>y</i><p lumeid=\"7\">q</p>"))
      << PageCopy(QStringLiteral("<b lumeid=\"15\"><i lumeid=\"16\">x</b>y</i>"
                                 "<p lumeid=\"17\">q!</p>"))
      << true;
  QTest::newRow("a font left open before a list")
      << PageCopy(QStringLiteral("<p lumeid=\"5\"><font lumeid=\"6\" color=\"red\">x"
                                 "<ul lumeid=\"7\"><li lumeid=\"8\">a</li></ul>"))
      << PageCopy(QStringLiteral("<p lumeid=\"15\"><font lumeid=\"16\" color=\"red\">x"
                                 "<ul lumeid=\"17\"><li lumeid=\"18\">ab</li></ul>"))
      << true;
  // Markup after </html> is parsed into the body, so this element still lands inside html and can
  // be patched in.
  QTest::newRow("an element after the end of the page")
      << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"))
      << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>")) + QStringLiteral("<p>after</p>") << true;
  // A comment after </html> becomes a child of the document beside html, a node SameAsFreshScript
  // compares; this row expects it to come by a reload.
  QTest::newRow("a comment after the end of the page")
      << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"))
      << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>")) + QStringLiteral("<!-- end -->")
      << false;
  // replace acts on the string PageCopy returns and swaps only its doctype.
  QTest::newRow("a doctype of limited quirks")
      << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"))
      << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"))
             .replace(QStringLiteral("<!DOCTYPE html>"),
                      QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional"
                                     "//EN\" \"http://www.w3.org/TR/xhtml1/DTD/"
                                     "xhtml1-transitional.dtd\">"))
      << false;
  // The script is entity-escaped in the attribute and becomes markup only when the iframe parses
  // srcdoc; the row still expects a reload.
  QTest::newRow("a script in an escaped srcdoc")
      << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p>"))
      << PageCopy(QStringLiteral("<p lumeid=\"5\">x</p><iframe lumeid=\"6\" srcdoc=\""
                                 "&lt;script&gt;parent.ran = 1&lt;/script&gt;\"></iframe>"))
      << false;
}

void TstWebPreview::inPlaceUpdateGivesTheFreshPage() {
  QFETCH(QString, before);
  QFETCH(QString, after);
  QFETCH(bool, inPlace);
  MakePreview(before);
  WaitForPageScripts();
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload(), kTimeout);
  // A property on html shows afterwards whether the document element itself survived the edit.
  Js(QStringLiteral("document.documentElement.kept = true;"));
  Edit(after);
  // Whichever way the edit went, the page is what the browser makes of the new text.
  QTRY_VERIFY_WITH_TIMEOUT(Js(SameAsFreshScript(after)).toBool(), kTimeout);
  // true means the edit was patched in, false that the page was reloaded.
  QCOMPARE(Js(QStringLiteral("document.documentElement.kept === true")).toBool(), inPlace);
}

void TstWebPreview::aBurstOfEditsEndsAsTheLastText() {
  MakePreview(
      PageCopy(QStringLiteral("<p id=\"t\" lumeid=\"5\">a</p><p id=\"z\" lumeid=\"6\">z</p>")));
  WaitForPageScripts();
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload(), kTimeout);
  Js(QStringLiteral("document.documentElement.kept = true;"));
  int loads = 0;
  connect(FPreview, &TfraWebPreview::previewLoadFinished, this, [&] { ++loads; });
  // Each edit arrives while the one before is still being compared or on its way to the page;
  // every parse numbers the elements afresh.
  QString last;
  // Round i numbers p#t 10i and p#z 10i + 1 and writes 'a' followed by i b's, e.g. i = 5 gives 50
  // with 'abbbbb' and 51.
  for (int i = 1; i <= 5; ++i) {
    last =
        PageCopy(QStringLiteral("<p id=\"t\" lumeid=\"%1\">a%2</p><p id=\"z\" lumeid=\"%3\">z</p>")
                     .arg(10 * i)
                     .arg(QString(i, QLatin1Char('b')))
                     .arg(10 * i + 1));
    Edit(last);
  }
  // First wait until the last text is shown, then until patching stops, and check again, so that
  // no older edit still queued writes over the last one.
  QTRY_VERIFY_WITH_TIMEOUT(Js(SameAsFreshScript(last)).toBool(), kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsPatchingPage(), kTimeout);
  QVERIFY(Js(SameAsFreshScript(last)).toBool());
  // Five edits, none of them a reload.
  QCOMPARE(loads, 0);
  QCOMPARE(Js(QStringLiteral("document.documentElement.kept === true")).toBool(), true);
  // The element kept from the first load answers to the last parse's id.
  FPreview->ToggleInspectMode();
  // 51 is p#z's id in the fifth parse while the node on the page still carries its first lumeid 6,
  // so the outline proves the new id reaches the kept node.
  MoveEditorCaretTo(51);
  QTRY_VERIFY_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('z').style.boxShadow"))
                               .toString()
                               .contains(QStringLiteral("red")),
                           kTimeout);
}
void TstWebPreview::editsOnAPageWithScripts_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  QTest::addColumn<bool>("inPlace");
  // Each row is a pair of texts: the first is replaced by the second in the renumbered page.
  const auto edit = [](const char* aFrom, const char* aTo) {
    return QStringList{QString::fromUtf8(aFrom), QString::fromUtf8(aTo)};
  };
  const QList<std::pair<const char*, QStringList>> rows = {
      {"text in a paragraph", edit("Some text", "Some more text")},
      {"text in a card whose class a script changed", edit(">Title<", ">Title two<")},
      {"an attribute of a card", edit("class=\"card\"", "class=\"card wide\"")},
      {"a new list item", edit("one</li>", "one</li><li>two</li>")},
      {"text a script has replaced", edit(">loading<", ">loading now<")},
      {"the script itself", edit("= 'ready'", "= 'set'")},
  };
  // Only row names beginning with 'text in a ' expect an update in place: the paragraph's text and
  // the heading inside the card whose class a script changed. Every other edit on this page
  // expects one reload, e.g. 'a new list item' gives false.
  for (const auto& [name, change] : rows) {
    const bool inPlace = QString::fromUtf8(name).startsWith(QStringLiteral("text in a "));
    QTest::newRow(name) << change[0] << change[1] << inPlace;
  }
}

void TstWebPreview::editsOnAPageWithScripts() {
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(bool, inPlace);
  const QString before = PageCopy(kDashboardBody, kDashboardHead);
  // Renumbered by 100, as the next parse would number it, so every id differs from the loaded
  // page's; e.g. the paragraph's 5 becomes 105.
  QString after = Renumbered(before, 100);
  // A from text missing from the page would leave the edit empty and the row meaningless.
  QVERIFY(after.contains(from));
  after.replace(from, to);
  MakePreview(before);
  WaitForPageScripts();
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload(), kTimeout);
  // 'ready' shows the head script has run on the loaded page.
  QCOMPARE(Js(QStringLiteral("document.getElementById('status').textContent")).toString(),
           QStringLiteral("ready"));
  // The program's own changes are not the scripts': the inspector outlines the paragraph.
  FPreview->ToggleInspectMode();
  // 5 is the paragraph's id in the loaded page.
  MoveEditorCaretTo(5);
  QTRY_VERIFY_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('text').style.boxShadow"))
                               .toString()
                               .contains(QStringLiteral("red")),
                           kTimeout);
  // The typed value is state of the input, not of its markup, so it survives only if the input
  // node stays.
  Js(
      QStringLiteral("document.documentElement.kept = true;"
                     "document.getElementById('field').value = 'typed';"));
  int loads = 0;
  connect(FPreview, &TfraWebPreview::previewLoadFinished, this, [&loads] { ++loads; });

  Edit(after);
  // Either way the page is what a fresh load of the new text shows, its scripts run once.
  const QString fresh = FreshlyLoadedMarkup(after);
  QTRY_COMPARE_WITH_TIMEOUT(Js(kDocumentMarkup).toString(), fresh, kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload() && !FPreview->IsPatchingPage(),
                           kTimeout);
  // Compared again once the page is quiet, so a late patch or reload cannot leave it different.
  QCOMPARE(Js(kDocumentMarkup).toString(), fresh);
  QCOMPARE(loads, inPlace ? 0 : 1);
  // In place the page keeps its state: its nodes and what the user typed into it.
  QCOMPARE(Js(QStringLiteral("document.documentElement.kept === true && "
                             "document.getElementById('field').value === 'typed'"))
               .toBool(),
           inPlace);
}

void TstWebPreview::reloadOnEveryEditIsAChoiceOfTheSite() {
  // The script reads the markup as the page loads: an edit in place leaves what it read.
  const auto page = [](const char* aText, int aRenumber) {
    return Renumbered(
        PageCopy(QStringLiteral("<p id=\"text\" lumeid=\"5\">%1</p><p id=\"echo\" "
                                "lumeid=\"6\"></p>")
                     .arg(QString::fromUtf8(aText)),
                 QStringLiteral("<script lumeid=\"4\">document.addEventListener("
                                "'DOMContentLoaded', function() {"
                                "  document.getElementById('echo').textContent ="
                                "    document.getElementById('text').textContent; });</script>")),
        aRenumber);
  };
  const QString echo = QStringLiteral("document.getElementById('echo').textContent");
  // The page is a.html in site, so b.html later shows the choice kept for the same site.
  MakePreview(page("one", 0), QStringLiteral("site/a.html"));
  WaitForPageScripts();
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload(), kTimeout);
  QCOMPARE(Js(echo).toString(), QStringLiteral("one"));
  // Found by its object name among the preview's children; unchecked shows the default of updating
  // in place.
  auto* button = FPreview->findChild<QToolButton*>(QStringLiteral("btnReloadOnEveryEdit"));
  QVERIFY(button);
  QVERIFY(!button->isChecked());
  Js(QStringLiteral("document.documentElement.kept = true;"));
  Edit(page("two", 10));
  QTRY_COMPARE_WITH_TIMEOUT(
      Js(QStringLiteral("document.getElementById('text').textContent")).toString(),
      QStringLiteral("two"), kTimeout);
  // The text was patched in to 'two' but the script did not run again, so echo still says 'one'.
  QCOMPARE(Js(echo).toString(), QStringLiteral("one"));

  // Set to reload: the page loads the text again at once, and every edit after.
  QTest::mouseClick(button, Qt::LeftButton);
  // Checked at once after the click, before any reload has finished.
  QVERIFY(FPreview->ReloadsOnEveryEdit());
  QTRY_COMPARE_WITH_TIMEOUT(Js(echo).toString(), QStringLiteral("two"), kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload(), kTimeout);
  // kept is set again so the next check can tell the edit reloaded the page.
  Js(QStringLiteral("document.documentElement.kept = true;"));
  Edit(page("three", 20));
  QTRY_COMPARE_WITH_TIMEOUT(Js(echo).toString(), QStringLiteral("three"), kTimeout);
  // kept is gone: even this text edit came by a reload.
  QCOMPARE(Js(QStringLiteral("document.documentElement.kept === true")).toBool(), false);

  // Remembered for the site: in the settings, and for another page of it; not for another site.
  const auto stored = [this] {
    const QString root = TPreviewSites::Inst().SiteFolder(FPreview->BrowserUrl().host());
    if (!TsApp().FlushSettingsWrites(kTimeout)) {
      return QStringLiteral("(not written)");
    }
    const tesselo::TDbValue value =
        TsApp().AppSettings().ReadValue(root.toStdString(), "PreviewReloadOnEveryEdit");
    const auto* text = std::get_if<std::string>(&value);
    return text ? QString::fromStdString(*text) : QString();
  };
  QCOMPARE(stored(), QStringLiteral("1"));
  // b.html in the same folder should load with the reload choice set; other/c.html in another
  // folder should not.
  for (const auto& [fileName, reloads] :
       {std::pair{QStringLiteral("site/b.html"), true}, {QStringLiteral("other/c.html"), false}}) {
    // The old preview is torn down and Editors emptied before MakePreview adds the new editor and
    // replaces FEditor.
    FPreview->AboutToCloseWebPreview();
    delete FPreview;
    FPreview = nullptr;
    FMainForm->Editors.clear();
    MakePreview(page("four", 30), fileName);
    // 'four' in echo proves a full load of the new page ran its script.
    QTRY_COMPARE_WITH_TIMEOUT(Js(echo).toString(), QStringLiteral("four"), kTimeout);
    QCOMPARE(FPreview->ReloadsOnEveryEdit(), reloads);
    button = FPreview->findChild<QToolButton*>(QStringLiteral("btnReloadOnEveryEdit"));
    QVERIFY(button);
    QCOMPARE(button->isChecked(), reloads);
  }
  // Set back, the choice is forgotten.
  FPreview->SetReloadOnEveryEdit(true);
  QCOMPARE(stored(), QStringLiteral("1"));
  FPreview->SetReloadOnEveryEdit(false);
  QCOMPARE(stored(), QString());
}

void TstWebPreview::keptElementsAnswerToTheEditorsIds() {
  MakePreview(
      PageCopy(QStringLiteral("<p id=\"a\" lumeid=\"5\">one</p>"
                              "<p id=\"b\" lumeid=\"6\" style=\"font:20px monospace\">"
                              "two</p>")));
  WaitForPageScripts();
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload(), kTimeout);
  // Inspect mode is on before the edit, so the caret move below is acted on.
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
  // p#b kept its first-load lumeid 6 on the page while the editor now knows it as 16.
  QCOMPARE(Js(QStringLiteral("document.getElementById('b').getAttribute('lumeid')")).toString(),
           QStringLiteral("6"));

  // The editor's caret on the second paragraph (its id 16) selects it in the page...
  TPageSignals relayed;
  MoveEditorCaretTo(16);
  QTRY_VERIFY_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('b').style.boxShadow"))
                               .toString()
                               .contains(QStringLiteral("red")),
                           kTimeout);
  // ...and a click on it names it to the editor by that id.
  ClickCharacter(QStringLiteral("b"), 1);
  QTRY_VERIFY_WITH_TIMEOUT(!relayed.Locate.isEmpty(), kTimeout);
  // Argument 1 is the node id: the editor's 16, not the 6 on the page.
  QCOMPARE(relayed.Locate.last()[1].toLongLong(), 16);
  QCOMPARE(FPreview->GetSelectedHtmlNodeId(), 16);
}

void TstWebPreview::onlyTheLatestTextSurvivesALoad() {
  // kScriptHead touches p#v, so each edit of v comes by a reload.
  MakePreview(PageCopy(QStringLiteral("<p id=\"v\" lumeid=\"5\">v0</p>"), kScriptHead));
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('v') && "
                                              "document.getElementById('v').textContent"))
                                .toString(),
                            QStringLiteral("v0"), kTimeout);
  // Waits until the first page is fully in, so the next load is the one the edit causes.
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsLoadingPreview(), kTimeout);
  QStringList loadedTexts;
  // Records v's text at each finished load from here on.
  connect(FPreview, &TfraWebPreview::previewLoadFinished, this, [&] {
    loadedTexts << Js(QStringLiteral("document.getElementById('v').textContent")).toString();
  });
  // Two more edits arrive while the first one's page is loading.
  bool typedDuringLoad = false;
  // The first load start, caused by the v1 edit, sends v2 and v3 at once; later starts send
  // nothing.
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
  // v1 finishes loading, then only the newest queued text v3: v2 is never loaded.
  QCOMPARE(loadedTexts, QStringList({QStringLiteral("v1"), QStringLiteral("v3")}));
}

void TstWebPreview::anEditBeforeTheBrowserIsUpLoadsThePageOnce() {
  // A page opened at start-up is parsed before the browser has shown its status page: here the
  // edit arrives before the event loop has run once for the new preview.
  const QString fileName = FDir->filePath(QStringLiteral("site/index.html"));
  WriteFile(fileName, "<p>the saved file</p>");
  FEditor = std::make_unique<TTestHtmlEditor>(
      7, fileName, PageCopy(QStringLiteral("<p id=\"v\" lumeid=\"5\">v0</p>")));
  FMainForm->Editors.push_back(FEditor.get());
  // The preview is created but the event loop has not run since, so its browser is not up when the
  // edit arrives.
  FPreview = CreateWebPreview(FMainForm.get(), FEditor.get(), nullptr);
  QStringList pageLoads;
  // Counts load starts of pages other than the program's own, such as its status page.
  connect(Page(), &QWebEnginePage::loadStarted, this, [&] {
    if (!TPreviewSites::Inst().IsProgramPage(Page()->requestedUrl())) {
      pageLoads << Page()->requestedUrl().toString();
    }
  });
  FMainForm->layout()->addWidget(FPreview);
  FMainForm->show();  // a hidden preview takes no edits
  // Asserts the edit arrives before the browser is initialized.
  QVERIFY(!FPreview->IsBrowserInitialized());
  Edit(PageCopy(QStringLiteral("<p id=\"v\" lumeid=\"5\">v1</p>")));
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('v') && "
                                              "document.getElementById('v').textContent"))
                                .toString(),
                            QStringLiteral("v1"), kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsLoadingPreview() && !FPreview->IsDoingFlickerFreeReload(),
                           kTimeout);
  QTest::qWait(300);  // nothing else may follow once the queue is empty
  // One page load: v1 alone, without v0 loaded first.
  QCOMPARE(pageLoads.size(), 1);
}

void TstWebPreview::clickLocatesTheSourceAndReportsTheElement() {
  MakePreview(
      PageCopy(QStringLiteral("<div lumeid=\"20\"><p id=\"t\" lumeid=\"21\" "
                              "style=\"font:20px monospace\">abcdefgh</p></div>")));
  WaitForPageScripts();
  TPageSignals relayed;
  // A click on the fourth character.
  ClickCharacter(QStringLiteral("t"), 3);
  QTRY_VERIFY_WITH_TIMEOUT(!relayed.Inspect.isEmpty(), kTimeout);
  QVERIFY(!relayed.Locate.isEmpty());
  const QList<QVariant> locate = relayed.Locate.last();
  // Locate carries the editor's id, node id 21, then 0 and 3, where 3 matches the clicked fourth
  // character, d.
  QCOMPARE(locate[0].toLongLong(), FEditor->GetEditorId());
  QCOMPARE(locate[1].toLongLong(), 21);
  QCOMPARE(locate[2].toInt(), 0);
  QCOMPARE(locate[3].toInt(), 3);
  const QList<QVariant> inspect = relayed.Inspect.last();
  // Inspect carries the preview's window handle, the node id and a JSON array.
  QCOMPARE(inspect[0].toInt(), FPreview->GetWindowHandle());
  QCOMPARE(inspect[1].toLongLong(), 21);
  QVERIFY(QJsonDocument::fromJson(inspect[2].toString().toUtf8()).isArray());
  // The preview selects the clicked element without inspect mode being on.
  QCOMPARE(FPreview->GetSelectedHtmlNodeId(), 21);
  // A plain click selects, but only a pick in inspect mode asks for the styles pane, which
  // opens at the width the user last dragged it to.
  QVERIFY(!FPreview->IsRightPaneVisible());
  auto* splitter = FPreview->findChild<QSplitter*>();
  QVERIFY(splitter);
  FPreview->ToggleInspectMode();
  // Cleared so that the wait below sees only the pick made in inspect mode.
  relayed.Inspect.clear();
  ClickCharacter(QStringLiteral("t"), 1);
  QTRY_VERIFY_WITH_TIMEOUT(!relayed.Inspect.isEmpty(), kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(FPreview->IsRightPaneVisible(), kTimeout);
  // The pane opens at a width above 100 pixels.
  QTRY_VERIFY_WITH_TIMEOUT(splitter->sizes().value(1) > 100, kTimeout);
  splitter->setSizes({splitter->width() - 300, 300});
  // setSizes alone emits no splitterMoved, so it is emitted here as a drag of the handle would,
  // and the preview takes 300 as the user's width.
  emit splitter->splitterMoved(splitter->width() - 300, 1);  // as a drag of the handle signals
  // Each call with false toggles the pane: the first hides it, the second shows it again at the
  // dragged 300.
  FPreview->ToggleHtmlNodePropsPane(false);
  QVERIFY(!FPreview->IsRightPaneVisible());
  FPreview->ToggleHtmlNodePropsPane(false);
  QVERIFY(FPreview->IsRightPaneVisible());
  QCOMPARE(splitter->sizes().value(1), 300);
}

void TstWebPreview::caretMoveSelectsTheElementInThePage() {
  MakePreview(
      PageCopy(QStringLiteral("<p id=\"a\" lumeid=\"31\">one</p>"
                              "<p id=\"b\" lumeid=\"32\">two</p>")));
  WaitForPageScripts();
  FPreview->ToggleInspectMode();
  // Inspect mode is on, so the caret move below outlines the element.
  QVERIFY(FPreview->GetInspectOn());
  TPageSignals relayed;
  MoveEditorCaretTo(32);
  QTRY_VERIFY_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('b').style.boxShadow"))
                               .toString()
                               .contains(QStringLiteral("red")),
                           kTimeout);
  // Only p#b is outlined; p#a's box shadow is empty.
  QCOMPARE(Js(QStringLiteral("document.getElementById('a').style.boxShadow")).toString(),
           QString());
  // The element's rules are reported, but the editor's caret is not moved back.
  QTRY_VERIFY_WITH_TIMEOUT(!relayed.Inspect.isEmpty(), kTimeout);
  QCOMPARE(relayed.Locate.size(), 0);
  QCOMPARE(FPreview->GetSelectedHtmlNodeId(), 32);
  // Nor does the styles pane open and take the page's width.
  QVERIFY(!FPreview->IsRightPaneVisible());
}

void TstWebPreview::noHoverOutlineOutlivesAnUpdate() {
  MakePreview(
      PageCopy(QStringLiteral("<p id=\"a\" lumeid=\"5\">one</p>"
                              "<p id=\"b\" lumeid=\"6\">two</p>")));
  WaitForPageScripts();
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload(), kTimeout);
  FPreview->ToggleInspectMode();
  // The pointer goes over one paragraph and then the other, its leaving the first unseen.
  const QString hover = QStringLiteral(
      "document.getElementById(%1).dispatchEvent(new MouseEvent('mouseover', {bubbles: true}));");
  // The first hover outlines a; the second moves the outline to b.
  Js(hover.arg(QStringLiteral("'a'")));
  Js(hover.arg(QStringLiteral("'b'")));
  const QString outlines = QStringLiteral(
      "Array.prototype.filter.call(document.querySelectorAll('p'), function(p) {"
      "  return p.style.boxShadow !== ''; }).length");
  // Exactly one paragraph, b, carries an outline.
  QCOMPARE(Js(outlines).toInt(), 1);
  // Every id changes in the new parse while only a's text differs.
  Edit(
      PageCopy(QStringLiteral("<p id=\"a\" lumeid=\"15\">one!</p>"
                              "<p id=\"b\" lumeid=\"16\">two</p>")));
  QTRY_COMPARE_WITH_TIMEOUT(
      Js(QStringLiteral("document.getElementById('a').textContent")).toString(),
      QStringLiteral("one!"), kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsPatchingPage(), kTimeout);
  // After patching, no paragraph keeps a hover outline.
  QCOMPARE(Js(outlines).toInt(), 0);
}

void TstWebPreview::loadingStripOnlyForSlowLoads() {
  TTinyHttpServer server;
  // The server holds back its answer to /slow.html, so that load stays in progress.
  server.Hold("/slow.html");
  QVERIFY(server.listen(QHostAddress::LocalHost));
  MakePreview(PageCopy(QStringLiteral("<p>local</p>")));
  WaitForPageScripts();
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsLoadingPreview(), kTimeout);
  QVERIFY(!FPreview->IsLoadingStripVisible());
  // The page is not local; the loading state begins at once.
  FPreview->LoadFromUrl(server.UrlOf(QStringLiteral("/slow.html")), false);
  // Loading, but not for long yet: no strip.
  QVERIFY(FPreview->IsLoadingPreview());
  // The strip stays hidden in the first moments of a load.
  QVERIFY(!FPreview->IsLoadingStripVisible());
  // A load that goes on shows it.
  QTRY_VERIFY_WITH_TIMEOUT(FPreview->IsLoadingStripVisible(), kTimeout);
}

void TstWebPreview::linkClickFollowsInspectMode() {
  MakePreview(PageCopy(
      QStringLiteral("<a id=\"l\" lumeid=\"41\" href=\"https://example.invalid/next.html\" "
                     "style=\"font-size:40px\">next</a>")));
  WaitForPageScripts();
  QTRY_VERIFY_WITH_TIMEOUT(!FPreview->IsDoingFlickerFreeReload(), kTimeout);
  // The address before any click; a followed link would change it.
  const QUrl before = FPreview->BrowserUrl();
  TPageSignals relayed;

  FPreview->ToggleInspectMode();
  // A click through the widget with inspect mode on.
  UserClicks(QStringLiteral("l"));
  // The click is still inspected, but the link is not followed.
  QTRY_VERIFY_WITH_TIMEOUT(!relayed.Inspect.isEmpty(), kTimeout);
  // Inspect mode off again before the scripted clicks.
  FPreview->ToggleInspectMode();
  // A page's script clicking links opens nothing, however often it clicks...
  Js(
      QStringLiteral("for (var i = 0; i < 20; i++) { document.getElementById('l').click();"
                     "  document.getElementById('l').dispatchEvent(new MouseEvent('click', "
                     "  {bubbles: true, cancelable: true})); }"));
  // ... and the user's own click is the only one that does.
  UserClicks(QStringLiteral("l"));
  // One link signal, from the click through the widget; the 20 click() calls and 20 script-made
  // events gave none.
  QTRY_VERIFY_WITH_TIMEOUT(!relayed.ClickedLink.isEmpty(), kTimeout);
  QCOMPARE(relayed.ClickedLink.size(), 1);
  // Argument 0 is the link's target, argument 1 the preview's own address.
  QCOMPARE(relayed.ClickedLink[0][0].toString(),
           QStringLiteral("https://example.invalid/next.html"));
  QCOMPARE(relayed.ClickedLink[0][1].toString(), FPreview->GetURL());
  // The browser itself did not navigate: the link is reported, not followed.
  QCOMPARE(FPreview->BrowserUrl(), before);
}

void TstWebPreview::rulesReporterOrdersAndStrikes() {
  // Rules of each kind for p#a: element, id, class, the ancestor div and a print-only rule.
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
  // readDomNodeCssRules lives in the program's world and returns its rules as a JSON string.
  const QJsonArray rules =
      QJsonDocument::fromJson(OurJs(QStringLiteral("readDomNodeCssRules("
                                                   "document.getElementById('a'))"))
                                  .toString()
                                  .toUtf8())
          .array();
  QStringList order;
  // Each rule becomes "selector|inheritance", the second part naming the ancestor a rule reaches p
  // through.
  for (const auto& rule : rules) {
    order << rule[QStringLiteral("selector")].toString() + QLatin1Char('|') +
                 rule[QStringLiteral("inheritance")].toString();
  }
  // Inline style first, then #a, .x and p by falling specificity, then the div rule inherited
  // through div#d; the print rule is left out, as print media does not apply on screen.
  QCOMPARE(order,
           QStringList({QStringLiteral("element.style|"), QStringLiteral("#a|"),
                        QStringLiteral(".x|"), QStringLiteral("p|"), QStringLiteral("div|div#d")}));
  // Returns the status of the first declaration named aProp in rule aRule, or an empty string when
  // the rule lists none.
  auto status = [&](int aRule, const char* aProp) {
    for (const auto& decl : rules[aRule][QStringLiteral("declarations")].toArray()) {
      if (decl[QStringLiteral("name")].toString() == QLatin1String(aProp)) {
        return decl[QStringLiteral("status")].toString();
      }
    }
    return QString();
  };
  QCOMPARE(status(1, "color"), QStringLiteral("active"));
  // .x's and p's colours are cancelled by #a's more specific colour.
  QCOMPARE(status(2, "color"), QStringLiteral("cancelled"));
  QCOMPARE(status(3, "color"), QStringLiteral("cancelled"));
  // Declarations are listed as written: a shorthand stays one.
  QCOMPARE(status(3, "margin"), QStringLiteral("active"));
  // The div's colour is cancelled by the element's own; padding is not inherited, so the div's
  // padding is inactive for p.
  QCOMPARE(status(4, "color"), QStringLiteral("cancelled"));
  QCOMPARE(status(4, "padding"), QStringLiteral("inactive"));
  // One id gives 0,1,0,0: four parts with the id count second.
  QCOMPARE(rules[1][QStringLiteral("specificity")].toString(), QStringLiteral("0,1,0,0"));
}

void TstWebPreview::localPageReadsOnlyItsSite() {
  // The page lives in a sub-folder of a project (package.json marks it): the project is its site.
  const QString project = FDir->filePath(QStringLiteral("proj"));
  WriteFile(project + QStringLiteral("/package.json"), "{}");
  WriteFile(project + QStringLiteral("/site/data/in.txt"), "inside");
  WriteFile(project + QStringLiteral("/shared/style.css"), "p { color: rgb(1, 2, 3); }");
  WriteFile(project + QStringLiteral("/shared/ok.js"), "window.stolen = 'ok';");
  WriteFile(project + QStringLiteral("/.git/config.js"), "window.stolen = 'git';");
  WriteFile(project + QStringLiteral("/site/.hidden/h.js"), "window.stolen = 'hidden';");
  WriteFile(FDir->filePath(QStringLiteral("outside.js")), "window.stolen = 'outside';");
  WriteFile(FDir->filePath(QStringLiteral("outside.txt")), "outside");
  // Symbolic links inside the site that point to files outside the project.
  QVERIFY(QFile::link(FDir->filePath(QStringLiteral("outside.js")),
                      project + QStringLiteral("/site/link.js")));
  QVERIFY(QFile::link(FDir->filePath(QStringLiteral("outside.txt")),
                      project + QStringLiteral("/site/link.txt")));
  MakePreview(PageCopy(QStringLiteral("<p id=\"p\" lumeid=\"61\">x</p>"),
                       QStringLiteral("<link rel=\"stylesheet\" href=\"../shared/style.css\">")),
              QStringLiteral("proj/site/index.html"));
  WaitForPageScripts();
  // A sub-folder's page links the project's files.
  QTRY_COMPARE_WITH_TIMEOUT(
      Js(QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString(),
      QStringLiteral("rgb(1, 2, 3)"), kTimeout);

  // Scripts loaded as sub-resources: their globals would be readable by the page.
  const QString outsideAbs =
      QUrl::fromLocalFile(FDir->filePath(QStringLiteral("outside.js"))).path(QUrl::FullyEncoded);
  // Each path is loaded as a script; ok.js sets stolen to 'ok', so a permitted load reads 'loaded
  // ok'. Every other entry must fail: parent steps from the root, dotted folders, percent-encoded
  // dots and slashes, an absolute path and a link.
  const std::pair<QString, QString> scripts[] = {
      {QStringLiteral("../shared/ok.js"), QStringLiteral("loaded ok")},
      {QStringLiteral("/shared/ok.js"), QStringLiteral("loaded ok")},
      {QStringLiteral("/../outside.js"), QStringLiteral("refused")},
      {QStringLiteral("/.git/config.js"), QStringLiteral("refused")},
      {QStringLiteral("../../outside.js"), QStringLiteral("refused")},
      {QStringLiteral("%2e%2e/%2e%2e/outside.js"), QStringLiteral("refused")},
      {QStringLiteral("..%2f..%2foutside.js"), QStringLiteral("refused")},
      {outsideAbs, QStringLiteral("refused")},
      {QStringLiteral("link.js"), QStringLiteral("refused")},
      {QStringLiteral(".hidden/h.js"), QStringLiteral("refused")},
      {QStringLiteral("../.git/config.js"), QStringLiteral("refused")},
  };
  for (const auto& [path, expected] : scripts) {
    // outcome and stolen are reset before each try, so a value from the previous path cannot pass.
    Js(QStringLiteral("window.stolen = undefined; window.outcome = undefined;"
                      "var s = document.createElement('script'); s.src = %1;"
                      "s.onload = function() { window.outcome = 'loaded ' + window.stolen; };"
                      "s.onerror = function() { window.outcome = 'refused'; };"
                      "document.head.appendChild(s);")
           .arg(JsStringLiteral(path)));
    QTRY_VERIFY_WITH_TIMEOUT(!Js(QStringLiteral("window.outcome")).isNull(), kTimeout);
    // The path is appended on both sides, so a failed compare shows which path it was.
    QCOMPARE(Js(QStringLiteral("String(window.outcome)")).toString() + QLatin1Char(' ') + path,
             expected + QLatin1Char(' ') + path);
  }
  // What scripts read: XHR and fetch() reach the site and nothing beyond it.
  const QString xhr = QStringLiteral(
      "(function() { try { var x = new XMLHttpRequest(); x.open('GET', %1, false); x.send();"
      "  return x.status === 200 ? x.responseText : 'status ' + x.status; }"
      "  catch (e) { return 'refused'; } })()");
  const QString fetch = QStringLiteral(
      "window.fetched = undefined; fetch(%1).then(function(r) { return r.ok ? r.text() : "
      "'status ' + r.status; }).then(function(t) { window.fetched = t; }, function() {"
      "  window.fetched = 'refused'; });");
  // Only the site's own data/in.txt may be read; parent steps, a link, a dotted folder and another
  // site's address may not.
  const std::pair<QString, bool> reads[] = {
      {QStringLiteral("data/in.txt"), true},
      {QStringLiteral("../../outside.txt"), false},
      {QStringLiteral("link.txt"), false},
      {QStringLiteral("../.git/config.js"), false},
      {QStringLiteral("tesselo://site999/etc/hostname"), false},
  };
  for (const auto& [path, readable] : reads) {
    const QString got = Js(xhr.arg(JsStringLiteral(path))).toString();
    QVERIFY2((got == QStringLiteral("inside")) == readable,
             qPrintable(path + QLatin1Char(' ') + got));
    Js(fetch.arg(JsStringLiteral(path)));
    QTRY_VERIFY_WITH_TIMEOUT(!Js(QStringLiteral("window.fetched")).isNull(), kTimeout);
    const QString fetched = Js(QStringLiteral("window.fetched")).toString();
    QVERIFY2((fetched == QStringLiteral("inside")) == readable,
             qPrintable(path + QLatin1Char(' ') + fetched));
  }
  // The editor-text service gives the page only what it could read anyway: its own editor...
  const QString service = QStringLiteral("/.tesselo/editor-text?id=%1");
  // Editor 7 is the previewed page's own editor, so its text is given.
  QCOMPARE(OurJs(QStringLiteral("lumeApp.GetEditorText(7)")).toString(), FEditor->GetEditorText());
  // ... but no editor of a file outside the site, even unsaved and asked for by id.
  TTestHtmlEditor elsewhere(8, FDir->filePath(QStringLiteral("notes.css")),
                            QStringLiteral("secret notes"));
  FMainForm->Editors.push_back(&elsewhere);
  // Asked for by id through the service, editor 8's text must not come back.
  QVERIFY(Js(xhr.arg(JsStringLiteral(service.arg(8)))).toString() != elsewhere.GetEditorText());
  QCOMPARE(OurJs(QStringLiteral("lumeApp.GetEditorText(8)")).toString(), QString());
  FMainForm->Editors.pop_back();

  // A linked style sheet open in an editor is served as the editor holds it, saved or not.
  TTestHtmlEditor cssEditor(9, project + QStringLiteral("/shared/style.css"),
                            QStringLiteral("p { color: rgb(9, 8, 7); }"));
  FMainForm->Editors.push_back(&cssEditor);
  // The page is reloaded so the sheet is fetched again, now from the editor.
  FPreview->ReloadWebPage();
  QTRY_COMPARE_WITH_TIMEOUT(
      Js(QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString(),
      QStringLiteral("rgb(9, 8, 7)"), kTimeout);
  // The linked-files list names it by its file URL.
  QTRY_COMPARE_WITH_TIMEOUT(FPreview->ExternalFiles().size(), std::size_t(1), kTimeout);
  QCOMPARE(QString::fromStdString(FPreview->ExternalFiles()[0].FullUrl),
           QUrl::fromLocalFile(project + QStringLiteral("/shared/style.css")).toString());
  QVERIFY(FPreview->ExternalFiles()[0].Opened);
  FMainForm->Editors.pop_back();
}

void TstWebPreview::rootRelativeAddressesNameTheSitesFiles() {
  // A project's page in a sub-folder, naming the project's files from its root, through a base
  // address too, as its web server would serve them.
  const QString project = FDir->filePath(QStringLiteral("proj"));
  WriteFile(project + QStringLiteral("/.git/HEAD"), "ref: refs/heads/main");
  // Files at the project root, one folder that a base address points to, and a dotted folder.
  WriteFile(project + QStringLiteral("/icon.svg"),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"></svg>");
  WriteFile(project + QStringLiteral("/css/site.css"), "#p { color: rgb(1, 2, 3); }");
  WriteFile(project + QStringLiteral("/sub/base.css"), "#q { color: rgb(4, 5, 6); }");
  // The image and the first sheet are root-relative, the second sheet is relative to base /sub/,
  // and the link points to another page of the site.
  MakePreview(
      PageCopy(QStringLiteral("<img id=\"i\" lumeid=\"10\" src=\"/icon.svg\">"
                              "<p id=\"p\" lumeid=\"11\">p</p><p id=\"q\" lumeid=\"12\">q</p>"
                              "<a id=\"l\" lumeid=\"13\" href=\"/site/other.html\" "
                              "style=\"font-size:40px\">other</a>"),
               QStringLiteral("<base lumeid=\"4\" href=\"/sub/\">"
                              "<link lumeid=\"5\" rel=\"stylesheet\" href=\"/css/site.css\">"
                              "<link lumeid=\"6\" rel=\"stylesheet\" href=\"base.css\">")),
      QStringLiteral("proj/site/index.html"));
  WaitForPageScripts();
  // The page's address path begins at the project folder, so root-relative addresses name the
  // project's files.
  QCOMPARE(FPreview->BrowserUrl().path(), QStringLiteral("/site/index.html"));
  QCOMPARE(TPreviewSites::Inst().LocalFileForUrl(FPreview->BrowserUrl()), FEditor->GetFileName());
  const auto color = [this](const char* aId) {
    return Js(QStringLiteral("getComputedStyle(document.getElementById('%1')).color")
                  .arg(QLatin1String(aId)))
        .toString();
  };
  QTRY_COMPARE_WITH_TIMEOUT(color("p"), QStringLiteral("rgb(1, 2, 3)"), kTimeout);
  QTRY_COMPARE_WITH_TIMEOUT(color("q"), QStringLiteral("rgb(4, 5, 6)"), kTimeout);
  // naturalWidth 10 shows /icon.svg loaded from the project root.
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('i').naturalWidth")).toInt(),
                            10, kTimeout);
  // The program knows them by their files.
  QTRY_COMPARE_WITH_TIMEOUT(FPreview->ExternalFiles().size(), std::size_t(2), kTimeout);
  QStringList files;
  for (const auto& file : FPreview->ExternalFiles()) {
    files << QUrl(QString::fromStdString(file.FullUrl)).toLocalFile();
  }
  // Sorted, since the order of the list is not fixed by these checks.
  files.sort();
  QCOMPARE(files, QStringList({project + QStringLiteral("/css/site.css"),
                               project + QStringLiteral("/sub/base.css")}));
  // A link to another page of the site names that page's file.
  QSignalSpy clicked(&TMsgHub::Inst(), &TMsgHub::webPreviewUserClickedLink);
  UserClicks(QStringLiteral("l"));
  QTRY_VERIFY_WITH_TIMEOUT(!clicked.isEmpty(), kTimeout);
  // The link's address names the file site/other.html of the project.
  QCOMPARE(QUrl(clicked.last()[0].toString()).toLocalFile(),
           project + QStringLiteral("/site/other.html"));
}

void TstWebPreview::remotePageReadsNothingOfTheEditors() {
  // A remote page linking site.css relative to itself.
  const QByteArray remotePage =
      "<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"site.css\"></head>"
      "<body><p id=\"r\">remote</p></body></html>";
  TTinyHttpServer server;
  server.Serve("/page.html", "text/html; charset=utf-8", remotePage);
  server.Serve("/site.css", "text/css", "#r { color: rgb(0, 0, 1); }");
  server.Serve("/other.css", "text/css", "#r { color: rgb(0, 0, 2); }");
  QVERIFY(server.listen(QHostAddress::LocalHost));
  MakePreview(PageCopy(QStringLiteral("<p>local</p>")));
  WaitForPageScripts();
  // The page's own sheet is open in an editor, and so are another remote sheet and a local,
  // unsaved one.
  TTestHtmlEditor remoteSheet(21, QString(),
                              QStringLiteral("#r { color: rgb(5, 6, 7); "
                                             "background: url(#frag); }"));
  remoteSheet.SetRemoteUrl(server.UrlOf(QStringLiteral("/site.css")));
  TTestHtmlEditor otherSheet(22, QString(), QStringLiteral("#r { color: rgb(8, 8, 8); }"));
  otherSheet.SetRemoteUrl(server.UrlOf(QStringLiteral("/other.css")));
  TTestHtmlEditor localSheet(23, FDir->filePath(QStringLiteral("site/local.css")),
                             QStringLiteral("unsaved local text"));
  FMainForm->Editors.push_back(&remoteSheet);
  FMainForm->Editors.push_back(&otherSheet);
  FMainForm->Editors.push_back(&localSheet);
  // Back to FEditor alone when the slot ends, however it ends.
  const auto cleanupEditors = qScopeGuard([this] { FMainForm->Editors.resize(1); });

  FEditor->SetEditorText(QString());  // an empty editor takes the downloaded source
  // A remote load, so the local site's rules no longer apply.
  FPreview->LoadFromUrl(server.UrlOf(QStringLiteral("/page.html")), false);
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('r') && "
                                              "document.getElementById('r').textContent"))
                                .toString(),
                            QStringLiteral("remote"), kTimeout);
  WaitForPageScripts();
  QVERIFY(!FPreview->IsPreviewingLocalPage());
  // The page's sheet comes from its editor.
  QTRY_COMPARE_WITH_TIMEOUT(
      Js(QStringLiteral("getComputedStyle(document.getElementById('r')).color")).toString(),
      QStringLiteral("rgb(5, 6, 7)"), kTimeout);
  // The page's own scripts see neither lumeApp nor the channel, and nothing the page can read
  // carries a secret: the sheet's address resolves relative addresses in plain view.
  QCOMPARE(Js(QStringLiteral("typeof lumeApp + ',' + typeof qt")).toString(),
           QStringLiteral("undefined,undefined"));
  // The background image resolves against the sheet's address; neither it nor the sheet's href may
  // contain 'token'.
  const QString seen = Js(QStringLiteral("getComputedStyle(document.getElementById('r'))"
                                         ".backgroundImage + ' ' + document.styleSheets[0].href"))
                           .toString();
  QVERIFY2(!seen.contains(QStringLiteral("token")), qPrintable(seen));
  // Even the program's own scripts get nothing from the editors on a web page.
  QCOMPARE(OurJs(QStringLiteral("lumeApp.GetEditorText(7)")).toString(), QString());

  // Made-up addresses of the program's scheme: the local sheet, a sheet the page never loaded,
  // the page's own sheet read by script, and a site's files. None is readable, none applies.
  auto redirected = [](const QString& aUrl) -> QString {
    return QStringLiteral("tesselo://remote-files/x.css?url=") +
           QString::fromLatin1(aUrl.toUtf8().toBase64(QByteArray::Base64UrlEncoding |
                                                      QByteArray::OmitTrailingEquals));
  };
  // The local sheet, the sheet the page never loaded, the page's own sheet, the local site's page
  // file and the editor-text service for the local sheet's editor.
  const QString attempts[] = {
      redirected(QUrl::fromLocalFile(localSheet.GetFileName()).toString()),
      redirected(server.UrlOf(QStringLiteral("/other.css"))),
      redirected(server.UrlOf(QStringLiteral("/site.css"))),
      QStringLiteral("tesselo://site1") + QUrl::fromLocalFile(FEditor->GetFileName()).path(),
      QStringLiteral("tesselo://site1/.tesselo/editor-text?id=23"),
  };
  const QString read = QStringLiteral(
      "(function() { try { var x = new XMLHttpRequest(); x.open('GET', %1, false); x.send();"
      "  return x.responseText; } catch (e) { return 'refused'; } })()");
  // No reply may carry the local editor's text or any colour rule.
  for (const QString& url : attempts) {
    const QString got = Js(read.arg(JsStringLiteral(url))).toString();
    QVERIFY2(!got.contains(QStringLiteral("unsaved local")) && !got.contains(QStringLiteral("rgb")),
             qPrintable(url + QLatin1Char(' ') + got));
  }
  // The unloaded remote sheet, linked through the program's scheme, must fail to load.
  Js(QStringLiteral("window.sheetLoaded = undefined; var l = document.createElement('link');"
                    "l.rel = 'stylesheet'; l.href = %1;"
                    "l.onload = function() { window.sheetLoaded = 'loaded'; };"
                    "l.onerror = function() { window.sheetLoaded = 'refused'; };"
                    "document.head.appendChild(l);")
         .arg(JsStringLiteral(attempts[1])));
  QTRY_VERIFY_WITH_TIMEOUT(!Js(QStringLiteral("window.sheetLoaded")).isNull(), kTimeout);
  QCOMPARE(Js(QStringLiteral("window.sheetLoaded")).toString(), QStringLiteral("refused"));
  // The editor's colour still holds, so the refused sheet applied nothing.
  QCOMPARE(Js(QStringLiteral("getComputedStyle(document.getElementById('r')).color")).toString(),
           QStringLiteral("rgb(5, 6, 7)"));

  // The sheet's editor changes, then the page's: the page shows both as they are now.
  remoteSheet.SetEditorText(QStringLiteral("#r { color: rgb(9, 9, 9); }"));
  Edit(QString::fromUtf8(remotePage)
           .replace(QStringLiteral(">remote<"), QStringLiteral(">remote 2<")));
  QTRY_COMPARE_WITH_TIMEOUT(Js(QStringLiteral("document.getElementById('r') && "
                                              "document.getElementById('r').textContent"))
                                .toString(),
                            QStringLiteral("remote 2"), kTimeout);
  // The colour follows the sheet editor's new text.
  QTRY_COMPARE_WITH_TIMEOUT(
      Js(QStringLiteral("getComputedStyle(document.getElementById('r')).color")).toString(),
      QStringLiteral("rgb(9, 9, 9)"), kTimeout);
}

// The application scope is prepared before QApplication and finalized after it is destroyed; the
// inner block ends the application's life between the two.
int main(int argc, char** argv) {
  PrepareApplicationScope();
  int result = 0;
  {
    QApplication app(argc, argv);
    TstWebPreview test;
    // qExec runs every private slot of the test object and returns the number of failures.
    result = QTest::qExec(&test, argc, argv);
  }
  FinalizeApplicationScope();
  return result;
}

#include "tst_web_preview.moc"
