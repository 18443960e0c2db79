#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "controls/msg_pane.h"
#include "core/parsers/token.h"
#include "core/settings/parse_limit.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "shell/file_page_info.h"
#include "shell/global_msg_mgr.h"
#include "shell/global_msgs.h"
#include "shell/main_form.h"
#include "shell/ts_app.h"
#include "support/box_answer.h"
#include "support/test_main.h"

namespace {

QByteArray ReadAll(const QString& aFile) {
  QFile f(aFile);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void WriteAll(const QString& aFile, const QByteArray& aBytes) {
  QFile f(aFile);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(aBytes);
}

// A frame whose background parse reports one token per line, counting the parses it ran.
class TLineParsingEditor : public TfraBaseEditor {
 public:
  using TfraBaseEditor::TfraBaseEditor;
  int Parses = 0;

 protected:
  TParseTask::TBody CreateParseTaskBody() override {
    ++Parses;
    const QString text = GetEditorText();
    return [text](std::stop_token, const TParseTask::TPost& aPost) {
      auto list = std::make_shared<tesselo::TNuTokenList>(true);
      int pos = 1;
      for (const QString& line : text.split(QLatin1Char('\n'))) {
        auto* token = new tesselo::TNuToken();
        token->Name = line.toStdString();
        token->PosStart = pos;
        token->PosEnd = pos + static_cast<int>(line.size()) - 1;
        pos += static_cast<int>(line.size()) + 1;
        list->Add(token);
      }
      aPost(TParseTask::kMsgAmendedSource, QStringLiteral("amended"));
      aPost(TParseTask::kMsgTokenList, list);
    };
  }
};

}  // namespace

class TstEditorFrame : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() { FDir = std::make_unique<QTemporaryDir>(); }

  void requiresItsPage() {
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             TfraBaseEditor(QStringLiteral("a.txt"), nullptr));
  }

  void loadAndSaveKeepTheDocumentsEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("savedPrefix");
    QTest::newRow("utf-8 with BOM is saved without")
        << QByteArray("\xEF\xBB\xBFh\xC3\xA9") << QStringLiteral("h\u00e9")
        << QByteArray("h\xC3\xA9!");
    QTest::newRow("utf-16 LE with BOM")
        << QByteArray("\xFF\xFEh\x00i\x00", 6) << QStringLiteral("hi")
        << QByteArray("\xFF\xFEh\x00i\x00!\x00", 8);
    QTest::newRow("utf-16 LE without BOM is saved with one")
        << QByteArray("<\x00p\x00>\x00h\x00i\x00<\x00/\x00p\x00>\x00", 18)
        << QStringLiteral("<p>hi</p>") << QByteArray("\xFF\xFE<\x00", 4);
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
    QVERIFY(editor.LoadFromFile(file, false, false));
    QCOMPARE(editor.GetEditorText(), text);
    QVERIFY(!editor.GetIsModified());
    QCOMPARE(editor.GetFileName(), file);
    editor.Editor()->Goto_CharPos(editor.Editor()->CharCount());
    editor.Editor()->SendScintilla(TnuCodeEditor::SCI_REPLACESEL, "!");
    QVERIFY(editor.GetIsModified());
    QVERIFY(editor.Save(false));
    QVERIFY(!editor.GetIsModified());
    QVERIFY2(ReadAll(file).startsWith(savedPrefix), ReadAll(file).toHex().constData());
  }

  void charactersTheEncodingCannotHoldAreNotLostSilently() {
    const QString file = FDir->filePath(QStringLiteral("latin.txt"));
    WriteAll(file, QByteArray::fromHex(
                       "cff0e8e2e5f22c20ece8f02120dde0f220f1f2f0e0ede8f6e020ede0efe8f1e0ede0"));
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.txt"), &page);
    QVERIFY(editor.LoadFromFile(file, false, false));
    const QByteArray before = ReadAll(file);
    editor.SetEditorText(editor.GetEditorText() + QStringLiteral(" \u4e2d"), false);
    QString question;
    AnswerNextBox(&question);  // cancel
    QVERIFY(!editor.Save(false));
    QVERIFY(question.contains(QStringLiteral("UTF-8")));
    QCOMPARE(ReadAll(file), before);
    QVERIFY(editor.GetIsModified());
    AnswerNextBox(&question, QStringLiteral("UTF-8"));
    QVERIFY(editor.Save(false));
    QCOMPARE(QString::fromUtf8(ReadAll(file)), editor.GetEditorText());
    QCOMPARE(editor.FileOriginalEncoding().CodePage, 65001);
  }

  void aFailedSaveTellsWhyAndKeepsTheDocumentModified() {
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.txt"), &page);
    editor.SetEditorText(QStringLiteral("text"), false);
    const QString folder = FDir->filePath(QStringLiteral("taken"));
    QDir().mkpath(folder + QStringLiteral("/inside"));
    QString error;
    AnswerNextBox(&error);
    QVERIFY(!editor.SaveToFile(folder));
    QVERIFY(error.startsWith(QStringLiteral("Cannot save")));
    QVERIFY(editor.GetIsModified());
    QCOMPARE(editor.GetFileName(), QStringLiteral("Noname1.txt"));
  }

  void outsideChangesShowOneReloadPaneOwnSavesNone() {
    const QString file = FDir->filePath(QStringLiteral("page.html"));
    QString lines;
    for (int i = 0; i < 200; ++i) {
      lines += QStringLiteral("<p>line %1</p>\n").arg(i);
    }
    WriteAll(file, lines.toUtf8());
    TFilePageInfo page;
    TfraBaseEditor editor(QStringLiteral("Noname1.txt"), &page);
    editor.resize(600, 300);
    editor.show();
    QVERIFY(editor.LoadFromFile(file, false, true));
    editor.Editor()->SetReadOnly(false);
    editor.SetEditorText(lines + QStringLiteral("<p>mine</p>\n"), false);
    QVERIFY(editor.Save(false));
    QTest::qWait(300);
    QVERIFY(editor.ReloadPane() == nullptr);  // our own save

    WriteAll(file, (lines + QStringLiteral("<p>theirs</p>\n")).toUtf8());
    QTRY_VERIFY(editor.ReloadPane() != nullptr);
    TMsgPane* pane = editor.ReloadPane();
    QCOMPARE(pane->Text(), TfraBaseEditor::kReloadPaneText);
    WriteAll(file, (lines + QStringLiteral("<p>theirs again</p>\n")).toUtf8());
    QTest::qWait(300);
    QCOMPARE(editor.ReloadPane(), pane);  // still one pane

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
    downloaded.SetRemoteUrl(QStringLiteral("https://example.org/page.html"));
    downloaded.SetEditorText(QStringLiteral("<p>x</p>"), false);
    QString text;
    AnswerNextBox(&text);  // cancel: stays open
    QVERIFY(!downloaded.QueryClose());
    QCOMPARE(text,
             QStringLiteral("Filename: Noname3.html\n\nFile is modifed, do you want to save it?\n\n"
                            "NOTE: This file's downloaded from:\nhttps://example.org/page.html"));

    TfraBaseEditor fresh(QStringLiteral("Noname4.txt"), &page);
    fresh.SetEditorText(QStringLiteral("x"), false);
    QStringList heard;
    struct TListener : IEventsObserver {
      QStringList* Heard;
      void ReceiveMsg(const QString& aMsgName, bool&, const TMsgValue&, const TMsgValue&) override {
        *Heard << aMsgName;
      }
    } listener;
    listener.Heard = &heard;
    TGlobalMsgMgr::Inst().SubscribeMessages(&listener);
    AnswerNextBox(&text, QStringLiteral("No"));
    QVERIFY(fresh.QueryClose());
    TGlobalMsgMgr::Inst().UnsubscribeMessages(&listener);
    QVERIFY(text.endsWith(QStringLiteral("\n\nNOTE: This is a new, unsaved file!")));
    QVERIFY(heard.contains(GlobalMsgs::CodeEditor_BeforeClose));
  }

  void enterKeepsTheLinesIndentation() {
    TfrmMainCustom window;
    TsApp().SetMainForm(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* editor = dynamic_cast<TfraBaseEditor*>(window.CreateNewFile(
        TNuLangType::ltPlainText, QStringLiteral("    <p>ab</p>"), {}, {}, {}, false, false));
    QVERIFY(editor);
    editor->Editor()->setFocus();
    QTRY_VERIFY(editor->Editor()->hasFocus());

    editor->Editor()->Goto_CharPos(8);
    QTest::keyClick(editor->Editor(), Qt::Key_Return);
    QTRY_COMPARE(editor->GetEditorText(), QStringLiteral("    <p>a\n    b</p>"));
    editor->Editor()->Goto_CharPos(0);
    QTest::keyClick(editor->Editor(), Qt::Key_Return);
    QTRY_COMPARE(editor->GetEditorText(), QStringLiteral("\n    <p>a\n    b</p>"));

    // Another tab's editor is active: not ours to handle.
    window.CreateNewFile(TNuLangType::ltPlainText, QStringLiteral("other"), {}, {}, {}, false,
                         false);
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
    QCOMPARE(editor.ParsedSrcTree()->Count(), 3);
    QCOMPARE(editor.GetProcessedSourceCode(), QStringLiteral("amended"));
    QTRY_COMPARE(editor.NavTree()->topLevelItemCount(), 3);

    // Selecting a node selects its token, and the caret move does not select a node again.
    editor.NavTree()->setCurrentItem(editor.NavTree()->topLevelItem(1));
    QTRY_COMPARE(editor.GetSelectedText(), QStringLiteral("two"));

    editor.SetEditorText(QStringLiteral("  \n\n \t"), false);
    QTRY_VERIFY(editor.ParsedSrcTree() == nullptr);
    QCOMPARE(editor.NavTree()->topLevelItemCount(), 0);

    // The bound is a setting (16 MiB unless changed): a document that long is parsed, a longer
    // one is not.
    QCOMPARE(TfraBaseEditor::MaxParseBytes(), 16 * 1024 * 1024);
    TsApp().AppSettings().ForceValue(tesselo::kKeyMaxBackgroundParseBytes, std::int64_t{4096});
    const int parses = editor.Parses;
    editor.SetEditorText(QString(4096, QLatin1Char('x')), false);
    QTRY_COMPARE(editor.Parses, parses + 1);
    editor.SetEditorText(QString(4097, QLatin1Char('x')), false);
    QTest::qWait(100);
    QCOMPARE(editor.Parses, parses + 1);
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
  std::unique_ptr<QTemporaryDir> FDir;
};

TESSELO_TEST_MAIN(TstEditorFrame)
#include "tst_editor_frame.moc"
