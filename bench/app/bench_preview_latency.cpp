// Keystroke-to-DOM latency of the live preview: an edit is typed into a real HTML editor and the
// clock runs until the preview's DOM holds it. Pages of 10 KB, 100 KB and 1 MB, each twice: as
// plain markup, which the preview updates in place, and with a script of its own, set to reload
// on every edit, which makes the preview reload the page flicker-free. Beside them, a naive full
// reload of each of the two pages (write the file, load it in a plain view, wait for the DOM)
// measured in the same run: the page with the script costs the browser a script context the plain
// one does not, so each live figure is set against the naive reload of its own page. Every
// keystroke meets an idle preview. Prints median and 95th percentile in milliseconds and the ratios
// of the naive median to the live ones. Each side runs its rounds in a pass of its own, so a few
// milliseconds of drift between passes show in the small pages' ratios; bench_reload_vs_naive sets
// the reload against the naive one in turns, round by round, for that comparison.
//
// Then typing does not wait for the preview: 150 keystrokes at 150 a second (and 60 at 20 a
// second) into the largest page, and for each the time from when it was due until the editor
// had taken it (the main thread busy elsewhere delays it), with the preview open and, as the
// peer, with the editor alone; and the time from the last keystroke until the page shows all
// of them. Both start typing once the page is open: parsed, shown, and wrapped by the editor
// component (its background wrapping of a new text delays a keystroke by a slice of ~10 ms).
//
// The DOM holds an edit when the page's own clock says it came (see WatchForNewIds).
//
// For the largest page updated in place it also prints where a keystroke's time goes, stage by
// stage, as the program marks them (shell/edit_trace.h), and apart from them how long the page
// then takes to draw a frame with the edit (the browser's style, layout and paint), which each
// keystroke waits for before the next one is typed.
//
// Usage: bench_preview_latency [ROUNDS] [MAX_KB] [pages|typing]   (headless; defaults 15 rounds,
// 1024 KB, both parts)
#include <QApplication>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>
#include "bench_support.h"

#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "mainform/file_page_info.h"
#include "mainform/main_form.h"
#include "mainform/startup.h"
#include "preview/web_preview_frame.h"
#include "shell/edit_trace.h"
#include "shell/ts_app.h"

namespace {

QByteArray MakePage(qsizetype aBytes, bool aWithScript) {
  QByteArray page = "<!DOCTYPE html>\n<html><head><title>Bench</title>" +
                    QByteArray(aWithScript ? "<script>window.benchRuns = 1;</script>" : "") +
                    "</head><body>\n<div id=\"edits\"></div>\n";
  int i = 0;
  while (page.size() < aBytes) {
    page += "<section><h2>Section " + QByteArray::number(i) +
            "</h2><p>Some <b>bold</b> text, caf\xC3\xA9.</p></section>\n";
    ++i;
  }
  return page + "</body></html>\n";
}

using TFigures = std::pair<double, double>;  // median, 95th percentile

// Has the page note, on its own clock, when each element with an id first comes into its DOM.
// A poll from here is answered only once the renderer is free, and right after an edit it is
// laying out and painting the page (tens of milliseconds on a big one): the poll would count
// that as the edit's way to the DOM. The observer's callback runs at the end of the task that
// changed the DOM, before any of that. A reloaded document has no observer: the poll counts.
void WatchForNewIds(QWebEnginePage* aPage) {
  EvalJsString(aPage,
               QStringLiteral("if (!window.benchSeen) {"
                              "  window.benchSeen = {};"
                              "  const note = (node, at) => {"
                              "    if (node.id && !(node.id in window.benchSeen)) {"
                              "      window.benchSeen[node.id] = at;"
                              "    }"
                              "  };"
                              "  new MutationObserver((records) => {"
                              "    const at = performance.timeOrigin + performance.now();"
                              "    for (const r of records) {"
                              "      for (const n of r.addedNodes) {"
                              "        if (n.nodeType === Node.ELEMENT_NODE) {"
                              "          note(n, at);"
                              "          n.querySelectorAll('[id]').forEach((m) => note(m, at));"
                              "        }"
                              "      }"
                              "    }"
                              "  }).observe(document, {childList: true, subtree: true});"
                              "}"));
}

// Waits until element aId is in the page's DOM; answers the milliseconds from aStartMs (wall
// clock) until it came, or -1 after aTimeoutMs.
double WaitForElement(QWebEnginePage* aPage, const QString& aId, double aStartMs, int aTimeoutMs) {
  const QString probe =
      QStringLiteral(
          "document.getElementById('%1') ? ((window.benchSeen && window.benchSeen['%1']) || -1) "
          ": 0")
          .arg(aId);
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < aTimeoutMs) {
    const double seen = EvalJsString(aPage, probe).toDouble();
    if (seen > 0) {
      return seen - aStartMs;
    }
    if (seen < 0) {
      return WallClockMs() - aStartMs;
    }
  }
  return -1;
}

TFigures MeasureLivePreview(const QTemporaryDir& aDir, const QByteArray& aPage, int aRounds,
                            TStageTimes* aStages = nullptr) {
  TsApp().SetIsQuiting(false);  // the previous page's window was closed as if quitting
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
  // The page with a script is the reload's: an edit of it would go in place otherwise.
  preview->SetReloadOnEveryEdit(aPage.contains("<script>"));
  const QByteArray anchor = "<div id=\"edits\">";
  for (int round = 0; round < aRounds; ++round) {
    // Each keystroke meets an idle preview: the previous reload has ended and settled.
    WaitUntil(
        [preview] {
          return !preview->IsLoadingPreview() && !preview->IsDoingFlickerFreeReload() &&
                 !preview->IsPatchingPage();
        },
        30000);
    const QByteArray text = editor->Editor()->GetTextUtf8();
    const long at = text.indexOf(anchor) + anchor.size();
    const QByteArray insert = "<i id=\"k" + QByteArray::number(round) + "\">x</i>";
    if (aStages) {
      EditTrace::SetSink([aStages](const char* aStage, double aMs) { aStages->Add(aStage, aMs); });
    }
    WatchForNewIds(preview->BrowserView()->page());
    const double start = WallClockMs();
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, static_cast<unsigned long>(at),
                                    insert.constData());
    const double latency = WaitForElement(preview->BrowserView()->page(),
                                          QStringLiteral("k%1").arg(round), start, 30000);
    const bool ok = latency >= 0;
    if (ok) {
      latencies.push_back(latency);
    }
    if (aStages) {
      // Mostly the page's layout of the edit, which holds up the poll's answer.
      EditTrace::Mark("(the benchmark's poll answers)");
      // Work the update leaves behind after the page has it belongs to this keystroke too.
      WaitUntil([preview] { return !preview->IsPatchingPage(); }, 30000);
      EditTrace::SetSink({});
      aStages->EndRound();
    }
    // The page's layout and paint of the edit come after its DOM holds it; the next keystroke
    // waits for them, so that it meets an idle page and not the tail of this one's frame.
    const double drawMs = WaitForDrawnFrame(preview->BrowserView()->page());
    if (aStages && ok) {
      aStages->DrawMs.push_back(drawMs);
    }
  }
  TsApp().SetIsQuiting(true);
  TsApp().SetMainForm(nullptr);
  return MedianP95(latencies);
}

TFigures MeasureNaiveReload(const QTemporaryDir& aDir, const QByteArray& aPage, int aRounds) {
  QWebEngineView view;
  view.resize(640, 800);
  view.show();
  const QString file = aDir.filePath(QStringLiteral("naive.html"));
  QByteArray page = aPage;
  std::vector<double> latencies;
  bool loading = false;
  QObject::connect(view.page(), &QWebEnginePage::loadStarted, [&loading] { loading = true; });
  QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&loading] { loading = false; });
  for (int round = 0; round < aRounds; ++round) {
    WaitUntil([&loading] { return !loading; }, 30000);
    const QByteArray anchor = "<div id=\"edits\">";
    page.insert(page.indexOf(anchor) + anchor.size(),
                "<i id=\"k" + QByteArray::number(round) + "\">x</i>");
    QElapsedTimer timer;
    timer.start();
    WriteFile(file, page);
    view.load(QUrl::fromLocalFile(file));
    if (WaitForJs(view.page(), QStringLiteral("!!document.getElementById('k%1')").arg(round),
                  30000)) {
      latencies.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
  }
  return MedianP95(latencies);
}

struct TEchoFigures {
  double Median = 0;
  double P95 = 0;
  double Max = 0;
  double WithinFrame = 0;  // share of keystrokes taken within 16.7 ms of being due
  double SettleMs = -1;    // last keystroke to the page showing all of them; -1 without preview
  int Reloads = 0;         // page loads while typing (an in-place update refused)
  double LayoutMs = 0;     // the component's background wrap after the page was open
};

TEchoFigures MeasureTypingEcho(const QTemporaryDir& aDir, const QByteArray& aPage,
                               bool aWithPreview, int aKeysPerSecond = 150, int aKeys = 150) {
  TsApp().SetIsQuiting(false);
  TBackgroundLayoutWatch layout;
  TfrmMainCustom window;
  TsApp().SetMainForm(&window);
  window.resize(1280, 800);
  window.show();
  const QString file = aDir.filePath(QStringLiteral("typing.html"));
  auto* editor = dynamic_cast<TfraBaseEditor*>(window.CreateNewFile(
      TNuLangType::ltHtml, QString::fromUtf8(aPage), {}, file, {}, true, aWithPreview));
  TEchoFigures figures;
  if (!editor) {
    return figures;
  }
  auto* preview =
      aWithPreview
          ? dynamic_cast<TfraWebPreview*>(window.GetActivePageInfo()->WebPreviewWidget.data())
          : nullptr;
  if (preview) {
    preview->LoadFromCodeEditor(true);
    WaitForJs(preview->BrowserView()->page(), QStringLiteral("!!document.getElementById('edits')"),
              30000);
    WaitUntil(
        [preview] {
          return !preview->IsLoadingPreview() && !preview->IsDoingFlickerFreeReload() &&
                 !preview->IsPatchingPage();
        },
        30000);
  }
  WaitUntil([editor] { return !editor->IsParsing(); }, 30000);
  // Typing as it goes once the page is open: the component has wrapped the whole text (while a
  // page loads it holds that back, so the preview comes first).
  // (The component's first slice may still be to come: its timer is known once it fires.)
  QElapsedTimer opened;
  opened.start();
  WaitUntil([&] { return opened.elapsed() > 200 && !layout.Pending(); }, 30000);
  figures.LayoutMs = static_cast<double>(opened.elapsed());
  if (preview) {
    QObject::connect(preview, &TfraWebPreview::previewLoadFinished,
                     [&figures] { ++figures.Reloads; });
  }
  const QByteArray anchor = "<div id=\"edits\">";
  const long at = editor->Editor()->GetTextUtf8().indexOf(anchor) + anchor.size();
  const int kKeys = aKeys;
  const double kGapMs = 1000.0 / aKeysPerSecond;
  std::vector<double> echoes;
  QElapsedTimer clock;
  clock.start();
  for (int key = 0; key < kKeys; ++key) {
    const double due = key * kGapMs;
    while (static_cast<double>(clock.nsecsElapsed()) / 1e6 < due) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double late = static_cast<double>(clock.nsecsElapsed()) / 1e6 - due;
    QElapsedTimer insert;
    insert.start();
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, static_cast<unsigned long>(at),
                                    "x");
    echoes.push_back(late + static_cast<double>(insert.nsecsElapsed()) / 1e6);
  }
  if (preview) {
    QElapsedTimer settle;
    settle.start();
    if (WaitForJs(
            preview->BrowserView()->page(),
            QStringLiteral("document.getElementById('edits').textContent.length === %1").arg(kKeys),
            60000)) {
      figures.SettleMs = static_cast<double>(settle.nsecsElapsed()) / 1e6;
    }
  }
  std::tie(figures.Median, figures.P95) = MedianP95(echoes);
  figures.Max = *std::max_element(echoes.begin(), echoes.end());
  figures.WithinFrame =
      static_cast<double>(std::count_if(echoes.begin(), echoes.end(),
                                        [](double aMs) { return aMs <= 1000.0 / 60; })) /
      static_cast<double>(echoes.size());
  TsApp().SetIsQuiting(true);
  TsApp().SetMainForm(nullptr);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  PrepareApplicationScope();
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  const qsizetype maxKb = argc > 2 ? std::max(1, atoi(argv[2])) : 1024;
  QTemporaryDir dir;
  // A third argument runs one part alone: "pages" (the table and its breakdown) or "typing".
  const char* part = argc > 3 ? argv[3] : "";
  const bool pages = std::strcmp(part, "typing") != 0;
  const bool typing = std::strcmp(part, "pages") != 0;
  TStageTimes stages;
  qsizetype largest = 0;
  if (pages) {
    std::printf("median / p95 ms    %17s %17s %17s %17s %9s %9s\n", "in place", "flicker-free",
                "naive", "naive, script", "naive/in", "naive/ff");
  }
  for (const qsizetype kb : {qsizetype(10), qsizetype(100), qsizetype(1024)}) {
    if (kb > maxKb || !pages) {
      break;
    }
    largest = kb;
    stages = {};
    const TFigures inPlace = MeasureLivePreview(dir, MakePage(kb << 10, false), rounds, &stages);
    const TFigures reload = MeasureLivePreview(dir, MakePage(kb << 10, true), rounds);
    const TFigures naive = MeasureNaiveReload(dir, MakePage(kb << 10, false), rounds);
    const TFigures naiveScript = MeasureNaiveReload(dir, MakePage(kb << 10, true), rounds);
    auto ratio = [](const TFigures& aNaive, const TFigures& aLive) {
      return aLive.first > 0 ? aNaive.first / aLive.first : 0.0;
    };
    std::printf(
        "%5lld KB page      %8.1f / %6.1f %8.1f / %6.1f %8.1f / %6.1f %8.1f / %6.1f %8.2fx "
        "%8.2fx\n",
        static_cast<long long>(kb), inPlace.first, inPlace.second, reload.first, reload.second,
        naive.first, naive.second, naiveScript.first, naiveScript.second, ratio(naive, inPlace),
        ratio(naiveScript, reload));
    std::fflush(stdout);
  }
  if (largest > 0) {
    std::printf("in place, %lld KB: where a keystroke's time goes (median / p95 / max ms)\n",
                static_cast<long long>(largest));
    PrintStageTimes(stages);
    if (!stages.DrawMs.empty()) {
      // Not part of keystroke to DOM: the browser's own style, layout and paint of the edit.
      const auto [median, p95] = MedianP95(stages.DrawMs);
      std::printf("  %-30s %7.1f / %6.1f / %6.1f\n", "then a frame drawn with it", median, p95,
                  *std::max_element(stages.DrawMs.begin(), stages.DrawMs.end()));
    }
  }
  if (typing) {
    const qsizetype typingKb = std::min<qsizetype>(maxKb, 1024);
    const QByteArray typed = MakePage(typingKb << 10, false);
    // The first window of the run starts what every later one finds running (the browser
    // engine, the script page): a small page takes that cost, so that neither side does.
    MeasureTypingEcho(dir, MakePage(10 << 10, false), true);
    // At 150 a second a parse seldom ends between two keystrokes; at 20 a second every
    // keystroke's parse reaches the page before the next one.
    for (const int rate : {150, 20}) {
      const int keys = rate == 150 ? 150 : 60;
      const TEchoFigures alone = MeasureTypingEcho(dir, typed, false, rate, keys);
      const TEchoFigures live = MeasureTypingEcho(dir, typed, true, rate, keys);
      std::printf(
          "typing %d/s into %lld KB, keystroke taken after (median / p95 / max ms, within a "
          "frame):\n",
          rate, static_cast<long long>(typingKb));
      std::printf(
          "  with the preview %6.1f / %6.1f / %6.1f  %3.0f%%;  last keystroke to page %.0f ms; "
          "%d page loads; wrap ended %.0f ms after the page was shown\n",
          live.Median, live.P95, live.Max, live.WithinFrame * 100, live.SettleMs, live.Reloads,
          live.LayoutMs);
      std::printf(
          "  editor alone     %6.1f / %6.1f / %6.1f  %3.0f%%;  preview/alone p95 %.2fx; wrap "
          "ended %.0f ms after the text went in\n",
          alone.Median, alone.P95, alone.Max, alone.WithinFrame * 100,
          alone.P95 > 0 ? live.P95 / alone.P95 : 0.0, alone.LayoutMs);
      std::fflush(stdout);
    }
  }
  FinalizeApplicationScope();
  return 0;
}
