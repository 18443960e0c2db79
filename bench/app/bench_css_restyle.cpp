// CSS keystroke-to-restyle latency of the live preview: a declaration is changed in the unsaved
// editor of a 200 KB style sheet and the clock runs until the previewed element's computed style
// shows it (whatever the editor and the preview wait before they act included). Meanwhile the page
// counts the frames in which an element styled by the sheet's last rules lacks them (an unstyled
// frame). Then a burst of keystrokes typed at 150 a second: the time from the last of them until
// the page shows it. Beside it, a full reload of the page after writing the sheet to disk, in the
// same run. Then the time to beautify 1 MB of JavaScript in the script environment.
//
// Usage: bench_css_restyle [ROUNDS]   (headless)
#include <QApplication>

#include <QDir>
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
#include "mainform/file_page_info.h"
#include "mainform/main_form.h"
#include "mainform/startup.h"
#include "preview/web_preview_frame.h"
#include "shell/ts_app.h"

namespace {

QByteArray MakeSheet(qsizetype aBytes) {
  QByteArray sheet = "#target { color: rgb(0, 0, 0); }\n";
  int i = 0;
  while (sheet.size() < aBytes) {
    sheet +=
        ".rule" + QByteArray::number(i++) + " { margin: 1px 2px; padding: 3px; color: #123456; }\n";
  }
  return sheet;
}

QString ColorCheck(int aRound) {
  return QStringLiteral(
             "getComputedStyle(document.getElementById('target')).color === 'rgb(%1, 0, 0)'")
      .arg(aRound % 200 + 1);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  PrepareApplicationScope();
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  QTemporaryDir dir;
  const QString html = dir.filePath(QStringLiteral("page.html"));
  const QString css = dir.filePath(QStringLiteral("site.css"));
  WriteFile(html,
            "<html><head><link rel=\"stylesheet\" href=\"site.css\"></head><body><p "
            "id=\"target\">x</p><p id=\"probe\" class=\"rule2500\">y</p></body></html>");
  QByteArray sheet = MakeSheet(200 << 10);
  WriteFile(css, sheet);

  std::vector<double> live;
  double burstMs = -1;
  int unstyledFrames = -1;
  int checkedFrames = 0;
  {
    TfrmMainCustom window;
    TsApp().SetMainForm(&window);
    window.resize(1280, 800);
    window.show();
    ICodeEditor* page = window.OpenFile(html, false, true, nullptr);
    auto* preview =
        dynamic_cast<TfraWebPreview*>(window.GetActivePageInfo()->WebPreviewWidget.data());
    QElapsedTimer wait;
    wait.start();
    while (page && !page->IsReferencingFile(css) && wait.elapsed() < 30000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    auto* cssEditor = dynamic_cast<TfraBaseEditor*>(window.OpenFile(css, false, true, nullptr));
    if (preview && cssEditor &&
        WaitForJs(preview->BrowserView()->page(),
                  QStringLiteral("!!document.getElementById('target')"), 30000)) {
      QWebEnginePage* shown = preview->BrowserView()->page();
      // The editor's first parse may show the page once more, from its text.
      QElapsedTimer quiet;
      quiet.start();
      WaitUntil([&quiet] { return quiet.elapsed() >= 1500; }, 2000);
      WaitUntil(
          [preview] {
            return !preview->IsLoadingPreview() && !preview->IsDoingFlickerFreeReload() &&
                   !preview->IsPatchingPage();
          },
          30000);
      WaitForJs(
          shown,
          QStringLiteral("getComputedStyle(document.getElementById('probe')).paddingTop === '3px'"),
          30000);
      // Every frame from now on checks that the sheet's last rules apply.
      shown->runJavaScript(QStringLiteral(
          "window.benchFrames = 0; window.benchUnstyled = 0;"
          "(function check() {"
          "  window.benchFrames++;"
          "  if (getComputedStyle(document.getElementById('probe')).paddingTop !== '3px') {"
          "    window.benchUnstyled++;"
          "  }"
          "  requestAnimationFrame(check);"
          "}());"));
      WaitForJs(shown, QStringLiteral("window.benchFrames > 1"), 30000);
      for (int round = 0; round < rounds; ++round) {
        const QByteArray colour = "rgb(" + QByteArray::number(round % 200 + 1) + ", 0, 0)";
        QElapsedTimer timer;
        timer.start();
        // Replace the first declaration's value, as typing over it would.
        TnuCodeEditor* editor = cssEditor->Editor();
        const QByteArray text = editor->GetTextUtf8();
        const long start = text.indexOf("color: ") + 7;
        const long end = text.indexOf(';', start);
        editor->Send(TnuCodeEditor::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
        editor->SendScintilla(TnuCodeEditor::SCI_REPLACETARGET,
                              static_cast<uintptr_t>(colour.size()), colour.constData());
        if (WaitForJs(preview->BrowserView()->page(), ColorCheck(round), 30000)) {
          live.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
      }
      // A burst: 30 keystrokes, one every 6.7 ms, each retyping the first colour's red value.
      TnuCodeEditor* editor = cssEditor->Editor();
      QElapsedTimer burst;
      constexpr int kBurstKeys = 30;
      for (int key = 0; key < kBurstKeys; ++key) {
        burst.start();
        const QByteArray text = editor->GetTextUtf8();
        const long start = text.indexOf("color: rgb(") + 11;
        const long end = text.indexOf(',', start);
        const QByteArray red = QByteArray::number(201 + key);
        editor->Send(TnuCodeEditor::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
        editor->SendScintilla(TnuCodeEditor::SCI_REPLACETARGET, static_cast<uintptr_t>(red.size()),
                              red.constData());
        if (key + 1 < kBurstKeys) {
          WaitUntil([&burst] { return burst.nsecsElapsed() >= 6'700'000; }, 1000);
        }
      }
      QElapsedTimer settle;
      settle.start();
      if (WaitForJs(shown,
                    QStringLiteral("getComputedStyle(document.getElementById('target')).color === "
                                   "'rgb(%1, 0, 0)'")
                        .arg(200 + kBurstKeys),
                    30000)) {
        burstMs = static_cast<double>(settle.nsecsElapsed()) / 1e6;
      }
      const QString frames =
          EvalJsString(shown, QStringLiteral("window.benchUnstyled + ',' + window.benchFrames"));
      unstyledFrames = frames.section(QLatin1Char(','), 0, 0).toInt();
      checkedFrames = frames.section(QLatin1Char(','), 1, 1).toInt();
    }
    TsApp().SetIsQuiting(true);
    TsApp().SetMainForm(nullptr);
  }

  std::vector<double> naive;
  {
    QWebEngineView view;
    view.resize(640, 800);
    view.show();
    for (int round = 0; round < rounds; ++round) {
      QElapsedTimer timer;
      timer.start();
      sheet.replace(
          0, sheet.indexOf(';'),
          QByteArray("#target { color: rgb(" + QByteArray::number(round % 200 + 1) + ", 0, 0)"));
      WriteFile(css, sheet);
      view.load(QUrl::fromLocalFile(html));
      if (WaitForJs(view.page(), ColorCheck(round), 30000)) {
        naive.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      }
    }
  }
  // Beautify 1 MB of JavaScript written on one line per statement block.
  double beautifyMs = -1;
  {
    TfrmMainCustom window;
    TsApp().SetMainForm(&window);
    window.show();
    QByteArray js;
    for (int i = 0; js.size() < (1 << 20); ++i) {
      js += "function f" + QByteArray::number(i) +
            "(a,b){if(a>b){return a-b;}else{var c=[a,b];return c.length;}}\n";
    }
    auto* editor = dynamic_cast<TfraBaseEditor*>(
        window.CreateNewFile(TNuLangType::ltJs, QString::fromUtf8(js), {}, {}, {}, false, false));
    QElapsedTimer ready;
    ready.start();
    while (ready.elapsed() < 3000) {  // let the script environment load its libraries
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const QString before = editor->GetEditorText();
    QElapsedTimer timer;
    timer.start();
    editor->FormatSourceCode();
    while (editor->GetEditorText() == before && timer.elapsed() < 120000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (editor->GetEditorText() != before) {
      beautifyMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    TsApp().SetIsQuiting(true);
    TsApp().SetMainForm(nullptr);
  }
  std::printf("beautify 1 MB of JavaScript: %.0f ms\n", beautifyMs);

  const auto [liveMedian, liveP95] = MedianP95(live);
  const auto [naiveMedian, naiveP95] = MedianP95(naive);
  std::printf(
      "200 KB sheet: live restyle median %.1f ms, p95 %.1f ms (%zu rounds); full reload median "
      "%.1f ms, "
      "p95 %.1f ms; ratio %.2fx\n",
      liveMedian, liveP95, live.size(), naiveMedian, naiveP95,
      liveMedian > 0 ? naiveMedian / liveMedian : 0.0);
  std::printf("200 KB sheet: unstyled frames %d of %d checked; goal median <= 30 ms: %s\n",
              unstyledFrames, checkedFrames,
              !live.empty() && liveMedian <= 30 && unstyledFrames == 0 ? "met" : "not met");
  std::printf("200 KB sheet: 30 keystrokes at 150/s, last keystroke to restyle %.1f ms\n", burstMs);
  FinalizeApplicationScope();
  return 0;
}
