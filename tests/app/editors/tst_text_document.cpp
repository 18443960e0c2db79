// The document of an editor on its own, without an editing widget: its text lives in a plain
// byte buffer and its questions are answered by a script, so what it does with the file can be
// checked case by case.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "editors/document_prompts.h"
#include "editors/text_buffer.h"
#include "editors/text_document.h"
#include "support/test_files.h"
#include "support/test_main.h"

namespace {

// The text as bytes, modified until it is loaded or saved.
class TByteBuffer final : public ITextBuffer {
 public:
  QByteArray Text;
  bool Modified = false;

  QByteArray TextBytes() const override { return Text; }
  void LoadTextBytes(const QByteArray& aText, int, bool, bool) override {
    Text = aText;
    Modified = false;
  }
  void ReplaceBytes(qsizetype aPos, qsizetype aLength, const QByteArray& aText) override {
    Text.replace(aPos, aLength, aText);
    Modified = true;
  }
  bool IsTextModified() const override { return Modified; }
  void MarkTextSaved() override { Modified = false; }
  bool IsTextReadOnly() const override { return false; }
  void Type(const QByteArray& aText) {
    Text += aText;
    Modified = true;
  }
};

// Answers each question as told and counts what was asked.
class TScriptedPrompts final : public IDocumentPrompts {
 public:
  TEncodingLossAnswer EncodingLoss = TEncodingLossAnswer::Cancel;
  TOverwriteAnswer Overwrite = TOverwriteAnswer::Cancel;
  QString SaveName;
  QString DeclaredCharset;
  int Questions = 0;
  QStringList Errors;

  bool ConfirmLosingUndecodableBytes(const QString&, const QString&) override {
    ++Questions;
    return false;
  }
  TEncodingLossAnswer AskAboutEncodingLoss(const QString&, const QString&,
                                           const QString& aDeclared) override {
    ++Questions;
    DeclaredCharset = aDeclared;
    return EncodingLoss;
  }
  TOverwriteAnswer AskOverwriteChangedFile(const QString&, bool) override {
    ++Questions;
    return Overwrite;
  }
  bool ConfirmSavingReadOnlyFile(const QString&) override {
    ++Questions;
    return false;
  }
  bool AskFileNameToSave(QString& aFileName) override {
    ++Questions;
    aFileName = SaveName;
    return !SaveName.isEmpty();
  }
  TYesNoCancel AskToSaveChanges(const QString&) override {
    ++Questions;
    return TYesNoCancel::Cancel;
  }
  void ShowError(const QString& aText) override { Errors << aText; }
};

struct TDocumentFixture {
  TByteBuffer Buffer;
  TScriptedPrompts Prompts;
  TTextDocument Document{1, Buffer, Prompts, nullptr};

  void Open(const QString& aFile) {
    std::string bytes;
    QVERIFY(Document.ReadFile(aFile, bytes));
    Document.LoadFileBytes(bytes, aFile, false, false);
  }
};

}  // namespace

class TestTextDocument : public QObject {
  Q_OBJECT

 private slots:
  // The file is written back in the charset it was read in, and only then is it the document's
  // file again.
  void savesInTheFilesOwnCharset() {
    QTemporaryDir dir;
    const QString file = WriteFile(dir, QStringLiteral("latin1.html"), Latin1Page());
    TDocumentFixture f;
    f.Open(file);
    QVERIFY(f.Document.Encoding().CodePage != 65001);
    QVERIFY(f.Buffer.Text.contains("caf\xC3\xA9"));  // the buffer holds UTF-8
    QVERIFY(!f.Document.IsModified());

    f.Buffer.Type("\xC3\xA9t\xC3\xA9");  // "été"
    QVERIFY(f.Document.IsModified());
    QSignalSpy saved(&f.Document, &TTextDocument::saved);
    QCOMPARE(f.Document.Save(false), TTextDocument::TSaveOutcome::Saved);
    QCOMPARE(ReadFile(file), Latin1Page() + "\xE9t\xE9");
    QVERIFY(!f.Document.IsModified());
    QCOMPARE(saved.count(), 1);
    QCOMPARE(f.Prompts.Questions, 0);
    // Nothing to save now: no write, no question.
    QCOMPARE(f.Document.Save(false), TTextDocument::TSaveOutcome::Cancelled);
  }

  // Characters the file's charset cannot hold: the user chooses between keeping the file as it
  // is, UTF-8, and UTF-8 with the page's declaration changed too.
  void asksBeforeLosingCharacters_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("declaration");
    using A = IDocumentPrompts::TEncodingLossAnswer;
    QTest::newRow("cancel") << static_cast<int>(A::Cancel) << false << QByteArray();
    QTest::newRow("utf-8") << static_cast<int>(A::SaveAsUtf8) << true
                           << QByteArray("charset=\"iso-8859-1\"");
    QTest::newRow("utf-8, declared")
        << static_cast<int>(A::SaveAsUtf8AndDeclareIt) << true << QByteArray("charset=\"utf-8\"");
  }
  void asksBeforeLosingCharacters() {
    QFETCH(int, answer);
    QFETCH(bool, written);
    QFETCH(QByteArray, declaration);
    QTemporaryDir dir;
    const QString file = WriteFile(dir, QStringLiteral("latin1.html"), Latin1Page());
    TDocumentFixture f;
    f.Open(file);
    const int legacyCodePage = f.Document.Encoding().CodePage;
    f.Prompts.EncodingLoss = static_cast<IDocumentPrompts::TEncodingLossAnswer>(answer);
    f.Buffer.Type("\xE4\xB8\xAD");  // a Chinese character

    const TTextDocument::TSaveOutcome outcome = f.Document.Save(false);
    QCOMPARE(f.Prompts.Questions, 1);
    QCOMPARE(f.Prompts.DeclaredCharset, QStringLiteral("iso-8859-1"));
    if (!written) {
      QCOMPARE(outcome, TTextDocument::TSaveOutcome::Cancelled);
      QCOMPARE(ReadFile(file), Latin1Page());
      QCOMPARE(f.Document.Encoding().CodePage, legacyCodePage);
      QVERIFY(f.Document.IsModified());
      return;
    }
    QCOMPARE(outcome, TTextDocument::TSaveOutcome::Saved);
    const QByteArray bytes = ReadFile(file);
    QVERIFY(bytes.endsWith("\xE4\xB8\xAD"));
    QVERIFY(bytes.contains("caf\xC3\xA9"));
    QVERIFY2(bytes.contains(declaration), bytes.left(60).constData());
    QCOMPARE(f.Document.Encoding().CodePage, 65001);
    // The buffer says what the file says.
    QCOMPARE(f.Buffer.Text, bytes);
  }

  // Another program wrote the file: the document says so, and a save asks before writing over
  // that version.
  void asksBeforeOverwritingAnotherProgramsVersion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<int>("reloadRequests");
    using A = IDocumentPrompts::TOverwriteAnswer;
    QTest::newRow("cancel") << static_cast<int>(A::Cancel) << QByteArray("theirs") << 0;
    QTest::newRow("overwrite") << static_cast<int>(A::Overwrite) << QByteArray("mine!") << 0;
    QTest::newRow("reload") << static_cast<int>(A::Reload) << QByteArray("theirs") << 1;
  }
  void asksBeforeOverwritingAnotherProgramsVersion() {
    QFETCH(int, answer);
    QFETCH(QByteArray, onDisk);
    QFETCH(int, reloadRequests);
    QTemporaryDir dir;
    const QString file = WriteFile(dir, QStringLiteral("page.html"), "mine");
    TDocumentFixture f;
    f.Open(file);
    QSignalSpy changed(&f.Document, &TTextDocument::changedOnDisk);
    QSignalSpy reload(&f.Document, &TTextDocument::reloadRequested);
    QTest::qWait(20);  // a new stamp, even where the file system keeps coarse times
    WriteFile(dir, QStringLiteral("page.html"), "theirs");
    QTRY_VERIFY(changed.count() >= 1);

    f.Prompts.Overwrite = static_cast<IDocumentPrompts::TOverwriteAnswer>(answer);
    f.Buffer.Type("!");
    f.Document.Save(false);
    QCOMPARE(f.Prompts.Questions, 1);
    QCOMPARE(ReadFile(file), onDisk);
    QCOMPARE(reload.count(), reloadRequests);
  }

  // A deleted file leaves the document the only copy of its text: it counts as unsaved until
  // it is written again.
  void deletedFileMakesTheDocumentTheOnlyCopy() {
    QTemporaryDir dir;
    const QString file = WriteFile(dir, QStringLiteral("gone.css"), "p{}");
    TDocumentFixture f;
    f.Open(file);
    QSignalSpy gone(&f.Document, &TTextDocument::goneFromDiskChanged);
    QVERIFY(QFile::remove(file));
    QTRY_COMPARE(gone.count(), 1);
    QCOMPARE(gone.at(0).at(0).toBool(), true);
    QVERIFY(f.Document.IsGoneFromDisk());
    QVERIFY(f.Document.IsModified());

    QCOMPARE(f.Document.Save(false), TTextDocument::TSaveOutcome::Saved);
    QCOMPARE(ReadFile(file), QByteArray("p{}"));
    QVERIFY(!f.Document.IsGoneFromDisk());
    QVERIFY(!f.Document.IsModified());
    QCOMPARE(gone.count(), 2);
  }

  // A new document asks for a name; without one nothing is written.
  void newDocumentAsksForAName() {
    QTemporaryDir dir;
    TDocumentFixture f;
    f.Document.SetFileName(QStringLiteral("Noname1.html"));
    QVERIFY(f.Document.IsUnsavedNewFile());
    f.Buffer.Type("<p>");
    QCOMPARE(f.Document.Save(false), TTextDocument::TSaveOutcome::Cancelled);
    f.Prompts.SaveName = dir.filePath(QStringLiteral("named.html"));
    QSignalSpy named(&f.Document, &TTextDocument::fileNameChanged);
    QCOMPARE(f.Document.Save(false), TTextDocument::TSaveOutcome::Saved);
    QCOMPARE(named.count(), 1);
    QCOMPARE(f.Document.FileName(), f.Prompts.SaveName);
    QCOMPARE(ReadFile(f.Prompts.SaveName), QByteArray("<p>"));
    QVERIFY(!f.Document.IsUnsavedNewFile());
  }
};

TESSELO_TEST_MAIN(TestTextDocument)
#include "tst_text_document.moc"
