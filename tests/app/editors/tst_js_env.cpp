/*
 * Drives the shared hidden script environment from TfrmJsEnv::Inst() and the editors that use it
 * for beautifying and for the JavaScript outline. Calls into the environment answer
 * asynchronously: a script posts its value back under an id, and the handler registered for that
 * id runs later, so the tests wait with QTRY and long timeouts. Each editor test builds an HTML,
 * CSS or JavaScript frame under one hidden parent widget made once for the whole class, sets its
 * text and asks it to format or outline.
 */
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <memory>

#include "editors/code_editor.h"
#include "editors/css_editor.h"
#include "editors/html_editor.h"
#include "editors/js_editor.h"
#include "jsenv/js_env.h"
#include "mainform/file_page_info.h"
#include "support/test_main.h"

// The hidden script environment with the published libraries, and what the editors ask of it:
// beautify and the JavaScript outline.
class TstJsEnv : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(800, 600);
  }
  void cleanupTestCase() { FWindow.reset(); }

  // The ids come from a process-wide counter, so these exact values hold only when nothing asked
  // for an id earlier in the run.
  void answersAreMatchedByValueId() {
    TfrmJsEnv& env = TfrmJsEnv::Inst();
    // The first ids of the process.
    const QString first = env.GenerateUniqueString();
    const QString second = env.GenerateUniqueString();
    QCOMPARE(first, QStringLiteral("1"));
    QCOMPARE(second, QStringLiteral("2"));
    QStringList heard;
    // The first answer is delayed by 50 ms and the second comes at once, so the order heard shows
    // answers are matched by id, not by the order of requests.
    env.ExecJsAndHandleReturnValue(
        QStringLiteral("setTimeout(function() { lumeApp.SendStringValueToHostApp('1', 'one'); },"
                       " 50);"),
        first, [&](const QString& aValue) { heard << first + QLatin1Char('=') + aValue; });
    env.ExecJsAndHandleReturnValue(
        QStringLiteral("lumeApp.SendStringValueToHostApp('2', 'two');"), second,
        [&](const QString& aValue) { heard << second + QLatin1Char('=') + aValue; });
    // A repeated id is ignored while the first is waiting.
    env.ExecJsAndHandleReturnValue(QStringLiteral("lumeApp.SendStringValueToHostApp('1', 'x');"),
                                   first, [&](const QString&) { heard << QStringLiteral("dup"); });
    // A short extra wait gives a late duplicate time to show up; a pending count of zero shows no
    // handler was left waiting.
    QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 2, 30000);
    QTest::qWait(100);
    QCOMPARE(heard, QStringList({QStringLiteral("2=two"), QStringLiteral("1=one")}));
    QCOMPARE(env.PendingAnswerCount(), 0);
  }

  void beautifyIsOneUndoableStep_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("beautified");
    QTest::newRow("html") << "html"
                          << "<div><p>x</p></div>"
                          << "<div>\n\t<p>x</p>\n</div>";
    QTest::newRow("css") << "css"
                         << "a{color:red}"
                         << "a {\n\tcolor: red\n}";
    QTest::newRow("js") << "js"
                        << "function f(){return 1}"
                        << "function f() {\n\treturn 1\n}";
  }
  void beautifyIsOneUndoableStep() {
    QFETCH(QString, kind);
    QFETCH(QString, source);
    QFETCH(QString, beautified);
    TFilePageInfo page;
    std::unique_ptr<TfraBaseEditor> editor;
    if (kind == QStringLiteral("html")) {
      editor =
          std::make_unique<TfraHtmlEditor>(QStringLiteral("Noname1.html"), &page, FWindow.get());
    } else if (kind == QStringLiteral("css")) {
      editor = std::make_unique<TfraCssEditor>(QStringLiteral("Noname1.css"), &page, FWindow.get());
    } else {
      editor = std::make_unique<TfraJavaScriptEditor>(QStringLiteral("Noname1.js"), &page,
                                                      FWindow.get());
    }
    // The text before the source is set separately, so the single undo checked below must stop
    // exactly at the source, not further back.
    editor->SetEditorText(QStringLiteral("x"), true);
    editor->SetEditorText(source, false);
    editor->FormatSourceCode();
    QTRY_COMPARE_WITH_TIMEOUT(editor->GetEditorText(), beautified, 30000);
    editor->Editor()->Send(TnuCodeEditor::SCI_UNDO);
    QCOMPARE(editor->GetEditorText(), source);
  }

  // Beautify keeps the file's own indentation, line breaks and attribute lines, and formats a
  // selection's lines alone, at their indentation.
  void beautifyKeepsTheFilesLayout_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("selected");  // the text whose lines are selected; empty: none
    QTest::addColumn<QString>("beautified");
    QTest::newRow("css, four spaces")
        << "css"
        << "a {\n    color: red;\n}\nb{color:blue}\n"
        << QString() << "a {\n    color: red;\n}\n\nb {\n    color: blue\n}\n";
    QTest::newRow("js, two spaces, CRLF")
        << "js"
        << "if (a) {\r\n  b();\r\n}\r\nfunction g(){return 2}\r\n"
        << QString() << "if (a) {\r\n  b();\r\n}\r\n\r\nfunction g() {\r\n  return 2\r\n}\r\n";
    QTest::newRow("html, tabs, attributes on their own lines")
        << "html"
        << "<div>\n\t<a href=\"x\"\n\t\tclass=\"y\">t</a><p>p</p>\n</div>\n"
        << QString() << "<div>\n\t<a href=\"x\"\n\t\tclass=\"y\">t</a>\n\t<p>p</p>\n</div>\n";
    QTest::newRow("html, the selected lines alone")
        << "html"
        << "<body>\n  <ul><li>a</li></ul>\n<p>untouched</p>\n</body>\n"
        << "<ul><li>a</li></ul>"
        << "<body>\n  <ul>\n    <li>a</li>\n  </ul>\n<p>untouched</p>\n</body>\n";
  }
  void beautifyKeepsTheFilesLayout() {
    QFETCH(QString, kind);
    QFETCH(QString, source);
    QFETCH(QString, selected);
    QFETCH(QString, beautified);
    TFilePageInfo page;
    std::unique_ptr<TfraBaseEditor> editor;
    if (kind == QStringLiteral("html")) {
      editor =
          std::make_unique<TfraHtmlEditor>(QStringLiteral("Noname1.html"), &page, FWindow.get());
    } else if (kind == QStringLiteral("css")) {
      editor = std::make_unique<TfraCssEditor>(QStringLiteral("Noname1.css"), &page, FWindow.get());
    } else {
      editor = std::make_unique<TfraJavaScriptEditor>(QStringLiteral("Noname1.js"), &page,
                                                      FWindow.get());
    }
    TnuCodeEditor& sci = *editor->Editor();
    // The end-of-line mode follows the source, so the CRLF row is formatted with CRLF line breaks.
    sci.Send(TnuCodeEditor::SCI_SETEOLMODE, source.contains(QStringLiteral("\r\n"))
                                                ? TnuCodeEditor::SC_EOL_CRLF
                                                : TnuCodeEditor::SC_EOL_LF);
    editor->SetEditorText(source, true);
    // An empty selected string formats the whole document; otherwise only the lines holding that
    // text are selected and formatted.
    if (!selected.isEmpty()) {
      const int at = static_cast<int>(source.indexOf(selected));
      editor->SetSelectionPos(at, at + static_cast<int>(selected.size()));
    }
    editor->FormatSourceCode();
    QTRY_COMPARE_WITH_TIMEOUT(editor->GetEditorText(), beautified, 30000);
  }

  void aFrameWithoutBeautifierSaysSo() {
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("notes.txt"), &page, FWindow.get());
    try {
      // A plain frame has no beautifier, so FormatSourceCode throws std::invalid_argument;
      // reaching QFAIL means it did not.
      editor.FormatSourceCode();
      QFAIL("no error");
    } catch (const std::invalid_argument& e) {
      QCOMPARE(QString::fromUtf8(e.what()),
               QStringLiteral("The JavaScript function name must be provided!"));
    }
  }

  void outlineFillsTheNavigationTree() {
    TFilePageInfo page;
    // FWindow is its parent; the explicit delete at the end keeps it from outliving the test's
    // page.
    auto* editor = new TfraJavaScriptEditor(QStringLiteral("Noname1.js"), &page, FWindow.get());
    FWindow->show();
    static_cast<QToolButton*>(editor->NavHeader())->click();  // the pane starts folded
    editor->SetEditorText(
        QStringLiteral("var a = {b: function() {}};\nfunction c() { var d = {}; }\n"
                       "Button.prototype.toggle = function() {};\n"),
        false);
    QTreeWidget* tree = editor->NavTree();
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 3, 30000);
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      names << tree->topLevelItem(i)->text(0);
    }
    // The tree's order is not the source order: c() comes after the prototype method.
    QCOMPARE(names, QStringList({QStringLiteral("a{}"), QStringLiteral("Button.prototype.toggle()"),
                                 QStringLiteral("c()")}));
    QTreeWidgetItem* a = tree->topLevelItem(0);
    // The object literal a holds its member function b as its one child.
    a->setExpanded(true);
    QCOMPARE(a->childCount(), 1);
    QCOMPARE(a->child(0)->text(0), QStringLiteral("b()"));
    delete editor;
  }

 private:
  // Created in initTestCase and the parent of every frame in these tests.
  std::unique_ptr<QWidget> FWindow;
};

TESSELO_TEST_MAIN(TstJsEnv)
#include "tst_js_env.moc"
