/*
 * Qt Test cases that drive the HTML, CSS, JavaScript and plain-text editor frames through
 * keystrokes, caret moves, preview requests and file loads, then check their text, selection,
 * navigation widgets and hub broadcasts. TListener catches the message-hub signals, whose first
 * argument is the editor that sent them and whose second is the payload. TEditorsWindow stands in
 * as the main window and opens files into new frames, which the preview-click test relies on. init
 * and cleanup give each test a fresh temporary directory and window, and cleanup detaches the
 * window from the application before destroying it. Parses and preview notices arrive later
 * through the event loop, so most checks wait with QTRY macros instead of comparing at once.
 */
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <future>
#include "support/editors_double.h"
#include "support/test_main.h"

#include "controls/floating_notice.h"
#include "controls/path_bar.h"
#include "core/css/css_dom.h"
#include "core/parsers/html_node.h"
#include "editors/code_editor.h"
#include "editors/css_editor.h"
#include "editors/editor_factory.h"
#include "editors/html_editor.h"
#include "editors/js_editor.h"
#include "editors/text_editor.h"
#include "mainform/file_page_info.h"
#include "shell/ipc_server.h"
#include "shell/msg_hub.h"
#include "shell/ts_app.h"

namespace {

QString ReadText(const QString& aFile) {
  QFile f(aFile);
  f.open(QIODevice::ReadOnly);
  return QString::fromUtf8(f.readAll());
}

// Truncate makes a second write to the same path replace the old content entirely, which the
// include tests rely on when building files; the text is stored as UTF-8.
void WriteText(const QString& aFile, const QString& aText) {
  QFile f(aFile);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(aText.toUtf8());
}

// Records an editor's signal of the hub: the editor that sent it and what it carried.
struct TListener : QSignalSpy {
  // The spy listens on the hub singleton rather than on an editor, so it records emissions from
  // every editor, and tests must filter by Sender when several editors are alive.
  template <typename TSignal>
  explicit TListener(TSignal aSignal) : QSignalSpy(&TMsgHub::Inst(), aSignal) {}
  // Takes argument 0 of emission aIdx and casts it to the editor interface; aIdx must be below
  // size(), and this relies on each hub signal carrying the sender first.
  ICodeEditor* Sender(qsizetype aIdx) const { return at(aIdx).at(0).value<ICodeEditor*>(); }
  // Argument 1 of emission aIdx, such as the file name for cssEdited, the processed HTML for
  // htmlEdited or a node UID for htmlInspectNode.
  QVariant Value(qsizetype aIdx) const { return at(aIdx).at(1); }
};

// The main window as the frames see it: its editors, opening files into new frames.
class TEditorsWindow : public TEditorsDouble {
 public:
  // Each frame opened here receives a raw pointer to its page info; unique_ptr keeps those objects
  // at fixed addresses while the vector reallocates.
  std::vector<std::unique_ptr<TFilePageInfo>> Pages;

  // Returns the frame already showing aFileName when there is one, so asking twice for the same
  // file gives one frame. Otherwise it creates a frame for the file's language, loads the file,
  // shows the frame and adds it to Editors. The preview-click test counts Editors to see that a
  // frame was opened for an included file.
  ICodeEditor* OpenFile(const QString& aFileName, bool aReadOnly, bool, IWebPreview*) override {
    if (ICodeEditor* open = GetCodeEditorByFileName(aFileName, false))
      return open;
    Pages.push_back(std::make_unique<TFilePageInfo>());
    // The frame starts under a new-file name and takes the real file name from LoadFromFile, as
    // the include test confirms through GetFileName.
    TfraBaseEditor* editor = CreateEditorFrame(
        LangTypeOfFile(aFileName), QStringLiteral("Noname9.html"), Pages.back().get(), this);
    editor->LoadFromFile(aFileName, false, aReadOnly);
    editor->show();
    Editors.push_back(editor);
    return editor;
  }
};

// Adds text at the end of the document without moving the caret, as an edit.
void AppendText(TfraBaseEditor& aEditor, const char* aText) {
  // SCI_GETLENGTH is the document length, so inserting at it appends; SCI_INSERTTEXT moves the
  // caret only when the caret lies after the insertion point, which an end insert never is.
  const auto end = static_cast<unsigned long>(aEditor.Editor()->Send(TnuCodeEditor::SCI_GETLENGTH));
  aEditor.Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, end, aText);
}

// Puts the caret at the first character of aNeedle (plus aOffset) in the editor's text.
void PutCaret(TfraBaseEditor& aEditor, const QString& aNeedle, int aOffset = 0) {
  // For example, PutCaret on "<div>hello\n" with needle "hello" and offset 5 gives 5 + 5 = 10, the
  // position just after "hello".
  const int pos = static_cast<int>(aEditor.GetEditorText().indexOf(aNeedle)) + aOffset;
  // Equal anchor and caret leave the selection empty, with the caret at pos.
  aEditor.SetSelectionPos(pos, pos);
}

}  // namespace

class TstLangEditors : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Reassigning the unique_ptrs destroys the previous test's directory and window, so no files or
  // editors carry over between tests.
  void init() {
    FDir = std::make_unique<QTemporaryDir>();
    FWindow = std::make_unique<TEditorsWindow>();
    FWindow->resize(800, 500);
  }
  // The main form is cleared before the window is destroyed, so the application holds no pointer
  // to it; frames parented to the window go with it.
  void cleanup() {
    TsApp().SetMainForm(nullptr);
    FWindow.reset();
  }

  // Checks each language in four ways: the extension maps to the language, the factory builds the
  // matching frame class, supported extensions are listed in order with the given separator, and a
  // plain-text frame offers no web preview and hides its navigation panel.
  void factoryAndFileTests() {
    TFilePageInfo page;
    struct TCase {
      TNuLangType Lang;
      const char* File;
      const char* Class;
    };
    // For example, "a.php" counts as HTML, ".ts" as JavaScript and ".json" as plain text.
    for (const TCase& c : {TCase{TNuLangType::ltHtml, "a.php", "TfraHtmlEditor"},
                           TCase{TNuLangType::ltCss, "a.css", "TfraCssEditor"},
                           TCase{TNuLangType::ltJs, "a.ts", "TfraJavaScriptEditor"},
                           TCase{TNuLangType::ltPlainText, "a.json", "TfraTextEditor"}}) {
      QCOMPARE(LangTypeOfFile(QString::fromLatin1(c.File)), c.Lang);
      // No parent widget is given, so the unique_ptr owns and deletes each frame at the end of its
      // iteration.
      std::unique_ptr<TfraBaseEditor> frame(
          CreateEditorFrame(c.Lang, QString::fromLatin1(c.File), &page, nullptr));
      QCOMPARE(frame->metaObject()->className(), c.Class);
    }
    QCOMPARE(TfraHtmlEditor::GetSupportedFiles(QStringLiteral(";")),
             QStringLiteral(".htm;.html;.xhtml;.php"));
    QCOMPARE(TfraJavaScriptEditor::GetSupportedFiles(QStringLiteral(",")),
             QStringLiteral(".js,.ts"));
    // An upper-case path is accepted, so the image viewer's extension check ignores case.
    QVERIFY(TfraImgViewer::IsFileSupported(QStringLiteral("x/LOGO.SVG")));
    QVERIFY(!TfraTextEditor::IsFileSupported(QStringLiteral("x.html")));
    TfraTextEditor text(QStringLiteral("a.txt"), &page);
    QVERIFY(!text.SupportsWebPreview());
    QVERIFY(text.findChild<QWidget*>(QStringLiteral("pnlNav"))->isHidden());
  }

  // Columns: the starting text, the needle the caret goes just after, the keys typed, the whole
  // expected text, and the text expected to the right of the caret afterwards.
  void htmlTypingAids_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caretAfter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("afterCaret");
    // Trace: the caret sits at 10 after "hello"; typing "</" completes "div>" but leaves the caret
    // after "</", so "div>\n" lies to its right.
    QTest::newRow("</ in a div closes the div") << "<div>hello\n"
                                                << "hello"
                                                << "</"
                                                << "<div>hello</div>\n"
                                                << "div>\n";
    QTest::newRow("</ in the middle of a text") << "<div>ab cd</div>"
                                                << "ab"
                                                << "</"
                                                << "<div>ab</div> cd</div>"
                                                << "div> cd</div>";
    // The open <br> is void and is skipped, so the suggestion closes the enclosing <p>.
    QTest::newRow("</ after a void element closes its parent") << "<p>a<br>b\n"
                                                               << "<br>b"
                                                               << "</"
                                                               << "<p>a<br>b</p>\n"
                                                               << "p>\n";
    // The caret is right after "<div>", and no end tag is completed there, so only the typed
    // characters appear.
    QTest::newRow("</ after a start tag adds nothing") << "<div>\n"
                                                       << "<div>"
                                                       << "</"
                                                       << "<div></\n"
                                                       << "\n";
    // "=" after an attribute name inside a tag adds a pair of double quotes with the caret between
    // them.
    QTest::newRow("= after an attribute name quotes") << "<a href>x</a>"
                                                      << "href"
                                                      << "="
                                                      << "<a href=\"\">x</a>"
                                                      << "\">x</a>";
    // The typed quotes go over the inserted ones instead of doubling them, leaving a single pair.
    QTest::newRow("quotes typed by hand after = are written once") << "<a href>x</a>"
                                                                   << "href"
                                                                   << "=\"u\""
                                                                   << "<a href=\"u\">x</a>"
                                                                   << ">x</a>";
    // A single quote typed after the auto-inserted double quotes replaces that pair with single
    // quotes.
    QTest::newRow("a single quote after = turns the pair") << "<a href>x</a>"
                                                           << "href"
                                                           << "='u'"
                                                           << "<a href='u'>x</a>"
                                                           << ">x</a>";
    // Typing out the suggested name moves over the completed characters, so "p>" is not written
    // twice.
    QTest::newRow("an end tag typed by hand after </ is written once") << "<p>a<br>b\n"
                                                                       << "<br>b"
                                                                       << "</p>"
                                                                       << "<p>a<br>b</p>\n"
                                                                       << "\n";
    // A different end tag replaces the suggested "div>" instead of being added beside it.
    QTest::newRow("another end tag replaces the suggestion") << "<div>hello\n"
                                                             << "hello"
                                                             << "</span>"
                                                             << "<div>hello</span>\n"
                                                             << "\n";
    // Outside a tag, "=" is ordinary text and gets no quotes.
    QTest::newRow("= in text stays alone") << "<p>a</p>"
                                           << "<p>a"
                                           << "="
                                           << "<p>a=</p>"
                                           << "</p>";
  }
  // Parses synchronously so the keys meet a parse of this exact text; the caret goes after the
  // needle by adding its length to its first index.
  void htmlTypingAids() {
    QFETCH(QString, text);
    QFETCH(QString, caretAfter);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(QString, afterCaret);
    TFilePageInfo page;
    TfraHtmlEditor editor(QStringLiteral("Noname1.html"), &page);
    editor.SetEditorText(text, true);
    editor.ForceParseSourceCode();
    PutCaret(editor, caretAfter, static_cast<int>(caretAfter.size()));
    QTest::keyClicks(editor.Editor(), typed);
    QCOMPARE(editor.GetEditorText(), expected);
    // mid from the caret position yields everything right of the caret, which shows where typing
    // left it.
    QCOMPARE(editor.GetEditorText().mid(editor.GetCaretPos()), afterCaret);
  }

  // A "{" typed after a selector outside any rule opens an indented block; typed inside an
  // unclosed rule it stays a single character.
  void cssBraceOpensABlockOnlyOutsideBlocks() {
    TFilePageInfo page;
    TfraCssEditor editor(QStringLiteral("Noname1.css"), &page);
    // The EOL mode is set to CRLF, so the line breaks the block inserts are "\r\n" and match the
    // expected strings.
    editor.Editor()->Send(TnuCodeEditor::SCI_SETEOLMODE, TnuCodeEditor::SC_EOL_CRLF);
    editor.SetEditorText(QStringLiteral("a { color: red; }\r\n"), true);
    // Waits for the background CSS parse, because the brace behaviour depends on the rules known
    // at the caret.
    QTRY_VERIFY(editor.CssRules() && editor.CssRules()->Count() == 1);
    // 19 is the full length of "a { color: red; }\r\n", so the caret sits at the start of the
    // second line.
    editor.SetSelectionPos(19, 19);
    QTest::keyClicks(editor.Editor(), QStringLiteral("b {"));
    QCOMPARE(editor.GetEditorText(), QStringLiteral("a { color: red; }\r\nb {\r\n\t\r\n}"));
    // 19 + 3 for "b {" + 2 for "\r\n" + 1 for the tab gives 25.
    QCOMPARE(editor.GetCaretPos(), 25);  // on the indented empty line

    editor.SetEditorText(QStringLiteral("a { color: red;\r\n"), true);
    // Waits for the parse of the unclosed rule and for the processed source to equal the text, so
    // the brace meets up-to-date rules.
    QTRY_VERIFY(editor.CssRules() && editor.CssRules()->Rules(0)->PosEnd < 19);
    QTRY_COMPARE(editor.GetProcessedSourceCode(), editor.GetEditorText());
    // 17 is the end of "a { color: red;\r\n", which is still inside the open rule.
    editor.SetSelectionPos(17, 17);
    QTest::keyClicks(editor.Editor(), QStringLiteral("{"));
    QCOMPARE(editor.GetEditorText(), QStringLiteral("a { color: red;\r\n{"));
  }

  // Keystrokes that arrive in one go give the preview one notice, after the last of them.
  void cssPreviewNoticeFollowsTheLastKeystroke() {
    TFilePageInfo page;
    TfraCssEditor editor(QStringLiteral("Noname1.css"), &page);
    TListener edited(&TMsgHub::cssEdited);
    QTest::keyClicks(editor.Editor(), QStringLiteral("p{"));
    QTest::keyClicks(editor.Editor(), QStringLiteral("color:red"));
    // The keystrokes only restart the notify timer; no notice is sent while keys keep arriving.
    QVERIFY(edited.isEmpty());
    QVERIFY(editor.NotifyWebPreviewTimer()->isActive());
    QTRY_COMPARE(edited.size(), 1);
    QCOMPARE(edited.Value(0).toString(), editor.GetFileNameOrUrl());
    QCOMPARE(edited.Sender(0), static_cast<ICodeEditor*>(&editor));
    // Waits beyond the notice to show that one burst of keys does not produce a second notice.
    QTest::qWait(150);
    QCOMPARE(edited.size(), 1);
  }

  // A parse broadcasts the processed page, in which each start tag carries a lumeid attribute
  // equal to its node UID, once per parse.
  void htmlParseBroadcastsTheMarkedUpPage() {
    TFilePageInfo page;
    TfraHtmlEditor editor(QStringLiteral("Noname1.html"), &page);
    TListener edited(&TMsgHub::htmlEdited);
    editor.SetEditorText(QStringLiteral("<body><div class=\"x\">hi</div></body>"), false);
    QTRY_COMPARE(edited.size(), 1);
    QVERIFY(editor.HtmlNodes());
    // Position 7 falls inside "<div", which starts at 6 right after "<body>".
    const tesselo::TNuHtmlNode* div = editor.GetHtmlNodeAt(7);
    QCOMPARE(div->GetTagName(true), std::string("div"));
    QVERIFY(edited.Value(0).toString().contains(
        QStringLiteral("<div class=\"x\" lumeid=\"%1\">").arg(div->UID())));
    // The broadcast payload is exactly the editor's processed source.
    QCOMPARE(editor.GetProcessedSourceCode(), edited.Value(0).toString());
    QCOMPARE(edited.Sender(0), static_cast<ICodeEditor*>(&editor));
    QTest::qWait(50);
    QCOMPARE(edited.size(), 1);  // one per parse
  }

  void keystrokeDuringAParseIsShownWhenItEnds() {
    TFilePageInfo page;
    TfraHtmlEditor editor(QStringLiteral("Noname1.html"), &page);
    TListener edited(&TMsgHub::htmlEdited);
    // The workers are busy, so the parse of the first text is still to come when the next
    // keystroke lands.
    QThreadPool* pool = QThreadPool::globalInstance();
    // Each pool task waits on the shared future, so one task per pool thread keeps every worker
    // busy until the promise is set.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    for (int i = 0; i < pool->maxThreadCount(); ++i) {
      pool->start([opened] { opened.wait(); });
    }
    // If a QTRY fails and returns early, the guard still opens the gate, so the pool threads are
    // not left waiting forever.
    auto openGate = qScopeGuard([&gate] { gate.set_value(); });
    editor.SetEditorText(QStringLiteral("<body><p>one</p></body>"), false);
    // IsParsing turns true once the parse is queued, even though no worker can run it yet.
    QTRY_VERIFY(editor.IsParsing());
    editor.SetEditorText(QStringLiteral("<body><p>two</p></body>"), false);
    // The keystroke's idle moment comes while the first parse still waits for a worker.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The guard is dismissed before the promise is set here, because setting a promise a second
    // time throws.
    openGate.dismiss();
    gate.set_value();
    // The last broadcast must contain ">two<": the keystroke during the pending parse was not
    // dropped but parsed once the workers were free.
    QTRY_VERIFY(!edited.isEmpty() &&
                edited.Value(edited.size() - 1).toString().contains(QStringLiteral(">two<")));
  }

  // The caret announces the element it enters through htmlInspectNode only when the element
  // changes, and it drives the path bar of ancestors shown as tag#id.class joined by backslashes.
  void htmlCaretAnnouncesEachElementOnceAndDrivesThePathBar() {
    TFilePageInfo page;
    auto* editor = new TfraHtmlEditor(QStringLiteral("Noname1.html"), &page, FWindow.get());
    FWindow->show();
    const QString text = QStringLiteral(
        "<html><body><div id=\"main\" class=\"a\">one two</div>\n<p>three</p></body></html>");
    editor->SetEditorText(text, true);
    editor->ForceParseSourceCode();
    TListener inspect(&TMsgHub::htmlInspectNode);
    // The caret move has been handled once its interface update refreshed the position label.
    const auto moveCaret = [&](const QString& aNeedle, int aOffset) {
      PutCaret(*editor, aNeedle, aOffset);
      // Scintilla counts lines and columns from 0, while the label shows them from 1.
      QTRY_COMPARE(editor->LineColLabel()->text(),
                   QStringLiteral("%1:%2")
                       .arg(editor->Editor()->GetCurrentLineNo() + 1)
                       .arg(editor->Editor()->GetCurrentColumnNo() + 1));
    };

    // One character into "one" lies inside the div, the first element announced.
    moveCaret(QStringLiteral("one"), 1);
    QTRY_COMPARE(inspect.size(), 1);
    const tesselo::TNuHtmlNode* div = editor->GetCurrentHtmlStartTag(QString());
    QCOMPARE(inspect.Value(0).toLongLong(), div->UID());
    QCOMPARE(inspect.Sender(0), static_cast<ICodeEditor*>(editor));
    QTRY_COMPARE(editor->DomNav()->Text(), QStringLiteral("html\\body\\div#main.a"));
    // "two" is still in the same div, so the count stays at 1.
    moveCaret(QStringLiteral("two"), 2);
    QCOMPARE(inspect.size(), 1);
    // A new parse gives the nodes new UIDs; the element at the caret is still the one announced.
    editor->ForceParseSourceCode();
    // Although the reparse gave new UIDs, the caret is in the same element, so nothing is
    // announced.
    moveCaret(QStringLiteral("two"), 1);
    QCOMPARE(inspect.size(), 1);
    // The caret at "three" enters the <p>, giving the second announcement.
    moveCaret(QStringLiteral("three"), 0);
    QTRY_COMPARE(inspect.size(), 2);
    QCOMPARE(editor->GetCurrentHtmlStartTag(QString())->GetTagName(true), std::string("p"));
    QTRY_COMPARE(editor->DomNav()->Text(), QStringLiteral("html\\body\\p"));

    // A click on "body" selects its start tag; a double-click on "html" selects the element.
    TPathBar* bar = editor->DomNav();
    // Item 1 of the path "html\body\p" is "body".
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->ItemRect(1).center());
    QCOMPARE(editor->GetSelectedText(), QStringLiteral("<body>"));
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->ItemRect(0).center());
    QCOMPARE(editor->GetSelectedText(), text);
    // Selecting the whole <html> element covers the entire text and leaves the caret at its start.
    QCOMPARE(editor->GetCaretPos(), 0);
  }

  // A preview request names an editor handle and a node UID; only the matching editor reacts,
  // selecting the start tag, placing the caret in the text, or opening the included file that
  // holds the node.
  void previewClicksSelectTheSourceAlsoInIncludedFiles() {
    const QString inc = FDir->filePath(QStringLiteral("inc.php"));
    const QString pageFile = FDir->filePath(QStringLiteral("page.php"));
    WriteText(inc, QStringLiteral("<nav>\n<a href=\"x.html\">menu</a>\n</nav>\n"));
    WriteText(pageFile,
              QStringLiteral("<body>\n<?php include(\"inc.php\"); ?>\n<p>three</p>\n</body>\n"));
    // The parse worker reads the included file through the window's editor-text server.
    TsApp().SetMainForm(FWindow.get());
    // The server must be started before the file loads, because the parse worker asks it for the
    // included file's text.
    TIpcSvr server(FWindow.get());
    QVERIFY(server.Start());
    TFilePageInfo page;
    auto* editor = new TfraHtmlEditor(QStringLiteral("Noname1.php"), &page, FWindow.get());
    FWindow->Editors.push_back(editor);
    FWindow->show();
    TListener parsed(&TMsgHub::htmlEdited);
    QVERIFY(editor->LoadFromFile(pageFile, false, false));
    QTRY_COMPARE(parsed.size(), 1);
    QVERIFY(parsed.Value(0).toString().contains(QStringLiteral("menu</a>")));
    const tesselo::TNuHtmlNodeList* nodes = editor->HtmlNodes();
    // find returns the first start tag of the given name whose origin matches aIncluded; a
    // non-null ParentFile marks a node read from an included file.
    const auto find = [&](const std::string& aTag, bool aIncluded) {
      for (int i = 0; i < nodes->Count(); ++i) {
        if (nodes->Nodes(i)->GetTagName(true) == aTag && nodes->Nodes(i)->IsStartTag() &&
            (nodes->Nodes(i)->ParentFile() != nullptr) == aIncluded)
          return nodes->Nodes(i);
      }
      return static_cast<tesselo::TNuHtmlNode*>(nullptr);
    };
    const auto locate = [&](std::int64_t aHandle, const tesselo::TNuHtmlNode* aNode, int aText,
                            int aChar) {
      emit TMsgHub::Inst().webPreviewLocateHtmlSourceCode(aHandle, aNode->UID(), aText, aChar);
    };
    QVERIFY(find("p", false) && find("a", true));

    // The handle belongs to no editor, so after a short wait nothing is selected.
    locate(editor->GetEditorId() + 1000, find("p", false), -1, -1);  // another editor's
    QTest::qWait(30);
    QCOMPARE(editor->GetSelectedText(), QString());
    locate(editor->GetEditorId(), find("p", false), -1, -1);
    QTRY_COMPARE(editor->GetSelectedText(), QStringLiteral("<p>"));
    QCOMPARE(editor->UserSelectedNodeUIDInPreview(), find("p", false)->UID());
    // Text index 0 and character 2 put the caret two characters into "three".
    locate(editor->GetEditorId(), find("p", false), 0, 2);
    QTRY_COMPARE(editor->GetCaretPos(),
                 editor->GetEditorText().indexOf(QStringLiteral("three")) + 2);

    locate(editor->GetEditorId(), find("a", true), -1, -1);
    // The node comes from inc.php, so the window's OpenFile creates a second frame for it and
    // selects the tag there.
    QTRY_COMPARE(FWindow->Editors.size(), std::size_t(2));
    auto* incEditor = dynamic_cast<TfraBaseEditor*>(FWindow->Editors[1]);
    QVERIFY(incEditor);
    QCOMPARE(incEditor->GetFileName(), inc);
    QCOMPARE(incEditor->GetSelectedText(), QStringLiteral("<a href=\"x.html\">"));

    // An edit of the included file in its editor makes the page parse again.
    TListener edited(&TMsgHub::htmlEdited);
    incEditor->SetEditorText(QStringLiteral("<nav>changed</nav>"), false);
    // Both editors emit htmlEdited, so this finds the first emission sent by the page's editor.
    const auto fromPage = [&] {
      for (qsizetype i = 0; i < edited.size(); ++i) {
        if (edited.Sender(i) == static_cast<ICodeEditor*>(editor)) {
          return i;
        }
      }
      return qsizetype{-1};
    };
    QTRY_VERIFY(fromPage() >= 0);
    QVERIFY(edited.Value(fromPage()).toString().contains(QStringLiteral("\">changed</nav>")));
  }

  // When the include tree exceeds the page's limit, the parse marks the node list and a floating
  // notice appears once, and a later parse of the same page does not repeat it.
  void htmlIncludesPastTheLimitAreToldOnce() {
    // Each file includes the next three times: 3^14 copies of the last file would be far more
    // than a page copy takes in through includes.
    constexpr int kDepth = 14;
    for (int i = 0; i < kDepth; ++i) {
      QString text = QStringLiteral("<p>level %1</p>\n").arg(i);
      for (int k = 0; k < 3; ++k) {
        text += QStringLiteral("<?php include('f%1.php'); ?>\n").arg(i + 1);
      }
      WriteText(FDir->filePath(QStringLiteral("f%1.php").arg(i)), text);
    }
    WriteText(FDir->filePath(QStringLiteral("f%1.php").arg(kDepth)), QStringLiteral("<b>leaf</b>"));
    TsApp().SetMainForm(FWindow.get());
    TIpcSvr server(FWindow.get());
    QVERIFY(server.Start());
    TFilePageInfo page;
    auto* editor = new TfraHtmlEditor(QStringLiteral("Noname1.php"), &page, FWindow.get());
    FWindow->Editors.push_back(editor);
    FWindow->show();
    TListener parsed(&TMsgHub::htmlEdited);
    QVERIFY(editor->LoadFromFile(FDir->filePath(QStringLiteral("f0.php")), false, false));
    // The long timeout allows for reading and counting the large include tree before the limit
    // stops it.
    QTRY_COMPARE_WITH_TIMEOUT(parsed.size(), 1, 30000);
    QVERIFY(editor->HtmlNodes()->IncludedTextLimitReached);
    const auto toldAboutIncludes = [] {
      int told = 0;
      // The number of visible notices whose HTML mentions PHP includes shows how many times the
      // user was told.
      for (const TFloatingNotice* notice : TFloatingNotice::Visible()) {
        told += notice->Html().contains(QStringLiteral("PHP includes")) ? 1 : 0;
      }
      return told;
    };
    QCOMPARE(toldAboutIncludes(), 1);
    // The next parse of the same page does not tell again.
    editor->SetEditorText(editor->GetEditorText() + QStringLiteral(" "), false);
    QTRY_COMPARE_WITH_TIMEOUT(parsed.size(), 2, 30000);
    QCOMPARE(toldAboutIncludes(), 1);
  }

  // Referenced files are resolved relative to the page's folder, and tag edits keep the author's
  // spelling.
  void referencedFilesAndTagEdits() {
    const QString pageFile = FDir->filePath(QStringLiteral("index.html"));
    WriteText(pageFile, QStringLiteral("<head><link rel=\"stylesheet\" href=\"css/site.css\">"
                                       "<script src=\"./app.js\"></script></head>\n"
                                       "<DIV class=\"x\">caf\u00e9 <b>bold</b></DIV>\n"));
    TFilePageInfo page;
    TfraHtmlEditor editor(QStringLiteral("Noname1.html"), &page);
    // Nothing is loaded or parsed yet, so no file counts as referenced.
    QVERIFY(!editor.IsReferencingFile(FDir->filePath(QStringLiteral("css/site.css"))));
    QVERIFY(editor.LoadFromFile(pageFile, false, false));
    editor.ForceParseSourceCode();
    QVERIFY(editor.IsReferencingFile(FDir->filePath(QStringLiteral("css/site.css"))));
    // "./app.js" resolves to the page folder, the same path as app.js written plainly.
    QVERIFY(editor.IsReferencingFile(FDir->filePath(QStringLiteral("app.js"))));
    QVERIFY(!editor.IsReferencingFile(FDir->filePath(QStringLiteral("other.css"))));

    PutCaret(editor, QStringLiteral("href=\"css"));
    // With the caret inside the href value, the file name is the raw attribute value, not a
    // resolved path.
    QCOMPARE(editor.GetFileNameAtCaret(), QStringLiteral("css/site.css"));

    // The tag is rewritten with the new attribute; the author's spelling of the name stays.
    PutCaret(editor, QStringLiteral("caf"));
    editor.SetHtmlTagAttrValue(editor.GetCurrentHtmlStartTag(QString()), QStringLiteral("title"),
                               QStringLiteral("say \"hi\""), false);
    // The quotes inside the value are written as &quot; so the attribute stays well formed; "DIV"
    // keeps its capitals.
    QVERIFY(editor.GetEditorText().contains(QStringLiteral(
        "<DIV class=\"x\" title=\"say &quot;hi&quot;\">caf\u00e9 <b>bold</b></DIV>")));
    // The parse now describes older text: a rewrite from it is refused rather than misplaced.
    editor.ConvertHtmlTagToText(
        static_cast<int>(editor.GetEditorText().indexOf(QStringLiteral("bold"))));
    QVERIFY(editor.GetEditorText().contains(QStringLiteral("<b>bold</b>")));

    editor.ForceParseSourceCode();
    // After a fresh parse the <b> tags are removed, and the freed text is selected.
    editor.ConvertHtmlTagToText(
        static_cast<int>(editor.GetEditorText().indexOf(QStringLiteral("bold"))));
    QVERIFY(editor.GetEditorText().contains(QStringLiteral("caf\u00e9 bold</DIV>")));
    QCOMPARE(editor.GetSelectedText(), QStringLiteral("bold"));
    editor.ForceParseSourceCode();
    // Removing the DIV tags leaves its content, now "café bold", selected at the end of the page.
    editor.ConvertHtmlTagToText(
        static_cast<int>(editor.GetEditorText().indexOf(QStringLiteral("<DIV"))));
    QVERIFY(editor.GetEditorText().endsWith(QStringLiteral("</head>\ncaf\u00e9 bold\n")));
    QCOMPARE(editor.GetSelectedText(), QStringLiteral("caf\u00e9 bold"));
    Q_UNUSED(ReadText);
  }

  // Once its pane is unfolded, the CSS navigation tree lists the rules sorted by selector text and
  // counts them in the header, and it keeps its current item in step with the caret in both
  // directions.
  void cssTreeListsSortedSelectorsAndFollowsTheCaret() {
    TFilePageInfo page;
    auto* editor = new TfraCssEditor(QStringLiteral("Noname1.css"), &page, FWindow.get());
    FWindow->show();
    // The pane is unfolded before the text is set, so the tree is built from the first parse.
    static_cast<QToolButton*>(editor->NavHeader())->click();  // unfold the pane
    editor->SetEditorText(QStringLiteral("nav a { color: red; }\n.box, p { margin: 0; }\n"), true);
    QTreeWidget* tree = editor->NavTree();
    QTRY_COMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(static_cast<QToolButton*>(editor->NavHeader())->text(),
             QStringLiteral(" Selectors (2)"));
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral(".box, p"));
    QVERIFY(editor->ContainsStyle(QStringLiteral("nav a"), QStringLiteral("color"),
                                  QStringLiteral("red"), QString()));
    QVERIFY(!editor->ContainsStyle(QStringLiteral("nav a"), QStringLiteral("color"),
                                   QStringLiteral("blue"), QString()));

    // The caret (at the start) is in "nav a": the tree follows it from the first build.
    QCOMPARE(tree->currentItem(), tree->topLevelItem(1));
    tree->setCurrentItem(tree->topLevelItem(0));
    QTRY_COMPARE(editor->GetSelectedText(), QStringLiteral(".box, p"));
    PutCaret(*editor, QStringLiteral("color"));
    QTRY_COMPARE(tree->currentItem(), tree->topLevelItem(1));
    // The tree following the caret must not move the caret back to the selector; it stays where
    // PutCaret put it.
    QCOMPARE(editor->GetCaretPos(), editor->GetEditorText().indexOf(QStringLiteral("color")));

    // An edit elsewhere parses again and rebuilds the tree: the caret's rule stays selected.
    const tesselo::TNuTokenList* shown = editor->NavTreeList();
    // "i" becomes the third rule, while the caret is still in "nav a".
    AppendText(*editor, "i { }\n");
    QTRY_VERIFY(editor->NavTreeList() != shown && tree->topLevelItemCount() == 3);
    QVERIFY(tree->currentItem());
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("nav a"));
  }

  // The outline comes from the real script environment, for the file as opened and after edits.
  void jsTreeFromTheOutline() {
    // The data folder path is joined to the literal at compile time.
    const QString data = QStringLiteral(TESSELO_TEST_DATA_DIR "/parsers/js/");
    const QString file = FDir->filePath(QStringLiteral("outline.js"));
    // The sample is copied into the temporary folder, so edits and saves never touch the test
    // data.
    QVERIFY(QFile::copy(data + QStringLiteral("outline.js"), file));
    TFilePageInfo page;
    auto* editor = new TfraJavaScriptEditor(QStringLiteral("Noname1.js"), &page, FWindow.get());
    FWindow->show();
    static_cast<QToolButton*>(editor->NavHeader())->click();
    QVERIFY(editor->LoadFromFile(file, false, false));
    QTreeWidget* tree = editor->NavTree();
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 2, 30000);
    QCOMPARE(static_cast<QToolButton*>(editor->NavHeader())->text(),
             QStringLiteral(" Objects/Functions"));
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("app{}"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Zed()"));

    tree->setCurrentItem(tree->topLevelItem(1));
    // Choosing "Zed()" selects its declaration up to the opening parenthesis.
    QTRY_COMPARE(editor->GetSelectedText(), QStringLiteral("function Zed("));
    PutCaret(*editor, QStringLiteral("return 1"));
    // "init()" is not one of the two top-level items, so the tree finds a nested item for the
    // caret.
    QTRY_VERIFY(tree->currentItem() && tree->currentItem()->text(0) == QStringLiteral("init()"));

    // An edit elsewhere brings a new outline and a new tree: the caret's item stays selected.
    const tesselo::TNuTokenList* shown = editor->NavTreeList();
    // The added function makes a third top-level item, while the caret stays in init.
    AppendText(*editor, "\nfunction Yan() {}\n");
    QTRY_VERIFY_WITH_TIMEOUT(editor->NavTreeList() != shown && tree->topLevelItemCount() == 3,
                             30000);
    QVERIFY(tree->currentItem());
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("init()"));

    // The script environment had nothing to say: no parse starts and the tree stays.
    shown = editor->NavTreeList();
    // An empty outline starts no parse and leaves the current tree and token list in place.
    editor->OutlineJsonArrived(QString());
    QVERIFY(!editor->IsParsing());
    QCOMPARE(editor->NavTreeList(), shown);
    QCOMPARE(tree->topLevelItemCount(), 3);
  }

 private:
  std::unique_ptr<QTemporaryDir> FDir;
  // Members are destroyed in reverse order, so the window goes before the temporary directory its
  // editors may read from.
  std::unique_ptr<TEditorsWindow> FWindow;
};

TESSELO_TEST_MAIN(TstLangEditors)
#include "tst_lang_editors.moc"
