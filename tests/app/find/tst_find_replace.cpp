/*
 * Drives the find-and-replace window against a real main window. init shows a fresh main window
 * before each test, and cleanup closes it and checks the find window closed with it. Files are
 * written into a shared temporary folder and opened in editors. The find window is then reached
 * through TfrmFindReplace::Inst once an editor button or ShowFindReplaceForm has shown it.
 * Searching follows changes to the find box, so tests wait on the window title, IsSearching or
 * MatchFiles with QTRY macros. Replacements that ask first are answered ahead with AnswerNextBox
 * or AnswerBoxesInTurn. The tests then check editor text, bytes on disk, undo, the caret and the
 * view.
 */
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

// Builds the bytes of a UTF-16 little-endian file: a two-byte mark, then each code unit's low byte
// followed by its high byte. For example, 'x' (0x78) becomes 0x78 0x00. It works on QChar code
// units, so a character outside the basic plane comes out as its surrogate pair.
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
  // Sorting makes the list independent of the order in which the search added files.
  names.sort();
  return names;
}

}  // namespace

class TstFindReplace : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Each test starts with its own main window in FWindow.
  void init() { ShowTestMainWindow(FWindow); }
  void cleanup() {
    CloseTestMainWindow(FWindow);
    QVERIFY(!TfrmFindReplace::Existing());  // it went with the main window
  }

  void searchesAsOneTypesInTheCurrentFileThenInAllOpenFiles() {
    const QString a = WriteFile(FDir, QStringLiteral("a.txt"), "one needle\nhay\nneedle needle\n");
    const QString b = WriteFile(FDir, QStringLiteral("b.txt"), "needle\n");
    // b is opened before a, so a is the active editor when the search starts.
    FWindow->OpenFile(b, false, false, nullptr);
    auto* editorA = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(a, false, false, nullptr));
    QVERIFY(editorA);
    // The editor's search button opens the window through the "Find" command.
    editorA->findChild<QToolButton*>(QStringLiteral("btnSearch"))->click();
    QTRY_VERIFY(TfrmFindReplace::Existing() && TfrmFindReplace::Existing()->isVisible());
    TfrmFindReplace& form = TfrmFindReplace::Inst();
    QCOMPARE(form.FindBox()->placeholderText(), QStringLiteral("Type to search"));
    // It starts with the word at the caret, selected, so that typing replaces it.
    QCOMPARE(form.FindBox()->text(), QStringLiteral("one"));
    QCOMPARE(form.FindBox()->selectedText(), QStringLiteral("one"));
    // The typed text replaces the selected "one", leaving "needle" in the box.
    QTest::keyClicks(form.FindBox(), QStringLiteral("needle"));
    // The count is of matching lines: a.txt has three needles on two lines, so the title says 2.
    // b.txt is not searched because the scope is the current file.
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (2) in 1 file"));
    QCOMPARE(ResultFiles(form), QStringList{QStringLiteral("a.txt")});
    // A line with two matches has both offsets, in characters and bytes.
    const auto& line = form.MatchFiles().Items(0)->Lines[1];
    QCOMPARE(line.LineNo, 3);
    QCOMPARE(line.OffsetList.size(), 2u);
    QCOMPARE(line.OffsetList[1].CharPos, 8);

    // Another file becomes active: the window offers to search it.
    QVERIFY(FWindow->OpenFile(b, false, false, nullptr) == nullptr);  // activates it
    // The strip appears only after the activation is handled, hence the polling.
    QTRY_VERIFY(form.MessageStrip());
    QCOMPARE(form.MessageStrip()->Text(), TfrmFindReplace::kSwitchedText);
    // Clicking the strip searches the newly active b.txt instead, and the strip goes away.
    Q_EMIT form.MessageStrip()->clicked();
    QTRY_COMPARE(ResultFiles(form), QStringList{QStringLiteral("b.txt")});
    QVERIFY(!form.MessageStrip());

    form.SetScope(TNuFindScope::efsAllOpenFiles);
    // a.txt's two lines plus b.txt's one line give 3.
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (3) in 2 files"));

    // Editing one searched file updates its results and leaves the other's alone.
    const auto* bList = form.MatchFiles().GetMatchLineListByFileNameOrUrl(b);
    // Inserting "needle\n" at position 0 of a.txt adds a third matching line there, so the total
    // becomes 4. b's list is neither replaced nor marked dated.
    editorA->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, uintptr_t{0}, "needle\n");
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (4) in 2 files"));
    QCOMPARE(form.MatchFiles().GetMatchLineListByFileNameOrUrl(b), bList);
    QVERIFY(!bList->IsDated());

    // Closing an editor removes its node at once.
    QVERIFY(FWindow->OpenFile(b, false, false, nullptr) == nullptr);  // activates it
    FWindow->CloseActiveTab();
    // No polling here: the node is gone as soon as CloseActiveTab returns.
    QCOMPARE(ResultFiles(form), QStringList{QStringLiteral("a.txt")});
    QCOMPARE(form.ResultsTree()->topLevelItemCount(), 1);

    form.FindBox()->clear();
    // Clearing the query empties the tree and sets the title at once.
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
    // The first action of the search button's menu is triggered. Per the comment above, the window
    // appears only once the command runs.
    search->menu()->actions().constFirst()->trigger();
    QTRY_VERIFY(TfrmFindReplace::Existing() && TfrmFindReplace::Existing()->isVisible());
    TfrmFindReplace& form = TfrmFindReplace::Inst();
    // The third option turns on regular expressions, as the pattern error below shows.
    form.SetOptions({false, false, true});
    form.FindBox()->setText(QStringLiteral("ab("));
    QTRY_VERIFY(form.ErrorLabel()->isVisible());
    QVERIFY(form.ErrorLabel()->text().contains(QStringLiteral("missing closing parenthesis")));
    // The pattern error is shown in the window's label, not in a modal box.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    form.FindBox()->setText(QStringLiteral("a(b)"));
    // "a(b)" matches "ab" three times on two lines, so the title counts 2.
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (2) in 1 file"));
    QVERIFY(!form.ErrorLabel()->isVisible());
    form.close();
    editor->SetSelectionPos(0, 0);
    QStringList selections;
    // step runs one find function on the editor and records the selection as start-end in
    // characters.
    const auto step = [&](void (*aFind)(ICodeEditor&)) {
      aFind(*editor);
      selections.append(QStringLiteral("%1-%2")
                            .arg(editor->Editor()->GetSelectionStart_Char())
                            .arg(editor->Editor()->GetSelectionEnd_Char()));
    };
    for (int i = 0; i < 4; ++i) {
      step(FindNextMatch);  // past the last match it goes on from the top
    }
    for (int i = 0; i < 3; ++i) {
      step(FindPreviousMatch);  // and backwards from the bottom
    }
    // The matches in "ab x\nab ab\n" sit at 0-2, 5-7 and 8-10. Four nexts from 0 wrap back to 0-2,
    // and three previous steps from there wrap to 8-10, then 5-7, then 0-2.
    QCOMPARE(selections.join(QLatin1Char(' ')), QStringLiteral("0-2 5-7 8-10 0-2 8-10 5-7 0-2"));

    // Ctrl+F starts from the selection on one line, or the word at the caret.
    editor->SetSelectionPos(8, 8);
    ShowFindReplaceForm(editor);
    QCOMPARE(form.FindBox()->text(), QStringLiteral("ab"));
    editor->SetSelectionPos(1, 4);
    ShowFindReplaceForm(editor);
    QCOMPARE(form.FindBox()->text(), QStringLiteral("b x"));
    // Characters 3 to 7 include the line break after "x", so the query is left unchanged.
    editor->SetSelectionPos(3, 7);  // over a line break: the query stays
    ShowFindReplaceForm(editor);
    QCOMPARE(form.FindBox()->text(), QStringLiteral("b x"));
  }

  void replacesAllAcrossOpenFilesUndoablePerFile() {
    QList<TfraBaseEditor*> editors;
    for (const char* name : {"r1.txt", "r2.txt", "r3.txt"}) {
      // Each file has CRLF breaks and two matching lines.
      const QString path = WriteFile(FDir, QString::fromLatin1(name), "a=1\r\nkeep\r\nc=2\r\n");
      editors.append(dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(path, false, false, nullptr)));
    }
    ShowFindReplaceForm();
    TfrmFindReplace& form = TfrmFindReplace::Inst();
    form.SetScope(TNuFindScope::efsAllOpenFiles);
    form.SetOptions({false, false, true});
    // The replacement swaps the two groups; per the comment, its surrounding spaces are dropped.
    form.ReplaceBox()->setText(QStringLiteral("  \\2=\\1  "));  // used without its spaces
    form.FindBox()->setText(QStringLiteral("(\\w+)=(\\d+)"));
    // Two matching lines in each of three files give 6.
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (6) in 3 files"));
    // One line first: only that line of that editor changes.
    auto* list = form.MatchFiles().GetMatchLineListByFileNameOrUrl(editors[2]->GetFileName());
    // child(1) is r3's second result line, "c=2", so only that line becomes "2=c".
    form.ResultsTree()->setCurrentItem(list->TreeviewNode->child(1));
    form.ReplaceSelectedOnly();
    QCOMPARE(editors[2]->GetEditorText(), QStringLiteral("a=1\r\nkeep\r\n2=c\r\n"));
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (5) in 3 files"));
    QString question;
    // The confirmation is answered Yes before ReplaceAllFiles raises it, and its text is captured.
    AnswerNextBox(&question, QStringLiteral("Yes"));
    form.ReplaceAllFiles();
    QCOMPARE(question, QStringLiteral("Replace 5 matches in 3 files (all open files)?\n\n"
                                      "Open in an editor, where Undo takes it back: "
                                      "3 files."));
    for (TfraBaseEditor* editor : editors) {
      QCOMPARE(editor->GetEditorText(), QStringLiteral("1=a\r\nkeep\r\n2=c\r\n"));
    }
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found nothing!"));
    // Undo in one editor restores only that file, because each file's replacement is its own undo
    // step. Re-searching then finds its two lines again.
    editors[1]->Editor()->Send(TnuCodeEditor::SCI_UNDO);
    QCOMPARE(editors[1]->GetEditorText(), QStringLiteral("a=1\r\nkeep\r\nc=2\r\n"));
    QCOMPARE(editors[0]->GetEditorText(), QStringLiteral("1=a\r\nkeep\r\n2=c\r\n"));
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (2) in 1 file"));
  }

  void searchesAFolderAndReplacesInAClosedFileKeepingItsBytes() {
    // Listed in .gitignore, debug.log is left out of the results. The binary logo.png is also
    // absent although it contains "old".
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
    // The folder box starts at the active file's folder, so the search covers site.
    QCOMPARE(form.FolderBox()->text(), editor->GetFolderNameOnly());  // the active file's folder
    form.SetScope(TNuFindScope::efsInFolder);
    form.SetOptions({true, false, false});
    form.FindBox()->setText(QStringLiteral("old"));
    // A folder search runs in the background, so the test waits until IsSearching turns false.
    QTRY_VERIFY(!form.IsSearching());
    QCOMPARE(ResultFiles(form),
             (QStringList{QStringLiteral("latin.txt"), QStringLiteral("open.txt"),
                          QStringLiteral("wide.txt")}));
    QVERIFY(form.ProgressLabel()->text().contains(QStringLiteral("matches")));
    const auto* wide = form.MatchFiles().GetMatchLineListByFileNameOrUrl(
        FDir.filePath(QStringLiteral("site/wide.txt")));
    // The UTF-16 file's match is reported on its second line.
    QCOMPARE(wide->Lines.front().LineNo, 2);

    // Replace in the closed Latin-1 file only: its other bytes and line breaks stay.
    auto* latinList = form.MatchFiles().GetMatchLineListByFileNameOrUrl(latin);
    // Selecting the file node limits ReplaceSelectedFileOnly to that file.
    form.ResultsTree()->setCurrentItem(latinList->TreeviewNode);
    form.ReplaceBox()->setText(QStringLiteral("new"));
    QString question;
    AnswerNextBox(&question, QStringLiteral("Yes"));
    form.ReplaceSelectedFileOnly();
    // A closed file is written on disk, and the question says this cannot be undone.
    QCOMPARE(question, QStringLiteral("Replace 1 match in 1 file (%1)?\n\n"
                                      "On disk, written at once; this cannot be undone: 1 file.")
                           .arg(latin));
    // Only "old" becomes "new"; the other bytes and the CRLF breaks are unchanged.
    QCOMPARE(ReadFile(latin), QByteArray("caf\xE9 new\r\n\xA9 na\xEFve\r\n"));
    // After the replacement, latin.txt no longer matches and drops out of the results.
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
    // Opening a file in far makes far the folder that the find window searches.
    FWindow->OpenFile(WriteFile(FDir, QStringLiteral("far/open.txt"), "x\n"), false, false,
                      nullptr);
    ShowFindReplaceForm();
    TfrmFindReplace& form = TfrmFindReplace::Inst();
    form.SetScope(TNuFindScope::efsInFolder);
    form.FindBox()->setText(QStringLiteral("needle"));
    QTRY_VERIFY(!form.IsSearching());
    QCOMPARE(ResultFiles(form), QStringList{QStringLiteral("deep.txt")});
    QTRY_VERIFY(form.FindBox()->hasFocus());
    // The Down keys move from the find box into the results tree: first to the file node, then to
    // its line.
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

  void replacesOnlyTheMatchesThroughTheEditor_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("regex");
    // For a result line, that line's match is selected in the editor before ReplaceSelectedOnly.
    QTest::addColumn<int>("line");  // the result line for "Selected Only"; -1: "Replace All"
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("saved");  // the file after saving; empty: not saved
    QTest::addColumn<QString>("problem");

    const QByteArray noFinalBreak("a x\nb x");
    QTest::newRow("last line without a line break, one line")
        << noFinalBreak << false << QStringLiteral("x") << QStringLiteral("y") << false << 1
        << QByteArray("a x\nb y") << QByteArray("a x\nb y") << QString();
    QTest::newRow("last line without a line break, all")
        << noFinalBreak << false << QStringLiteral("x") << QStringLiteral("y") << false << -1
        << QByteArray("a y\nb y") << QByteArray() << QString();
    const QByteArray mixed("x=1\r\nx=2\nx=3\rx=4\r\n");
    QTest::newRow("an LF line in a CRLF file keeps its LF")
        << mixed << false << QStringLiteral("x=(\\d)") << QStringLiteral("\\1=x") << true << 1
        << QByteArray("x=1\r\n2=x\nx=3\rx=4\r\n") << QByteArray() << QString();
    QTest::newRow("mixed line breaks, all")
        << mixed << false << QStringLiteral("x=(\\d)") << QStringLiteral("\\1=x") << true << -1
        << QByteArray("1=x\r\n2=x\n3=x\r4=x\r\n") << QByteArray() << QString();
    // The invalid bytes stay raw (never U+FFFD), and a match after one is where it is.
    const QByteArray bom(
        "\xEF\xBB\xBF"
        "caf\xC3\xA9 \xFF x\r\nx \xFE\r\n");
    QTest::newRow("byte-order mark and invalid bytes, one line")
        << bom << false << QStringLiteral("x") << QStringLiteral("why") << false << 0
        << QByteArray("caf\xC3\xA9 \xFF why\r\nx \xFE\r\n")
        << QByteArray(
               "\xEF\xBB\xBF"
               "caf\xC3\xA9 \xFF why\r\nx \xFE\r\n")
        << QString();
    QTest::newRow("byte-order mark and invalid bytes, all")
        << bom << false << QStringLiteral("x") << QStringLiteral("why") << false << -1
        << QByteArray("caf\xC3\xA9 \xFF why\r\nwhy \xFE\r\n")
        << QByteArray(
               "\xEF\xBB\xBF"
               "caf\xC3\xA9 \xFF why\r\nwhy \xFE\r\n")
        << QString();
    QTest::newRow("an empty replacement deletes")
        << QByteArray("a-b-c\n") << false << QStringLiteral("-") << QString() << false << -1
        << QByteArray("abc\n") << QByteArray() << QString();
    // A read-only editor keeps its text, and the problem message names the file.
    const QString readOnly = QStringLiteral("is open read-only; nothing was replaced in it.");
    QTest::newRow("read-only, one line")
        << QByteArray("x\n") << true << QStringLiteral("x") << QStringLiteral("y") << false << 0
        << QByteArray("x\n") << QByteArray() << readOnly;
    QTest::newRow("read-only, all")
        << QByteArray("x\n") << true << QStringLiteral("x") << QStringLiteral("y") << false << -1
        << QByteArray("x\n") << QByteArray() << readOnly;
  }

  void replacesOnlyTheMatchesThroughTheEditor() {
    QFETCH(QByteArray, file);
    QFETCH(bool, readOnly);
    QFETCH(QString, query);
    QFETCH(QString, replacement);
    QFETCH(bool, regex);
    QFETCH(int, line);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, saved);
    QFETCH(QString, problem);
    const QString path = WriteFile(FDir, QStringLiteral("edit.txt"), file);
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(path, readOnly, false, nullptr));
    QVERIFY(editor);
    const QByteArray before = editor->GetEditorTextBytes();
    QVERIFY(!before.contains("\xEF\xBF\xBD"));
    // The caret is moved to the end first, so the Replace All case can check it stays at the end.
    editor->Editor()->Send(TnuCodeEditor::SCI_DOCUMENTEND);
    ShowFindReplaceForm();
    TfrmFindReplace& form = TfrmFindReplace::Inst();
    form.SetScope(TNuFindScope::efsCurrentFile);
    form.SetOptions({false, false, regex});
    form.ReplaceBox()->setText(replacement);
    form.FindBox()->setText(query);
    // Waits until the single current-file result list is complete.
    QTRY_VERIFY(form.MatchFiles().Count() == 1 && !form.IsSearching());
    auto* list = form.MatchFiles().Items(0);
    QStringList boxes;
    long selectionStart = -1;
    if (line >= 0) {
      form.ResultsTree()->setCurrentItem(list->TreeviewNode->child(line));  // selects the match
      // The selection start of the selected match is recorded so it can be compared after
      // replacing.
      selectionStart = editor->Editor()->Send(TnuCodeEditor::SCI_GETSELECTIONSTART);
      form.ReplaceSelectedOnly();
    } else {
      // A read-only file raises a second box that reports the problem. It is given an empty
      // answer, and two boxes are expected in all.
      AnswerBoxesInTurn(&boxes, problem.isEmpty() ? QStringList{QStringLiteral("Yes")}
                                                  : QStringList{QStringLiteral("Yes"), QString()});
      form.ReplaceAllFiles();
      QTRY_COMPARE(boxes.size(), problem.isEmpty() ? 1 : 2);
    }
    QCOMPARE(editor->GetEditorTextBytes(), expected);
    if (!problem.isEmpty()) {
      // On a result line the problem goes to the error label; for Replace All it is the last box's
      // text.
      const QString shown = line >= 0 ? form.ErrorLabel()->text() : boxes.last();
      QCOMPARE(shown, QStringLiteral("\"%1\" %2").arg(path, problem));
      return;
    }
    // The caret stays on its text: at the end, or (a result line selects its match) around the
    // replacement. One undo takes back every match.
    if (line < 0) {
      QCOMPARE(editor->Editor()->Send(TnuCodeEditor::SCI_GETCURRENTPOS),
               editor->Editor()->Send(TnuCodeEditor::SCI_GETLENGTH));
    } else {
      QCOMPARE(editor->Editor()->Send(TnuCodeEditor::SCI_GETSELECTIONSTART), selectionStart);
      QVERIFY(!editor->GetSelectedText().isEmpty());
    }
    // One undo must restore the exact bytes loaded, whether one match or every match was replaced.
    editor->Editor()->Send(TnuCodeEditor::SCI_UNDO);
    QCOMPARE(editor->GetEditorTextBytes(), before);
    if (!saved.isEmpty()) {
      // Redo brings the replacement back so that saving writes it. The disk bytes can then be
      // compared.
      editor->Editor()->Send(TnuCodeEditor::SCI_REDO);
      QVERIFY(editor->Save(false));
      QCOMPARE(ReadFile(path), saved);
    }
  }

  void replacingKeepsTheCaretAndTheView() {
    // Enough matches that the editor takes them in as one edit of the span they cover.
    QByteArray text;
    for (int i = 0; i < 2000; ++i) {
      text += "line " + QByteArray::number(i) + " old\n";
    }
    const QString path = WriteFile(FDir, QStringLiteral("long.txt"), text);
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(path, false, false, nullptr));
    TnuCodeEditor* sci = editor->Editor();
    // The caret inside "old" of line 150, the view scrolled to line 140.
    const long caretLine = 150;
    sci->Send(TnuCodeEditor::SCI_GOTOPOS,
              static_cast<unsigned long>(
                  sci->Send(TnuCodeEditor::SCI_GETLINEENDPOSITION, caretLine) - 1));
    sci->Send(TnuCodeEditor::SCI_SETFIRSTVISIBLELINE, 140);
    ShowFindReplaceForm();
    TfrmFindReplace& form = TfrmFindReplace::Inst();
    form.SetScope(TNuFindScope::efsCurrentFile);
    form.SetOptions({true, false, false});
    form.ReplaceBox()->setText(QStringLiteral("brand new"));
    form.FindBox()->setText(QStringLiteral("old"));
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Found (2000) in 1 file"));
    QString question;
    AnswerNextBox(&question, QStringLiteral("Yes"));
    form.ReplaceAllFiles();
    QCOMPARE(question, QStringLiteral("Replace 2000 matches in 1 file (the current file)?\n\n"
                                      "Open in an editor, where Undo takes it back: "
                                      "1 file."));
    QCOMPARE(sci->GetTextRange_CharPos(0, 16), QStringLiteral("line 0 brand new"));
    QCOMPARE(sci->GetCurrentLineNo(), caretLine);
    // A caret inside a match goes to the start of its replacement.
    QCOMPARE(sci->Send(TnuCodeEditor::SCI_GETCURRENTPOS),
             sci->Send(TnuCodeEditor::SCI_POSITIONFROMLINE, caretLine) + 9);
    QCOMPARE(sci->Send(TnuCodeEditor::SCI_GETFIRSTVISIBLELINE), 140);
  }

  void replaceAllAfterACutShortFolderSearchSaysWhatItLeavesOut() {
    // Three files of 30,000 matching lines: the listing stops at its line limit after two.
    const QByteArray many = QByteArray("x\n").repeated(30'000);
    for (const char* name : {"big/1.txt", "big/2.txt", "big/3.txt"}) {
      WriteFile(FDir, QString::fromLatin1(name), many);
    }
    ShowFindReplaceForm();
    TfrmFindReplace& form = TfrmFindReplace::Inst();
    form.FolderBox()->setText(FDir.filePath(QStringLiteral("big")));
    form.SetScope(TNuFindScope::efsInFolder);
    form.SetOptions({true, false, false});
    form.ReplaceBox()->setText(QStringLiteral("y"));
    form.FindBox()->setText(QStringLiteral("x"));
    // A folder of 90,000 matching lines can take long, so the wait is up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!form.IsSearching() && form.MatchFiles().Count() >= 2, 20000);
    QVERIFY(form.ProgressLabel()->text().contains(QStringLiteral("stopped at 50000 lines")));
    QString question;
    // Answering No means nothing is written, which the unchanged 1.txt confirms.
    AnswerNextBox(&question, QStringLiteral("No"));
    form.ReplaceAllFiles();
    QTRY_VERIFY(!question.isEmpty());
    QVERIFY2(question.endsWith(QStringLiteral(
                 "The search of the folder did not finish (it stopped at 50000 listed lines): "
                 "only the files listed are replaced in; the files it did not reach are left as "
                 "they are.")),
             qPrintable(question));
    QVERIFY(question.contains(QStringLiteral("On disk, written at once; this cannot be undone")));
    QCOMPARE(ReadFile(FDir.filePath(QStringLiteral("big/1.txt"))), many);
  }

 private:
  QTemporaryDir FDir;
  // Created by init and closed by cleanup for each test.
  std::unique_ptr<TfrmMainCustom> FWindow;
};

TESSELO_TEST_MAIN(TstFindReplace)
#include "tst_find_replace.moc"
