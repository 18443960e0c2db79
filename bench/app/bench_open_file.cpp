// First, a 2 MB page given on the command line: from showing the main window to the preview's
// first contentful paint (the browser's own clock), to the page's first lines in the view's
// pixels (what the user sees), and to the page drawn (its last element in the document and a
// frame rendered after it, no frozen picture over it), beside a plain browser view loading the same
// file in the same run. The first program round starts the browser engine, as a real start does;
// the later rounds find it running.
//
// Then files of one long line: 50 MB, and just under 1 MB (longer lines open in light mode
// whatever the size): how soon the editor shows them and how long the window stops answering at
// worst, in light mode and, for the smaller one, in the full editor.
//
// Last, the time from OpenFile to an HTML editor whose background parse has finished and whose
// node list is in place (the path bar and the preview can follow the caret), for a 1 MB page;
// beside it, the bare core parse of the same text in the same run, to show what the window adds.
//
// Usage: bench_open_file [--benchmark_...] [ROUNDS] [preview|bigfile]   (headless; default 3
// rounds of the command-line page; "preview" or "bigfile" runs only that part)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_support.h"

#include "core/parsers/html_parser.h"
#include "core/settings/parse_limit.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "mainform/file_page_info.h"
#include "mainform/main_form.h"
#include "mainform/startup.h"
#include "preview/web_preview_frame.h"
#include "shell/ts_app.h"

namespace {

QByteArray MakePage(qsizetype aBytes) {
  QByteArray page = "<!DOCTYPE html>\n<html><head><title>Big</title></head><body>\n";
  int i = 0;
  while (page.size() < aBytes) {
    page += "<section id=\"s" + QByteArray::number(i) + "\"><h2>Section " + QByteArray::number(i) +
            "</h2><p class=\"lead\">Some <b>bold</b> and <a href=\"#s" + QByteArray::number(i) +
            "\">linked</a> text, caf\xC3\xA9.</p></section>\n";
    ++i;
  }
  return page + "</body></html>\n";
}

void BM_OpenFileUntilParsed(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("big.html"));
  WriteFile(file, MakePage(1 << 20));
  for (auto _ : state) {
    TfrmMainCustom window;
    TsApp().SetMainForm(&window);
    window.show();
    QElapsedTimer timer;
    timer.start();
    auto* editor = dynamic_cast<TfraBaseEditor*>(window.OpenFile(file, false, true, nullptr));
    while (editor && !editor->ParsedSrcTree()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    TsApp().SetIsQuiting(true);
    TsApp().SetMainForm(nullptr);
  }
}
BENCHMARK(BM_OpenFileUntilParsed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CoreParseOnly(benchmark::State& state) {
  const std::string page = MakePage(1 << 20).toStdString();
  for (auto _ : state) {
    tesselo::TNuHtmlNodeList nodes;
    std::string copy;
    benchmark::DoNotOptimize(
        tesselo::TMyHtmlParser::ParseHtml("/bench/big.html", page, copy, {.NodeList = &nodes}));
  }
}
BENCHMARK(BM_CoreParseOnly)->Unit(benchmark::kMillisecond);

// Pumps events, sleeping between them, until aDone() answers true; false after aTimeoutMs. Unlike
// a busy loop it leaves the two-core machine to the program and its browser.
template <typename TDone>
bool WaitGently(TDone aDone, int aTimeoutMs) {
  QElapsedTimer timer;
  timer.start();
  QTimer tick;
  tick.start(5);
  while (!aDone()) {
    if (timer.elapsed() >= aTimeoutMs) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

struct TDrawnTimes {
  double FirstPaintMs = -1;  // the browser's first contentful paint
  double OnScreenMs = -1;    // the page's first lines in the view's own pixels
  double DrawnMs = -1;       // the whole page in the document and a frame drawn after it
};

// True when the view shows the test page's first heading: dark text near its top left, where
// the program's status page has none.
bool ShowsPageText(QWidget* aView) {
  const QImage image = aView->grab(QRect(0, 0, 300, 80)).toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 64) {
        return true;
      }
    }
  }
  return false;
}

// Polls the page (and the view's pixels) every 20 ms. Times are wall-clock milliseconds since
// aStartMs (the page's own clock is the same system clock).
TDrawnTimes WaitForDrawnPage(QWebEnginePage* aPage, QWidget* aView, qint64 aStartMs,
                             int aTimeoutMs) {
  TDrawnTimes times;
  const QString probe = QStringLiteral(
      "(() => { const p = performance.getEntriesByName('first-contentful-paint')[0];"
      "  if (document.getElementById('last') && !window.benchFrame) {"
      "    window.benchFrame = 1;"
      "    requestAnimationFrame(() => requestAnimationFrame(() => {"
      "      window.benchFrame = Date.now(); }));"
      "  }"
      "  return [p ? performance.timeOrigin + p.startTime : 0, window.benchFrame > 1 ? "
      "    window.benchFrame : 0]; })()");
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < aTimeoutMs && times.DrawnMs < 0) {
    bool answered = false;
    aPage->runJavaScript(probe, [&](const QVariant& aResult) {
      const QVariantList values = aResult.toList();
      if (values.size() == 2) {
        if (values[0].toDouble() > 0 && times.FirstPaintMs < 0) {
          times.FirstPaintMs = values[0].toDouble() - static_cast<double>(aStartMs);
        }
        if (values[1].toDouble() > 0) {
          times.DrawnMs = values[1].toDouble() - static_cast<double>(aStartMs);
        }
      }
      answered = true;
    });
    WaitGently([&answered] { return answered; }, aTimeoutMs);
    if (times.OnScreenMs < 0 && ShowsPageText(aView)) {
      times.OnScreenMs = static_cast<double>(QDateTime::currentMSecsSinceEpoch() - aStartMs);
    }
    QElapsedTimer pause;
    pause.start();
    WaitGently([&pause] { return pause.elapsed() >= 20; }, 100);
  }
  return times;
}

QByteArray MakeCommandLinePage(qsizetype aBytes) {
  QByteArray page = MakePage(aBytes);
  page.insert(page.lastIndexOf("</body>"), "<p id=\"last\">end</p>\n");
  return page;
}

// Main window shown with aFile on its command line, to the preview drawn.
TDrawnTimes MeasureCommandLinePreview(const QString& aFile) {
  TsApp().SetIsQuiting(false);
  const qint64 start = QDateTime::currentMSecsSinceEpoch();
  TfrmMainCustom window;
  TsApp().SetMainForm(&window);
  window.SetCommandLineFile(aFile);
  window.resize(1280, 800);
  window.show();
  TfraWebPreview* preview = nullptr;
  TDrawnTimes times;
  if (WaitGently(
          [&window, &preview] {
            const TFilePageInfo* page = window.GetActivePageInfo();
            preview = page ? dynamic_cast<TfraWebPreview*>(page->WebPreviewWidget.data()) : nullptr;
            return preview != nullptr;
          },
          30000)) {
    // The program's own page (the status page) does not count.
    WaitGently([preview] { return preview->IsBrowserInitialized(); }, 60000);
    times = WaitForDrawnPage(preview->BrowserView()->page(), preview->BrowserView(), start, 60000);
    // Nothing covers the page any more (the loading strip, a frozen picture).
    WaitGently(
        [preview] { return !preview->IsLoadingPreview() && !preview->IsDoingFlickerFreeReload(); },
        60000);
    times.DrawnMs =
        std::max(times.DrawnMs, static_cast<double>(QDateTime::currentMSecsSinceEpoch() - start));
  }
  TsApp().SetIsQuiting(true);
  TsApp().SetMainForm(nullptr);
  return times;
}

// A plain browser view loading the file, to the page drawn.
TDrawnTimes MeasureNaiveView(const QString& aFile) {
  const qint64 start = QDateTime::currentMSecsSinceEpoch();
  QWebEngineView view;
  view.resize(640, 800);
  view.show();
  view.load(QUrl::fromLocalFile(aFile));
  return WaitForDrawnPage(view.page(), &view, start, 60000);
}

void PrintCommandLinePreview(int aRounds) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("page.html"));
  WriteFile(file, MakeCommandLinePage(2 << 20));
  std::printf(
      "2 MB page on the command line: from showing the window, first paint / on screen / whole "
      "page drawn (ms)\n");
  std::vector<double> program;
  std::vector<double> naive;
  std::vector<double> programOnScreen;
  std::vector<double> naiveOnScreen;
  for (int round = 0; round < aRounds; ++round) {
    const TDrawnTimes p = MeasureCommandLinePreview(file);
    const TDrawnTimes n = MeasureNaiveView(file);
    program.push_back(p.DrawnMs);
    naive.push_back(n.DrawnMs);
    programOnScreen.push_back(p.OnScreenMs);
    naiveOnScreen.push_back(n.OnScreenMs);
    std::printf("  round %d%s  program %5.0f / %5.0f / %5.0f   plain view %5.0f / %5.0f / %5.0f\n",
                round + 1, round == 0 ? " (engine start)" : "               ", p.FirstPaintMs,
                p.OnScreenMs, p.DrawnMs, n.FirstPaintMs, n.OnScreenMs, n.DrawnMs);
    std::fflush(stdout);
  }
  if (aRounds > 1) {
    for (auto* figures : {&program, &naive, &programOnScreen, &naiveOnScreen}) {
      figures->erase(figures->begin());
    }
    const double s = MedianP95(programOnScreen).first;
    const double sn = MedianP95(naiveOnScreen).first;
    const double p = MedianP95(program).first;
    const double n = MedianP95(naive).first;
    std::printf(
        "  medians of the later rounds: on screen: program %.0f, plain view %.0f; whole page "
        "drawn: program %.0f, plain view %.0f, program/plain %.2fx\n",
        s, sn, p, n, n > 0 ? p / n : 0.0);
  }
}

// --- a big file with one long line ---------------------------------------------------------

struct TBigOpenFigures {
  double ReturnedMs = -1;     // OpenFile gave the window back
  double FirstPaintMs = -1;   // the editor drew some of the text
  double ShownMs = -1;        // all of the text in the editor and drawn
  double EndMs = -1;          // then Ctrl+End: the end of the text drawn
  double LongestStallMs = 0;  // the longest time the window did not answer, from OpenFile to
                              // half a second after the end was drawn
};

// Ticks once per turn of the event loop and keeps the longest gap between two turns.
class TStallMeter : public QObject {
 public:
  TStallMeter() {
    FSince.start();
    FTimer.setInterval(0);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
      const double gap = static_cast<double>(FSince.nsecsElapsed()) / 1e6;
      Longest = std::max(Longest, gap);
      FSince.restart();
    });
    FTimer.start();
  }
  double Longest = 0;

 private:
  QElapsedTimer FSince;
  QTimer FTimer;
};

// Notes when a widget has painted, once the text is in the editor.
class TPaintWatch : public QObject {
 public:
  explicit TPaintWatch(TnuCodeEditor* aEditor) : FEditor(aEditor) {
    aEditor->viewport()->installEventFilter(this);
  }
  int Paints = 0;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aEvent->type() == QEvent::Paint && FEditor->Send(TnuCodeEditor::SCI_GETLENGTH) > 0) {
      ++Paints;
    }
    return QObject::eventFilter(aWatched, aEvent);
  }

 private:
  TnuCodeEditor* FEditor;
};

// aLightModeBytes: the light-mode size setting for the run.
TBigOpenFigures MeasureBigFileOpen(const QString& aFile, std::int64_t aLightModeBytes) {
  TsApp().AppSettings().ForceValue(tesselo::kKeyLightModeFileBytes, aLightModeBytes);
  TsApp().SetIsQuiting(false);
  TBigOpenFigures figures;
  {
    TfrmMainCustom window;
    TsApp().SetMainForm(&window);
    window.resize(1280, 800);
    window.show();
    WaitGently([] { return false; }, 300);  // the window settles
    QElapsedTimer clock;
    clock.start();
    auto ms = [&clock] { return static_cast<double>(clock.nsecsElapsed()) / 1e6; };
    TStallMeter stalls;
    auto* editor = dynamic_cast<TfraBaseEditor*>(window.OpenFile(aFile, false, true, nullptr));
    figures.ReturnedMs = ms();
    if (editor) {
      TPaintWatch paints(editor->Editor());
      const qint64 size = QFileInfo(aFile).size();
      WaitGently([&paints] { return paints.Paints > 0; }, 600000);
      figures.FirstPaintMs = ms();
      WaitGently(
          [&] {
            return !editor->IsLoadingInLightMode() &&
                   editor->Editor()->Send(TnuCodeEditor::SCI_GETLENGTH) >= size;
          },
          600000);
      const int before = paints.Paints;
      editor->Editor()->viewport()->update();
      WaitGently([&] { return paints.Paints > before; }, 600000);
      figures.ShownMs = ms();
      const int beforeEnd = paints.Paints;
      const double endStart = ms();
      editor->Editor()->Send(TnuCodeEditor::SCI_DOCUMENTEND);
      editor->Editor()->viewport()->update();
      WaitGently([&] { return paints.Paints > beforeEnd; }, 600000);
      figures.EndMs = ms() - endStart;
      const double settled = ms();
      WaitGently([&] { return ms() - settled >= 500; }, 600000);
    }
    figures.LongestStallMs = stalls.Longest;
    TsApp().SetIsQuiting(true);
    TsApp().SetMainForm(nullptr);
  }
  TsApp().AppSettings().ForceValue(tesselo::kKeyLightModeFileBytes, std::int64_t{0});
  return figures;
}

void PrintBigFileOpen() {
  QTemporaryDir dir;
  auto write = [&dir](const QString& aName, qsizetype aBytes) {
    QByteArray line;
    line.reserve(aBytes);
    const QByteArray words[] = {"lorem ", "ipsum ", "dolor ", "sit ", "amet, ", "<b>bold</b> "};
    for (int i = 0; line.size() < aBytes; ++i) {
      line += words[(i * 7 + i / 3) % 6];
    }
    const QString file = dir.filePath(aName);
    WriteFile(file, line);
    return file;
  };
  const QString big = write(QStringLiteral("big.txt"), qsizetype{50} << 20);
  // Just under the line length that opens a file in light mode whatever its size.
  const QString line = write(QStringLiteral("line.txt"), 1000000);
  std::printf(
      "a file of one line: OpenFile returned / first text drawn / all shown / Ctrl+End drawn "
      "(ms), the window's longest stall (ms)\n");
  auto print = [](const char* aWhat, const TBigOpenFigures& aFigures) {
    std::printf("  %-34s %8.0f / %8.0f / %8.0f / %6.0f   stall %8.0f\n", aWhat, aFigures.ReturnedMs,
                aFigures.FirstPaintMs, aFigures.ShownMs, aFigures.EndMs, aFigures.LongestStallMs);
    std::fflush(stdout);
  };
  print("50 MB, light mode", MeasureBigFileOpen(big, tesselo::kDefaultLightModeFileBytes));
  print("1 MB, light mode (limit 512 KB)", MeasureBigFileOpen(line, std::int64_t{512} << 10));
  print("1 MB, full editor", MeasureBigFileOpen(line, std::int64_t{1} << 40));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  PrepareApplicationScope();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  int rounds = 3;
  QString only;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg == QStringLiteral("preview") || arg == QStringLiteral("bigfile")) {
      only = arg;
    } else if (arg.toInt() > 0) {
      rounds = arg.toInt();
    }
  }
  // First, while the browser engine has not started yet.
  if (only.isEmpty() || only == QStringLiteral("preview")) {
    PrintCommandLinePreview(rounds);
  }
  if (only.isEmpty() || only == QStringLiteral("bigfile")) {
    PrintBigFileOpen();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FinalizeApplicationScope();
  return 0;
}
