// Start-up time and memory of the whole program, measured on real launches of it: the time from
// starting the process to a drawn start page; the time to a drawn preview for a 100 KB page given
// on the command line; and the resident memory of the program with its browser processes (summed
// over the process and all its descendants: RSS, and PSS, which shares out the pages they have in
// common) with the start page alone and with one, five and ten pages open, each with its preview.
//
// The benchmark starts itself again as the program (the same code as the tesselo executable,
// through RunTesselo) with a watcher that reports, on its standard output, when the start page
// first paints and when the preview shows the page (its picture takes the page's background
// colour). Each launch gets a fresh home folder, so no settings, recent files or recovered
// documents of an earlier run change what it does.
//
// Usage: bench_startup_memory [RUNS] [timing|memory]   (default 5 launches per timing, both parts;
// headless unless a display is set)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "mainform/startup.h"
#include "preview/web_preview_frame.h"
#include "shell/editor_interfaces.h"
#include "shell/ts_app.h"
#include "startpage/start_page.h"

namespace {

const char* const kModeVariable = "TESSELO_BENCH_STARTUP_MODE";
const QString kReportPrefix = QStringLiteral("BENCH ");
constexpr QRgb kPageColour = 0xff12569a;
constexpr int kPageKb = 100;
constexpr int kMaxPages = 10;
// Memory is read once the pages have had time to finish their work after being drawn.
constexpr int kMemorySettleMs = 1500;

qint64 NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

QByteArray MakePage(int aNumber) {
  QByteArray page = "<!DOCTYPE html>\n<html><head><title>Page " + QByteArray::number(aNumber) +
                    "</title><style>body { background: #12569a; color: #fff; }</style></head>"
                    "<body>\n";
  for (int i = 0; page.size() < kPageKb * 1024; ++i) {
    page += "<section><h2>Section " + QByteArray::number(i) +
            "</h2><p>Some <b>bold</b> text, caf\xC3\xA9.</p></section>\n";
  }
  return page + "</body></html>\n";
}

// ---- The program's side: a launch watched from inside ----

struct TMemory {
  double RssMb = 0;
  double PssMb = 0;
  int Processes = 0;
};

// Reads a "Name:   123 kB" line of /proc/PID/smaps_rollup.
qint64 RollupKb(const QByteArray& aRollup, const QByteArray& aName) {
  const QByteArray key = QByteArray("\n") + aName + QByteArray(":");
  const qsizetype at = aRollup.indexOf(key);
  if (at < 0) {
    return 0;
  }
  const QByteArray rest = aRollup.mid(at + aName.size() + 2, 40).trimmed();
  return rest.left(rest.indexOf(' ')).toLongLong();
}

// This process and every process started under it (the browser's processes).
TMemory MeasureProcessTree() {
  std::map<qint64, std::vector<qint64>> children;
  const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
  for (const QString& name : pids) {
    bool ok = false;
    const qint64 pid = name.toLongLong(&ok);
    if (!ok) {
      continue;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
      continue;
    }
    const QByteArray text = stat.readAll();
    // The command name is in parentheses and may hold spaces; the parent's id follows the state.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1) {
      children[fields[1].toLongLong()].push_back(pid);
    }
  }
  TMemory memory;
  std::vector<qint64> pending{QCoreApplication::applicationPid()};
  while (!pending.empty()) {
    const qint64 pid = pending.back();
    pending.pop_back();
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
      const QByteArray text = QByteArray("\n") + rollup.readAll();
      memory.RssMb += static_cast<double>(RollupKb(text, "Rss")) / 1024;
      memory.PssMb += static_cast<double>(RollupKb(text, "Pss")) / 1024;
      ++memory.Processes;
    }
    const auto it = children.find(pid);
    if (it != children.end()) {
      pending.insert(pending.end(), it->second.begin(), it->second.end());
    }
  }
  return memory;
}

void Report(const QString& aLine) {
  std::printf("%s%s\n", qPrintable(kReportPrefix), qPrintable(aLine));
  std::fflush(stdout);
}

template <typename T>
bool IsInside(QObject* aObject) {
  for (QObject* object = aObject; object; object = object->parent()) {
    if (qobject_cast<T*>(object)) {
      return true;
    }
  }
  return false;
}

// Follows the launch from inside the program: reports the first paint of the start page, and in
// the other modes drives the program on from there.
class TLaunchWatcher final : public QObject {
 public:
  explicit TLaunchWatcher(QByteArray aMode) : QObject(qApp), FMode(std::move(aMode)) {
    Report(QStringLiteral("app %1").arg(NowUs()));
    // A page given on the command line takes the window before the start page is ever drawn.
    FAwaitedPreviews = FMode == "preview" ? 1 : 0;
    qApp->installEventFilter(this);
    // Paints of the browser's widget are the cue to look; this catches a picture that came
    // without one.
    auto* poll = new QTimer(this);
    poll->setInterval(50);
    connect(poll, &QTimer::timeout, this, [this] { CheckPreview(); });
    poll->start();
  }

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aEvent->type() == QEvent::Paint) {
      if (!FWindowDrawn && TsApp().MainFormWindow() && aWatched->isWidgetType() &&
          static_cast<QWidget*>(aWatched)->window() == TsApp().MainFormWindow()) {
        FWindowDrawn = true;
        QTimer::singleShot(0, this, [] { Report(QStringLiteral("window %1").arg(NowUs())); });
      }
      if (!FStartDrawn && IsInside<TfraStartPage>(aWatched)) {
        FStartDrawn = true;
        // Reported once the paint has been handled and the window flushed.
        QTimer::singleShot(0, this, [this] { OnStartPageDrawn(); });
      } else if (FAwaitedPreviews > 0 && !FCheckQueued && IsInside<QWebEngineView>(aWatched)) {
        FCheckQueued = true;
        QTimer::singleShot(0, this, [this] {
          FCheckQueued = false;
          CheckPreview();
        });
      }
    }
    return QObject::eventFilter(aWatched, aEvent);
  }

 private:
  void OnStartPageDrawn() {
    Report(QStringLiteral("start %1").arg(NowUs()));
    if (FMode == "start") {
      Quit();
    } else if (FMode == "memory") {
      QTimer::singleShot(kMemorySettleMs, this, [this] {
        ReportMemory(0);
        OpenNextPage();
      });
    }
  }

  // True when a shown preview's picture has the page's colour.
  static bool PreviewShowsThePage() {
    QWidget* window = TsApp().MainFormWindow();
    if (!window) {
      return false;
    }
    const auto previews = window->findChildren<TfraWebPreview*>();
    for (TfraWebPreview* preview : previews) {
      QWebEngineView* view = preview->BrowserView();
      if (!view || !view->isVisible() || view->width() < 8 || view->height() < 8) {
        continue;
      }
      const QImage picture = view->grab().toImage();
      if (!picture.isNull() &&
          picture.pixel(picture.width() / 2, picture.height() / 2) == kPageColour) {
        return true;
      }
    }
    return false;
  }

  void CheckPreview() {
    if (FAwaitedPreviews == 0 || !PreviewShowsThePage()) {
      return;
    }
    FAwaitedPreviews = 0;
    if (FMode == "preview") {
      Report(QStringLiteral("preview %1").arg(NowUs()));
      Quit();
      return;
    }
    if (FOpened == 1 || FOpened == 5 || FOpened == kMaxPages) {
      QTimer::singleShot(kMemorySettleMs, this, [this] {
        ReportMemory(FOpened);
        OpenNextPage();
      });
    } else {
      OpenNextPage();
    }
  }

  void OpenNextPage() {
    if (FOpened == kMaxPages) {
      Quit();
      return;
    }
    auto* editors = dynamic_cast<ICodeEditors*>(TsApp().MainFormWindow());
    if (!editors) {
      Report(QStringLiteral("error no main window"));
      Quit();
      return;
    }
    ++FOpened;
    const QString page = QDir(qEnvironmentVariable("TESSELO_BENCH_PAGES"))
                             .filePath(QStringLiteral("page%1.html"))
                             .arg(FOpened);
    // The new page's tab becomes the current one: its preview is the one shown.
    FAwaitedPreviews = 1;
    editors->OpenFile(page, false, true, nullptr);
  }

  static void ReportMemory(int aPages) {
    const TMemory memory = MeasureProcessTree();
    Report(QStringLiteral("memory %1 %2 %3 %4")
               .arg(aPages)
               .arg(memory.RssMb, 0, 'f', 1)
               .arg(memory.PssMb, 0, 'f', 1)
               .arg(memory.Processes));
  }

  static void Quit() {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  }

  QByteArray FMode;
  bool FWindowDrawn = false;
  bool FStartDrawn = false;
  bool FCheckQueued = false;
  int FAwaitedPreviews = 0;
  int FOpened = 0;
};

void InstallLaunchWatcher() {
  const QByteArray mode = qgetenv(kModeVariable);
  if (!mode.isEmpty()) {
    new TLaunchWatcher(mode);
  }
}
Q_COREAPP_STARTUP_FUNCTION(InstallLaunchWatcher)

// ---- The benchmark's side: launches and their figures ----

struct TLaunch {
  std::map<QString, qint64> AtUs;  // event name: when it happened
  std::vector<QStringList> Memory;
  bool Ok = false;
};

// Starts the program in aMode, with aArgument on its command line when not empty.
TLaunch Launch(const QByteArray& aMode, const QString& aArgument, const QString& aPagesFolder,
               const QString& aWorkFolder) {
  static int count = 0;
  const QString home = QDir(aWorkFolder).filePath(QStringLiteral("home%1").arg(++count));
  QDir().mkpath(home + QStringLiteral("/runtime"));
  QFile::setPermissions(home + QStringLiteral("/runtime"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kModeVariable), QString::fromLatin1(aMode));
  environment.insert(QStringLiteral("TESSELO_BENCH_PAGES"), aPagesFolder);
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
  environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")) &&
      !environment.contains(QStringLiteral("DISPLAY"))) {
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.setStandardErrorFile(QProcess::nullDevice());
  QStringList arguments;
  if (!aArgument.isEmpty()) {
    arguments << aArgument;
  }
  TLaunch launch;
  const qint64 startedUs = NowUs();
  program.start(QCoreApplication::applicationFilePath(), arguments);
  // Ten pages, each drawn and then left to settle, take longer than one.
  if (!program.waitForFinished(aMode == "memory" ? 600000 : 60000)) {
    program.kill();
    program.waitForFinished(5000);
    return launch;
  }
  const QList<QByteArray> lines = program.readAllStandardOutput().split('\n');
  for (const QByteArray& raw : lines) {
    const QString line = QString::fromUtf8(raw);
    if (!line.startsWith(kReportPrefix)) {
      continue;
    }
    const QStringList fields = line.mid(kReportPrefix.size()).split(QLatin1Char(' '));
    if (fields.value(0) == QStringLiteral("memory")) {
      launch.Memory.push_back(fields.mid(1));
    } else if (fields.size() == 2) {
      launch.AtUs[fields[0]] = fields[1].toLongLong() - startedUs;
    }
  }
  launch.Ok = program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
  return launch;
}

struct TSpread {
  double Median = 0;
  double Min = 0;
  double Max = 0;
};

TSpread Spread(std::vector<double> aMs) {
  if (aMs.empty()) {
    return {};
  }
  std::sort(aMs.begin(), aMs.end());
  return {aMs[aMs.size() / 2], aMs.front(), aMs.back()};
}

void PrintTiming(const char* aWhat, const std::vector<double>& aMs, int aRuns) {
  const TSpread spread = Spread(aMs);
  std::printf("  %-44s %7.0f ms  (min %5.0f, max %5.0f; %zu of %d launches)\n", aWhat,
              spread.Median, spread.Min, spread.Max, aMs.size(), aRuns);
}

QString LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly)
             ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
             : QString();
}

int ReportMemoryLaunch(const QString& aPages, const QString& aWork);

int RunBenchmark(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  const QByteArray part = argc > 2 ? QByteArray(argv[2]) : QByteArray();
  QTemporaryDir work;
  const QString pages = work.filePath(QStringLiteral("site"));
  QDir().mkpath(pages);
  for (int i = 0; i <= kMaxPages; ++i) {
    QFile file(QDir(pages).filePath(QStringLiteral("page%1.html").arg(i)));
    if (!file.open(QIODevice::WriteOnly) || file.write(MakePage(i)) < 0) {
      std::fprintf(stderr, "cannot write the benchmark's pages\n");
      return 1;
    }
  }
  std::printf("load average before: %s\n", qPrintable(LoadAverage()));
  std::vector<double> appUp;
  std::vector<double> startDrawn;
  std::vector<double> previewStart;
  std::vector<double> previewDrawn;
  auto ms = [](qint64 aUs) { return static_cast<double>(aUs) / 1000; };
  // The two kinds of launch take turns, so both see the same load on the machine.
  for (int run = 0; run < runs && part != "memory"; ++run) {
    const TLaunch start = Launch("start", QString(), pages, work.path());
    if (start.Ok && start.AtUs.count(QStringLiteral("start"))) {
      appUp.push_back(ms(start.AtUs.at(QStringLiteral("app"))));
      startDrawn.push_back(ms(start.AtUs.at(QStringLiteral("start"))));
    }
    const TLaunch preview =
        Launch("preview", QDir(pages).filePath(QStringLiteral("page0.html")), pages, work.path());
    if (preview.Ok && preview.AtUs.count(QStringLiteral("preview"))) {
      previewStart.push_back(ms(preview.AtUs.at(QStringLiteral("window"))));
      previewDrawn.push_back(ms(preview.AtUs.at(QStringLiteral("preview"))));
    }
  }
  if (part == "memory") {
    return ReportMemoryLaunch(pages, work.path());
  }
  std::printf("start-up, from starting the process (median):\n");
  PrintTiming("application object made", appUp, runs);
  PrintTiming("start page drawn", startDrawn, runs);
  std::printf("a %d KB page on the command line:\n", kPageKb);
  PrintTiming("window drawn", previewStart, runs);
  PrintTiming("preview drawn", previewDrawn, runs);
  std::printf("load average after the launches: %s\n", qPrintable(LoadAverage()));
  std::fflush(stdout);
  return part == "timing" ? 0 : ReportMemoryLaunch(pages, work.path());
}

int ReportMemoryLaunch(const QString& aPages, const QString& aWork) {
  const TLaunch memory = Launch("memory", QString(), aPages, aWork);
  std::printf("memory of the program and its browser processes (%d KB pages, one site):\n",
              kPageKb);
  std::printf("  %-16s %10s %10s %10s\n", "pages open", "RSS MB", "PSS MB", "processes");
  for (const QStringList& row : memory.Memory) {
    const QString pagesOpen =
        row.value(0) == QStringLiteral("0") ? QStringLiteral("start page") : row.value(0);
    std::printf("  %-16s %10s %10s %10s\n", qPrintable(pagesOpen), qPrintable(row.value(1)),
                qPrintable(row.value(2)), qPrintable(row.value(3)));
  }
  if (!memory.Ok || memory.Memory.size() < 4) {
    std::printf("  (the memory launch did not finish: %zu of 4 figures)\n", memory.Memory.size());
  }
  std::printf("load average after: %s\n", qPrintable(LoadAverage()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty(kModeVariable)) {
    return RunTesselo(argc, argv);  // a launch of the program, watched from inside
  }
  return RunBenchmark(argc, argv);
}
