// Time from OpenFile to an HTML editor whose background parse has finished and whose node list is
// in place (the path bar and the preview can follow the caret), for a 1 MB page; beside it, the
// bare core parse of the same text in the same run, to show what the window adds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "core/parsers/html_parser.h"
#include "editors/editor_frame.h"
#include "mainform/main_form.h"
#include "mainform/startup.h"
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
  QFile out(file);
  out.open(QIODevice::WriteOnly);
  out.write(MakePage(1 << 20));
  out.close();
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
    benchmark::DoNotOptimize(tesselo::TMyHtmlParser::ParseHtml("/bench/big.html", page, copy,
                                                               &nodes, nullptr, nullptr, nullptr));
  }
}
BENCHMARK(BM_CoreParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  PrepareApplicationScope();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FinalizeApplicationScope();
  return 0;
}
