// The window's answer time while the previewed page logs without pause. A worker thread asks the
// editor-text server, which answers on the main thread, for the page's text every few
// milliseconds and times each answer: first with a quiet page, then while the page logs in tight
// loops (5,000 console.log calls per burst, a burst after every turn of its event loop), so the
// console's relay, batching and pane are all at work. Prints the median and the 95th percentile
// of both, and how many rows the console took and dropped.
//
//   bench_console_flood [SECONDS]   (each phase; 5 by default)
#include <QApplication>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "core/preview/console_log.h"
#include "editors/editor_frame.h"
#include "mainform/main_form.h"
#include "mainform/startup.h"
#include "preview/preview_console.h"
#include "preview/web_preview_frame.h"
#include "shell/ipc_client.h"
#include "shell/ts_app.h"

namespace {

// Answer times of the editor-text server in milliseconds, asked every 5 ms from a worker, for
// as long as the main thread runs its loop for aSeconds.
std::vector<double> ProbeAnswers(std::int64_t aEditorId, int aSeconds) {
  std::vector<double> answers;
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  std::thread probe([&] {
    while (!stop) {
      const auto start = std::chrono::steady_clock::now();
      const auto answer = ReadEditorTextOverIpc({aEditorId, {}});
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      if (answer.Status == tesselo::ipc::TEditorTextStatus::Text) {
        answers.push_back(took.count());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    done = true;
  });
  WaitUntil([] { return false; }, aSeconds * 1000);
  stop = true;
  // The last request needs the main thread to answer it.
  WaitUntil([&done] { return done.load(); }, 60000);
  probe.join();
  return answers;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  PrepareApplicationScope();
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir dir;
  TsApp().SetIsQuiting(false);
  auto* window = new TfrmMainCustom();
  TsApp().SetMainForm(window);
  window->resize(1280, 800);
  window->show();
  const QString page = QStringLiteral(
      "<!DOCTYPE html><html><body><p id=\"ready\">flood</p>\n<script>\n"
      "window.flood = function() {\n"
      "  (function burst() {\n"
      "    for (var i = 0; i < 5000; i++) { console.log('row', i, {n: i}); }\n"
      "    if (window.flooding) { setTimeout(burst, 0); }\n"
      "  })();\n"
      "};\n</script></body></html>\n");
  auto* editor = dynamic_cast<TfraBaseEditor*>(window->CreateNewFile(
      TNuLangType::ltHtml, page, {}, dir.filePath(QStringLiteral("flood.html")), {}, true, true));
  auto* preview =
      editor ? dynamic_cast<TfraWebPreview*>(window->GetActivePageInfo()->WebPreviewWidget.data())
             : nullptr;
  if (!preview) {
    std::fprintf(stderr, "no preview\n");
    return 1;
  }
  preview->LoadFromCodeEditor(true);
  QWebEnginePage* browser = preview->BrowserView()->page();
  if (!WaitForJs(browser, QStringLiteral("typeof window.flood === 'function'"), 30000)) {
    std::fprintf(stderr, "the page did not load\n");
    return 1;
  }
  preview->ToggleConsole();  // the pane shows what comes, as it would for the user
  const auto quiet = MedianP95(ProbeAnswers(editor->GetEditorId(), seconds));
  EvalJsString(browser, QStringLiteral("window.flooding = true; window.flood(); 'started'"));
  const auto flooded = MedianP95(ProbeAnswers(editor->GetEditorId(), seconds));
  EvalJsString(browser, QStringLiteral("window.flooding = false; 'stopped'"));
  preview->Console()->ShowWaitingRows();
  std::printf("answer ms, median / p95:  quiet page %.2f / %.2f   logging page %.2f / %.2f\n",
              quiet.first, quiet.second, flooded.first, flooded.second);
  std::printf("console rows kept %zu, dropped %zu\n", preview->Console()->Log().Rows().size(),
              preview->Console()->DroppedRows());
  TsApp().SetIsQuiting(true);
  delete window;
  TsApp().SetMainForm(nullptr);
  FinalizeApplicationScope();
  return 0;
}
