// Keystroke-to-DOM latency of the live preview: an edit is typed into a real HTML editor and the
// clock runs until the preview's DOM holds it. Pages of 10 KB, 100 KB and 1 MB; beside each, a
// naive full reload of the same page (write the file, load it in a plain view, wait for the DOM)
// measured in the same run. Prints median and 95th percentile in milliseconds and the ratio.
//
// Usage: bench_preview_latency [ROUNDS]   (headless; about a minute with the default 15 rounds)
#include <QApplication>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <vector>
#include "bench_support.h"

#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "preview/web_preview_frame.h"
#include "shell/file_page_info.h"
#include "shell/main_form.h"
#include "shell/startup.h"
#include "shell/ts_app.h"

namespace {

QByteArray MakePage(qsizetype aBytes) {
  QByteArray page =
      "<!DOCTYPE html>\n<html><head><title>Bench</title></head><body>\n<div id=\"edits\"></div>\n";
  int i = 0;
  while (page.size() < aBytes) {
    page += "<section><h2>Section " + QByteArray::number(i) +
            "</h2><p>Some <b>bold</b> text, caf\xC3\xA9.</p></section>\n";
    ++i;
  }
  return page + "</body></html>\n";
}

// Runs aScript until it answers true, pumping events; false after aTimeoutMs.

struct TFigures {
  double Median = 0;
  double P95 = 0;
};

TFigures Summarize(std::vector<double> aMs) {
  std::sort(aMs.begin(), aMs.end());
  if (aMs.empty()) {
    return {};
  }
  return {aMs[aMs.size() / 2], aMs[std::min(aMs.size() - 1, (aMs.size() * 95) / 100)]};
}

TFigures MeasureLivePreview(const QTemporaryDir& aDir, const QByteArray& aPage, int aRounds) {
  TfrmMainCustom window;
  TsApp().SetMainForm(&window);
  window.resize(1280, 800);
  window.show();
  const QString file = aDir.filePath(QStringLiteral("live.html"));
  auto* editor = dynamic_cast<TfraBaseEditor*>(window.CreateNewFile(
      TNuLangType::ltHtml, QString::fromUtf8(aPage), {}, file, {}, true, true));
  auto* preview =
      dynamic_cast<TfraWebPreview*>(window.GetActivePageInfo()->WebPreviewWidget.data());
  std::vector<double> latencies;
  if (!editor || !preview) {
    return {};
  }
  preview->LoadFromCodeEditor(true);
  WaitForJs(preview->BrowserView()->page(), QStringLiteral("!!document.getElementById('edits')"),
            30000);
  const QByteArray anchor = "<div id=\"edits\">";
  for (int round = 0; round < aRounds; ++round) {
    const QByteArray text = editor->Editor()->GetTextUtf8();
    const long at = text.indexOf(anchor) + anchor.size();
    const QByteArray insert = "<i id=\"k" + QByteArray::number(round) + "\">x</i>";
    QElapsedTimer timer;
    timer.start();
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, static_cast<unsigned long>(at),
                                    insert.constData());
    const bool ok = WaitForJs(preview->BrowserView()->page(),
                              QStringLiteral("!!document.getElementById('k%1')").arg(round), 30000);
    if (ok) {
      latencies.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
  }
  TsApp().SetIsQuiting(true);
  TsApp().SetMainForm(nullptr);
  return Summarize(latencies);
}

TFigures MeasureNaiveReload(const QTemporaryDir& aDir, const QByteArray& aPage, int aRounds) {
  QWebEngineView view;
  view.resize(640, 800);
  view.show();
  const QString file = aDir.filePath(QStringLiteral("naive.html"));
  QByteArray page = aPage;
  std::vector<double> latencies;
  for (int round = 0; round < aRounds; ++round) {
    const QByteArray anchor = "<div id=\"edits\">";
    page.insert(page.indexOf(anchor) + anchor.size(),
                "<i id=\"k" + QByteArray::number(round) + "\">x</i>");
    QElapsedTimer timer;
    timer.start();
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(page);
    out.close();
    view.load(QUrl::fromLocalFile(file));
    if (WaitForJs(view.page(), QStringLiteral("!!document.getElementById('k%1')").arg(round),
                  30000)) {
      latencies.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
  }
  return Summarize(latencies);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  PrepareApplicationScope();
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  QTemporaryDir dir;
  std::printf("%-8s %22s %22s %8s\n", "page", "live median / p95 ms", "naive median / p95 ms",
              "ratio");
  for (const qsizetype size : {qsizetype(10) << 10, qsizetype(100) << 10, qsizetype(1) << 20}) {
    const QByteArray page = MakePage(size);
    const TFigures live = MeasureLivePreview(dir, page, rounds);
    const TFigures naive = MeasureNaiveReload(dir, page, rounds);
    std::printf("%5lld KB %12.1f / %7.1f %12.1f / %7.1f %7.2fx\n",
                static_cast<long long>(size >> 10), live.Median, live.P95, naive.Median, naive.P95,
                live.Median > 0 ? naive.Median / live.Median : 0.0);
    std::fflush(stdout);
  }
  FinalizeApplicationScope();
  return 0;
}
