// A copy of the program is killed while typing; the next start offers the text back.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include "core/recovery/journal_folders.h"
#include "shell/crash_journal.h"
#include "support/journal_cleanup.h"
#include "support/typing_child.h"

namespace {

constexpr int kTypeIntervalMs = 20;

QStringList JournalFilesOf(qint64 aPid) {
  QStringList files;
  const QDir root(TCrashJournal::RootFolder());
  for (const QString& folder :
       root.entryList({QStringLiteral("instance-%1-*").arg(aPid)}, QDir::Dirs)) {
    for (const QString& file :
         QDir(root.filePath(folder)).entryList({QStringLiteral("*.journal")}, QDir::Files)) {
      files << root.filePath(folder + QLatin1Char('/') + file);
    }
  }
  return files;
}

int LastTypedCount(const QByteArray& aOutput) {
  const qsizetype at = aOutput.lastIndexOf("typed ");
  return at < 0 ? 0 : aOutput.mid(at + 6).split('\n').value(0).toInt();
}

}  // namespace

class TstCrashRecovery : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() { DiscardJournalsOfEarlierRuns(); }

  void killedWhileTypingTheTextIsOfferedAtTheNextStart() {
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kTypingChildArg)});
    QVERIFY(child.waitForStarted(10000));
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT(
        (output += child.readAllStandardOutput(), LastTypedCount(output) >= 50), 60000);

    // Running, its journal is on disk but never another copy's to recover.
    QTRY_VERIFY(!JournalFilesOf(child.processId()).isEmpty());
    QVERIFY(
        tesselo::ClaimOrphanedJournalFolders(TCrashJournal::RootFolder().toStdString()).empty());

    // Only a child that is still running: a pid of 0 would signal our whole process group.
    if (child.state() == QProcess::Running && child.processId() > 0) {
      ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    }
    QVERIFY(child.waitForFinished(10000));
    output += child.readAllStandardOutput();
    const int typed = LastTypedCount(output);

    // The next start: the real main window offers the text once, and restores it unsaved.
    TfrmMainCustom window;
    TsApp().SetMainForm(&window);
    // Answers the offer with "Restore" (polling: the box comes from a deferred step).
    auto offer = std::make_shared<QString>();
    auto answer = std::make_shared<std::function<void(int)>>();
    *answer = [offer, weak = std::weak_ptr(answer)](int aTriesLeft) {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        if (auto self = weak.lock(); self && aTriesLeft > 0) {
          QTimer::singleShot(20, [self, aTriesLeft] { (*self)(aTriesLeft - 1); });
        }
        return;
      }
      *offer = box->text();
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QStringLiteral("&Restore")) {
          button->click();
        }
      }
    };
    (*answer)(1500);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(!offer->isEmpty(), 30000);
    QVERIFY(offer->contains(QStringLiteral("\"Noname1.txt\"")));
    QTRY_VERIFY(window.GetActiveCodeEditor());
    ICodeEditor* restored = window.GetActiveCodeEditor();
    const QString text = restored->GetEditorText();
    // What was typed, up to at most two seconds before the kill.
    QVERIFY2(TypedText(static_cast<int>(text.size())) == text, qPrintable(text));
    QVERIFY2(typed - text.size() <= 2000 / kTypeIntervalMs,
             qPrintable(QStringLiteral("typed %1, recovered %2").arg(typed).arg(text.size())));
    QVERIFY(restored->GetIsModified());
    QCOMPARE(restored->GetFileName(), QStringLiteral("Noname1.txt"));
    // Offered once: nothing is left for another start.
    QVERIFY(
        tesselo::ClaimOrphanedJournalFolders(TCrashJournal::RootFolder().toStdString()).empty());
    TsApp().SetIsQuiting(true);
    TsApp().SetMainForm(nullptr);
  }
};

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], kTypingChildArg) == 0) {
    return RunTypingChild(argc, argv, kTypeIntervalMs);
  }
  PrepareApplicationScope();
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Tesselo"));
  TstCrashRecovery test;
  const int rc = QTest::qExec(&test, argc, argv);
  FinalizeApplicationScope();
  return rc;
}
#include "tst_crash_recovery.moc"
