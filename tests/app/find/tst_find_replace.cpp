#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "controls/msg_pane.h"
#include "core/search/find_params.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "find/find_replace_entry.h"
#include "find/find_replace_form.h"
#include "find/find_results_tree.h"
#include "mainform/main_form.h"
#include "shell/ts_app.h"
#include "support/box_answer.h"
#include "support/main_window_fixture.h"
#include "support/test_files.h"
#include "support/test_main.h"

using tesselo::TNuFindScope;

namespace {

QByteArray Utf16Le(const QString& aText) {
  QByteArray bytes("\xFF\xFE");
  for (const QChar c : aText) {
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  return bytes;
}

// The file names (without folder) that have results, sorted.
QStringList ResultFiles(const TfrmFindReplace& aForm) {
  QStringList names;
  for (int i = 0; i < aForm.MatchFiles().Count(); ++i) {
    names.append(QFileInfo(aForm.MatchFiles().Items(i)->FileNameOrUrl).fileName());
  }
  names.sort();
  return names;
}

}  // namespace

class TstFindReplace : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() { ShowTestMainWindow(FWindow); }
  void cleanup() {
    CloseTestMainWindow(FWindow);
    QVERIFY(!TfrmFindReplace::Existing());  // it went with the main window
  }

  void searchesAsOneTypesInTheCurrentFileThenInAllOpenFiles() {
    const QString a = WriteFile(FDir, QStringLiteral("a.txt"), "one needle\nhay\nneedle needle\n");
    const QString b = WriteFile(FDir, QStringLiteral("b.txt"), "needle\n");
    FWindow->OpenFile(b, false, false, nullptr);
    auto* editorA = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(a, false, false, nullptr));
    QVERIFY(editorA);
    // The editor's search button opens the window through the "Find" command.
    editorA->findChild<QToolButton*>(QStringLiteral("btnSearch"))->click();
    QTRY_VERIFY(TfrmFindReplace::Existing() && TfrmFindReplace::Existing()->isVisible());
    TfrmFindReplace& form = TfrmFindReplace::Inst();
    QCOMPARE(form.windowTitle(), QStringLiteral("Find & Replace"));
    QCOMPARE(form.FindBox()->placeholderText(), QStringLiteral("Type to search"));
    QTest::keyClicks(form.FindBox(), QStringLiteral("needle"));
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (2) in 1 file"));
    QCOMPARE(ResultFiles(form), QStringList{QStringLiteral("a.txt")});
    // A line with two matches has both offsets, in characters and bytes.
    const auto& line = form.MatchFiles().Items(0)->Lines[1];
    QCOMPARE(line.LineNo, 3);
    QCOMPARE(line.OffsetList.size(), 2u);
    QCOMPARE(line.OffsetList[1].CharPos, 8);

    // Another file becomes active: the window offers to search it.
    QVERIFY(FWindow->OpenFile(b, false, false, nullptr) == nullptr);  // activates it
    QTRY_VERIFY(form.MessageStrip());
    QCOMPARE(form.MessageStrip()->Text(), TfrmFindReplace::kSwitchedText);
    Q_EMIT form.MessageStrip()->clicked();
    QTRY_COMPARE(ResultFiles(form), QStringList{QStringLiteral("b.txt")});
    QVERIFY(!form.MessageStrip());

    form.SetScope(TNuFindScope::efsAllOpenFiles);
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (3) in 2 files"));

    // Editing one searched file updates its results and leaves the other's alone.
    const auto* bList = form.MatchFiles().GetMatchLineListByFileNameOrUrl(b);
    editorA->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, uintptr_t{0}, "needle\n");
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (4) in 2 files"));
    QCOMPARE(form.MatchFiles().GetMatchLineListByFileNameOrUrl(b), bList);
    QVERIFY(!bList->IsDated());

    // Closing an editor removes its node at once.
    QVERIFY(FWindow->OpenFile(b, false, false, nullptr) == nullptr);  // activates it
    FWindow->CloseActiveTab();
    QCOMPARE(ResultFiles(form), QStringList{QStringLiteral("a.txt")});
    QCOMPARE(form.ResultsTree()->topLevelItemCount(), 1);

    form.FindBox()->clear();
    QCOMPARE(form.ResultsTree()->topLevelItemCount(), 0);
    QCOMPARE(form.windowTitle(), QStringLiteral("Found nothing!"));
  }

  void showsAnInvalidPatternInTheWindowAndF3FindsTheNextMatch() {
    const QString a = WriteFile(FDir, QStringLiteral("f3.txt"), "ab x\nab ab\n");
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(a, false, false, nullptr));
    // Find next without a query shows the window; the editor's own "Find Next" goes through the
    // command, which runs after the click.
    auto* search = editor->findChild<QToolButton*>(QStringLiteral("btnSearch"));
    QVERIFY(search && search->menu());
    search->menu()->actions().constFirst()->trigger();
    QTRY_VERIFY(TfrmFindReplace::Existing() && TfrmFindReplace::Existing()->isVisible());
    TfrmFindReplace& form = TfrmFindReplace::Inst();
    form.SetOptions({false, false, true});
    form.FindBox()->setText(QStringLiteral("ab("));
    QTRY_VERIFY(form.ErrorLabel()->isVisible());
    QVERIFY(form.ErrorLabel()->text().contains(QStringLiteral("missing closing parenthesis")));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    form.FindBox()->setText(QStringLiteral("a(b)"));
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (2) in 1 file"));
    QVERIFY(!form.ErrorLabel()->isVisible());
    form.close();
    editor->SetSelectionPos(0, 0);
    QStringList selections;
    for (int i = 0; i < 3; ++i) {
      FindNextMatch(*editor);
      selections.append(QStringLiteral("%1-%2")
                            .arg(editor->Editor()->GetSelectionStart_Char())
                            .arg(editor->Editor()->GetSelectionEnd_Char()));
    }
    QCOMPARE(selections,
             (QStringList{QStringLiteral("0-2"), QStringLiteral("5-7"), QStringLiteral("8-10")}));
  }

  void replacesAllAcrossOpenFilesUndoablePerFile() {
    QList<TfraBaseEditor*> editors;
    for (const char* name : {"r1.txt", "r2.txt", "r3.txt"}) {
      const QString path = WriteFile(FDir, QString::fromLatin1(name), "a=1\r\nkeep\r\nc=2\r\n");
      editors.append(dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(path, false, false, nullptr)));
    }
    ShowFindReplaceForm();
    TfrmFindReplace& form = TfrmFindReplace::Inst();
    form.SetScope(TNuFindScope::efsAllOpenFiles);
    form.SetOptions({false, false, true});
    form.ReplaceBox()->setText(QStringLiteral("  \\2=\\1  "));  // used without its spaces
    form.FindBox()->setText(QStringLiteral("(\\w+)=(\\d+)"));
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (6) in 3 files"));
    // One line first: only that line of that editor changes.
    auto* list = form.MatchFiles().GetMatchLineListByFileNameOrUrl(editors[2]->GetFileName());
    form.ResultsTree()->setCurrentItem(list->TreeviewNode->child(1));
    form.ReplaceSelectedOnly();
    QCOMPARE(editors[2]->GetEditorText(), QStringLiteral("a=1\r\nkeep\r\n2=c\r\n"));
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (5) in 3 files"));
    QString question;
    AnswerNextBox(&question, QStringLiteral("Yes"));
    form.ReplaceAllFiles();
    QCOMPARE(question, QStringLiteral("Confirm to replace in all files?"));
    for (TfraBaseEditor* editor : editors) {
      QCOMPARE(editor->GetEditorText(), QStringLiteral("1=a\r\nkeep\r\n2=c\r\n"));
    }
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found nothing!"));
    editors[1]->Editor()->Send(TnuCodeEditor::SCI_UNDO);
    QCOMPARE(editors[1]->GetEditorText(), QStringLiteral("a=1\r\nkeep\r\nc=2\r\n"));
    QCOMPARE(editors[0]->GetEditorText(), QStringLiteral("1=a\r\nkeep\r\n2=c\r\n"));
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (2) in 1 file"));
  }

  void searchesAFolderAndReplacesInAClosedFileKeepingItsBytes() {
    WriteFile(FDir, QStringLiteral("site/.gitignore"), "*.log\n");
    WriteFile(FDir, QStringLiteral("site/debug.log"), "old\n");
    WriteFile(FDir, QStringLiteral("site/logo.png"), QByteArray("\x89PNG\0\0old", 9));
    WriteFile(FDir, QStringLiteral("site/wide.txt"), Utf16Le(QStringLiteral("x\r\nthe old one")));
    const QString latin =
        WriteFile(FDir, QStringLiteral("site/latin.txt"), "caf\xE9 old\r\n\xA9 na\xEFve\r\n");
    const QString open = WriteFile(FDir, QStringLiteral("site/open.txt"), "nothing\n");
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(open, false, false, nullptr));
    // The open file is searched as it stands in its editor, unsaved.
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, uintptr_t{0}, "old\n");

    ShowFindReplaceForm();
    TfrmFindReplace& form = TfrmFindReplace::Inst();
    QCOMPARE(form.FolderBox()->text(), editor->GetFolderNameOnly());  // the active file's folder
    form.SetScope(TNuFindScope::efsInFolder);
    form.SetOptions({true, false, false});
    form.FindBox()->setText(QStringLiteral("old"));
    QTRY_VERIFY(!form.IsSearching());
    QCOMPARE(ResultFiles(form),
             (QStringList{QStringLiteral("latin.txt"), QStringLiteral("open.txt"),
                          QStringLiteral("wide.txt")}));
    QVERIFY(form.ProgressLabel()->text().contains(QStringLiteral("matches")));
    const auto* wide = form.MatchFiles().GetMatchLineListByFileNameOrUrl(
        FDir.filePath(QStringLiteral("site/wide.txt")));
    QCOMPARE(wide->Lines.front().LineNo, 2);

    // Replace in the closed Latin-1 file only: its other bytes and line breaks stay.
    auto* latinList = form.MatchFiles().GetMatchLineListByFileNameOrUrl(latin);
    form.ResultsTree()->setCurrentItem(latinList->TreeviewNode);
    form.ReplaceBox()->setText(QStringLiteral("new"));
    QString question;
    AnswerNextBox(&question, QStringLiteral("Yes"));
    form.ReplaceSelectedFileOnly();
    QCOMPARE(question, QStringLiteral("Confirm to replace in ") + latin + QStringLiteral("?"));
    QCOMPARE(ReadFile(latin), QByteArray("caf\xE9 new\r\n\xA9 na\xEFve\r\n"));
    QTRY_COMPARE(ResultFiles(form),
                 (QStringList{QStringLiteral("open.txt"), QStringLiteral("wide.txt")}));
  }

  // A match found on disk opens with Enter in the find box: the main window comes back with the
  // keyboard in the new editor, the match selected and in view.
  void enterOpensAMatchFoundOnDiskInFrontOfTheFindWindow() {
    QByteArray text;
    for (int i = 1; i <= 300; ++i) {
      text += i == 250 ? QByteArray("the needle\n") : "line " + QByteArray::number(i) + "\n";
    }
    const QString deep = WriteFile(FDir, QStringLiteral("far/deep.txt"), text);
    FWindow->OpenFile(WriteFile(FDir, QStringLiteral("far/open.txt"), "x\n"), false, false,
                      nullptr);
    ShowFindReplaceForm();
    TfrmFindReplace& form = TfrmFindReplace::Inst();
    form.SetScope(TNuFindScope::efsInFolder);
    form.FindBox()->setText(QStringLiteral("needle"));
    QTRY_VERIFY(!form.IsSearching());
    QCOMPARE(ResultFiles(form), QStringList{QStringLiteral("deep.txt")});
    QTRY_VERIFY(form.FindBox()->hasFocus());
    QTest::keyClick(form.FindBox(), Qt::Key_Down);  // the file
    QTest::keyClick(form.FindBox(), Qt::Key_Down);  // its line
    QTest::keyClick(form.FindBox(), Qt::Key_Return);
    QTRY_VERIFY(!form.isVisible());
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->GetActiveCodeEditor());
    QVERIFY(editor && editor->GetFileName() == deep);
    QTRY_COMPARE(QApplication::activeWindow(), FWindow.get());
    QTRY_COMPARE(QApplication::focusWidget(), editor->Editor());
    QCOMPARE(editor->GetSelectedText(), QStringLiteral("needle"));
    TnuCodeEditor* e = editor->Editor();
    QTRY_VERIFY([e] {
      const long first = e->Send(TnuCodeEditor::SCI_GETFIRSTVISIBLELINE);
      return first <= 249 && 249 < first + e->Send(TnuCodeEditor::SCI_LINESONSCREEN);
    }());
  }

 private:
  QTemporaryDir FDir;
  std::unique_ptr<TfrmMainCustom> FWindow;
};

TESSELO_TEST_MAIN(TstFindReplace)
#include "tst_find_replace.moc"
