/*
 * Tests the preview's styles pane, the list of CSS rules for an element picked in the page. Most
 * tests write a small site into a fresh temporary folder, open page and sheet editors on it, show
 * a preview and pick an element by its lumeid with SelectElementScript. They then compare the
 * pane's items, flattened by Dump and DeclsOf, with expected lines and with what getComputedStyle
 * reports in the page. Clicks on a label reach the main form's OnBringUpCssRule, which records the
 * item; the test then replays it into the sheet's editor with ShowCssInfoItem. A TTinyHttpServer
 * supplies remote pages and sheets, and its answers can be changed or dropped while a test runs.
 */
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

// Upper bound in milliseconds for each QTRY wait, since page loads and the pane's rule reports
// arrive asynchronously from the browser.
constexpr int kTimeout = 30000;

// The pane's lines in a compact form: "[heading]", "selector {file}", "name: value" with "~"
// for an overridden declaration, "-" for one that does not apply and "?" for one the browser does
// not confirm, "}".
QStringList Dump(const TfraHtmlNodeProps& aPane) {
  // Dump emits exactly one line per item and keeps the pane's order, so a line's index in its
  // result is also the item's index for LabelOf.
  QStringList lines;
  for (const TCSSInfoItem& item : aPane.Items()) {
    // Any item type other than the three named cases is written as "}", which is how the expected
    // lists mark the end of a rule.
    switch (item.ItemType) {
      case TTreeItemType::itInheritance:
        lines << QStringLiteral("[%1]").arg(item.Inheritance);
        break;
      case TTreeItemType::itSelector:
        // The media text is added, with a space, only when it is not empty. The file name follows
        // " {" with no space, e.g. "screen #p {style.css". A rule with no file ends at the brace,
        // e.g. "Built-in Styles {".
        lines << (item.Media.isEmpty() ? QString() : item.Media + QLatin1Char(' ')) +
                     item.Selector + QStringLiteral(" {") + item.CssFileNameOnly;
        break;
      case TTreeItemType::itCssProp:
        // The status prefixes are exclusive and an active declaration gets none: a cancelled
        // "color: red" becomes "~color: red".
        lines << (item.CssPropStatus == TCssPropStatus::psCancelled  ? QStringLiteral("~")
                  : item.CssPropStatus == TCssPropStatus::psInactive ? QStringLiteral("-")
                  : item.CssPropStatus == TCssPropStatus::psUnknown  ? QStringLiteral("?")
                                                                     : QString()) +
                     item.AttrName + QStringLiteral(": ") + item.AttrValue;
        break;
      default:
        lines << QStringLiteral("}");
    }
  }
  return lines;
}

// The declarations of the pane as "selector | declaration" in Dump's notation, so a row can say
// which rule a declaration belongs to.
QStringList DeclsOf(const TfraHtmlNodeProps& aPane) {
  // Tracks the latest selector line while walking Dump's lines, so declarations are attributed to
  // the rule above them.
  QStringList decls;
  QString selector;
  for (const QString& line : Dump(aPane)) {
    if (line.contains(QStringLiteral(" {"))) {
      // The selector keeps Dump's media prefix, so "screen #p {style.css" yields "screen #p |
      // padding: 2px". A declaration before any selector line would get an empty selector.
      selector = line.left(line.indexOf(QStringLiteral(" {")));
    } else if (line != QStringLiteral("}") && !line.startsWith(QLatin1Char('['))) {
      // Heading lines "[...]" and the "}" rule ends are skipped; only declarations are kept.
      decls << selector + QStringLiteral(" | ") + line;
    }
  }
  return decls;
}

// %1 is the paragraph's content, filled with QString::arg. The paragraph's lumeid 6 is the one the
// tests pick and later read back from GetSelectedHtmlNodeId.
const char kPage[] =
    "<!DOCTYPE html><html lumeid=\"1\"><head lumeid=\"2\">"
    "<link lumeid=\"4\" rel=\"stylesheet\" href=\"style.css\"></head>"
    "<body lumeid=\"3\"><div id=\"outer\" lumeid=\"5\"><p id=\"p\" class=\"c\" lumeid=\"6\" "
    "style=\"margin-top: 2px\">%1</p></div></body></html>";

// Each rule sets up one case. p and .c both set color, so the class wins. The div's color is
// inherited but loses, while its border-top does not inherit. #p sits inside @media, and p::before
// gives a pseudo-element heading.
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
  void statusesFollowTheCascadeAsTheBrowserComputesIt();
  void sheetsAsWrittenEveryOriginAndClicksLandOnTheDeclaration();
  void remoteSheetMappedToALocalFileStaysLive();

 private:
  // Returns the script's value from the current preview's page. It needs ShowPreview to have run
  // first, because FPreview must not be null.
  QVariant Js(const QString& aScript) {
    return EvalJs(FPreview->BrowserView()->page(), aScript, 0);
  }
  // Each call replaces FPreview, so a caller that shows several previews deletes the previous one
  // first, as the cascade test does per row. Waiting for exposure makes later checks run against a
  // shown view.
  void ShowPreview(ICodeEditor* aHtmlEditor) {
    FPreview = CreateWebPreview(FMainForm.get(), aHtmlEditor, nullptr);
    FMainForm->layout()->addWidget(FPreview);
    FMainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMainForm.get()));
  }

  // Recreated in init for each test, so files written by one test never reach another.
  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<TTestMainForm> FMainForm;
  // Owned by hand: created by ShowPreview and deleted in cleanup or at the end of each cascade
  // row.
  TfraWebPreview* FPreview = nullptr;
};

// The 1000x700 form gives the preview room, and it is registered as the application's main form
// for the test's duration.
void TstStylesPane::init() {
  FDir = std::make_unique<QTemporaryDir>();
  FMainForm = std::make_unique<TTestMainForm>();
  FMainForm->resize(1000, 700);
  TsApp().SetMainForm(FMainForm.get());
}

// AboutToCloseWebPreview runs before the delete. Editors is emptied before the form is
// unregistered and destroyed, because it points at editors that were locals of the finished test.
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

// No preview is needed here: reports go straight into ShowRules. Each of the four inputs must
// leave the pane empty: empty text, a broken object, an object that is not a list, and a list
// whose only object has no declarations.
void TstStylesPane::reportsThatAreNoRuleListShowNothing() {
  TfraHtmlNodeProps pane(nullptr);
  for (const char* json : {"", "{", "{\"selector\": \"p\"}", "[1, \"x\", {\"selector\": \"p\"}]"}) {
    pane.ShowRules(QString::fromLatin1(json), 1);
    QVERIFY2(pane.Items().empty(), json);
  }
  // A rule without a selector is the browser's own. Two rules with the same selector and media
  // are two rules (of two sheets, or twice in one), each listed.
  pane.ShowRules(QStringLiteral("[{\"selector\": \"\", \"declarations\": [{\"name\": "
                                "\"display\", \"value\": \"block\", \"status\": \"active\"}]},"
                                "{\"selector\": \"\", \"declarations\": [{\"name\": "
                                "\"display\", \"value\": \"flex\", \"status\": \"cancelled\"}]}]"),
                 1);
  // Both browser rules appear under "Built-in Styles", and the second keeps its cancelled status
  // as "~".
  QCOMPARE(Dump(pane),
           QStringList({QStringLiteral("Built-in Styles {"), QStringLiteral("display: block"),
                        QStringLiteral("}"), QStringLiteral("Built-in Styles {"),
                        QStringLiteral("~display: flex"), QStringLiteral("}")}));
  // After a valid report the first label exists and is visible. After "not json" both items and
  // labels are gone, so a bad report clears an earlier list rather than keeping it.
  QVERIFY(pane.LabelOf(0)->isVisibleTo(&pane));
  pane.ShowRules(QStringLiteral("not json"), 1);
  QVERIFY(pane.Items().empty() && !pane.LabelOf(0));
}

// The page is both written to disk and held by a test editor. The sheet lives only in its editor,
// which the preview finds through FMainForm->Editors.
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
  // Waiting for one external file, the linked style.css, makes sure the sheet is known before the
  // element is picked.
  QTRY_COMPARE_WITH_TIMEOUT(FPreview->ExternalFiles().size(), std::size_t(1), kTimeout);

  // Picking the paragraph: its own rules, most specific first (the style attribute, the id in
  // @media, the class, the type), its ::before rule, then what it inherits from the div; the
  // colours that lose are struck, the div's border does not apply to it.
  FPreview->ExecJs(SelectElementScript(6));
  // Dump's form of the whole pane for the paragraph. "~" marks the losing colors and "-" marks the
  // div's border, which does not apply to it.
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
  // Retried because the report follows ExecJs asynchronously.
  QTRY_COMPARE_WITH_TIMEOUT(Dump(*pane), expected, kTimeout);
  QCOMPARE(FPreview->GetSelectedHtmlNodeId(), 6);
  // Works because Dump's line index equals the item index that LabelOf takes.
  const auto indexOf = [&](const QString& aLine) {
    return static_cast<int>(Dump(*pane).indexOf(aLine));
  };
  // An overridden declaration is shown struck through with <s> markup in its label, and an active
  // one is not.
  QVERIFY(pane->LabelOf(indexOf(QStringLiteral("~color: red")))
              ->text()
              .contains(QStringLiteral("<s>")));
  QVERIFY(!pane->LabelOf(indexOf(QStringLiteral("color: blue")))
               ->text()
               .contains(QStringLiteral("<s>")));

  // Clicking "color" of ".c" asks the main window for the rule; the sheet's editor selects the
  // value.
  std::vector<TCSSInfoItem> asked;
  // The click is only recorded here; the test then hands the item to the sheet's editor itself.
  FMainForm->OnBringUpCssRule = [&asked](const TCSSInfoItem& aItem) { asked.push_back(aItem); };
  TCssInfoLabel* colour = pane->LabelOf(indexOf(QStringLiteral("color: blue")));
  QTest::mouseClick(colour, Qt::LeftButton);
  QCOMPARE(asked.size(), std::size_t(1));
  QCOMPARE(asked[0].AttrName, QStringLiteral("color"));
  // ShowCssInfoItem needs the editor's parsed rules, so the test waits until CssRules is set.
  QTRY_VERIFY_WITH_TIMEOUT(style.Editor.CssRules(), kTimeout);
  QVERIFY(style.Editor.ShowCssInfoItem(asked[0]));
  QCOMPARE(style.Editor.GetSelectedText(), QStringLiteral("blue"));
  // A rule inside @media is found too.
  QTest::mouseClick(pane->LabelOf(indexOf(QStringLiteral("padding: 2px"))), Qt::LeftButton);
  QVERIFY(style.Editor.ShowCssInfoItem(asked.back()));
  // Only the number of "2px" is selected, e.g. padding: 2px selects "2".
  QCOMPARE(style.Editor.GetSelectedText(), QStringLiteral("2"));

  // Editing the sheet refreshes the list for the same element.
  style.Editor.Editor()->SetText(
      QString::fromLatin1(kSheet).replace(QStringLiteral("blue"), QStringLiteral("lime")));
  // The browser must show the new color first, lime as rgb(0, 255, 0); only then is the pane
  // expected to list it.
  QTRY_COMPARE_WITH_TIMEOUT(
      Js(QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString(),
      QStringLiteral("rgb(0, 255, 0)"), kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(Dump(*pane).contains(QStringLiteral("color: lime")), kTimeout);
  QCOMPARE(FPreview->GetSelectedHtmlNodeId(), 6);
  // So does an edit of the page that reloads it, as long as the element is there.
  const QString edited = QString::fromLatin1(kPage).arg(QStringLiteral("<script>1</script>more"));
  htmlEditor.SetEditorText(edited);
  Js(QStringLiteral("window.beforeEdit = 1;"));
  // The preview learns of the page edit through the message hub's htmlEdited signal, emitted here
  // with the new text.
  emit TMsgHub::Inst().htmlEdited(&htmlEditor, edited);
  QTRY_VERIFY_WITH_TIMEOUT(
      Js(QStringLiteral("document.body.textContent")).toString().contains(QStringLiteral("more")),
      kTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(Dump(*pane).contains(QStringLiteral("color: lime")), kTimeout);
  // The selection survives the reload because an element with lumeid 6 is still in the edited
  // page.
  QCOMPARE(FPreview->GetSelectedHtmlNodeId(), 6);
}

// Table-driven: each row gets its own page, sheet and preview. The expected declarations are
// checked as a subset of the pane's, so extra rows in the pane do not fail a case.
void TstStylesPane::statusesFollowTheCascadeAsTheBrowserComputesIt() {
  // Each row: a sheet, a body whose element "t" is picked, the pane's declarations that must be
  // there ("~" overridden, "-" not inherited, "?" unconfirmed), and what the browser computes
  // for "t", which the active declarations must agree with.
  struct TRow {
    const char* Name;
    const char* Sheet;
    const char* Body;
    QStringList Decls;
    std::vector<std::pair<const char*, const char*>> Computed;
  };
  // Every body has an element with id "t" and lumeid 9, which is what SelectElementScript(9) picks
  // and getComputedStyle reads.
  const TRow rows[] = {
      {"the same selector twice, in two places",
       "p { text-indent: 1em; } @media screen { p { text-indent: 2em; } }"
       "body { font-size: 20px; } body { color: rgb(0, 0, 1); }",
       "<p id=\"t\" lumeid=\"9\">x</p>",
       {QStringLiteral("screen p | text-indent: 2em"), QStringLiteral("p | ~text-indent: 1em"),
        QStringLiteral("body | font-size: 20px"), QStringLiteral("body | color: rgb(0, 0, 1)")},
       {{"textIndent", "40px"}, {"fontSize", "20px"}}},
      {"a later layer, and rules outside layers, win normal declarations",
       "@layer base, theme; @layer theme { p { color: rgb(0, 128, 0); } }"
       "@layer base { #t { color: red; } } p { border-left-style: solid; }"
       "@layer theme { #t { border-left-style: dashed; } }",
       "<p id=\"t\" lumeid=\"9\">x</p>",
       {QStringLiteral("@layer theme p | color: rgb(0, 128, 0)"),
        QStringLiteral("@layer base #t | ~color: red"),
        QStringLiteral("p | border-left-style: solid"),
        QStringLiteral("@layer theme #t | ~border-left-style: dashed")},
       {{"color", "rgb(0, 128, 0)"}, {"borderLeftStyle", "solid"}}},
      {"a shorthand in a more specific rule beats a longhand, a later shorthand a longhand",
       "p.a { margin: 0 auto; width: 10px; } .a { margin-left: 5px; }"
       ".b { background-color: red; } .b { background: rgb(0, 0, 255); }",
       "<p id=\"t\" class=\"a b\" lumeid=\"9\">x</p>",
       {QStringLiteral("p.a | margin: 0 auto"), QStringLiteral(".a | ~margin-left: 5px"),
        QStringLiteral(".b | background: rgb(0, 0, 255)"),
        QStringLiteral(".b | ~background-color: red")},
       {{"backgroundColor", "rgb(0, 0, 255)"}}},
      {"a longhand after a shorthand: both apply, each to its own part",
       ".c { background: rgb(0, 0, 255); } .c { background-color: rgb(1, 1, 1); }",
       "<p id=\"t\" class=\"c\" lumeid=\"9\">x</p>",
       {QStringLiteral(".c | background: rgb(0, 0, 255)"),
        QStringLiteral(".c | background-color: rgb(1, 1, 1)")},
       {{"backgroundColor", "rgb(1, 1, 1)"}}},
      {"an escaped class counts once",
       ".md\\:flex { display: flex; } .hidden { display: none; }",
       "<div id=\"t\" class=\"md:flex hidden\" lumeid=\"9\">x</div>",
       {QStringLiteral(".hidden | display: none"), QStringLiteral(".md\\:flex | ~display: flex")},
       {{"display", "none"}}},
      {"inherited properties as today's data lists them",
       "div { pointer-events: none; accent-color: rgb(0, 0, 2); margin-top: 3px; }",
       "<div lumeid=\"8\"><p id=\"t\" lumeid=\"9\">x</p></div>",
       {QStringLiteral("div | pointer-events: none"),
        QStringLiteral("div | accent-color: rgb(0, 0, 2)"),
        QStringLiteral("div | -margin-top: 3px")},
       {{"pointerEvents", "none"}, {"accentColor", "rgb(0, 0, 2)"}}},
      {"what the browser computes otherwise is not claimed",
       "body { color: rgb(0, 0, 3); } a { text-decoration-line: none; }",
       "<a id=\"t\" href=\"#x\" lumeid=\"9\">x</a>",
       {QStringLiteral("body | ?color: rgb(0, 0, 3)"),
        QStringLiteral("a | text-decoration-line: none")},
       {{"textDecorationLine", "none"}}},
  };
  const QString site = FDir->filePath(QStringLiteral("site"));
  for (const TRow& row : rows) {
    const QString html =
        QStringLiteral(
            "<!DOCTYPE html><html lumeid=\"1\"><head lumeid=\"2\"><link lumeid=\"4\" "
            "rel=\"stylesheet\" href=\"style.css\"></head><body lumeid=\"3\">") +
        QString::fromUtf8(row.Body) + QStringLiteral("</body></html>");
    WriteFile(site + QStringLiteral("/index.html"), html.toUtf8());
    WriteFile(site + QStringLiteral("/style.css"), row.Sheet);
    TTestHtmlEditor htmlEditor(7, site + QStringLiteral("/index.html"), html);
    FMainForm->Editors = {&htmlEditor};
    ShowPreview(&htmlEditor);
    QTRY_COMPARE_WITH_TIMEOUT(FPreview->ExternalFiles().size(), std::size_t(1), kTimeout);
    FPreview->ExecJs(SelectElementScript(9));
    // The first report may come before the sheet's source has reached the page.
    const auto missing = [&] {
      const QStringList decls = DeclsOf(*FPreview->HtmlNodePropsFrame());
      QStringList absent;
      for (const QString& decl : row.Decls) {
        if (!decls.contains(decl)) {
          absent << decl;
        }
      }
      return absent.isEmpty() ? QString()
                              : QStringLiteral("%1: %2 not in\n%3")
                                    .arg(QLatin1String(row.Name), absent.join(QStringLiteral(", ")),
                                         decls.join(QLatin1Char('\n')));
    };
    // The message is built again on failure, so it shows the pane as it was at the timeout.
    QTRY_VERIFY2_WITH_TIMEOUT(missing().isEmpty(), qPrintable(missing()), kTimeout);
    // The property is a JavaScript camelCase name appended after the dot, e.g. "textIndent" gives
    // ".textIndent", and its value must match exactly.
    for (const auto& [property, value] : row.Computed) {
      QCOMPARE(Js(QStringLiteral("getComputedStyle(document.getElementById('t')).%1")
                      .arg(QLatin1String(property)))
                   .toString(),
               QString::fromLatin1(value));
    }
    // The preview is torn down per row so the next ShowPreview starts clean; this row's htmlEditor
    // is a loop local that ends here.
    FPreview->AboutToCloseWebPreview();
    delete FPreview;
    FPreview = nullptr;
  }
}

// Three origins meet here: a sheet from another origin served by the local server, a local sheet
// held in an editor, and a <style> block inside the page.
void TstStylesPane::sheetsAsWrittenEveryOriginAndClicksLandOnTheDeclaration() {
  // A sheet of another origin (the page may not read its rules), a local sheet open in an
  // editor, and a <style> block of the page.
  TTinyHttpServer server;
  QVERIFY(server.listen(QHostAddress::LocalHost));
  server.Serve("/cdn.css", "text/css", "p { color: #00F; border-left-style: dotted; }");
  const QString site = FDir->filePath(QStringLiteral("site"));
  const QString sheet = QStringLiteral(
      "p { color: #FFF; }\n"
      "@media screen { p { color: #FFF !important; } }\n"
      "body>p { margin: 0 }\n"
      "body { font-size: 20px }\n");
  WriteFile(site + QStringLiteral("/style.css"), sheet.toUtf8());
  TCssEditorOnPage style(site + QStringLiteral("/style.css"));
  style.Editor.SetEditorText(sheet, true);
  const QString copy =
      QStringLiteral(
          "<!DOCTYPE html><html lumeid=\"1\"><head lumeid=\"2\"><link lumeid=\"4\" "
          "rel=\"stylesheet\" href=\"style.css\"><link lumeid=\"5\" rel=\"stylesheet\" "
          "href=\"%1\"><style lumeid=\"6\">.s { text-indent: 0 }</style></head><body "
          "lumeid=\"3\"><p lumeid=\"9\" id=\"t\" class=\"s\">x</p></body></html>")
          .arg(server.UrlOf(QStringLiteral("/cdn.css")));
  WriteFile(site + QStringLiteral("/index.html"), copy.toUtf8());
  TTestHtmlEditor htmlEditor(7, site + QStringLiteral("/index.html"), copy);
  FMainForm->Editors = {&htmlEditor, &style.Editor};
  ShowPreview(&htmlEditor);
  // Two external files are expected, style.css and the server's cdn.css; the <style> block is not
  // counted among them.
  QTRY_COMPARE_WITH_TIMEOUT(FPreview->ExternalFiles().size(), std::size_t(2), kTimeout);
  FPreview->ExecJs(SelectElementScript(9));
  TfraHtmlNodeProps* pane = FPreview->HtmlNodePropsFrame();

  // As written: "#FFF", "!important", "body>p", "0"; the other origin's rules are there and
  // lose to the important declaration; the <style> block's rule is the page's own.
  const QStringList expected = {
      QStringLiteral("screen p | color: #FFF !important"),
      QStringLiteral("body>p | margin: 0"),
      QStringLiteral("p | ~color: #00F"),
      QStringLiteral("p | border-left-style: dotted"),
      QStringLiteral("p | ~color: #FFF"),
      QStringLiteral(".s | text-indent: 0"),
      QStringLiteral("body | font-size: 20px"),
  };
  // Same subset check as in the cascade test, with the pane's declarations appended for the
  // failure text.
  const auto missing = [&] {
    const QStringList decls = DeclsOf(*pane);
    QStringList absent;
    for (const QString& decl : expected) {
      if (!decls.contains(decl)) {
        absent << decl;
      }
    }
    return absent.isEmpty() ? QString()
                            : absent.join(QStringLiteral(", ")) + QStringLiteral(" not in\n") +
                                  decls.join(QLatin1Char('\n'));
  };
  QTRY_VERIFY2_WITH_TIMEOUT(missing().isEmpty(), qPrintable(missing()), kTimeout);
  const auto computed = [this](const char* aProperty) {
    return Js(QStringLiteral("getComputedStyle(document.getElementById('t')).%1")
                  .arg(QLatin1String(aProperty)))
        .toString();
  };
  // White wins because the !important declaration in @media beats both the other origin's #00F and
  // the plain #FFF.
  QCOMPARE(computed("color"), QStringLiteral("rgb(255, 255, 255)"));
  QCOMPARE(computed("borderLeftStyle"), QStringLiteral("dotted"));
  QCOMPARE(computed("textIndent"), QStringLiteral("0px"));
  QCOMPARE(computed("fontSize"), QStringLiteral("20px"));
  const QStringList lines = Dump(*pane);
  // Returns the index of aDecl in the first rule, in pane order, whose selector line starts with
  // aSelectorLine, or -1. A prefix like "body {" matches "body {style.css" but not "body>p {".
  const auto itemOf = [&](const QString& aSelectorLine, const QString& aDecl) -> int {
    bool inRule = false;
    for (int i = 0; i < lines.size(); ++i) {
      if (lines[i].contains(QStringLiteral(" {"))) {
        inRule = lines[i].startsWith(aSelectorLine);
      } else if (inRule && lines[i] == aDecl) {
        return i;
      }
    }
    return -1;
  };
  // Rules from the other origin are named by the URL's file name, and the <style> block's rules
  // are named "<style>".
  QVERIFY(lines.contains(QStringLiteral("p {cdn.css")));
  QVERIFY(lines.contains(QStringLiteral(".s {<style>")));

  // The lines say their status in words.
  QCOMPARE(pane->LabelOf(itemOf(QStringLiteral("p {style.css"), QStringLiteral("~color: #FFF")))
               ->accessibleName(),
           QStringLiteral("color: #FFF, overridden"));
  QCOMPARE(pane->LabelOf(itemOf(QStringLiteral("body {"), QStringLiteral("font-size: 20px")))
               ->accessibleName(),
           QStringLiteral("font-size: 20px, inherited from body"));

  // A click on "#FFF" inside @media lands there, not on the top-level rule's "#FFF".
  std::vector<TCSSInfoItem> asked;
  FMainForm->OnBringUpCssRule = [&asked](const TCSSInfoItem& aItem) { asked.push_back(aItem); };
  QTest::mouseClick(
      pane->LabelOf(itemOf(QStringLiteral("screen p {"), QStringLiteral("color: #FFF !important"))),
      Qt::LeftButton);
  QCOMPARE(asked.size(), std::size_t(1));
  QTRY_VERIFY_WITH_TIMEOUT(style.Editor.CssRules(), kTimeout);
  QVERIFY(style.Editor.ShowCssInfoItem(asked.back()));
  QCOMPARE(style.Editor.GetSelectedText(), QStringLiteral("#FFF"));
  // Proves the @media value was chosen. In sheet the first line, "p { color: #FFF; }\n", is 19
  // characters. "@media screen { p { color: " adds 27, so "#FFF !" starts at 46, while the
  // top-level "#FFF" starts at 11.
  QCOMPARE(static_cast<qint64>(style.Editor.Editor()->GetSelectionStart_Char()),
           static_cast<qint64>(sheet.indexOf(QStringLiteral("#FFF !"))));
  // A <style> block's rule goes to the page's editor, at the rule.
  const int blockLine = itemOf(QStringLiteral(".s {"), QStringLiteral("text-indent: 0"));
  // The block's rule is marked as a <style> block, which sends its click to the page's editor.
  QVERIFY(pane->Items()[static_cast<std::size_t>(blockLine)].IsStyleBlock());
  QTest::mouseClick(pane->LabelOf(blockLine), Qt::LeftButton);
  // The count stays at one because a style block's click does not go through OnBringUpCssRule; the
  // html editor selects the value instead.
  QCOMPARE(asked.size(), std::size_t(1));  // not a sheet of its own
  QCOMPARE(htmlEditor.GetSelectedText(), QStringLiteral("0"));
  QCOMPARE(static_cast<qint64>(htmlEditor.Editor()->GetSelectionStart_Char()),
           static_cast<qint64>(copy.indexOf(QStringLiteral("0 }</style>"))));
}

// SetRemoteUrl ties the local editor to the remote sheet's URL, so the page loaded from the server
// is styled by the local text.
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
  // The relative url(bg.png) is resolved beside the remote sheet, so the computed value names the
  // server's /css/bg.png and not a local path.
  WriteFile(local, "#p { color: rgb(1, 2, 3); background-image: url(bg.png); }");
  TCssEditorOnPage sheet(local);
  QVERIFY(sheet.Editor.LoadFromFile(local, false, false));
  sheet.Editor.SetRemoteUrl(server.UrlOf(QStringLiteral("/css/site.css")));
  TTestHtmlEditor htmlEditor(7, QString(), QString());
  FMainForm->Editors = {&htmlEditor, &sheet.Editor};
  ShowPreview(&htmlEditor);
  FPreview->LoadFromUrl(server.UrlOf(QStringLiteral("/page.html")), false);
  // Returns an empty string until the paragraph exists, so the QTRY can poll during the load
  // without a script error.
  const auto style = [this](const char* aProperty) {
    return Js(QStringLiteral("document.getElementById('p') ? "
                             "getComputedStyle(document.getElementById('p')).%1 : ''")
                  .arg(QLatin1String(aProperty)))
        .toString();
  };
  // rgb(1, 2, 3) comes only from the local file, so seeing it proves the mapping replaced the
  // server's sheet.
  QTRY_COMPARE_WITH_TIMEOUT(style("color"), QStringLiteral("rgb(1, 2, 3)"), kTimeout);
  QTRY_COMPARE_WITH_TIMEOUT(FPreview->ExternalFiles().size(), std::size_t(1), kTimeout);

  // Typing in the local file restyles the remote page; the picture beside the remote sheet
  // still loads.
  sheet.Editor.Editor()->SetText(
      QStringLiteral("#p { color: rgb(4, 5, 6); background-image: url(bg.png); }"));
  QTRY_COMPARE_WITH_TIMEOUT(style("color"), QStringLiteral("rgb(4, 5, 6)"), kTimeout);
  const QString picture = server.UrlOf(QStringLiteral("/css/bg.png"));
  QCOMPARE(style("backgroundImage"), QStringLiteral("url(\"%1\")").arg(picture));
  // A resource-timing entry for the picture shows it was actually fetched, not just named in the
  // computed style.
  QTRY_VERIFY_WITH_TIMEOUT(
      Js(QStringLiteral("performance.getEntriesByName('%1').length").arg(picture)).toInt() > 0,
      kTimeout);

  // A linked remote file no editor holds: the "Open remote file" window downloads it from the
  // server; a file that is not text is refused, with nothing offered to open.
  server.Serve("/css/site.css", "text/css", "#p { color: rgb(7, 7, 7); }");
  // The server now answers with a different sheet and the mapping is removed, so the list's file
  // is one no editor holds.
  sheet.Editor.SetRemoteUrl(QString());
  auto* files = FPreview->findChild<TLinkedFilesView*>();
  QVERIFY(files);
  QString title;
  QString downloadHint;
  // Registers a one-shot handler for the next remote-file window, then opens the first linked file
  // through fileChosen(0). The handler waits for the download, records the title, status and
  // tooltip, checks for content and rejects the window. The result is the status text plus
  // "|content" or "|".
  const auto openFromList = [&]() -> QString {
    QString label;
    bool content = false;
    OnNextRemoteFileWindow([&](TfrmAskLocalFilenameOfUrl* aWindow) {
      title = aWindow->findChild<QLabel*>(QStringLiteral("lblTitle"))->text();
      QTRY_VERIFY_WITH_TIMEOUT(!aWindow->IsDownloading(), kTimeout);
      label = aWindow->findChild<QLabel*>(QStringLiteral("lblDownload"))->text();
      downloadHint = aWindow->findChild<QLabel*>(QStringLiteral("lblDownload"))->toolTip();
      content = aWindow->HasRemoteContent();
      aWindow->reject();
    });
    emit files->fileChosen(0);
    return label + (content ? QStringLiteral("|content") : QStringLiteral("|"));
  };
  // The first external file is the remote sheet, recorded by its full URL.
  QCOMPARE(FPreview->ExternalFiles()[0].FullUrl,
           server.UrlOf(QStringLiteral("/css/site.css")).toStdString());
  QCOMPARE(openFromList(), QStringLiteral("File's downloaded.|content"));
  QCOMPARE(title, QStringLiteral("You are trying to open a remote css file:"));
  // The length 8 is passed explicitly because the data holds NUL bytes, which would end a C string
  // early.
  server.Serve("/css/site.css", "text/css", QByteArray("GIF89a\0\0", 8));
  QCOMPARE(openFromList(), QStringLiteral("Downloaded failed!|"));
  // Nor is the server's error page taken for the sheet: the status says why.
  server.Forget("/css/site.css");
  QCOMPARE(openFromList(), QStringLiteral("Downloaded failed!|"));
  QVERIFY2(downloadHint.contains(QStringLiteral("answered 404")), qPrintable(downloadHint));
}

// The QApplication lives in its own block, so it is destroyed after the tests run and before
// FinalizeApplicationScope; PrepareApplicationScope runs before it is created.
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
