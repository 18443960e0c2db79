// Completion in the real editors: the list opens by itself after typing, filters as one types,
// takes its keys from the editor and writes the accepted item; forced opening; keystrokes that
// outrun the parse never write at an old position.
#include <QTest>

#include "completion/code_comp_list.h"
#include "completion/code_comp_setup.h"
#include "core/completion/code_comp_mgr.h"
#include "editors/code_editor.h"
#include "editors/css_editor.h"
#include "editors/html_editor.h"
#include "mainform/file_page_info.h"
#include "support/test_main.h"

namespace {

TfrmCodeCompList& List() {
  return TfrmCodeCompList::Inst();
}

bool ListShows() {
  return TfrmCodeCompList::Existing() && TfrmCodeCompList::Existing()->IsDisplaying();
}

QString TextAfterCaret(const TfraBaseEditor& aEditor) {
  return aEditor.GetEditorText().mid(aEditor.GetCaretPos());
}

}  // namespace

class TstCodeCompletion : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // As at start-up: the providers register from the deferred queue, once the loop runs.
  void initTestCase() {
    QueueCodeCompletionSetup();
    QCOMPARE(tesselo::TCodeCompMgr::Inst().ProviderCount(), 0);
    QTRY_COMPARE(tesselo::TCodeCompMgr::Inst().ProviderCount(), 2);
  }

  void cleanup() {
    if (ListShows()) {
      List().HideListWindow();
    }
    FEditor.reset();
  }

  void htmlTagNameListAndEnter() {
    OpenHtml(QStringLiteral("<p>x</p>\n"));
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("<di"));
    QTRY_VERIFY(ListShows());
    QCOMPARE(List().SelectedName(), QStringLiteral("div"));
    QVERIFY(List().VisibleNames().contains(QStringLiteral("dialog")));
    // Today's data describes the selected name beside the list.
    QVERIFY(List().DescriptionText().contains(QStringLiteral("div"), Qt::CaseInsensitive));
    QTest::keyClick(FEditor->Editor(), Qt::Key_Return);
    QVERIFY(!ListShows());
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("<p>x</p>\n<div></div>"));
    QCOMPARE(TextAfterCaret(*FEditor), QStringLiteral("</div>"));
    // One undo takes the whole acceptance back.
    FEditor->Editor()->Send(TnuCodeEditor::SCI_UNDO);
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("<p>x</p>\n<di"));
  }

  void typingTheEndTagByHandStepsOverTheCompletedOne() {
    // Out of habit the user types the end tag the completion already wrote: it comes out once.
    OpenHtml(QStringLiteral("<p>x</p>\n"));
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("<di"));
    QTRY_VERIFY(ListShows());
    QTest::keyClick(FEditor->Editor(), Qt::Key_Return);
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("Hi"));
    FEditor->ForceParseSourceCode();
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("</div>"));
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("<p>x</p>\n<div>Hi</div>"));
    // An end tag of the user's own in front of another element's end tag is left alone.
    OpenHtml(QStringLiteral("<div><p>x</div>"));
    FEditor->SetSelectionPos(9, 9);
    FEditor->ForceParseSourceCode();
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("</p>"));
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("<div><p>x</p></div>"));
  }

  void htmlAttributeNamesForTheTag() {
    OpenHtml(QStringLiteral("<p>x</p>\n"));
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("<div cl"));
    QTRY_VERIFY(ListShows());
    QCOMPARE(List().SelectedName(), QStringLiteral("class"));
    QVERIFY(!List().VisibleNames().contains(QStringLiteral("href")));
  }

  void keysCloseTheListAndCtrlJForcesIt() {
    OpenHtml(QStringLiteral("<p>x</p>\n"));
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("<d"));
    QTRY_VERIFY(ListShows());
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("i"));
    QTest::keyClick(FEditor->Editor(), Qt::Key_Escape);
    QVERIFY(!ListShows());
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("<p>x</p>\n<di"));
    // The parse of "<di", finishing after Escape, does not bring the list back.
    QTRY_VERIFY(FEditor->IsParseCurrent() && !FEditor->IsParsing());
    QCoreApplication::processEvents();
    QVERIFY(!ListShows());
    // Forced, the list comes back for the same token; a character that cannot continue a name
    // closes it and is typed as usual.
    QTest::keyClick(FEditor->Editor(), Qt::Key_J, Qt::ControlModifier);
    QTRY_VERIFY(ListShows());
    QTest::keyClick(FEditor->Editor(), '>');
    QVERIFY(!ListShows());
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("<p>x</p>\n<di>"));
    // Forced on a blank position inside a tag: the attributes.
    FEditor->SetEditorText(QStringLiteral("<a ></a>"), true);
    FEditor->ForceParseSourceCode();
    FEditor->SetSelectionPos(3, 3);
    QTest::keyClick(FEditor->Editor(), Qt::Key_J, Qt::ControlModifier);
    QTRY_VERIFY(ListShows());
    QVERIFY(List().VisibleNames().contains(QStringLiteral("href")));
  }

  void forcedBeforeTheParseWaitsForIt() {
    OpenHtml(QStringLiteral("<p>x</p>\n"));
    // No event is handled between the keys: the last parse knows none of them.
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("<sp"));
    QTest::keyClick(FEditor->Editor(), Qt::Key_J, Qt::ControlModifier);
    QVERIFY(!ListShows());
    QTRY_VERIFY(ListShows());
    QCOMPARE(List().SelectedName(), QStringLiteral("span"));
    QTest::keyClick(FEditor->Editor(), Qt::Key_Return);
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("<p>x</p>\n<span></span>"));
  }

  void editsDuringAParseAreParsedAfterIt() {
    QString page = QStringLiteral("<body>\n");
    while (page.size() < (1 << 20)) {
      page += QStringLiteral("<div class=\"row\"><p>Some text and <b>bold</b> words.</p></div>\n");
    }
    OpenHtml(page + QStringLiteral("</body>\n"));
    FEditor->SetSelectionPos(6, 6);
    static_cast<TfraHtmlEditor*>(FEditor.get())->ForceParseSourceCode();
    // Once the program is idle the parse starts. It takes milliseconds, and on a loaded machine
    // it may be over before it is looked at: keys go in until one parse is caught under way.
    for (int i = 0; i < 50 && !FEditor->IsParsing(); ++i) {
      QTest::keyClicks(FEditor->Editor(), QStringLiteral("a"));
      QCoreApplication::processEvents();
    }
    QVERIFY(FEditor->IsParsing());
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("b"));  // stops it
    // The text as it is now is parsed once the stopped parse has ended.
    QTRY_VERIFY_WITH_TIMEOUT(FEditor->IsParseCurrent() && !FEditor->IsParsing(), 30000);
  }

  void typingAheadOfTheParseKeepsTheTokenCurrent() {
    OpenHtml(QStringLiteral("<p>x</p>\n"));
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("<d"));
    QTRY_VERIFY(ListShows());
    // No event is handled between these keys: no parse sees "<sp" before Enter.
    QTest::keyClick(FEditor->Editor(), Qt::Key_Backspace);
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("sp"));
    QCOMPARE(List().SelectedName(), QStringLiteral("span"));
    QTest::keyClick(FEditor->Editor(), Qt::Key_Return);
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("<p>x</p>\n<span></span>"));
  }

  void cssPropertyNamesAndValues() {
    FEditor.reset(new TfraCssEditor(QStringLiteral("Noname1.css"), &FPage));
    Show(QStringLiteral("a{}"), 2);
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("col"));
    QTRY_VERIFY(ListShows());
    QCOMPARE(List().SelectedName(), QStringLiteral("color"));
    QTest::keyClick(FEditor->Editor(), Qt::Key_Tab);
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("a{color}"));
    QTest::keyClicks(FEditor->Editor(), QStringLiteral(":"));
    QTRY_VERIFY(ListShows());
    QVERIFY(List().VisibleNames().contains(QStringLiteral("inherit")));
    QVERIFY(List().VisibleNames().contains(QStringLiteral("rgb($1)")));
    // The caret marker: rgb() with the caret between the parentheses.
    QTest::keyClicks(FEditor->Editor(), QStringLiteral("rgb"));
    QCOMPARE(List().SelectedName(), QStringLiteral("rgb($1)"));
    QTest::keyClick(FEditor->Editor(), Qt::Key_Return);
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("a{color:rgb()}"));
    QCOMPARE(TextAfterCaret(*FEditor), QStringLiteral(")}"));
  }

 private:
  void OpenHtml(const QString& aText) {
    FEditor.reset(new TfraHtmlEditor(QStringLiteral("Noname1.html"), &FPage));
    Show(aText, static_cast<int>(aText.size()));
  }
  void Show(const QString& aText, int aCaret) {
    FEditor->resize(700, 400);
    FEditor->show();
    FEditor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FEditor.get()));
    FEditor->SetEditorText(aText, true);
    FEditor->SetSelectionPos(aCaret, aCaret);
    FEditor->FocusEditor();
    QTRY_VERIFY(FEditor->Editor()->hasFocus());
  }

  TFilePageInfo FPage;
  std::unique_ptr<TfraBaseEditor> FEditor;
};

TESSELO_TEST_MAIN(TstCodeCompletion)
#include "tst_code_completion.moc"
