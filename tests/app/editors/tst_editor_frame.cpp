/*
 * Exercises the base editor frame end to end on files in a fresh temporary directory. Loading and
 * saving must keep a document's encoding and every unedited byte. Saves must ask before losing
 * characters, overwriting a changed or read-only file, or reading past unreadable bytes, and an
 * outside change must raise one reload pane. Each test builds its own TfraBaseEditor over a
 * TFilePageInfo page and answers message boxes ahead of time through AnswerNextBox or
 * AnswerBoxesInTurn, which hand back the box texts for checks. Further tests cover close prompts,
 * Enter indentation in a main window, idle background parsing with its size bound, and the status
 * labels.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "controls/msg_pane.h"
#include "core/parsers/token.h"
#include "core/settings/app_settings.h"
#include "core/settings/parse_limit.h"
#include "core/settings/settings_lock.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "editors/text_document.h"
#include "mainform/file_page_info.h"
#include "mainform/main_form.h"
#include "shell/delay_queue.h"
#include "shell/msg_hub.h"
#include "shell/ts_app.h"
#include "support/box_answer.h"
#include "support/test_files.h"
#include "support/test_main.h"

namespace {

// Reads the file's raw bytes with no decoding, so comparisons see marks, zero bytes and legacy
// bytes exactly as they are on disk.
QByteArray ReadAll(const QString& aFile) {
  QFile f(aFile);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Truncates before writing so a shorter rewrite leaves no tail of the earlier content; the bytes
// go out exactly as given.
void WriteAll(const QString& aFile, const QByteArray& aBytes) {
  QFile f(aFile);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(aBytes);
}

// A frame whose background parse reports one token per line, counting the parses it ran.
class TLineParsingEditor : public TfraBaseEditor {
 public:
  using TfraBaseEditor::TfraBaseEditor;
  // Incremented each time the frame asks for a parse body, so a test can tell whether a parse was
  // started and how many.
  int Parses = 0;

 protected:
  // The editor text is read here, before the body is returned, and the body captures that copy by
  // value, so it never touches the editor while it runs.
  TParseTask::TBody CreateParseTaskBody(const QByteArray&) override {
    ++Parses;
    const QString text = GetEditorText();
    return [text](std::stop_token, const TParseTask::TPost& aPost) {
      auto list = std::make_shared<tesselo::TNuTokenList>(true);
      // Positions start at 1 and each token spans its line inclusively, the extra 1 stepping over
      // the newline: for "one\ntwo" the tokens run 1 to 3 and 5 to 7.
      int pos = 1;
      for (const QString& line : text.split(QLatin1Char('\n'))) {
        auto* token = new tesselo::TNuToken();
        token->Name = line.toStdString();
        token->PosStart = pos;
        token->PosEnd = pos + static_cast<int>(line.size()) - 1;
        pos += static_cast<int>(line.size()) + 1;
        list->Add(token);
      }
      // The amended source is what GetProcessedSourceCode later reports; the token list is what
      // ParsedSrcTree then holds.
      aPost(TParseTask::kMsgAmendedSource, QStringLiteral("amended"));
      aPost(TParseTask::kMsgTokenList, list);
    };
  }
};

}  // namespace

// Each slot is a Qt Test case; init runs before every one and gives it an empty temporary
// directory in FDir.
class TstEditorFrame : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() { FDir = std::make_unique<QTemporaryDir>(); }

  // The frame needs the page it belongs to: a null page makes the constructor throw
  // std::invalid_argument.
  void requiresItsPage() {
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             TfraBaseEditor(QStringLiteral("a.txt"), nullptr));
  }

  // Each row gives the file bytes, the text they must load as, and the bytes the saved file must
  // start with once "!" has been appended at the end.
  void loadAndSaveKeepTheDocumentsEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("savedPrefix");
    // A page without a charset declaration relies on its mark to be read as UTF-8.
    QTest::newRow("utf-8 with BOM keeps it")
        << QByteArray("\xEF\xBB\xBFh\xC3\xA9") << QStringLiteral("h\u00e9")
        << QByteArray("\xEF\xBB\xBFh\xC3\xA9!");
    // Without a mark on load, the saved bytes must have none either.
    QTest::newRow("utf-8 without BOM gets none")
        << QByteArray("h\xC3\xA9") << QStringLiteral("h\u00e9") << QByteArray("h\xC3\xA9!");
    // The explicit length keeps the embedded zero bytes that a plain literal would stop at.
    QTest::newRow("utf-16 LE with BOM")
        << QByteArray("\xFF\xFEh\x00i\x00", 6) << QStringLiteral("hi")
        << QByteArray("\xFF\xFEh\x00i\x00!\x00", 8);
    // Markless UTF-16 must still load as "<p>hi</p>" and gains a mark on save, so only the first
    // four bytes of the saved file are checked.
    QTest::newRow("utf-16 LE without BOM is saved with one")
        << QByteArray("<\x00p\x00>\x00h\x00i\x00<\x00/\x00p\x00>\x00", 18)
        << QStringLiteral("<p>hi</p>") << QByteArray("\xFF\xFE<\x00", 4);
    // Only the first six bytes are compared, which is enough to show the charset was kept rather
    // than the text converted.
    const QByteArray cyrillic = QByteArray::fromHex(
        "cff0e8e2e5f22c20ece8f02120ddf2e020f1f2f0e0ede8f6e020ede0efe8f1e0ede020ede020f0f3f1f1eaeeec"
        "20"
        "ffe7fbeae52e");
    QTest::newRow("windows-1251 stays windows-1251")
        << cyrillic << QString::fromUtf8("Привет, мир! Эта страница написана на русском языке.")
        << cyrillic.left(6);
  }
  void loadAndSaveKeepTheDocumentsEncoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QByteArray, savedPrefix);
    const QString file = FDir->filePath(QStringLiteral("doc.txt"));
    WriteAll(file, bytes);
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.txt"), &page);
    // Loaded text must match the row, the document must start unmodified, and the frame must take
    // the file's path as its name.
    QVERIFY(editor.LoadFromFile(file, false, false));
    QCOMPARE(editor.GetEditorText(), text);
    QVERIFY(!editor.GetIsModified());
    QCOMPARE(editor.GetFileName(), file);
    // Caret at the end so the replace-selection inserts "!" after the last character, which is
    // where savedPrefix expects it.
    editor.Editor()->Goto_CharPos(editor.Editor()->CharCount());
    editor.Editor()->SendScintilla(TnuCodeEditor::SCI_REPLACESEL, "!");
    QVERIFY(editor.GetIsModified());
    QVERIFY(editor.Save(false));
    QVERIFY(!editor.GetIsModified());
    // On a mismatch the failure message shows the saved bytes in hex.
    QVERIFY2(ReadAll(file).startsWith(savedPrefix), ReadAll(file).toHex().constData());
  }

  // Saving marks the text as the file's without forgetting how it came to be: undo goes back
  // past a save, and the modified state follows the saved text; a reload is one step too.
  void undoGoesBackPastSavesAndReloads() {
    const QString file = WriteFile(*FDir, QStringLiteral("page.html"), "<p>a</p>");
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.html"), &page);
    QVERIFY(editor.LoadFromFile(file, false, false));
    TnuCodeEditor& sci = *editor.Editor();
    QVERIFY(!sci.Send(TnuCodeEditor::SCI_CANUNDO));  // an opened file has no history
    // The length argument is 2, the size of "b1".
    sci.SendScintilla(TnuCodeEditor::SCI_APPENDTEXT, 2UL, "b1");
    // The save point now sits after "b1", so in the steps below the document is clean exactly when
    // the text is "<p>a</p>b1".
    QVERIFY(editor.Save(false));
    sci.SendScintilla(TnuCodeEditor::SCI_APPENDTEXT, 2UL, "c2");
    struct TStep {
      const char* Command;
      const char* Text;
      bool Modified;
    };
    // Undo and redo move back and forth across the save point; Modified is true only away from the
    // saved text, and CanSave must agree with it at every step.
    const TStep steps[] = {{"undo", "<p>a</p>b1", false},
                           {"undo", "<p>a</p>", true},
                           {"redo", "<p>a</p>b1", false},
                           {"redo", "<p>a</p>b1c2", true},
                           {"undo", "<p>a</p>b1", false}};
    for (const TStep& step : steps) {
      sci.Send(qstrcmp(step.Command, "undo") == 0 ? TnuCodeEditor::SCI_UNDO
                                                  : TnuCodeEditor::SCI_REDO);
      QCOMPARE(editor.GetEditorText(), QString::fromLatin1(step.Text));
      QCOMPARE(editor.GetIsModified(), step.Modified);
      QCOMPARE(editor.Document().CanSave(), step.Modified);
    }

    // Rewriting the file on disk is an outside change; QTRY waits until the frame shows its reload
    // pane.
    WriteFile(*FDir, QStringLiteral("page.html"), "<p>theirs</p>");
    QTRY_VERIFY(editor.ReloadPane());
    // The reload is itself one undo step: a single undo returns to the text saved before, now
    // modified because the file holds "<p>theirs</p>".
    editor.MsgPaneClick_ReloadFileContent();
    QTRY_COMPARE(editor.GetEditorText(), QStringLiteral("<p>theirs</p>"));
    QVERIFY(!editor.GetIsModified());
    sci.Send(TnuCodeEditor::SCI_UNDO);
    QCOMPARE(editor.GetEditorText(), QStringLiteral("<p>a</p>b1"));
    QVERIFY(editor.GetIsModified());
  }

  void charactersTheEncodingCannotHoldAreNotLostSilently() {
    const QString file = FDir->filePath(QStringLiteral("latin.txt"));
    // The character added below is outside the charset this file loads with, so Save must ask
    // before it can be written.
    WriteAll(file, QByteArray::fromHex(
                       "cff0e8e2e5f22c20ece8f02120dde0f220f1f2f0e0ede8f6e020ede0efe8f1e0ede0"));
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.txt"), &page);
    QVERIFY(editor.LoadFromFile(file, false, false));
    const QByteArray before = ReadAll(file);
    editor.SetEditorText(editor.GetEditorText() + QStringLiteral(" \u4e2d"), false);
    QString question;
    AnswerNextBox(&question);  // cancel
    // Cancelling the question leaves the file byte for byte as it was and the document still
    // modified.
    QVERIFY(!editor.Save(false));
    QVERIFY(question.contains(QStringLiteral("UTF-8")));
    QCOMPARE(ReadAll(file), before);
    QVERIFY(editor.GetIsModified());
    // Answering with the UTF-8 button saves the whole text as UTF-8 and switches the document's
    // encoding along with it.
    AnswerNextBox(&question, QStringLiteral("UTF-8"));
    QVERIFY(editor.Save(false));
    QCOMPARE(QString::fromUtf8(ReadAll(file)), editor.GetEditorText());
    QCOMPARE(editor.Document().Encoding().CodePage, 65001);
  }

  // A file opened, edited at one place and saved keeps every other byte: zero bytes, bytes that
  // are no UTF-8 and a legacy charset all come back as they were.
  void anEditChangesNothingElse_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");  // the saved file: an "X" after the first "<p>"
    // Builds a page long enough that the zero byte lies deep in the file; the expected file is the
    // same bytes with "X" after the first "<p>", at offset 3.
    QByteArray nul;
    for (int i = 0; i < 400; ++i) {
      nul += "<p>caf\xC3\xA9 line " + QByteArray::number(i) + "</p>\n";
    }
    nul.insert(2216, '\0');
    QTest::newRow("zero byte") << nul << QByteArray(nul).insert(3, 'X');
    // Every line mixes bytes that are not valid UTF-8 with a valid two-byte character, so invalid
    // and valid sequences alternate throughout the file.
    QByteArray invalid = "<p>start</p>\n";
    for (int i = 0; i < 600; ++i) {
      invalid += "ok \xFF\xC3 x\xE2\x82 \xC3\xA9\n";
    }
    QTest::newRow("invalid UTF-8") << invalid << QByteArray(invalid).insert(3, 'X');
    // The X goes at offset 6, after the three mark bytes and the three of "<p>".
    const QByteArray withBom = "\xEF\xBB\xBF<p>caf\xC3\xA9 \xFF</p>";
    // The mark stays, and so does the byte that is no character.
    QTest::newRow("invalid UTF-8 with BOM") << withBom << QByteArray(withBom).insert(6, 'X');
    // Latin1Page gives a page with a charset declaration; the X goes right after its first "<p>",
    // found in the raw bytes.
    const QByteArray latin1 = Latin1Page();
    QTest::newRow("Latin-1 with a charset declaration")
        << latin1 << QByteArray(latin1).insert(latin1.indexOf("<p>") + 3, 'X');
  }
  void anEditChangesNothingElse() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    const QString file = FDir->filePath(QStringLiteral("page.html"));
    WriteAll(file, bytes);
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.html"), &page);
    QVERIFY(editor.LoadFromFile(file, false, false));
    // The insert offset is looked up in the editor's UTF-8 text, not in the file bytes, since for
    // a legacy charset the two differ.
    const QByteArray text = editor.Editor()->GetTextUtf8();
    QVERIFY(text.size() >= bytes.size() - 3);  // all of it, past any zero byte
    editor.Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT,
                                   static_cast<unsigned long>(text.indexOf("<p>") + 3), "X");
    QVERIFY(editor.Save(false));
    const QByteArray saved = ReadAll(file);
    // Comparing the sizes first gives a readable failure message; the full byte comparison then
    // follows as a plain check.
    QCOMPARE(saved.size(), expected.size());
    QVERIFY(saved == expected);
  }

  // Bytes a legacy or UTF-16 document's charset cannot read are not replaced without a word.
  void unreadableBytesAreReplacedOnlyWhenTheUserSaysSo() {
    const QString file = FDir->filePath(QStringLiteral("odd.txt"));
    const QByteArray bytes("\xFF\xFEh\x00i\x00\x00\xD8!\x00", 10);  // a lone surrogate
    WriteAll(file, bytes);
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.txt"), &page);
    QVERIFY(editor.LoadFromFile(file, false, false));
    // One inserted character makes the document modified, so Save has something to write.
    editor.Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "x");
    QStringList texts;
    // An empty answer cancels, as in the tests above: the save stops, the box names the invalid
    // data, and the file keeps its bytes.
    AnswerBoxesInTurn(&texts, {QString()});
    QVERIFY(!editor.Save(false));
    QVERIFY(texts.last().contains(QStringLiteral("not valid")));
    QCOMPARE(ReadAll(file), bytes);
    // With "Save anyway" the unreadable unit is written as a replacement in its place, and the
    // inserted x follows the mark.
    AnswerBoxesInTurn(&texts, {QStringLiteral("Save anyway")});
    QVERIFY(editor.Save(false));
    QCOMPARE(ReadAll(file), QByteArray("\xFF\xFEx\x00h\x00i\x00\xFD\xFF!\x00", 12));
  }

  void latin1SavedAsUtf8SaysSoInThePageOnceWritten() {
    const QString file = FDir->filePath(QStringLiteral("page.html"));
    WriteAll(file, Latin1Page());
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.html"), &page);
    QVERIFY(editor.LoadFromFile(file, false, false));
    // Kept to show that a failed save leaves the label as it was.
    const QString latinLabel = editor.EncodingLabel()->text();
    QVERIFY(latinLabel != QStringLiteral("UTF-8"));
    // A character the page's charset cannot hold, so saving asks whether to switch to UTF-8.
    editor.Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "\xE4\xB8\xAD");

    // A write that fails leaves the document in its old encoding.
    const QString folder = FDir->filePath(QStringLiteral("taken"));
    // A non-empty directory stands where the file should go, so the write fails.
    QDir().mkpath(folder + QStringLiteral("/inside"));
    QStringList texts;
    // Two boxes in turn: the encoding question answered with UTF-8, then the error box dismissed.
    AnswerBoxesInTurn(&texts, {QStringLiteral("UTF-8"), QString()});
    QVERIFY(!editor.SaveToFile(folder));
    QCOMPARE(texts.size(), 2);
    QVERIFY(texts[1].startsWith(QStringLiteral("Cannot save")));
    QCOMPARE(editor.EncodingLabel()->text(), latinLabel);
    // The page's declaration still names its old charset: it is rewritten only together with a
    // write that succeeds.
    QVERIFY(editor.GetEditorText().contains(QStringLiteral("iso-8859-1")));

    AnswerBoxesInTurn(&texts, {QStringLiteral("UTF-8")});
    QVERIFY(editor.Save(false));
    const QByteArray saved = ReadAll(file);
    // After a successful save the new character comes first, the declaration says utf-8, and the
    // file and the editor hold the same UTF-8 text.
    QVERIFY(saved.startsWith("\xE4\xB8\xAD<html><head><meta charset=\"utf-8\"></head>"));
    QVERIFY(saved.contains("Le caf\xC3\xA9 est"));
    QCOMPARE(editor.EncodingLabel()->text(), QStringLiteral("UTF-8"));
    QCOMPARE(QString::fromUtf8(saved), editor.GetEditorText());
    QVERIFY(!editor.GetIsModified());
  }

  // Save looks at the file first and asks when it is not as this document left it.
  void saveAsksBeforeWritingOverAnotherVersion() {
    const QString file = FDir->filePath(QStringLiteral("page.html"));
    const QString other = FDir->filePath(QStringLiteral("other.html"));
    WriteAll(file, "<p>mine</p>");
    WriteAll(other, "<p>other file</p>");
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.html"), &page);
    QVERIFY(editor.LoadFromFile(file, false, false));
    editor.Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "edited ");

    // The file is changed behind the editor's back before the save.
    WriteAll(file, "<p>theirs, longer</p>");
    QStringList texts;
    AnswerBoxesInTurn(&texts, {QString()});  // cancel
    QVERIFY(!editor.Save(false));
    QVERIFY(texts.last().contains(QStringLiteral("changed by another program")));
    QCOMPARE(ReadAll(file), QByteArray("<p>theirs, longer</p>"));
    // Overwrite writes the editor's text over their version.
    AnswerBoxesInTurn(&texts, {QStringLiteral("Overwrite")});
    QVERIFY(editor.Save(false));
    QCOMPARE(ReadAll(file), QByteArray("edited <p>mine</p>"));

    // Swapped for a link: overwriting replaces the link, never the file it points to.
    editor.Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "again ");
    // The path now is a link to other.html; Overwrite must replace the link with a regular file
    // and leave its target's bytes alone.
    QFile::remove(file);
    QVERIFY(QFile::link(other, file));
    AnswerBoxesInTurn(&texts, {QStringLiteral("Overwrite")});
    QVERIFY(editor.Save(false));
    QVERIFY(texts.last().contains(QStringLiteral("replaced by a link")));
    QVERIFY(!QFileInfo(file).isSymLink());
    QCOMPARE(ReadAll(file), QByteArray("again edited <p>mine</p>"));
    QCOMPARE(ReadAll(other), QByteArray("<p>other file</p>"));

    // Reload takes their version and leaves the document clean.
    editor.Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "more ");
    WriteAll(file, "<p>theirs again</p>");
    // Reload takes their version instead: nothing is written, so Save returns false, and the
    // document ends clean.
    AnswerBoxesInTurn(&texts, {QStringLiteral("Reload")});
    QVERIFY(!editor.Save(false));
    QCOMPARE(editor.GetEditorText(), QStringLiteral("<p>theirs again</p>"));
    QVERIFY(!editor.GetIsModified());

    // A file deleted meanwhile is simply written anew.
    editor.Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "back ");
    // With the file gone there is no other version to protect; the unchanged count of box texts
    // shows Save wrote without asking.
    QFile::remove(file);
    const qsizetype boxes = texts.size();
    QVERIFY(editor.Save(false));
    QCOMPARE(texts.size(), boxes);
    QCOMPARE(ReadAll(file), QByteArray("back <p>theirs again</p>"));
  }

  void aReadOnlyFileIsWrittenOnlyWhenTheUserSaysSo() {
    const QString file = FDir->filePath(QStringLiteral("frozen.txt"));
    WriteAll(file, "old");
    // Read-only for everyone, so Save has to ask first.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.txt"), &page);
    QVERIFY(editor.LoadFromFile(file, false, false));
    editor.Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "new ");
    QStringList texts;
    // Cancelling leaves "old" in the file.
    AnswerBoxesInTurn(&texts, {QString()});
    QVERIFY(!editor.Save(false));
    QVERIFY(texts.last().contains(QStringLiteral("read-only")));
    QCOMPARE(ReadAll(file), QByteArray("old"));
    AnswerBoxesInTurn(&texts, {QStringLiteral("Save anyway")});
    QVERIFY(editor.Save(false));
    QCOMPARE(ReadAll(file), QByteArray("new old"));
    // Saving anyway writes the new text but keeps the file read-only: no write bit is set
    // afterwards.
    QCOMPARE(QFile::permissions(file) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
  }

  // Another running copy holds the settings lock while a file is saved: the window goes on
  // answering, and the history entry reaches the file once the lock is free.
  void aHeldSettingsLockNeverStopsTheWindow() {
    const QString lockFile = TsApp().SettingsLockFileName();
    QVERIFY(TsApp().FlushSettingsWrites(20000));  // so that only the holder can have the lock
    QProcess holder;
    // flock holds an exclusive lock on the settings lock file for as long as cat runs, and cat
    // runs until its input is closed.
    holder.start(QStringLiteral("flock"), {QStringLiteral("-x"), lockFile, QStringLiteral("cat")});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY([&] {  // the holder has the lock once we cannot take it
      try {
        // A zero timeout makes the probe throw ESettingsBusy at once while another process holds
        // the lock.
        tesselo::TSettingsLock probe(lockFile.toStdString(), std::chrono::milliseconds(0));
        return false;
      } catch (const tesselo::ESettingsBusy&) {
        return true;
      }
    }());

    const QString file = FDir->filePath(QStringLiteral("held lock.html"));
    WriteAll(file, "<p>x</p>");
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.html"), &page);
    QVERIFY(editor.LoadFromFile(file, false, false));
    editor.Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "y");
    // Save returns although the lock is held: the history write does not block it.
    QVERIFY(editor.Save(false));
    bool answered = false;
    // A delayed proc runs only when the event loop turns, so seeing it run shows the window kept
    // answering after the save.
    PostDelayedProc([&answered] { answered = true; }, QStringLiteral("test.Answered"));
    QTRY_VERIFY(answered);
    const auto inHistory = [&] {
      std::vector<tesselo::TFileInfoRec> history;
      TsApp().AppSettings().GetEditorFileAndPreviewRemoteURLHistory(history, file.toStdString(), 0);
      return !history.empty();
    };
    // While the lock is held the history entry has not yet reached the settings.
    QVERIFY(!inHistory());

    holder.closeWriteChannel();  // cat ends, and flock lets go with it
    QVERIFY(holder.waitForFinished());
    // Once the holder has ended, the pending history write lands within the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(inHistory(), 20000);
    // Flushes pending writes and removes the entry, so the shared settings are left without it.
    QVERIFY(TsApp().FlushSettingsWrites(20000));
    TsApp().AppSettings().DeleteEditorFileHistory(file.toStdString());
  }

  void aFailedSaveTellsWhyAndKeepsTheDocumentModified() {
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.txt"), &page);
    // A document never saved, so its name is still the placeholder.
    editor.SetEditorText(QStringLiteral("text"), false);
    const QString folder = FDir->filePath(QStringLiteral("taken"));
    // A non-empty directory in the way makes the write fail.
    QDir().mkpath(folder + QStringLiteral("/inside"));
    QString error;
    AnswerNextBox(&error);
    QVERIFY(!editor.SaveToFile(folder));
    QVERIFY(error.startsWith(QStringLiteral("Cannot save")));
    QVERIFY(editor.GetIsModified());
    // A failed save to a new path keeps the old name rather than adopting the target.
    QCOMPARE(editor.GetFileName(), QStringLiteral("Noname1.txt"));
  }

  void outsideChangesShowOneReloadPaneOwnSavesNone() {
    const QString file = FDir->filePath(QStringLiteral("page.html"));
    QString lines;
    // 200 lines are taller than the 300 pixel frame, so the first visible line can later be set to
    // 50.
    for (int i = 0; i < 200; ++i) {
      lines += QStringLiteral("<p>line %1</p>\n").arg(i);
    }
    WriteAll(file, lines.toUtf8());
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.txt"), &page);
    editor.resize(600, 300);
    editor.show();
    QVERIFY(editor.LoadFromFile(file, false, true));
    // The editor is made writable before the text is replaced and saved.
    editor.Editor()->SetReadOnly(false);
    editor.SetEditorText(lines + QStringLiteral("<p>mine</p>\n"), false);
    QVERIFY(editor.Save(false));
    // Gives any change notice caused by the frame's own save time to arrive; it must not raise a
    // pane.
    QTest::qWait(300);
    QVERIFY(editor.ReloadPane() == nullptr);  // our own save

    WriteAll(file, (lines + QStringLiteral("<p>theirs</p>\n")).toUtf8());
    QTRY_VERIFY(editor.ReloadPane() != nullptr);
    TMsgPane* pane = editor.ReloadPane();
    QCOMPARE(pane->Text(), TfraBaseEditor::kReloadPaneText);
    // A second outside change while the pane is up reuses it rather than adding another.
    WriteAll(file, (lines + QStringLiteral("<p>theirs again</p>\n")).toUtf8());
    QTest::qWait(300);
    QCOMPARE(editor.ReloadPane(), pane);  // still one pane

    // Read-only state and scroll position are set before the reload, so the checks after it show
    // the reload keeps both.
    editor.Editor()->SetReadOnly(true);
    editor.Editor()->Send(TnuCodeEditor::SCI_SETFIRSTVISIBLELINE, 50);
    editor.MsgPaneClick_ReloadFileContent();
    QTRY_VERIFY(editor.ReloadPane() == nullptr);
    QVERIFY(editor.GetEditorText().endsWith(QStringLiteral("<p>theirs again</p>\n")));
    QCOMPARE(editor.Editor()->Send(TnuCodeEditor::SCI_GETFIRSTVISIBLELINE), 50L);
    QVERIFY(editor.Editor()->IsReadOnly());
  }

  void closePromptTexts() {
    TFilePageInfo page;
    TfraBaseEditor downloaded(QStringLiteral("Noname3.html"), &page);
    // With a remote URL set, the prompt ends with a note naming where the file was downloaded
    // from.
    downloaded.SetRemoteUrl(QStringLiteral("https://example.org/page.html"));
    downloaded.SetEditorText(QStringLiteral("<p>x</p>"), false);
    QString text;
    AnswerNextBox(&text);  // cancel: stays open
    QVERIFY(!downloaded.AskToClose());
    QCOMPARE(text, QStringLiteral(
                       "Filename: Noname3.html\n\nFile is modified, do you want to save it?\n\n"
                       "NOTE: This file's downloaded from:\nhttps://example.org/page.html"));

    TfraBaseEditor fresh(QStringLiteral("Noname4.txt"), &page);
    fresh.SetEditorText(QStringLiteral("x"), false);
    QSignalSpy beforeClose(&TMsgHub::Inst(), &TMsgHub::codeEditorBeforeClose);
    // Answering No lets the close go ahead without saving; PrepareToClose then emits
    // codeEditorBeforeClose once, with the frame and its file name.
    AnswerNextBox(&text, QStringLiteral("No"));
    QVERIFY(fresh.AskToClose());
    fresh.PrepareToClose();
    QVERIFY(text.endsWith(QStringLiteral("\n\nNOTE: This is a new, unsaved file!")));
    QCOMPARE(beforeClose.size(), 1);
    QCOMPARE(beforeClose[0][0].value<ICodeEditor*>(), static_cast<ICodeEditor*>(&fresh));
    QCOMPARE(beforeClose[0][1].toString(), fresh.GetFileName());
  }

  void enterKeepsTheLinesIndentation() {
    TfrmMainCustom window;
    // The main form is registered with the app so the editor from CreateNewFile lives in a real,
    // active window and can take keyboard focus.
    TsApp().SetMainForm(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* editor = dynamic_cast<TfraBaseEditor*>(window.CreateNewFile(
        TNuLangType::ltPlainText, QStringLiteral("    <p>ab</p>"), {}, {}, {}, false, false));
    QVERIFY(editor);
    editor->Editor()->setFocus();
    QTRY_VERIFY(editor->Editor()->hasFocus());

    // Offset 8 is between "a" and "b" (four spaces plus "<p>a"), so Enter splits there and the new
    // line gets the four spaces.
    editor->Editor()->Goto_CharPos(8);
    QTest::keyClick(editor->Editor(), Qt::Key_Return);
    QTRY_COMPARE(editor->GetEditorText(), QStringLiteral("    <p>a\n    b</p>"));
    // Enter at the very start adds an empty line above, and the moved line keeps its own
    // indentation unchanged.
    editor->Editor()->Goto_CharPos(0);
    QTest::keyClick(editor->Editor(), Qt::Key_Return);
    QTRY_COMPARE(editor->GetEditorText(), QStringLiteral("\n    <p>a\n    b</p>"));

    // Another tab's editor is active: not ours to handle.
    window.CreateNewFile(TNuLangType::ltPlainText, QStringLiteral("other"), {}, {}, {}, false,
                         false);
    // cancel starts true so the check below shows HandleShortcut clearing it when it declines the
    // key.
    bool cancel = true;
    QVERIFY(!editor->HandleShortcut(Qt::NoModifier, Qt::Key_Return, cancel));
    QVERIFY(!cancel);
    TsApp().SetIsQuiting(true);
    TsApp().SetMainForm(nullptr);
  }

  void parsesWhenIdleNotForLargeOrBlankDocuments() {
    TFilePageInfo page;
    TLineParsingEditor editor(QStringLiteral("Noname6.txt"), &page);
    editor.show();
    editor.ToggleNavPane();  // unfold the tree
    editor.Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "one\ntwo\nthree");
    QCOMPARE(editor.Parses, 0);  // not during the edit
    QTRY_VERIFY(editor.ParsedSrcTree() != nullptr);
    QCOMPARE(editor.Parses, 1);
    // Three lines give three tokens from TLineParsingEditor's body.
    QCOMPARE(editor.ParsedSrcTree()->Count(), 3);
    QCOMPARE(editor.GetProcessedSourceCode(), QStringLiteral("amended"));
    QTRY_COMPARE(editor.NavTree()->topLevelItemCount(), 3);

    // Selecting a node selects its token, and the caret move does not select a node again.
    editor.NavTree()->setCurrentItem(editor.NavTree()->topLevelItem(1));
    QTRY_COMPARE(editor.GetSelectedText(), QStringLiteral("two"));

    // Whitespace-only text is not parsed: the parsed tree goes away and the navigation tree
    // empties.
    editor.SetEditorText(QStringLiteral("  \n\n \t"), false);
    QTRY_VERIFY(editor.ParsedSrcTree() == nullptr);
    QCOMPARE(editor.NavTree()->topLevelItemCount(), 0);

    // The bound is a setting (16 MiB unless changed): a document that long is parsed, a longer
    // one is not.
    QCOMPARE(TfraBaseEditor::MaxParseBytes(), 16 * 1024 * 1024);
    // With the bound at 4096 bytes, 4096 characters are parsed once more and 4097 are not, so the
    // count stays at parses + 1.
    TsApp().AppSettings().ForceValue(tesselo::kKeyMaxBackgroundParseBytes, std::int64_t{4096});
    const int parses = editor.Parses;
    editor.SetEditorText(QString(4096, QLatin1Char('x')), false);
    QTRY_COMPARE(editor.Parses, parses + 1);
    editor.SetEditorText(QString(4097, QLatin1Char('x')), false);
    QTest::qWait(100);
    QCOMPARE(editor.Parses, parses + 1);
    // Zero brings back the default bound.
    TsApp().AppSettings().ForceValue(tesselo::kKeyMaxBackgroundParseBytes, std::int64_t{0});
    QCOMPARE(TfraBaseEditor::MaxParseBytes(), 16 * 1024 * 1024);
  }

  void labelsShowLineColumnAndEncoding() {
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname7.txt"), &page);
    editor.show();
    editor.SetEditorText(QStringLiteral("ab\ncd"), false);
    editor.Editor()->Goto_CharPos(4);
    QTRY_COMPARE(editor.LineColLabel()->text(), QStringLiteral("2:2"));
    QCOMPARE(editor.EncodingLabel()->text(), QStringLiteral("UTF-8"));
  }

 private:
  // Recreated by init before each test; replacing it deletes the previous QTemporaryDir, which
  // removes its directory.
  std::unique_ptr<QTemporaryDir> FDir;
};

TESSELO_TEST_MAIN(TstEditorFrame)
#include "tst_editor_frame.moc"
