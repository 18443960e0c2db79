// Crash trials of the unsaved-text journal: a copy of the program types into a new document, is
// killed with SIGKILL after a random 0-3 s of typing, and the journal it left is read back as the
// next start reads it. Prints how many runs got their text back and the largest loss.
//
//   crash_trials [runs]        (default 200; runs headless)
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/recovery/journal_folders.h"
#include "shell/crash_journal.h"
#include "support/typing_child.h"

namespace {

constexpr int kTypeIntervalMs = 20;  // 50 characters a second: faster than anyone types
constexpr int kMaxLossMs = 2000;

int LastTypedCount(const QByteArray& aOutput) {
  const qsizetype at = aOutput.lastIndexOf("typed ");
  return at < 0 ? 0 : aOutput.mid(at + 6).split('\n').value(0).toInt();
}

// The journals stopped copies left, each read and let go.
std::vector<std::string> TakeOrphanedTexts() {
  std::vector<std::string> texts;
  for (auto& folder :
       tesselo::ClaimOrphanedJournalFolders(TCrashJournal::RootFolder().toStdString())) {
    for (const auto& journal : std::vector(folder.Journals())) {
      texts.push_back(journal.Record.Text);
      folder.Discard(journal);
    }
  }
  return texts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], kTypingChildArg) == 0) {
    return RunTypingChild(argc, argv, kTypeIntervalMs);
  }
  // Headless, for this process and the copies it starts. Run as root (a CI container), the
  // browser engine needs its sandbox off, as the tests run it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  TakeOrphanedTexts();  // left by earlier trials that were interrupted

  int recovered = 0;
  int withinBound = 0;
  int maxLoss = 0;
  int wrong = 0;
  for (int run = 1; run <= runs; ++run) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kTypingChildArg)});
    if (!child.waitForStarted(10000) || !child.waitForReadyRead(60000)) {
      std::fprintf(stderr, "run %d: the program did not start\n", run);
      return 1;
    }
    QByteArray output;
    while (!output.contains("typing\n") && child.waitForReadyRead(60000)) {
      output += child.readAllStandardOutput();
    }
    const int waitMs = QRandomGenerator::global()->bounded(3001);
    QElapsedTimer typing;
    typing.start();
    while (typing.elapsed() < waitMs) {
      child.waitForReadyRead(std::max<qint64>(1, waitMs - typing.elapsed()));
      output += child.readAllStandardOutput();
    }
    // Only a child that is still running: a pid of 0 would signal our whole process group.
    if (child.state() == QProcess::Running && child.processId() > 0) {
      ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    }
    child.waitForFinished(10000);
    output += child.readAllStandardOutput();
    const int typed = LastTypedCount(output);

    const std::vector<std::string> texts = TakeOrphanedTexts();
    const QString text = texts.empty() ? QString() : QString::fromStdString(texts.front());
    const bool correct = texts.size() <= 1 && TypedText(static_cast<int>(text.size())) == text &&
                         text.size() <= typed;
    const int loss = typed - static_cast<int>(text.size());
    wrong += correct ? 0 : 1;
    recovered += correct && !texts.empty() ? 1 : 0;
    withinBound += correct && loss * kTypeIntervalMs <= kMaxLossMs ? 1 : 0;
    maxLoss = correct ? std::max(maxLoss, loss) : maxLoss;
    std::printf("run %3d: killed after %4d ms, typed %3d, journal %3lld, lost %3d%s\n", run, waitMs,
                typed, static_cast<long long>(text.size()), loss, correct ? "" : "  WRONG TEXT");
    std::fflush(stdout);
  }
  std::printf(
      "\n%d runs: %d offered their text back, %d lost at most %d ms of typing, %d gave wrong "
      "text; largest loss %d characters (%d ms at one key every %d ms)\n",
      runs, recovered, withinBound, kMaxLossMs, wrong, maxLoss, maxLoss * kTypeIntervalMs,
      kTypeIntervalMs);
  FinalizeApplicationScope();
  return wrong == 0 && withinBound == runs ? 0 : 1;
}
