/*
 * Tests the editor's assist features: the line-number margin and its stored choice, the go-to-line
 * prompt, HTML bold, italic and underline toggling with undo, refusals shown as floating notices,
 * link insertion and its dialog, the floating format toolbar, the code-block highlight layer, and
 * opening or creating the file named at the caret. The helpers in the anonymous namespace write
 * files, place selections, look for visible notices and answer modal dialogs. Modal prompts are
 * answered by single-shot timers armed before the blocking call, so they fire inside the dialog's
 * own event loop. Each test gets a fresh temporary folder from init, and cleanup deletes leftover
 * notices so a later NoticeShown check cannot match an earlier test's message.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "controls/floating_notice.h"
#include "controls/path_bar.h"
#include "core/settings/app_settings.h"
#include "editors/code_editor.h"
#include "editors/html_editor.h"
#include "editors/html_format_commands.h"
#include "editors/html_format_toolbar.h"
#include "editors/insert_link_dialog.h"
#include "editors/text_editor.h"
#include "mainform/file_page_info.h"
#include "mainform/main_form.h"
#include "shell/msg_hub.h"
#include "shell/ts_app.h"
#include "support/box_answer.h"
#include "support/editors_double.h"
#include "support/test_main.h"

namespace {

// Creates any missing parent folders first, then truncates the file. A failed QVERIFY returns only
// from this helper, so the calling test goes on running.
void WriteText(const QString& aFile, const QString& aText) {
  QDir().mkpath(QFileInfo(aFile).absolutePath());
  QFile f(aFile);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(aText.toUtf8());
}

// Selects the first occurrence of aNeedle (or puts the caret before it when aSelect is false).
void Select(TfraBaseEditor& aEditor, const QString& aNeedle, bool aSelect = true) {
  // The position is an index into GetEditorText, so it counts characters rather than the bytes of
  // the text.
  const int pos = static_cast<int>(aEditor.GetEditorText().indexOf(aNeedle));
  // A missing needle fails the test with the needle as the message.
  QVERIFY2(pos >= 0, qPrintable(aNeedle));
  aEditor.SetSelectionPos(pos, aSelect ? pos + static_cast<int>(aNeedle.size()) : pos);
}

// Matches a substring of the HTML of notices visible now, so a notice that is deleted or hidden no
// longer counts.
bool NoticeShown(const QString& aPart) {
  for (TFloatingNotice* notice : TFloatingNotice::Visible()) {
    if (notice->Html().contains(aPart)) {
      return true;
    }
  }
  return false;
}

// Answers the next insert-link dialog: records the address it showed, types aUrl and presses
// the button named aButton.
void AnswerLinkDialog(QString* aShown, const QString& aUrl, const QString& aButton) {
  // If no insert-link dialog is modal yet, the lambda re-arms another 10 ms timer, polling until
  // the dialog opens. It captures by value so it outlives this call; aShown must stay valid until
  // the dialog is answered.
  QTimer::singleShot(10, [=] {
    auto* dialog = qobject_cast<TdlgInsertLink*>(QApplication::activeModalWidget());
    if (!dialog) {
      AnswerLinkDialog(aShown, aUrl, aButton);
      return;
    }
    *aShown = dialog->Url();
    dialog->UrlEdit()->setText(aUrl);
    dialog->findChild<QPushButton*>(aButton)->click();
  });
}

// The stored choice: 1 shown, 0 hidden, -1 nothing stored.
long long StoredLineNumbers() {
  // A missing or empty text value yields -1; otherwise the stored text is parsed as an integer,
  // e.g. "0" gives 0.
  const tesselo::TDbValue value = TsApp().AppSettings().ReadValue("ShowLineNumbers", "Editor");
  const auto* text = std::get_if<std::string>(&value);
  return !text || text->empty() ? -1 : std::stoll(*text);
}

// The editor's deferred set-up has run (it sets a tab width of 2).
bool SetUpDone(TfraBaseEditor& aEditor) {
  // A tab width of 2 is used only as the sign that the deferred set-up has run.
  return aEditor.Editor()->Send(TnuCodeEditor::SCI_GETTABWIDTH) == 2;
}

// Maps the first visible display line back to a document line; the two differ once lines wrap or
// fold.
long FirstVisibleLine(TfraBaseEditor& aEditor) {
  return aEditor.Editor()->Send(
      TnuCodeEditor::SCI_DOCLINEFROMVISIBLE,
      static_cast<unsigned long>(aEditor.Editor()->Send(TnuCodeEditor::SCI_GETFIRSTVISIBLELINE)));
}

}  // namespace

class TstEditorAssist : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Runs once before all tests, so the first editor created sees no stored choice.
  void initTestCase() {
    // Line numbers start from the default: nothing stored yet.
    TsApp().AppSettings().DeleteValue("ShowLineNumbers", "Editor");
  }
  // Runs before each test function and each data row, replacing the previous temporary folder.
  void init() { FDir = std::make_unique<QTemporaryDir>(); }
  void cleanup() {
    // Windows in the tests live on the stack, so the app must stop pointing at one once its test
    // returns.
    TsApp().SetMainForm(nullptr);
    for (TFloatingNotice* notice : TFloatingNotice::Visible()) {
      delete notice;
    }
  }

  // Order matters: the second editor is built after the first one stored "hidden", and it must
  // start hidden. Margin 0 is the line-number margin.
  void lineNumbersShowByDefaultAndTheChoiceIsRemembered() {
    TFilePageInfo page;
    TfraTextEditor first(QStringLiteral("a.txt"), &page);
    // Set-up is deferred, so this polls the event loop until it has run.
    QTRY_VERIFY(SetUpDone(first));
    QVERIFY(first.LineNumbersShown());
    QVERIFY(first.Editor()->Send(TnuCodeEditor::SCI_GETMARGINWIDTHN, 0) > 0);
    QCOMPARE(first.ToggleLineNumbers(), false);
    QCOMPARE(first.Editor()->Send(TnuCodeEditor::SCI_GETMARGINWIDTHN, 0), 0L);
    QCOMPARE(StoredLineNumbers(), 0LL);
    TfraTextEditor second(QStringLiteral("b.txt"), &page);
    QTRY_VERIFY(SetUpDone(second));
    QVERIFY(!second.LineNumbersShown());
    QCOMPARE(second.ToggleLineNumbers(), true);
    QCOMPARE(StoredLineNumbers(), 1LL);
    // The margin grows with the document.
    const long narrow = second.Editor()->Send(TnuCodeEditor::SCI_GETMARGINWIDTHN, 0);
    second.show();
    // Twenty thousand lines need more digits, and the margin must widen, possibly after further
    // event processing.
    second.SetEditorText(QStringLiteral("x\n").repeated(20000), true);
    QTRY_VERIFY(second.Editor()->Send(TnuCodeEditor::SCI_GETMARGINWIDTHN, 0) > narrow);
  }

  void gotoLineMovesAndCentresTheCaret_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("line");    // -1: the caret stays
    QTest::addColumn<int>("column");  // -1: the end of the text
    QTest::newRow("line 50") << QStringLiteral("50") << 49 << 1;
    QTest::newRow("0 is the first line") << QStringLiteral("0") << 0 << 1;
    QTest::newRow("1, after the first letter") << QStringLiteral("1") << 0 << 1;
    QTest::newRow("an empty line") << QStringLiteral("70") << 69 << 0;
    QTest::newRow("past the end") << QStringLiteral("999") << 99 << -1;
    QTest::newRow("not a number") << QStringLiteral("abc") << -1 << 0;
    QTest::newRow("negative") << QStringLiteral("-3") << -1 << 0;
  }
  void gotoLineMovesAndCentresTheCaret() {
    QFETCH(QString, answer);
    QFETCH(int, line);
    QFETCH(int, column);
    TFilePageInfo page;
    TfraTextEditor editor(QStringLiteral("a.txt"), &page);
    editor.resize(600, 400);
    editor.show();
    QStringList lines;
    for (int i = 1; i <= 100; ++i) {
      lines << (i == 70 ? QString() : QStringLiteral("\u00e9bc%1").arg(i));
    }
    editor.SetEditorText(lines.join(QLatin1Char('\n')), true);
    QTRY_VERIFY(SetUpDone(editor));
    // A caret at 10 lets the rows that must not move it be checked.
    editor.SetSelectionPos(10, 10);
    QString prompt;
    // The lambda captures by reference; this is sound because ShowGotoLineDlg blocks until the box
    // is accepted.
    QTimer::singleShot(10, [&] {
      auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      QVERIFY(box);
      prompt = box->windowTitle() + QLatin1Char('|') + box->labelText();
      box->setTextValue(answer);
      box->accept();
    });
    editor.ShowGotoLineDlg();
    // The prompt's range comes from the line count, 1 to 100 here.
    QCOMPARE(prompt, QStringLiteral("Goto Line|Input Line No:1-100"));
    TnuCodeEditor* e = editor.Editor();
    if (line < 0) {
      QCOMPARE(editor.GetCaretPos(), 10);
      return;
    }
    QCOMPARE(e->GetCurrentLineNo(), static_cast<long>(line));
    QCOMPARE(editor.GetSelectedText(), QString());
    if (column < 0) {
      QCOMPARE(editor.GetCaretPos(), static_cast<int>(e->CharCount()));
    } else {
      // Whole characters: "é" is two bytes.
      const int caret = editor.GetCaretPos();
      // The column is counted in characters from the last newline before the caret; counted in
      // bytes, "é" would give 2 instead of 1.
      const int lineStart =
          static_cast<int>(editor.GetEditorText().left(caret).lastIndexOf(QLatin1Char('\n'))) + 1;
      QCOMPARE(caret - lineStart, column);
    }
    const long onScreen = e->Send(TnuCodeEditor::SCI_LINESONSCREEN);
    const long first = FirstVisibleLine(editor);
    if (line > onScreen && line < 100 - onScreen) {
      QVERIFY2(std::abs(line - (first + onScreen / 2)) <= 1,
               qPrintable(QStringLiteral("first %1 of %2").arg(first).arg(onScreen)));
    }
    // In every row that moves the caret, the target line must be on screen.
    QVERIFY(line >= first && line < first + onScreen);
  }

  // Wrapping writes lowercase tags, keeps the inner text selected and undoes in one step. The test
  // expects the last IsSelectionSurroundedBy argument to make the tag match case-sensitive: false
  // matches "<b>" with "<B>", true does not.
  void boldWrapsTheSelectionAndOneUndoRemovesIt() {
    TFilePageInfo page;
    TfraHtmlEditor editor(QStringLiteral("a.html"), &page);
    editor.SetEditorText(QStringLiteral("<p>one two three</p>"), true);
    Select(editor, QStringLiteral("two"));
    QVERIFY(HtmlToggleBold(&editor));
    QCOMPARE(editor.GetEditorText(), QStringLiteral("<p>one <b>two</b> three</p>"));
    QCOMPARE(editor.GetSelectedText(), QStringLiteral("two"));
    QVERIFY(editor.IsSelectionSurroundedBy(QStringLiteral("<B>"), QStringLiteral("</B>"), false));
    QVERIFY(!editor.IsSelectionSurroundedBy(QStringLiteral("<B>"), QStringLiteral("</B>"), true));
    editor.Editor()->Send(TnuCodeEditor::SCI_UNDO);
    QCOMPARE(editor.GetEditorText(), QStringLiteral("<p>one two three</p>"));

    // Toggling again removes a pair written in any case, as one step too.
    editor.SetEditorText(QStringLiteral("<p>one <I>two</I> three</p>"), true);
    Select(editor, QStringLiteral("two"));
    QVERIFY(HtmlToggleItalic(&editor));
    QCOMPARE(editor.GetEditorText(), QStringLiteral("<p>one two three</p>"));
    QCOMPARE(editor.GetSelectedText(), QStringLiteral("two"));
    editor.Editor()->Send(TnuCodeEditor::SCI_UNDO);
    QCOMPARE(editor.GetEditorText(), QStringLiteral("<p>one <I>two</I> three</p>"));

    // An empty selection gets an empty pair with the caret inside.
    editor.SetEditorText(QStringLiteral("<p>ab</p>"), true);
    // Position 4 lies between "a" and "b"; inserting "<u>" puts the caret at 4 + 3 = 7, inside the
    // empty pair.
    editor.SetSelectionPos(4, 4);
    QVERIFY(HtmlToggleUnderline(&editor));
    QCOMPARE(editor.GetEditorText(), QStringLiteral("<p>a<u></u>b</p>"));
    QCOMPARE(editor.GetCaretPos(), 7);

    // Positions count characters, not the bytes of the text.
    editor.SetEditorText(QStringLiteral("<p>\u00e9t\u00e9 x</p>"), true);
    Select(editor, QStringLiteral("\u00e9t\u00e9"));
    QVERIFY(HtmlToggleBold(&editor));
    QCOMPARE(editor.GetEditorText(), QStringLiteral("<p><b>\u00e9t\u00e9</b> x</p>"));
    QCOMPARE(editor.GetSelectedText(), QStringLiteral("\u00e9t\u00e9"));
    QVERIFY(HtmlToggleBold(&editor));
    QCOMPARE(editor.GetEditorText(), QStringLiteral("<p>\u00e9t\u00e9 x</p>"));
    QCOMPARE(editor.GetSelectedText(), QStringLiteral("\u00e9t\u00e9"));
  }

  // One row selects across the end of one element into the next; the other selects an attribute
  // name inside a start tag.
  void wrappingThatWouldBreakTheMarkupIsRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("notice");
    QTest::newRow("across two elements")
        << QStringLiteral("<p>one two</p><p>three</p>") << QStringLiteral("two</p><p>three")
        << QStringLiteral("only part of an element");
    QTest::newRow("inside a tag") << QStringLiteral("<p class=\"x\">one</p>")
                                  << QStringLiteral("class") << QStringLiteral("inside a tag");
  }
  void wrappingThatWouldBreakTheMarkupIsRefused() {
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(QString, notice);
    TFilePageInfo page;
    TfraHtmlEditor editor(QStringLiteral("a.html"), &page);
    editor.SetEditorText(text, true);
    Select(editor, selected);
    // A refusal returns false, leaves the text alone, shows a notice and leaves nothing to undo.
    QVERIFY(!HtmlToggleBold(&editor));
    QCOMPARE(editor.GetEditorText(), text);
    QVERIFY(NoticeShown(notice));
    QVERIFY(editor.Editor()->Send(TnuCodeEditor::SCI_CANUNDO) == 0);
  }

  void unwrappingWhereThereIsNoPairTellsSo() {
    TFilePageInfo page;
    TfraHtmlEditor editor(QStringLiteral("a.html"), &page);
    editor.SetEditorText(QStringLiteral("<p>one</p>"), true);
    Select(editor, QStringLiteral("one"));
    // With no pair around the selection, the call returns false and leaves the text unchanged.
    QVERIFY(!editor.RemoveSurroundings(QStringLiteral("<b>"), QStringLiteral("</b>"), false));
    QCOMPARE(editor.GetEditorText(), QStringLiteral("<p>one</p>"));
    QVERIFY(NoticeShown(QStringLiteral("around the selection")));
  }

  void insertLinkWritesTheLinkWithItsAddressEscaped() {
    TFilePageInfo page;
    TfraHtmlEditor editor(FDir->filePath(QStringLiteral("a.html")), &page);
    editor.SetEditorText(QStringLiteral("<p>go home now</p>"), true);
    editor.ForceParseSourceCode();
    Select(editor, QStringLiteral("home"));
    // The initial "unset" tells a dialog that showed an empty address apart from a dialog that
    // never opened.
    QString shown = QStringLiteral("unset");
    // Surrounding spaces are trimmed and quotes in the address become &quot; in the written href.
    AnswerLinkDialog(&shown, QStringLiteral(" index.html?q=\"x\" "), QStringLiteral("btnOK"));
    HtmlInsertLink(&editor);
    QCOMPARE(shown, QString());
    QCOMPARE(editor.GetEditorText(),
             QStringLiteral("<p>go <a href=\"index.html?q=&quot;x&quot;\">home</a> now</p>"));
    QCOMPARE(editor.GetSelectedText(), QStringLiteral("home"));
    editor.Editor()->Send(TnuCodeEditor::SCI_UNDO);
    QCOMPARE(editor.GetEditorText(), QStringLiteral("<p>go home now</p>"));

    // Inside an existing link: the dialog shows its address, Remove Link leaves the text.
    editor.SetEditorText(QStringLiteral("<p>go <a href=\"x.html\">home</a> now</p>"), true);
    editor.ForceParseSourceCode();
    // Passing false puts the caret inside the link text with no selection, which is enough for the
    // link to be found.
    Select(editor, QStringLiteral("ome"), false);
    AnswerLinkDialog(&shown, QString(), QStringLiteral("btnRemoveLink"));
    HtmlInsertLink(&editor);
    QCOMPARE(shown, QStringLiteral("x.html"));
    QCOMPARE(editor.GetEditorText(), QStringLiteral("<p>go home now</p>"));

    // A link element keeps its element: an empty address empties its href.
    editor.SetEditorText(QStringLiteral("<link href=\"a.css\" rel=\"stylesheet\">"), true);
    editor.ForceParseSourceCode();
    Select(editor, QStringLiteral("a.css"), false);
    AnswerLinkDialog(&shown, QString(), QStringLiteral("btnOK"));
    HtmlInsertLink(&editor);
    QCOMPARE(shown, QStringLiteral("a.css"));
    QVERIFY2(!editor.GetEditorText().contains(QStringLiteral("a.css")) &&
                 editor.GetEditorText().startsWith(QStringLiteral("<link href")),
             qPrintable(editor.GetEditorText()));

    // In a start tag of another element: a notice, no dialog.
    editor.SetEditorText(QStringLiteral("<div class=\"c\">x</div>"), true);
    editor.ForceParseSourceCode();
    // The caret sits on an attribute of a start tag that is not a link, so only a notice appears.
    Select(editor, QStringLiteral("class"), false);
    HtmlInsertLink(&editor);
    QVERIFY(
        NoticeShown(QStringLiteral("To insert a link, please first select a link or some text.")));
    QCOMPARE(editor.GetEditorText(), QStringLiteral("<div class=\"c\">x</div>"));
  }

  void floatingToolbarFollowsTheSelection() {
    TFilePageInfo page;
    QWidget window;
    window.resize(700, 400);
    // The window is the parent and owns the editor, so it is never deleted here.
    auto* editor = new TfraHtmlEditor(QStringLiteral("a.html"), &page, &window);
    editor->resize(700, 400);
    window.show();
    // Global positions below are valid only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    editor->SetEditorText(QStringLiteral("<p>one <b>two</b> three</p>"), true);
    Select(*editor, QStringLiteral("two"));
    // A mouse release with a selection is what shows the toolbar.
    QTest::mouseRelease(editor->Editor()->viewport(), Qt::LeftButton);
    QTRY_VERIFY(editor->FloatingToolbar() && editor->FloatingToolbar()->isVisible());
    auto* toolbar = qobject_cast<TfrmHtmlFloatingToolbar*>(editor->FloatingToolbar());
    QVERIFY(toolbar);
    QCOMPARE(toolbar->size(), QSize(122, 30));
    TnuCodeEditor* e = editor->Editor();
    const long start = e->Send(TnuCodeEditor::SCI_GETSELECTIONSTART);
    const QPoint at = e->viewport()->mapToGlobal(
        QPoint(static_cast<int>(e->Send(TnuCodeEditor::SCI_POINTXFROMPOSITION, 0, start)),
               static_cast<int>(e->Send(TnuCodeEditor::SCI_POINTYFROMPOSITION, 0, start))));
    // The toolbar sits right above the selection start: its 30-pixel height plus a 1-pixel gap
    // gives the 31-pixel offset.
    QCOMPARE(toolbar->pos(), QPoint(at.x(), at.y() - 31));
    // Bold is checked because the selection lies inside the existing <b> pair.
    QVERIFY(toolbar->ActHtmlBold()->isChecked());
    QVERIFY(!toolbar->ActHtmlItalic()->isChecked());
    toolbar->findChild<QToolButton*>(QStringLiteral("btnBold"))->click();
    QCOMPARE(editor->GetEditorText(), QStringLiteral("<p>one two three</p>"));
    QVERIFY(!toolbar->ActHtmlBold()->isChecked());
    // An empty selection hides it; so does Esc.
    editor->SetSelectionPos(2, 2);
    QTest::mouseRelease(e->viewport(), Qt::LeftButton);
    QTRY_VERIFY(!toolbar->isVisible());
    Select(*editor, QStringLiteral("one"));
    editor->UpdateFloatingToolbar();
    QVERIFY(toolbar->isVisible());
    QTest::keyClick(e, Qt::Key_Escape);
    QVERIFY(!toolbar->isVisible());
    editor->UpdateFloatingToolbar();
    QVERIFY(toolbar->isVisible());
    // A press in the DOM navigator also hides the toolbar.
    QTest::mousePress(editor->DomNav(), Qt::LeftButton);
    QVERIFY(!toolbar->isVisible());
  }

  void insertLinkDialogPicksFilesRelativeToThePage() {
    const QString site = FDir->filePath(QStringLiteral("site"));
    WriteText(site + QStringLiteral("/img/logo.png"), QStringLiteral("png"));
    TdlgInsertLink dialog(nullptr, QStringLiteral("img/logo.png"), site);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Insert Hyperlink"));
    // When the current address names an existing file, browsing starts in that file's folder under
    // the base folder; otherwise it starts in the base folder.
    QCOMPARE(dialog.SelectFileStartFolder(), site + QStringLiteral("/img"));
    dialog.UrlEdit()->setText(QStringLiteral("nowhere.html"));
    QCOMPARE(dialog.SelectFileStartFolder(), site);
    dialog.SetSelectedFile(site + QStringLiteral("/img/logo.png"));
    // A picked file under the base folder becomes relative with a "./" prefix; with no base it
    // stays absolute.
    QCOMPARE(dialog.Url(), QStringLiteral("./img/logo.png"));
    TdlgInsertLink noBase(nullptr, QString(), QString());
    noBase.SetSelectedFile(site + QStringLiteral("/img/logo.png"));
    QCOMPARE(noBase.Url(), site + QStringLiteral("/img/logo.png"));
    // Enter in the address is OK.
    dialog.show();
    // Return in the address field accepts the dialog.
    QTest::keyClick(dialog.UrlEdit(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }

  void codeBlockLayerFollowsTheCaretIntoANestedBlock() {
    TFilePageInfo page;
    TEditorsDouble window;
    window.resize(700, 400);
    auto* editor = new TfraHtmlEditor(QStringLiteral("a.html"), &page, &window);
    editor->resize(700, 400);
    window.Editors.push_back(editor);
    window.Activated = editor;
    // The window is registered as the main form with this editor active, which the layer's
    // visibility checks rely on.
    TsApp().SetMainForm(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    editor->SetEditorText(QStringLiteral("<div id=\"outer\">\n"
                                         "  <p>first</p>\n"
                                         "  <div id=\"inner\">\n"
                                         "    inner text\n"
                                         "  </div>\n"
                                         "</div>\n"),
                          true);
    editor->ForceParseSourceCode();
    // Gives the viewport y of the start of a document line, so layer edges compare in viewport
    // pixels.
    const auto lineTop = [editor](int aLine) {
      const long pos = editor->Editor()->Send(TnuCodeEditor::SCI_POSITIONFROMLINE,
                                              static_cast<unsigned long>(aLine));
      return static_cast<int>(
          editor->Editor()->Send(TnuCodeEditor::SCI_POINTYFROMPOSITION, 0, pos));
    };
    QWidget* layer = editor->CodeBlockHighlightLayer();
    QVERIFY(layer);
    Select(*editor, QStringLiteral("inner text"), false);
    QTRY_VERIFY(layer->isVisible() && layer->geometry().top() == lineTop(2));
    const int lineHeight = lineTop(1) - lineTop(0);
    QCOMPARE(layer->geometry().bottom() + 1, lineTop(4) + lineHeight);
    QVERIFY(layer->geometry().left() >= editor->Editor()->GetMarginsTotalWidth());
    Select(*editor, QStringLiteral("first"), false);
    // Moving into the one-line <p> shrinks the layer to that single line.
    QTRY_COMPARE(layer->geometry().top(), lineTop(1));
    QCOMPARE(layer->geometry().height(), lineHeight);

    // Another editor's tab: the layer goes; back here it returns.
    TFilePageInfo otherPage;
    TfraTextEditor other(QStringLiteral("b.txt"), &otherPage);
    window.Activated = &other;
    // Switching to another page's tab hides the layer; the editor-switched signal for this editor
    // shows it again.
    emit TMsgHub::Inst().mainFormTabSwitched(&otherPage);
    QTRY_VERIFY(!layer->isVisible());
    window.Activated = editor;
    emit TMsgHub::Inst().codeEditorSwitched(editor, editor->GetFileName());
    QTRY_VERIFY(layer->isVisible());
  }

  void theFileAtTheCaretOpensInATabOrIsCreatedAfterAsking() {
    const QString site = FDir->filePath(QStringLiteral("site"));
    WriteText(site + QStringLiteral("/css/site.css"), QStringLiteral("p { color: red; }"));
    WriteText(FDir->filePath(QStringLiteral("outside.css")), QStringLiteral("p {}"));
    const QString pageFile = site + QStringLiteral("/page.html");
    WriteText(pageFile, QStringLiteral("<link rel=\"stylesheet\" href=\"css/site.css\">\n"
                                       "<link rel=\"stylesheet\" href=\"css/new.css\">\n"
                                       "<link rel=\"stylesheet\" href=\"../made.css\">\n"
                                       "<link rel=\"stylesheet\" href=\"css\">\n"));
    // The quitting flag is cleared for the main form's lifetime and set back at the end of the
    // test.
    TsApp().SetIsQuiting(false);
    TfrmMainCustom window;
    TsApp().SetMainForm(&window);
    window.show();
    QTRY_VERIFY(window.ShowTimeSetupDone());
    // The opened page is an HTML editor, which is what the file-at-cursor actions below need.
    auto* page = dynamic_cast<TfraHtmlEditor*>(window.OpenFile(pageFile, false, false, nullptr));
    QVERIFY(page);
    page->ForceParseSourceCode();

    Select(*page, QStringLiteral("site.css"), false);
    std::unique_ptr<QMenu> menu(page->CreateEditorContextMenu());
    auto* open = menu->findChild<QAction*>(QStringLiteral("actOpenFileAtCursor"));
    auto* create = menu->findChild<QAction*>(QStringLiteral("actCreateFileAtCursor"));
    // An existing target shows only the Open action, labelled with the file name.
    QVERIFY(open->isVisible() && !create->isVisible());
    QCOMPARE(open->text(), QStringLiteral("Open File: site.css"));
    const int pages = window.GetPageCount();
    page->OpenFileAtCursor();
    QCOMPARE(window.GetPageCount(), pages + 1);
    // Canonical paths are compared so that links in the temporary folder's path do not cause a
    // mismatch.
    QCOMPARE(QFileInfo(window.GetActiveCodeEditor()->GetFileName()).canonicalFilePath(),
             QFileInfo(site + QStringLiteral("/css/site.css")).canonicalFilePath());

    // The page is activated again because opening the file made the new tab active.
    window.ActivateCodeEditor(page, true);
    Select(*page, QStringLiteral("new.css"), false);
    menu.reset(page->CreateEditorContextMenu());
    open = menu->findChild<QAction*>(QStringLiteral("actOpenFileAtCursor"));
    create = menu->findChild<QAction*>(QStringLiteral("actCreateFileAtCursor"));
    QVERIFY(!open->isVisible() && create->isVisible());
    QCOMPARE(create->text(), QStringLiteral("Create File: new.css"));
    QString question;
    // The "does not exist" question is answered Yes before the blocking call; the file is then
    // created, opened in a new tab and given a CSS editor.
    AnswerNextBox(&question, QStringLiteral("Yes"));
    page->OpenFileAtCursor();
    QVERIFY(question.contains(QStringLiteral("does not exist")));
    QCOMPARE(window.GetPageCount(), pages + 2);
    const QString created = site + QStringLiteral("/css/new.css");
    QVERIFY(QFile::exists(created));
    QVERIFY(window.GetActiveCodeEditor()->GetFileName().endsWith(QStringLiteral("new.css")));
    QVERIFY(dynamic_cast<ICssCodeEditor*>(window.GetActiveCodeEditor()));

    // Outside the page's folder nothing is created; a folder is not opened.
    window.ActivateCodeEditor(page, true);
    Select(*page, QStringLiteral("made.css"), false);
    // A target above the page's folder is refused with a notice and no file is created.
    page->OpenFileAtCursor();
    QVERIFY(NoticeShown(QStringLiteral("only inside the page's folder")));
    QVERIFY(!QFile::exists(FDir->filePath(QStringLiteral("made.css"))));
    Select(*page, QStringLiteral("\"css\""), false);
    // Caret after the opening quote, inside the value css, which names an existing folder.
    page->SetSelectionPos(page->GetCaretPos() + 1, page->GetCaretPos() + 1);
    page->OpenFileAtCursor();
    QVERIFY(NoticeShown(QStringLiteral("is a folder")));
    // Neither refusal opened a page, so the count is still two above the start.
    QCOMPARE(window.GetPageCount(), pages + 2);
    TsApp().SetIsQuiting(true);
  }

 private:
  // Recreated for each test by init; each instance deletes its folder when replaced or destroyed.
  std::unique_ptr<QTemporaryDir> FDir;
};

TESSELO_TEST_MAIN(TstEditorAssist)
#include "tst_editor_assist.moc"
